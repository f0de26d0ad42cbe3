// vorlex-tmpl as a Linux user expects it: a standard argument parser,
// messages on standard error and results alone on standard output, batches
// from lists and folders, the direction found from each text, and commands
// that say what they did. Run against installations made by install --demo.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"
#include "tools/vorlex_tmpl/batch/kind_setting.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace fs = std::filesystem;
using vxjson::JsonValue;

namespace {

// Runs the command-line program with standard output and standard error kept apart, and checks
// which stream carries what. Most tests share a fixture that installs the demo and writes a small
// document for the adjust command; the last one installs the checkout's demo for itself. Batches
// are built from arguments, lists and folders, and their results are compared by position, since
// the order of the input must survive the work of several workers. Several checks run the same
// command again, once per stream or with another number of workers, so those commands must be
// repeatable.
const std::string kFixture = CLI_DEMO_FIXTURE;
const std::string kCheckoutDemo = CHECKOUT_DEMO;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Moves on by one character after a match, so overlapping matches count: "aa" is found twice in
  // "aaa". An empty part would give the text's length plus one.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class CliBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult installed = RunVorlexTmpl("install --demo --demo-source " + ShellQuoted(kFixture));
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
    // Set here because the path depends on the installation, which is constructed before SetUp
    // runs.
    document_ = installation_.Path("document.json");
    // LAW stands third and is not switched on. The adjust test counts on both, as it expects a
    // move from 3 to 1 and a switch.
    WriteFileBytes(document_,
                   "{\"template\":\"\",\"dictionaries\":[{\"name\":\"MED\",\"enabled\":true},"
                   "{\"name\":\"FIN\"},{\"name\":\"LAW\"}]}");
  }

  TempInstallation installation_;
  std::string document_;
};

