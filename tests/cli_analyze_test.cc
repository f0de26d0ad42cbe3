// vorlex-tmpl analyze, adjust, directions and templates, run as a person
// runs them against an installation made by install --demo.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"

namespace fs = std::filesystem;
using vxjson::JsonValue;

namespace {

// Runs the command-line program and judges it by exit code, pieces of output and parsed JSON
// lines. The fixture's tests start from a fresh demo installation, change its store, data files or
// inputs, and run a command over the result. In these cases exit code 0 stands for a result, 1 for
// a run that found none, 2 for wrong arguments and 3 for input, data or a display that could not
// be used. A test that damages the installation repeatedly repairs it between cases, so the order
// of damage, run and repair matters.
const std::string kFixture = CLI_DEMO_FIXTURE;
const std::string kCheckoutDemo = CHECKOUT_DEMO;

// GoogleTest builds a new fixture object for each test, so what one test does to its installation_
// object does not carry over to the next. The member is constructed before SetUp runs, which lets
// SetUp install into it.
class CliAnalyzeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult installed = RunVorlexTmpl("install --demo --demo-source " + ShellQuoted(kFixture));
    // A fatal failure in SetUp keeps the test body from running, so no test reports follow-on
    // errors from a demo that was not installed.
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
  }

  // The one JSON line of an analysis of one text.
  JsonValue AnalyzeOne(const std::string& arguments, int expected_exit = 0) {
    RunResult result = RunVorlexTmpl("analyze --json " + arguments);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and can't be
    // used in a function that returns a JsonValue. A wrong exit code is recorded and the line is
    // still handed back.
    EXPECT_EQ(result.exit_code, expected_exit) << result.output;
    std::vector<JsonValue> lines = JsonLines(result.output);
    EXPECT_EQ(lines.size(), 1u) << result.output;
    // front() on an empty vector is undefined, so a run without JSON gives a default value; the
    // size check above has already marked the test as failed.
    return lines.empty() ? JsonValue{} : lines.front();
  }

  // Has to outlive the commands a test runs, since they work on the installation it stands for.
  TempInstallation installation_;
};

// Every sample of a demo gets the template expected.tsv names, with both
// analyzers. Run over the checkout's demo (once it has samples) and over the
// tests' own small demo.
void CheckDemoSamples(const std::string& demo) {
  // Pairs a DirID with the rows of that direction's folder. The rows are gathered before the first
  // analysis, so the number of samples over the whole demo is known when the skip is decided. The
  // caller must keep a TempInstallation alive around this call.
  std::vector<std::pair<std::int32_t, std::vector<ExpectedSample>>> directions;
  RunResult installed = RunVorlexTmpl("install --demo --demo-source " + ShellQuoted(demo));
  ASSERT_EQ(installed.exit_code, 0) << installed.output;
  RunResult listed = RunVorlexTmpl("directions --json");
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  std::vector<JsonValue> json = JsonLines(listed.output);
  ASSERT_EQ(json.size(), 1u);
  std::size_t samples = 0;
  // The directions come from the installed store, not from a fixed list, so a demo with other
  // DirIDs or more folders is covered without a change here. The loop refers into json, which
  // stays alive to the end of the function.
  for (const JsonValue& direction : json[0].Find("directions")->items) {
    const std::int32_t dir_id = static_cast<std::int32_t>(*direction.Find("dir_id")->Integer());
    directions.emplace_back(dir_id, ReadExpectedSamples(demo, JsonString(direction, "folder")));
    samples += directions.back().second.size();
  }
  // Skips when no direction has a sample; one folder without rows is not enough. The macro returns
  // from this function, so a caller that did more work after the call would still run it.
  if (samples == 0) GTEST_SKIP() << demo << " has no samples/expected.tsv yet";
  for (const auto& [dir_id, rows] : directions) {
    for (const ExpectedSample& row : rows) {
      for (const char* kind : {"auto", "semi"}) {
        SCOPED_TRACE(row.file + " --kind " + kind);
        // --dir is given outright, so a wrong template here can't come from the direction being
        // found wrongly from the text.
        RunResult result = RunVorlexTmpl("analyze --json --kind " + std::string(kind) + " --dir " +
                                         std::to_string(dir_id) + " " + ShellQuoted(row.file));
        std::vector<JsonValue> lines = JsonLines(result.output);
        // The next check indexes lines[0]. A failure returns from the helper, so the samples after
        // this one are not run.
        ASSERT_EQ(lines.size(), 1u) << result.output;
        // kind is a char pointer, and comparing it with a literal directly would compare
        // addresses; the std::string makes it a comparison of text. The kind picks which column of
        // expected.tsv applies, as the two analyzers may choose differently.
        EXPECT_EQ(JsonString(lines[0], "template"),
                  std::string(kind) == "auto" ? row.auto_template : row.semi_template)
            << result.output;
      }
    }
  }
}

TEST(CliDemoSamplesTest, TestDemoSamplesGetTheirTemplates) {
  // Must be a named local: a temporary would be destroyed at the end of its own statement, before
  // the commands run.
  TempInstallation installation;
  CheckDemoSamples(kFixture);
}

TEST(CliDemoSamplesTest, CheckoutDemoSamplesGetTheirTemplates) {
  TempInstallation installation;
  // Tested before the folders are read, so a checkout without a demo skips with its own short
  // message.
  if (!fs::exists(kCheckoutDemo + "/directions.json")) GTEST_SKIP() << "no checkout demo";
  // Gathers the folders that lack something, each with a space in front. If just ru-en has no
  // templates.json, this becomes " ru-en" and the skip message ends in "in: ru-en)".
  std::string incomplete;
  for (const char* folder : {"en-ru", "ru-en"}) {
    // One missing piece of the three is enough to count a folder as incomplete.
    if (ReadExpectedSamples(kCheckoutDemo, folder).empty() ||
        !fs::exists(kCheckoutDemo + "/" + folder + "/templates.json") ||
        !fs::exists(kCheckoutDemo + "/" + folder + "/infobdb.list")) {
      incomplete += std::string(" ") + folder;
    }
  }
  // A single incomplete folder skips the whole test, because the install in CheckDemoSamples takes
  // the demo as a whole.
  if (!incomplete.empty()) {
    GTEST_SKIP() << "the demo in " << kCheckoutDemo << " is not complete yet (no templates.json, "
                 << "infobdb.list or samples/expected.tsv in:" << incomplete << ")";
  }
  CheckDemoSamples(kCheckoutDemo);
}

TEST_F(CliAnalyzeTest, JsonLineHoldsTheResultAndTheExplanation) {
  // The automatic analyzer's sets are the keyword files, the semi-automatic
  // one's the templates' word lists; both know "verdict" for LAW.
  for (const char* kind : {"auto", "semi"}) {
    SCOPED_TRACE(kind);
    JsonValue line =
        AnalyzeOne(std::string("--explain --kind ") + kind + " " + FixtureSample("en-ru", "law.txt"));
    EXPECT_EQ(JsonString(line, "status"), "chosen");
    EXPECT_EQ(JsonString(line, "template"), "LAW");
    // These two checks ask for the keys to be present, whatever they hold, so a reader of the JSON
    // can count on finding them even for a clear choice.
    ASSERT_NE(line.Find("tied"), nullptr);
    ASSERT_NE(line.Find("advice"), nullptr);
    const JsonValue* explain = line.Find("explain");
    ASSERT_NE(explain, nullptr);
    // Guards the indexing of items[0] below; ASSERT ends the test instead of reading past an empty
    // array.
    ASSERT_FALSE(explain->items.empty());
    // The first entry of the explanation has to be the chosen template, not merely one of those
    // considered.
    EXPECT_EQ(JsonString(explain->items[0], "name_tag"), "LAW");
    EXPECT_GT(*explain->items[0].Find("weight")->Integer(), 0);
    const std::vector<std::string> words = JsonStrings(explain->items[0], "words");
    EXPECT_NE(std::find(words.begin(), words.end(), "verdict"), words.end());
  }
}