// What a new user ran into, each row failing on the hand-made parser: the
// exit code, and a part of standard output or of standard error.
TEST_F(CliBatchTest, WhatANewUserTries) {
  const std::string law = FixtureSample("en-ru", "law.txt");
  const std::string russian_law = FixtureSample("ru-en", "law.txt");
  // Removes both display variables. The trailing space matters: the program's path is appended
  // directly behind it.
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY ";
  struct Row {
    const char* what;
    std::string command;  // after the program's path; may start with env
    int exit_code;
    // find("") gives position 0 for any text, so an empty string makes the check below pass
    // without a special case.
    const char* on_stdout;  // "" when nothing is looked for
    const char* on_stderr;
  };
  const Row rows[] = {
      {"-h is help, not a file", "analyze -h", 0, "usage: vorlex-tmpl analyze", ""},
      {"-q is an option, not a file", "analyze -q " + law, 0, "template LAW", ""},
      {"-h at the top", "-h", 0, "usage: vorlex-tmpl", ""},
      {"--version", "--version", 0, "vorlex-tmpl 5.", ""},
      {"store with a wrong word says which", "store foo", 2, "", "not \"foo\""},
      {"store import without its file", "store import", 2, "", "FILE is required"},
      {"compile without its output", "compile LAW.kw", 2, "", "OUTPUT is required"},
      {"--root before the command", "--root " + ShellQuoted(installation_.root()) + " directions",
       0, "ru-en", ""},
      {"-q after the command", "directions -q", 0, "en-ru", ""},
      {"help COMMAND", "help analyze", 0, "--files-from", ""},
      {"a Russian text without --dir", "analyze --json " + russian_law, 0, "\"template\":\"LAW\"",
       ""},
      {"the direction is printed", "analyze " + russian_law, 0, "(direction ru-en)", ""},
      {"no direction fits", "analyze - <<< 'Der Richter und das Gericht sind gegangen.'", 1,
       "no direction fits", ""},
      {"--default must name a template", "analyze --default NOPE " + law, 2, "",
       "--default NOPE is no template"},
      {"setup without a display", no_display + "setup", 3, "", "vorlex-tmpl: no display"},
      {"keywords without a display", no_display + "keywords", 3, "", "vorlex-tmpl: no display"},
      {"regsvr takes the names install prints", "regsvr libtmplbroker.so", 0, "registered", ""},
      {"regsvr takes a library's short name", "regsvr tmplguess", 0, "registered", ""},
      {"compile --dir takes direction names",
       "compile --dir ru-en " + ShellQuoted(kFixture + "/ru-en/keywords/LAW.kw") + " " +
           ShellQuoted(installation_.Path("LAW.bdb")),
       0, "LAW.bdb", ""},
      {"a usage error says what is wrong", "analyze --kind smart " + law, 2, "",
       "vorlex-tmpl: analyze: --kind: is auto|semi, not \"smart\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // rfind with start position 0 can match at the beginning alone, which makes it a test for a
    // prefix.
    const bool with_env = row.command.rfind("env ", 0) == 0;
    const std::string program = std::string(VORLEX_TMPL_PATH) + " ";
    // The program's path has to go between the env prefix and its arguments: "env -u DISPLAY -u
    // WAYLAND_DISPLAY setup" is cut after the prefix and the path is put before "setup". The cut
    // uses the length of no_display, so a row that starts with env must start with exactly that
    // text.
    const std::string line = with_env ? no_display + program + row.command.substr(no_display.size())
                                      : program + row.command;
    // bash is named because one row uses a here-string (<<<), which a plain POSIX shell need not
    // know.
    RunResult out = RunCommand("bash -c " + ShellQuoted(line + " 2>/dev/null"));
    // The order of the redirections counts. Standard error is first pointed at the captured
    // stream, then standard output is dropped; the other way round both would be lost. The command
    // runs a second time for this.
    RunResult err = RunCommand("bash -c " + ShellQuoted(line + " 2>&1 >/dev/null"));
    EXPECT_EQ(out.exit_code, row.exit_code) << out.output << err.output;
    EXPECT_NE(out.output.find(row.on_stdout), std::string::npos) << out.output;
    EXPECT_NE(err.output.find(row.on_stderr), std::string::npos) << err.output;
    // Messages never land among the results.
    EXPECT_EQ(out.output.find("vorlex-tmpl: "), std::string::npos) << out.output;
  }
}

TEST_F(CliBatchTest, ErrorsAndTheSummaryGoToStandardErrorNamingTheFileOnce) {
  const std::string missing = installation_.Path("missing.txt");
  // The missing file stands between two good ones, so the run has to go on after the error to
  // reach med.txt.
  const std::string files =
      FixtureSample("en-ru", "law.txt") + " " + ShellQuoted(missing) + " " + FixtureSample("en-ru", "med.txt");
  for (const char* format : {"text", "tsv", "jsonl"}) {
    SCOPED_TRACE(format);
    const std::string arguments = std::string("analyze --format ") + format + " " + files;
    RunResult out = RunVorlexTmplStdout(arguments);
    RunResult err = RunVorlexTmplStderr(arguments);
    EXPECT_EQ(out.exit_code, 3);
    EXPECT_EQ(out.output.find("summary:"), std::string::npos) << out.output;
    // The unreadable file is part of the total of 3 and gets a group of its own, "(error)", beside
    // the templates.
    EXPECT_NE(err.output.find("summary: 3 files: (error) 1, LAW 1, MED 1"), std::string::npos)
        << err.output;
    // Once in all: the message may name the file, but neither a second message nor the summary may
    // repeat it.
    EXPECT_EQ(Count(err.output, missing), 1u) << err.output;
    // Just the text format is required to leave the failed file out of the results; the two
    // formats made for programs are not held to that.
    if (std::string(format) == "text") {
      EXPECT_EQ(Count(out.output, missing), 0u) << out.output;
    }
    // Both options take away the summary, but neither may hide the error message.
    for (const char* quiet : {" --no-summary", " -q"}) {
      RunResult silent = RunVorlexTmplStderr(arguments + quiet);
      EXPECT_EQ(silent.output.find("summary:"), std::string::npos) << quiet << silent.output;
      EXPECT_EQ(Count(silent.output, missing), 1u) << quiet << silent.output;
    }
  }
}

// The first text's direction gets its analyzers ready while the others are
// routed; whatever the batch (its first text in another direction than the
// rest, or in none, the directions taking turns, a --default that stops the
// command, a file that cannot be read, more workers than texts), many
// workers answer exactly as one: every text in its place, the same
// messages, the same exit.
TEST_F(CliBatchTest, AnyNumberOfWorkersAnswersAsOne) {
  const std::string missing = installation_.Path("missing.txt");
  const std::string greek = installation_.Path("greek.txt");
  // Greek is the language of neither direction of the demo, so the text gets no direction.
  WriteFileBytes(greek, "Το δικαστήριο εξέδωσε την απόφαση.\n");
  // Gives the path without shell quotes, unlike FixtureSample, because it is also compared with
  // "file" in the JSON and looked up in the map. The quotes are added when the command is put
  // together.
  auto sample = [](const char* folder, const char* name) {
    return kFixture + "/" + folder + "/samples/" + name;
  };
  // Keyed by the path as ReadExpectedSamples gives it; the lookup below works because sample()
  // spells the same path the same way.
  std::map<std::string, std::string> templates;  // each sample's, by the automatic analyzer
  for (const char* folder : {"en-ru", "ru-en"}) {
    for (const ExpectedSample& row : ReadExpectedSamples(kFixture, folder))
      templates[row.file] = row.auto_template;
  }
  // The batches use four different samples. If the expected lists were empty, the lookups would
  // find nothing and the template checks would be passed over in silence.
  ASSERT_GE(templates.size(), 4u);
  using Files = std::vector<std::string>;
  Files english;
  for (const char* name : {"law.txt", "med.txt", "fin.txt", "law.txt", "med.txt", "fin.txt"})
    english.push_back(sample("en-ru", name));
  // Twelve files, with the direction changing at each step, so neighbouring results come from
  // different analyzers.
  Files interleaved;
  for (int i = 0; i < 6; ++i) {
    interleaved.push_back(sample("en-ru", "med.txt"));
    interleaved.push_back(sample("ru-en", "law.txt"));
  }
  auto join = [](std::initializer_list<Files> parts) {
    Files all;
    for (const Files& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    const char* what;
    std::string options;
    Files files;
    int exit_code;
    // False for the --default rows: the command must stop before it prints a line, even if it is
    // the second text's direction that lacks the template.
    bool results;  // a line for every file, else none
  };
  const Case cases[] = {
      {"one direction", "", english, 0, true},
      {"the first text in the other direction", "",
       join({{sample("ru-en", "law.txt")}, english}), 0, true},
      {"the directions taking turns", "", interleaved, 0, true},
      {"the first text in no direction", "", join({{greek}, english}), 1, true},
      {"a text in no direction among many", "", join({english, {greek}, interleaved}), 1, true},
      {"a file that cannot be read among many", "", join({interleaved, {missing}, english}), 3,
       true},
      {"more workers than texts", "", {sample("en-ru", "law.txt"), sample("ru-en", "law.txt")}, 0,
       true},
      {"--default that the first direction lacks", "--default NOSUCH", english, 2, false},
      {"--default that only the second direction lacks", "--default FIN",
       {sample("en-ru", "med.txt"), sample("ru-en", "law.txt")}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string files;
    for (const std::string& file : c.files) files += " " + ShellQuoted(file);
    // The two commands differ in the worker count alone, so a difference in their output can come
    // from nothing else.
    const std::string one = "analyze --json -j 1 " + c.options + files;
    const std::string many = "analyze --json -j 8 " + c.options + files;
    const RunResult one_out = RunVorlexTmplStdout(one);
    const RunResult one_err = RunVorlexTmplStderr(one);
    EXPECT_EQ(one_out.exit_code, c.exit_code) << one_err.output;
    const std::vector<JsonValue> lines = JsonLines(one_out.output);
    // For a row without results the expected number is 0, and the loop below then has nothing to
    // check.
    ASSERT_EQ(lines.size(), c.results ? c.files.size() : 0u) << one_out.output;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(JsonString(lines[i], "file"), c.files[i]) << i;
      // The Greek and the missing file are not in the map, so for them just the place in the
      // output is checked here.
      const auto expected = templates.find(c.files[i]);
      if (expected != templates.end())
        EXPECT_EQ(JsonString(lines[i], "template"), expected->second) << c.files[i];
    }
    const RunResult many_out = RunVorlexTmplStdout(many);
    const RunResult many_err = RunVorlexTmplStderr(many);
    EXPECT_EQ(many_out.exit_code, c.exit_code);
    // Compared as whole text, which covers the order and each field. The run with one worker has
    // been checked against the expected templates above, so it can serve as the model.
    EXPECT_EQ(many_out.output, one_out.output);
    EXPECT_EQ(many_err.output, one_err.output);
  }
}

TEST_F(CliBatchTest, FilesFromAListOneALineOrNulSeparated) {
  // Names with spaces, a line end and bytes that are not UTF-8.
  const std::vector<std::string> names = {"plain law.txt", "line\nend.txt", "caf\xE9.txt"};
  const std::string law = ReadFileBytes(kFixture + "/en-ru/samples/law.txt");
  std::string nul_list, line_list;
  for (const std::string& name : names) {
    WriteFileBytes(installation_.Path(name), law);
    // Adds the NUL as a character. The string literal "\0" would add nothing, since it ends at its
    // first byte.
    nul_list += installation_.Path(name) + '\0';
    // A name that holds a line end can't be written in a list with one name a line, so this list
    // has two names and the other has three.
    if (name.find('\n') == std::string::npos) line_list += installation_.Path(name) + "\n";
  }
  WriteFileBytes(installation_.Path("nul.list"), nul_list);
  // The additional line end leaves an empty line at the end of the list, which must not be taken
  // as a file name: the run has to give 0 and two results.
  WriteFileBytes(installation_.Path("lines.list"), line_list + "\n");

  // The dash after --files-from reads the list itself from standard input, and -0 makes NUL the
  // separator, so the name with a line end stays whole.
  RunResult nul = RunVorlexTmplStdout("analyze --json --files-from - -0 < " +
                                      ShellQuoted(installation_.Path("nul.list")));
  ASSERT_EQ(nul.exit_code, 0) << nul.output;
  std::vector<JsonValue> lines = JsonLines(nul.output);
  ASSERT_EQ(lines.size(), names.size()) << nul.output;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(JsonString(lines[i], "template"), "LAW") << i;
    std::string bytes = JsonString(lines[i], "file");
    // JSON text can't carry a byte that is not UTF-8, so "file" may differ from the real name.
    // Where "file_bytes" is present, it gives the name as numbers: 233 becomes the byte E9 again.
    if (const JsonValue* exact = lines[i].Find("file_bytes")) {
      bytes.clear();
      for (const JsonValue& byte : exact->items) bytes += static_cast<char>(*byte.Integer());
    }
    EXPECT_EQ(bytes, installation_.Path(names[i])) << i;
  }

  // One a line, and in TSV and text the name's bytes as they are.
  for (const char* format : {"tsv", "text"}) {
    SCOPED_TRACE(format);
    RunResult listed =
        RunVorlexTmplStdout(std::string("analyze --format ") + format + " --files-from " +
                            ShellQuoted(installation_.Path("lines.list")));
    ASSERT_EQ(listed.exit_code, 0) << listed.output;
    // These formats write the raw byte E9, where the JSON string would have to replace it.
    EXPECT_NE(listed.output.find(installation_.Path("caf\xE9.txt")), std::string::npos)
        << listed.output;
    // One result for each name in the list. The search minds case, so the "law" in "plain law.txt"
    // is not counted.
    EXPECT_EQ(Count(listed.output, "LAW"), 2u) << listed.output;
  }
}

TEST_F(CliBatchTest, FoldersRecursivelyWithGlobs) {
  const std::string top = installation_.Path("texts");
  fs::create_directories(top + "/deep/er");
  // The names are chosen so that the order by path differs from the order by name: b-law.txt in
  // the top folder comes before deep/a-med.txt.
  fs::copy_file(kFixture + "/en-ru/samples/law.txt", top + "/b-law.txt");
  fs::copy_file(kFixture + "/en-ru/samples/med.txt", top + "/deep/a-med.txt");
  fs::copy_file(kFixture + "/ru-en/samples/law.txt", top + "/deep/er/c-law.txt");
  // Lies in a folder that is searched, but the pattern *.txt must leave it out.
  fs::copy_file(kFixture + "/en-ru/samples/fin.txt", top + "/deep/fin.md");
  RunResult result =
      RunVorlexTmplStdout("analyze --format tsv -r --glob '*.txt' " + ShellQuoted(top));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // The whole output is compared, which fixes the header, the order and the seven columns. The
  // three tabs at the end of a row stand before empty tied, advice and message fields. The last
  // text is Russian and gets ru-en within the same run.
  EXPECT_EQ(result.output, "file\tstatus\ttemplate\tdirection\ttied\tadvice\tmessage\n" + top +
                               "/b-law.txt\tchosen\tLAW\ten-ru\t\t\t\n" + top +
                               "/deep/a-med.txt\tchosen\tMED\ten-ru\t\t\t\n" + top +
                               "/deep/er/c-law.txt\tchosen\tLAW\tru-en\t\t\t\n");
  RunResult refused = RunVorlexTmplStderr("analyze " + ShellQuoted(top));
  // A folder without -r is wrong usage (2) and not an unreadable file (3).
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.output.find("give -r"), std::string::npos) << refused.output;
}

TEST_F(CliBatchTest, AdjustSaysWhatChangedAndWhenNothingDid) {
  const std::string command = "adjust --document " + ShellQuoted(document_) + " ";
  RunResult first = RunVorlexTmplStdout(command + FixtureSample("en-ru", "law.txt"));
  EXPECT_EQ(first.exit_code, 0) << first.output;
  // Positions are counted from 1: LAW was the third entry of the document, index 2, and is now the
  // first.
  EXPECT_EQ(first.output, "moved LAW: 3 -> 1\nswitched on LAW\n");
  const std::string adjusted = ReadFileBytes(document_);

  RunResult again = RunVorlexTmpl(command + FixtureSample("en-ru", "law.txt"));
  // Exit code 1 tells a script that there was nothing to change, as distinct from a failure.
  EXPECT_EQ(again.exit_code, 1) << again.output;
  EXPECT_NE(again.output.find("is unchanged"), std::string::npos) << again.output;
  // The file is compared byte for byte, so a document without changes may not be written in
  // another layout either.
  EXPECT_EQ(ReadFileBytes(document_), adjusted);

  // The direction comes from the text: a Russian one needs no --dir.
  RunResult russian = RunVorlexTmplStdout(command + FixtureSample("ru-en", "law.txt"));
  EXPECT_EQ(russian.exit_code, 1) << "LAW is in front already: " << russian.output;
  WriteFileBytes(installation_.Path("german.txt"), "Der Richter und das Gericht sind da.\n");
  RunResult german = RunVorlexTmpl(command + ShellQuoted(installation_.Path("german.txt")));
  EXPECT_EQ(german.exit_code, 1) << german.output;
  // This run and an unchanged document give the same exit code, so the message is what tells the
  // two apart.
  EXPECT_NE(german.output.find("no direction fits"), std::string::npos) << german.output;
}