TEST_F(CliAnalyzeTest, ManyFilesComeBackInInputOrderWithASummary) {
  // Names repeat and are not sorted, so results grouped by template, sorted by name or printed as
  // the workers finish would not match. The counts per template, FIN 2, LAW 3 and MED 3, are what
  // the summary below has to say.
  const std::vector<std::pair<std::string, std::string>> order = {
      {"fin.txt", "FIN"}, {"law.txt", "LAW"}, {"med.txt", "MED"}, {"law.txt", "LAW"},
      {"fin.txt", "FIN"}, {"med.txt", "MED"}, {"med.txt", "MED"}, {"law.txt", "LAW"}};
  std::string files;
  for (const auto& [name, expected] : order) files += " " + FixtureSample("en-ru", name);
  // One worker gives the plain sequential case; with three, results can be ready out of turn and
  // must still be printed in the order of the arguments.
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    RunResult result = RunVorlexTmpl(std::string("analyze --json -j ") + jobs + files);
    ASSERT_EQ(result.exit_code, 0) << result.output;
    std::vector<JsonValue> lines = JsonLines(result.output);
    // The output also holds the summary text, so this count relies on JsonLines passing over lines
    // that are not JSON.
    ASSERT_EQ(lines.size(), order.size()) << result.output;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Looks for the bare name inside "file", because the program was given the sample's whole
      // path.
      EXPECT_NE(JsonString(lines[i], "file").find(order[i].first), std::string::npos) << i;
      EXPECT_EQ(JsonString(lines[i], "template"), order[i].second) << i;
    }
    EXPECT_NE(result.output.find("summary: 8 files: FIN 2, LAW 3, MED 3"), std::string::npos)
        << result.output;
  }
}

// Former bug: a worker thread that the system refused to start, or memory
// running out in one, ended the program with an abort.
TEST_F(CliAnalyzeTest, MoreWorkersThanTheSystemAllowsStillAnswerEveryFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#else
  // Serves both as the number of files and as the number of workers asked for, so a thread per
  // file is wanted. With the usual Linux default of 8 MB a stack, 600 of them would ask for about
  // 4.8 GB.
  constexpr int kFiles = 600;
  std::string files;
  for (int i = 0; i < kFiles; ++i) files += " " + FixtureSample("en-ru", "law.txt");
  // 600 thread stacks do not fit into 2 GB of address space.
  RunResult result = RunCommand("ulimit -v 2000000 && " + std::string(VORLEX_TMPL_PATH) +
                                " analyze --json -j " + std::to_string(kFiles) + files);
  // How many threads start depends on the system, so a complete run (0) and one in which some
  // texts failed (3) are both accepted. A process ended by abort gives neither code.
  EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 3) << result.exit_code;
  std::vector<JsonValue> lines = JsonLines(result.output);
  // A file whose analysis failed must still have its line. The output is cut to 2000 characters to
  // keep the failure message readable.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFiles)) << result.output.substr(0, 2000);
  int chosen = 0;
  // The comparison yields 0 or 1, so the sum counts the lines that name LAW.
  for (const JsonValue& line : lines) chosen += JsonString(line, "template") == "LAW";
  // Without this, a run that answered 600 times with an error would pass.
  EXPECT_GT(chosen, 0);
#endif
}