// analyze uses the kind setup stored for the client when --kind is not
// given. Here the templates have no word lists: the semi-automatic analyzer
// chooses none, the automatic one LAW.
TEST_F(CliBatchTest, AnalyzeUsesTheKindSetupStored) {
  const std::string store = installation_.Path("store.json");
  WriteFileBytes(store,
                 "{\"format\":\"vorlex-template-store\",\"version\":1,\"directions\":["
                 "{\"dir_id\":1,\"name\":\"E\",\"folder\":\"en-ru\",\"templates\":["
                 "{\"name\":\"LAW\",\"dictionaries\":[\"LAW\"],\"streams\":{}}]}]}");
  ASSERT_EQ(RunVorlexTmpl("store import " + ShellQuoted(store)).exit_code, 0);
  const std::string law = FixtureSample("en-ru", "law.txt");
  // Nothing is stored for the client yet. The automatic analyzer is used and finds LAW, which
  // gives the later runs something to differ from.
  EXPECT_EQ(RunVorlexTmpl("analyze " + law).exit_code, 0);
  // The value's name is the client's name, here the one the program uses when --client is not
  // given. The test's own process writes it, and the program started next reads it.
  ASSERT_EQ(WriteRegistryText(HKEY_CURRENT_USER, kAnalyzerKindKey, "vorlex-tmpl", "semi"),
            ERROR_SUCCESS);
  RunResult semi = RunVorlexTmpl("analyze " + law);
  EXPECT_EQ(semi.exit_code, 1) << semi.output;
  EXPECT_NE(semi.output.find("semi-automatic analyzer has nothing to match"), std::string::npos)
      << semi.output;
  // An option on the command line goes before the stored kind.
  EXPECT_EQ(RunVorlexTmpl("analyze --kind auto " + law).exit_code, 0);
  // Nothing is stored under this client name, so the run falls back to the automatic analyzer.
  EXPECT_EQ(RunVorlexTmpl("analyze --client other " + law).exit_code, 0);
}

// The checkout's demo: its English and Russian samples in one batch, without
// --dir, each get the template expected.tsv names, with both analyzers.
TEST(CliMixedBatchTest, EnglishAndRussianSamplesWithoutDir) {
  TempInstallation installation;
  if (!fs::exists(kCheckoutDemo + "/directions.json")) GTEST_SKIP() << "no checkout demo";
  RunResult installed = RunVorlexTmpl("install --demo --demo-source " + ShellQuoted(kCheckoutDemo));
  ASSERT_EQ(installed.exit_code, 0) << installed.output;
  // The folder is kept beside the row because the JSON gives the direction by that name, and the
  // row is not asked for it.
  std::vector<std::pair<ExpectedSample, std::string>> samples;  // with the direction's folder
  std::string files;
  for (const char* folder : {"ru-en", "en-ru"}) {
    for (const ExpectedSample& row : ReadExpectedSamples(kCheckoutDemo, folder)) {
      samples.emplace_back(row, folder);
      files += " " + ShellQuoted(row.file);
    }
  }
  // Interleaved, so that results from the two directions' runs come back in
  // input order.
  std::vector<std::pair<ExpectedSample, std::string>> mixed;
  // Takes one sample from each half in turn. With four samples half is 2 and the order becomes 0,
  // 2, 1, 3. When both folders have equally many samples, the directions alternate strictly.
  for (std::size_t i = 0, half = samples.size() / 2; i < half; ++i) {
    mixed.push_back(samples[i]);
    mixed.push_back(samples[half + i]);
  }
  // With an odd number the loop leaves out the last one: of five samples it takes 0 to 3, and
  // index 4 is added here.
  if (samples.size() % 2) mixed.push_back(samples.back());
  files.clear();
  for (const auto& [row, folder] : mixed) files += " " + ShellQuoted(row.file);
  // Keeps the test from passing on an almost empty demo.
  ASSERT_GE(mixed.size(), 20u);
  for (const char* kind : {"auto", "semi"}) {
    SCOPED_TRACE(kind);
    // Reads standard output alone, so messages and the summary can't mix with the JSON lines.
    RunResult result =
        RunVorlexTmplStdout(std::string("analyze --json -j 3 --kind ") + kind + files);
    // 0 requires that each sample gets a template; one text without a choice would already turn
    // the whole batch's exit code into 1.
    EXPECT_EQ(result.exit_code, 0) << result.output;
    std::vector<JsonValue> lines = JsonLines(result.output);
    ASSERT_EQ(lines.size(), mixed.size()) << result.output;
    for (std::size_t i = 0; i < mixed.size(); ++i) {
      const auto& [row, folder] = mixed[i];
      SCOPED_TRACE(row.file);
      EXPECT_EQ(JsonString(lines[i], "file"), row.file);
      EXPECT_EQ(JsonString(lines[i], "direction"), folder);
      EXPECT_EQ(JsonString(lines[i], "template"),
                std::string(kind) == "auto" ? row.auto_template : row.semi_template);
    }
  }
}

}  // namespace