// On a terminal the progress bar goes to standard error; results that go to
// the same terminal start on a line of their own, never behind the bar.
TEST_F(CliAnalyzeTest, ProgressBarOnATerminalLeavesTheResultLinesWhole) {
  if (RunCommand("command -v script").exit_code != 0) GTEST_SKIP() << "no script(1)";
  std::string files;
  for (int i = 0; i < 5; ++i) files += " " + FixtureSample("en-ru", "law.txt");
  // The file names are already quoted for the shell; the whole command is quoted once more below,
  // because script takes it as one argument and passes it to a shell of its own.
  const std::string command = std::string(VORLEX_TMPL_PATH) + " analyze -j 2" + files;
  // script runs the command on a pseudo-terminal, which a plain pipe would not be. -e hands back
  // the command's exit code, -q leaves out script's own messages, and the typescript file is
  // thrown away.
  RunResult result = RunCommand("script -qec " + ShellQuoted(command) + " /dev/null");
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Proves that the bar was drawn to its end; without a bar the checks on the result lines would
  // show nothing.
  EXPECT_NE(result.output.find("] 5/5"), std::string::npos) << result.output;
  int results = 0;
  std::istringstream lines(result.output);
  // A terminal ends lines with "\r\n", so trailing carriage returns have to go before the last
  // remaining one is looked for. From "bar\rpath: template LAW\r" the loop keeps "path: template
  // LAW"; without the trimming it would keep an empty string.
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // What stays on screen is what follows the last carriage return.
    const std::string shown = line.substr(line.rfind('\r') == std::string::npos
                                              ? 0
                                              : line.rfind('\r') + 1);
    // Passes over lines of the bar and the summary; the count after the loop makes sure that no
    // result is lost this way.
    if (shown.find("template LAW") == std::string::npos) continue;
    ++results;
    // The sample's name comes back quoted for the shell, so the comparison starts at character 1,
    // behind the quote, and takes 20 characters. Position 0 means that nothing, such as a piece of
    // the bar, stands before the path.
    EXPECT_EQ(shown.find(FixtureSample("en-ru", "law.txt").substr(1, 20)), 0u) << shown;
  }
  EXPECT_EQ(results, 5) << result.output;
}

TEST_F(CliAnalyzeTest, TextsFromStandardInputAndAsAnsiBytes) {
  const std::string russian = "Судья и суд вынесли приговор; суд закрыт.";
  const std::string ansi_file = installation_.Path("ansi.txt");
  // Both files hold the same sentence in different encodings, so a wrong answer in one row points
  // to the decoding and not to the words.
  WriteFileBytes(ansi_file, AnsiFromUtf8(russian));
  const std::string utf8_file = installation_.Path("utf8.txt");
  WriteFileBytes(utf8_file, russian);
  struct Case {
    const char* what;
    // A std::string, since the rows add paths that are known when the test runs; the descriptions
    // are literals and can stay pointers.
    std::string arguments;
  };
  // Between them the rows name one direction in three ways: by folder (ru-en), by DirID (2) and by
  // its Russian name. A dash stands for standard input, which the shell redirects from the file.
  const Case cases[] = {
      {"UTF-8 on standard input", "--dir ru-en - < " + ShellQuoted(utf8_file)},
      {"UTF-8 file", "--dir 2 " + ShellQuoted(utf8_file)},
      {"ANSI file by path", "--ansi --dir 2 " + ShellQuoted(ansi_file)},
      {"ANSI on standard input", "--ansi --dir Русский-Английский - < " + ShellQuoted(ansi_file)},
      {"semi, ANSI file by path", "--kind semi --ansi --dir 2 " + ShellQuoted(ansi_file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JsonValue line = AnalyzeOne(c.arguments);
    EXPECT_EQ(JsonString(line, "template"), "LAW");
  }
}

TEST_F(CliAnalyzeTest, ExitCodesAndMessages) {
  const std::string plain = installation_.Path("plain.txt");
  WriteFileBytes(plain, "nothing of any subject here\n");
  // The Japanese name is fine for the file system but can't be written in the ANSI code page,
  // which is what the --ansi row needs.
  const std::string outside_code_page = installation_.Path("日本.txt");
  WriteFileBytes(outside_code_page, "court judge verdict\n");
  // With a backslash the analyzer would open <installation>/med/x.txt.
  fs::create_directories(installation_.Path("med"));
  // A decoy with medical words. If the backslash in the next file's name were taken as a
  // separator, this file would be read and the answer would be MED instead of the expected LAW.
  WriteFileBytes(installation_.Path("med/x.txt"), "patient doctor surgery hospital\n");
  // On Linux a backslash is an ordinary character in a file name, so this is one file in the
  // installation's top folder.
  const std::string with_backslash = installation_.Path("med\\x.txt");
  WriteFileBytes(with_backslash, "court judge verdict\n");
  struct Case {
    const char* what;
    std::string arguments;
    int exit_code;
    const char* said;  // a part of the output
  };
  // The codes tell wrong usage (2) from work that could not be done (3) and from a text that fits
  // no template (1). A file that can't be read decides the exit code even when another file in the
  // same run got its template.
  const Case cases[] = {
      {"no template", ShellQuoted(plain), 1, "no template chosen"},
      {"a default template", "--default MED " + ShellQuoted(plain), 0, "default MED"},
      {"a missing file among good ones", FixtureSample("en-ru", "law.txt") + " no-such-file.txt", 3,
       "cannot read no-such-file.txt"},
      {"an unknown direction", "--dir 9 " + ShellQuoted(plain), 3, "no direction \"9\""},
      {"an unknown kind", "--kind smart " + ShellQuoted(plain), 2, "--kind: is auto|semi, not \"smart\""},
      {"no file", "--json", 2, "name the files"},
      {"a bad worker count", "-j 0 " + ShellQuoted(plain), 2, "--jobs: Value 0 not in range"},
      {"standard input twice", "- -", 2, "only once"},
      {"--ansi with a path outside the code page", "--ansi " + ShellQuoted(outside_code_page), 3,
       "cannot hold"},
      {"--ansi with a backslash in the path", "--ansi " + ShellQuoted(with_backslash), 3,
       "has a backslash"},
      {"a backslash in the path without --ansi", ShellQuoted(with_backslash), 0, "template LAW"},
      // Initialize takes no direction for the name an analyzer starts with.
      {"an empty client name", "--client '' " + FixtureSample("en-ru", "law.txt"), 0, "template LAW"},
      {"a worker count attached to -j", "-j2 " + FixtureSample("en-ru", "law.txt"), 0, "template LAW"},
      {"a bad worker count attached to -j", "-j0 " + ShellQuoted(plain), 2, "not in range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Standard input is empty, so a row that makes the program read it ends at once instead of
    // waiting on the terminal.
    RunResult result = RunVorlexTmpl("analyze " + c.arguments + " < /dev/null");
    EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
  }
}

TEST_F(CliAnalyzeTest, JsonLinesStayValidForAnyFileName) {
  // File names come from the user: quotes, control characters and bytes that
  // are not UTF-8 all end up in "file" (and in "message" for a missing one).
  const std::string names[] = {"say \"law\".txt", "tab\tand\nline.txt", "caf\xE9.txt"};
  std::string files;
  for (const std::string& name : names) {
    // Each readable file holds the same law words, so the expected template is the same and just
    // the names differ.
    WriteFileBytes(installation_.Path(name), "court judge verdict\n");
    files += " " + ShellQuoted(installation_.Path(name));
  }
  files += " " + ShellQuoted(installation_.Path("missing \xFF.txt"));
  RunResult result = RunVorlexTmpl("analyze --json -j 2" + files);
  // The unreadable last file sets the exit code to 3, while the three before it still get their
  // results.
  EXPECT_EQ(result.exit_code, 3) << result.output;
  std::vector<JsonValue> lines = JsonLines(result.output);
  // Three files and the missing one. A line end written raw inside a name would split its record,
  // and the number of JSON lines would no longer be four.
  ASSERT_EQ(lines.size(), 4u) << result.output;
  EXPECT_NE(JsonString(lines[0], "file").find("say \"law\".txt"), std::string::npos);
  EXPECT_NE(JsonString(lines[1], "file").find("tab\tand\nline.txt"), std::string::npos);
  // The byte E9 alone is not valid UTF-8. It appears as U+FFFD, whose UTF-8 form is the three
  // bytes EF BF BD.
  EXPECT_NE(JsonString(lines[2], "file").find("caf\xEF\xBF\xBD.txt"), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(JsonString(lines[i], "template"), "LAW") << i;
  EXPECT_EQ(JsonString(lines[3], "status"), "input-error");
  EXPECT_NE(JsonString(lines[3], "message").find("cannot read"), std::string::npos);
}

TEST_F(CliAnalyzeTest, AStoreWithoutTemplatesOrDirectionsSaysWhatToDo) {
  // The same file is rewritten and imported three times; the later steps rely on each import
  // replacing what the store held before.
  const std::string store = installation_.Path("empty-direction.json");
  WriteFileBytes(store,
                 "{\"format\":\"vorlex-template-store\",\"version\":1,\"directions\":["
                 "{\"dir_id\":1,\"name\":\"E\",\"folder\":\"en-ru\",\"templates\":[]}]}");
  ASSERT_EQ(RunVorlexTmpl("store import " + ShellQuoted(store)).exit_code, 0);
  for (const char* kind : {"auto", "semi"}) {
    SCOPED_TRACE(kind);
    RunResult result =
        RunVorlexTmpl(std::string("analyze --kind ") + kind + " " + FixtureSample("en-ru", "law.txt"));
    // With no template to choose from the run is a failure (3), not a text without a match (1),
    // and that holds for either analyzer.
    EXPECT_EQ(result.exit_code, 3) << result.output;
    EXPECT_NE(result.output.find("holds no templates"), std::string::npos) << result.output;
  }

  // Templates without word lists: the semi-automatic analyzer chooses none,
  // and the user is told where the lists are written.
  WriteFileBytes(store,
                 "{\"format\":\"vorlex-template-store\",\"version\":1,\"directions\":["
                 "{\"dir_id\":1,\"name\":\"E\",\"folder\":\"en-ru\",\"templates\":["
                 "{\"name\":\"LAW\",\"dictionaries\":[\"LAW\"],\"streams\":{}}]}]}");
  ASSERT_EQ(RunVorlexTmpl("store import " + ShellQuoted(store)).exit_code, 0);
  RunResult no_lists = RunVorlexTmpl("analyze --kind semi " + FixtureSample("en-ru", "law.txt"));
  // Here a template exists and can be listed, so the run counts as done without a choice and gives
  // 1, unlike the empty direction above.
  EXPECT_EQ(no_lists.exit_code, 1) << no_lists.output;
  EXPECT_NE(no_lists.output.find("vorlex-tmpl keywords --dir 1"), std::string::npos)
      << no_lists.output;

  // No directions at all: no result, whatever the form of the listing.
  WriteFileBytes(store, "{\"format\":\"vorlex-template-store\",\"version\":1,\"directions\":[]}");
  ASSERT_EQ(RunVorlexTmpl("store import " + ShellQuoted(store)).exit_code, 0);
  for (const char* form : {"", " --json"}) {
    SCOPED_TRACE(form);
    RunResult listed = RunVorlexTmpl(std::string("directions") + form);
    EXPECT_EQ(listed.exit_code, 1) << listed.output;
    // The JSON form must print its one line even for an empty list, so a script can parse it; the
    // plain form is not held to that. The first character is the terminating zero just for the
    // empty form.
    if (*form != '\0') {
      EXPECT_EQ(JsonLines(listed.output).size(), 1u) << listed.output;
    }
  }
  RunResult analyzed = RunVorlexTmpl("analyze " + FixtureSample("en-ru", "law.txt"));
  // The same empty store gives 1 for a listing but 3 here, as an analysis can't start without a
  // direction.
  EXPECT_EQ(analyzed.exit_code, 3) << analyzed.output;
  EXPECT_NE(analyzed.output.find("holds no directions"), std::string::npos) << analyzed.output;
}

// analyze reads only the rows of the store it uses; damage anywhere in the
// store, which the analyzers' own read refuses, still gets the store's
// message and advice, with either analyzer.
TEST_F(CliAnalyzeTest, ADamagedStoreGetsTheStoresMessageWhereverTheDamageIs) {
  const std::string store = installation_.Path("templates.db");
  // The intact database as bytes, taken before the first damage and written back after each run.
  const std::string good = ReadFileBytes(store);
  struct Case {
    const char* what;
    const char* sql;  // null: the file is replaced by text
  };
  const Case cases[] = {
      {"text, not a database", nullptr},
      {"a stream of the other direction that is text",
       "UPDATE streams SET content = 'abc' WHERE dir_id = 2"},
      {"a template of no direction", "INSERT INTO templates VALUES(555, 0, 'X')"},
      {"a dictionary of no template in the analysed direction",
       "INSERT INTO dictionaries VALUES(1, 999, 0, 'X')"},
      {"another format version", "UPDATE store_format SET version = 2"},
  };
  for (const Case& c : cases) {
    for (const char* kind : {"auto", "semi"}) {
      SCOPED_TRACE(std::string(c.what) + ", --kind " + kind);
      if (c.sql == nullptr) {
        WriteFileBytes(store, "directions: en-ru\n");
      } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
        // EXPECT, so that a failed statement still reaches sqlite3_close. The handle is closed
        // before the program opens the same database.
        EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
      }
      // Analyses direction 1, whereas one of the rows damages a stream of direction 2; the message
      // must come even though this text has no use for that stream.
      RunResult result = RunVorlexTmpl("analyze --kind " + std::string(kind) + " --dir 1 " +
                                       FixtureSample("en-ru", "law.txt"));
      EXPECT_EQ(result.exit_code, 3) << result.output;
      EXPECT_NE(result.output.find("cannot read the template store " + store +
                                   ": the template store's database is damaged"),
                std::string::npos)
          << result.output;
      EXPECT_NE(result.output.find("install --demo --force` moves it aside"), std::string::npos)
          << result.output;
      WriteFileBytes(store, good);
      // Proves that the restored store works again, so a failure in the next row comes from that
      // row's own damage.
      ASSERT_EQ(RunVorlexTmpl("analyze --kind " + std::string(kind) + " --dir 1 " +
                              FixtureSample("en-ru", "law.txt"))
                    .exit_code,
                0);
    }
  }
}

TEST_F(CliAnalyzeTest, DamagedDataGetsAMessageNamingTheFile) {
  const std::string info = installation_.Path("TDX/DATA/en-ru/infobdb.tdx");
  const std::string keywords = installation_.Path("TDX/DATA/en-ru/FIN.bdb");
  // Read while the installation is intact; the damage functions derive their broken versions from
  // these bytes.
  const std::string info_bytes = ReadFileBytes(info);
  struct Case {
    const char* what;
    // A plain function pointer, to which lambdas without captures convert. That is why the paths
    // and the bytes are passed in, and why a row leaves unnamed what it doesn't use.
    void (*damage)(const std::string& info, const std::string& keywords, const std::string& bytes);
    const char* said;
  };
  const Case cases[] = {
      {"a truncated information file",
       [](const std::string& i, const std::string&, const std::string& b) {
         WriteFileBytes(i, b.substr(0, 500));
       },
       "infobdb.tdx is damaged"},
      {"an information file of wrong bytes",
       [](const std::string& i, const std::string&, const std::string& b) {
         // Keeps the file's size, so that the contents alone can give the damage away.
         WriteFileBytes(i, std::string(b.size(), 'x'));
       },
       "infobdb.tdx is damaged"},
      {"a missing information file",
       [](const std::string& i, const std::string&, const std::string&) { fs::remove(i); },
       "infobdb.tdx of direction 1 is missing"},
      {"a missing keyword file",
       [](const std::string&, const std::string& k, const std::string&) { fs::remove(k); },
       "FIN.bdb (dictionary FIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(info, keywords, info_bytes);
    RunResult result = RunVorlexTmpl("analyze " + FixtureSample("en-ru", "law.txt"));
    EXPECT_EQ(result.exit_code, 3) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("install --demo --force"), std::string::npos) << result.output;
    // Repairs the installation for the next case, and at the same time shows that the command the
    // message advises does restore it.
    ASSERT_EQ(
        RunVorlexTmpl("install --force --demo --demo-source " + ShellQuoted(kFixture)).exit_code,
        0);
  }
}

TEST_F(CliAnalyzeTest, AdjustRewritesTheDocument) {
  const std::string document = installation_.Path("document.json");
  WriteFileBytes(document,
                 "{\"template\":\"\",\"dictionaries\":[{\"name\":\"MED\",\"enabled\":true},"
                 "{\"name\":\"FIN\"},{\"name\":\"LAW\"}]}");
  // LAW starts last in the document and carries no "enabled"; after the run it must be first and
  // switched on, with the other two dictionaries kept.
  RunResult result = RunVorlexTmpl("adjust --json --document " + ShellQuoted(document) + " " +
                                   FixtureSample("en-ru", "law.txt"));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  JsonValue printed, written;
  std::string error;
  ASSERT_TRUE(vxjson::ParseJson(result.output, &printed, &error)) << error << result.output;
  ASSERT_TRUE(vxjson::ParseJson(ReadFileBytes(document), &written, &error)) << error;
  // Refers into written, which therefore has to stay alive and unchanged while the entries are
  // checked.
  const std::vector<JsonValue>& dictionaries = written.Find("dictionaries")->items;
  ASSERT_EQ(dictionaries.size(), 3u);
  EXPECT_EQ(JsonString(dictionaries[0], "name"), "LAW");
  EXPECT_TRUE(dictionaries[0].Find("enabled")->boolean);
  EXPECT_EQ(printed.Find("dictionaries")->items.size(), 3u);

  RunResult missing =
      RunVorlexTmpl("adjust --document " + ShellQuoted(installation_.Path("no.json")) + " " +
                    FixtureSample("en-ru", "law.txt"));
  EXPECT_EQ(missing.exit_code, 3) << missing.output;
  EXPECT_NE(missing.output.find("no.json"), std::string::npos) << missing.output;
}

TEST_F(CliAnalyzeTest, DirectionsAndTemplatesAsJson) {
  RunResult directions = RunVorlexTmpl("directions --json");
  ASSERT_EQ(directions.exit_code, 0) << directions.output;
  std::vector<JsonValue> lines = JsonLines(directions.output);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<JsonValue>& list = lines[0].Find("directions")->items;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(JsonString(list[1], "name"), "Русский-Английский");
  // In this listing "templates" is a number, while in the output of the templates command below
  // the same key holds an array.
  EXPECT_EQ(*list[1].Find("templates")->Integer(), 2);

  RunResult templates = RunVorlexTmpl("templates --json --dir en-ru");
  ASSERT_EQ(templates.exit_code, 0) << templates.output;
  // Assigning to lines destroys the values that list refers to, so the checks on the directions
  // have to stand before this.
  lines = JsonLines(templates.output);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<JsonValue>& items = lines[0].Find("templates")->items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(JsonString(items[0], "name"), "LAW");
  // The comparison covers the order as well: LAW has to come before FIN.
  EXPECT_EQ(JsonStrings(items[0], "dictionaries"), (std::vector<std::string>{"LAW", "FIN"}));
  EXPECT_EQ(*items[0].Find("words")->Integer(), 4);
}

// Without a display the dialogs are not shown, and that is not a cancel.
TEST_F(CliAnalyzeTest, DialogsWithoutADisplayAreAnError) {
  // None named, and one named that no server serves.
  for (const char* environment :
       {"env -u DISPLAY -u WAYLAND_DISPLAY ", "env -u WAYLAND_DISPLAY DISPLAY=:4711 "}) {
    for (const char* command : {"setup", "keywords --dir ru-en"}) {
      SCOPED_TRACE(std::string(environment) + command);
      // Uses RunCommand because the env prefix must stand before the program's path.
      RunResult result =
          RunCommand(environment + std::string(VORLEX_TMPL_PATH) + " " + command);
      EXPECT_EQ(result.exit_code, 3) << result.output;
      EXPECT_NE(result.output.find("vorlex-tmpl: no display"), std::string::npos)
          << result.output;
    }
  }
}

}  // namespace
