// vorlex-tmpl analyze, adjust and compile over documents written by real
// tools (document_text/testdata/make_fixtures.sh), against the checkout's
// demo: the same text chooses the same template, with the same weights, in
// every format and encoding; markup never scores; damaged and hostile files
// are input errors that say why.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"

using vxjson::JsonValue;

namespace {

// Both paths come from macros the build must define as string literals; there is no fallback, so a
// target without them does not compile.
const std::string kFixtures = DOCUMENT_FIXTURES;
const std::string kCheckoutDemo = CHECKOUT_DEMO;

// Gives a shell word, not a path: the result is already quoted, so callers join it to other
// arguments with a plain space and must neither quote it again nor open it as a file.
std::string Fixture(const std::string& name) { return ShellQuoted(kFixtures + "/" + name); }

// One JSON output line, flattened for comparison. A default one has empty strings, zero characters
// and no weights; Analyze returns that when the command printed no JSON line.
struct Analysis {
  std::string status, template_name, format, encoding, message;
  std::int64_t characters = 0;
  std::map<std::string, std::int64_t> weights;  // by name tag
  std::vector<std::string> words;               // every set's matched words
};

// "characters" and "explain" are optional here: a line without them keeps the zero count and the
// empty weights and words, so the same parser serves runs without --explain.
Analysis Parsed(const JsonValue& line) {
  Analysis analysis;
  analysis.status = JsonString(line, "status");
  analysis.template_name = JsonString(line, "template");
  analysis.format = JsonString(line, "format");
  analysis.encoding = JsonString(line, "encoding");
  analysis.message = JsonString(line, "message");
  if (const JsonValue* characters = line.Find("characters")) analysis.characters = characters->Integer().value_or(0);
  if (const JsonValue* explain = line.Find("explain")) {
    for (const JsonValue& set : explain->items) {
      // Weights are keyed by name tag, so a later set with the same tag would replace the earlier
      // weight. Words are pooled over the sets instead, with repeats kept.
      analysis.weights[JsonString(set, "name_tag")] = set.Find("weight")->Integer().value_or(0);
      for (const std::string& word : JsonStrings(set, "words")) analysis.words.push_back(word);
    }
  }
  return analysis;
}

class CliDocumentsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test analyzes against a store
  // that was not installed.
  void SetUp() override {
    RunResult installed = RunVorlexTmpl("install --demo --demo-source " + ShellQuoted(kCheckoutDemo));
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
  }

  // One analysis with --json --explain of one file (a shell word).
  Analysis Analyze(const std::string& direction, const std::string& arguments, int exit_code = 0) {
    // The arguments go in as they are, which lets a caller put options before the file, as in
    // "--format-in text " + Fixture(name); quoting is the caller's part.
    RunResult result = RunVorlexTmpl("analyze --json --explain --dir " + direction + " " + arguments);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function has to return an Analysis.
    EXPECT_EQ(result.exit_code, exit_code) << result.output;
    std::vector<JsonValue> lines = JsonLines(result.output);
    EXPECT_EQ(lines.size(), 1u) << result.output;
    // front() on an empty vector is undefined, so a run without JSON output yields a default
    // Analysis and the failure recorded above tells why.
    return lines.empty() ? Analysis{} : Parsed(lines.front());
  }

  // Each call overwrites the same text.txt. That works because the result is parsed into values
  // before the call returns, so an earlier Analysis does not depend on the file.
  Analysis AnalyzeText(const std::string& direction, const std::string& text) {
    const std::string path = installation_.Path("text.txt");
    WriteFileBytes(path, text);
    return Analyze(direction, ShellQuoted(path));
  }

  // GoogleTest builds a new fixture object for each test, so each gets its own installation,
  // constructed before SetUp runs.
  TempInstallation installation_;
};

// Every weight of `found` is that of `plain`, plus at most what `added`
// (the words the format adds) scores.
void ExpectSameWeights(const Analysis& plain, const Analysis& found, const Analysis& added) {
  // This map serves only for its keys, the union of both sides: insert leaves existing entries
  // alone, so its values are a mixture and are not compared. With plain {LAW} and found {LAW,
  // FIN}, both LAW and FIN are checked, and a set that only the format brought in is not missed.
  std::map<std::string, std::int64_t> all = plain.weights;
  all.insert(found.weights.begin(), found.weights.end());
  for (const auto& [set, unused] : all) {
    SCOPED_TRACE(set);
    // A set missing from an analysis counts as weight 0. The maps are const, so operator[], which
    // would insert, is not available.
    const auto weight = [&](const Analysis& a) { return a.weights.count(set) ? a.weights.at(set) : 0; };
    // With a plain weight of 10 and an added weight of 3, the found weight may be 10 to 13. A set
    // that neither the plain text nor the added words score must stay at 0, which is how scoring
    // markup shows up.
    EXPECT_GE(weight(found), weight(plain));
    EXPECT_LE(weight(found), weight(plain) + weight(added));
  }
}

TEST_F(CliDocumentsTest, TheSameTextChoosesTheSameTemplateInEveryFormat) {
  // The plain text is the yardstick for every row. Its own template is asserted first, since
  // otherwise all formats could agree on a wrong choice and still pass.
  const Analysis plain = Analyze("en-ru", Fixture("law.txt"));
  ASSERT_EQ(plain.template_name, "LAW");
  // What pandoc adds: the title and the footnote.
  const Analysis added = AnalyzeText("en-ru", "Contract dispute\nJudgment of the District Court.\n");
  // The file to analyze, then the format and encoding its JSON line must report. The PDF row
  // expects an empty encoding.
  struct Row {
    const char* file;
    const char* format;
    const char* encoding;
  };
  for (const Row& row : {Row{"law.html", "html", "UTF-8"}, Row{"law.docx", "docx", "UTF-8"},
                         Row{"law.odt", "odt", "UTF-8"}, Row{"law.po", "po", "UTF-8"},
                         Row{"law.xlf", "xliff", "UTF-8"}, Row{"law.pdf", "pdf", ""}}) {
    SCOPED_TRACE(row.file);
    const Analysis found = Analyze("en-ru", Fixture(row.file));
    EXPECT_EQ(found.template_name, plain.template_name);
    EXPECT_EQ(found.format, row.format);
    EXPECT_EQ(found.encoding, row.encoding);
    // Multiplying before dividing keeps the integer arithmetic useful: 1000 * 9 / 10 is 900, so
    // 901 characters pass and 900 do not. There is no upper limit, because a format may add text
    // of its own.
    EXPECT_GT(found.characters, plain.characters * 9 / 10);
    ExpectSameWeights(plain, found, added);
  }
}

// The page's classes (source, table, database, server, class) and XLIFF's
// elements are words of the computing dictionary: as markup they never score.
TEST_F(CliDocumentsTest, MarkupNeverScores) {
  const Analysis plain = Analyze("en-ru", Fixture("med.txt"));
  ASSERT_EQ(plain.template_name, "MED");
  // The title is the one addition these two files are allowed, so its score is the whole tolerance
  // given to ExpectSameWeights below.
  const Analysis title = AnalyzeText("en-ru", "Cardiology\n");
  for (const char* file : {"med_markup.html", "med.xlf"}) {
    SCOPED_TRACE(file);
    const Analysis found = Analyze("en-ru", Fixture(file));
    EXPECT_EQ(found.template_name, "MED");
    ExpectSameWeights(plain, found, title);
    // The weight check alone could let a markup word hide inside the title's allowance, so the
    // matched words are looked at by name as well.
    for (const std::string& word : found.words) {
      EXPECT_NE(word, "source");
      EXPECT_NE(word, "database");
      EXPECT_NE(word, "server");
    }
  }
  // Read as plain text, the same page is markup and scores it.
  const Analysis as_text = Analyze("en-ru", "--format-in text " + Fixture("med_markup.html"));
  EXPECT_EQ(as_text.format, "text");
  // Tags now count as text: if the plain text had 500 characters, the page would need at least
  // 1001. This also shows that the page really holds much markup, without which the loop above
  // would prove little.
  EXPECT_GT(as_text.characters, plain.characters * 2);
}

TEST_F(CliDocumentsTest, EveryEncodingChoosesTheTemplateOfTheUtf8Text) {
  // The reference for the rows below, which hold the same text in other encodings and pass no
  // --encoding, so the command has to find each one itself.
  const Analysis utf8 = Analyze("ru-en", Fixture("ru_law.txt"));
  ASSERT_EQ(utf8.template_name, "LAW");
  struct Row {
    const char* file;
    const char* encoding;
  };
  // The expected name is the encoding found, not the file's suffix: both UTF-16 files must be
  // reported as UTF-16LE.
  for (const Row& row : {Row{"ru_law.cp1251.txt", "WINDOWS-1251"}, Row{"ru_law.utf16.txt", "UTF-16LE"},
                         Row{"ru_law.utf16le.txt", "UTF-16LE"}}) {
    SCOPED_TRACE(row.file);
    const Analysis found = Analyze("ru-en", Fixture(row.file));
    EXPECT_EQ(found.encoding, row.encoding);
    EXPECT_EQ(found.template_name, utf8.template_name);
    // Exact equality, unlike the tolerance used for formats: another encoding adds no words, so a
    // single differing weight means the text was decoded differently.
    EXPECT_EQ(found.weights, utf8.weights);
    EXPECT_EQ(found.characters, utf8.characters);
  }
  // A named encoding wins over detection even when it does not fit. KOI8-R has a character for
  // every byte value, so windows-1251 bytes decode without an error, but to other letters: the
  // weights differ and the exit code is 1, not the 3 of an input error.
  const Analysis named = Analyze("ru-en", "--encoding KOI8-R " + Fixture("ru_law.cp1251.txt"), 1);
  EXPECT_EQ(named.encoding, "KOI8-R");
  EXPECT_NE(named.weights, utf8.weights);
  // UTF-8 can reject bytes, so the same mistake is an input error here. Analyze still expects
  // exactly one JSON line, which carries the status and the reason.
  const Analysis wrong = Analyze("ru-en", "--encoding UTF-8 " + Fixture("ru_law.cp1251.txt"), 3);
  EXPECT_EQ(wrong.status, "input-error");
  EXPECT_NE(wrong.message.find("not valid UTF-8"), std::string::npos) << wrong.message;
}

TEST_F(CliDocumentsTest, BadInputIsAnInputErrorWithItsReason) {
  struct Row {
    const char* file;
    const char* reason;
  };
  const Row rows[] = {
      {"bad_truncated.docx", "damaged ZIP archive"},
      {"bad_zip_bomb.docx", "ZIP bomb"},
      {"bad_external_entity.xlf", "external entity"},
      {"bad_broken_xref.pdf", "damaged PDF"},
      {"bad_empty.po", "holds no messages"},
  };
  std::string files;
  // The files go on the command line in row order, and the loop below relies on the output lines
  // coming back in that order.
  for (const Row& row : rows) files += " " + Fixture(row.file);
  // The good file comes last, so its result proves that the run went on after five failures; the
  // exit code is still 3.
  RunResult result = RunVorlexTmpl("analyze --json --dir en-ru" + files + " " + Fixture("law.docx"));
  EXPECT_EQ(result.exit_code, 3) << result.output;
  std::vector<JsonValue> lines = JsonLines(result.output);
  // Fatal, because lines[i] and lines.back() below need all the lines: five rows and the good file
  // make six. The summary checked further down is in the same output but is not counted as a JSON
  // line.
  ASSERT_EQ(lines.size(), std::size(rows) + 1) << result.output;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].file);
    const Analysis analysis = Parsed(lines[i]);
    EXPECT_EQ(analysis.status, "input-error");
    EXPECT_NE(analysis.message.find(rows[i].file), std::string::npos) << analysis.message;
    EXPECT_NE(analysis.message.find(rows[i].reason), std::string::npos) << analysis.message;
  }
  EXPECT_EQ(JsonString(lines.back(), "template"), "LAW");
  // The counts are written out, 5 errors and 1 LAW, so adding a row above means changing this text
  // too.
  EXPECT_NE(result.output.find("(error) 5, LAW 1; formats: docx 1"), std::string::npos) << result.output;

  // A bad option value ends with exit code 2, apart from the 3 of a file that cannot be read, and
  // the message has to list the accepted values.
  RunResult unknown = RunVorlexTmpl("analyze --format-in rtf " + Fixture("law.txt"));
  EXPECT_EQ(unknown.exit_code, 2) << unknown.output;
  EXPECT_NE(unknown.output.find("needs one of text, html"), std::string::npos) << unknown.output;
}

TEST_F(CliDocumentsTest, ExplainNamesWhatTheFileWasReadAs) {
  RunResult result = RunVorlexTmpl("analyze --explain --dir en-ru " + Fixture("law.odt"));
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The search text stops after the digits 18, so any longer number that begins with them matches
  // too.
  EXPECT_NE(result.output.find("read as odt (UTF-8), 18"), std::string::npos) << result.output;
}

// Three dictionaries: the analyzer moves each of the (at most three)
// strongest sets to its rank, and a rank beyond the list fails.
TEST_F(CliDocumentsTest, AdjustReadsADocument) {
  // LAW starts in second place behind an enabled MED. Finding it first afterwards therefore shows
  // that the order was changed, which a document already led by LAW could not show.
  const std::string document = installation_.Path("document.json");
  WriteFileBytes(document,
                 "{\"template\":\"\",\"dictionaries\":[{\"name\":\"MED\",\"enabled\":true},"
                 "{\"name\":\"LAW\"},{\"name\":\"FIN\"}]}");
  RunResult result = RunVorlexTmpl("adjust --dir en-ru --document " + ShellQuoted(document) + " " +
                                   Fixture("law.docx"));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  JsonValue written;
  std::string error;
  // The command writes its result back into the same file, so it is read again from disk and must
  // still be valid JSON before its list is indexed.
  ASSERT_TRUE(vxjson::ParseJson(ReadFileBytes(document), &written, &error)) << error;
  EXPECT_EQ(JsonString(written.Find("dictionaries")->items[0], "name"), "LAW");
  // This runs on the document already adjusted above. An input error has the same exit code and
  // reason in adjust as in analyze.
  RunResult bad = RunVorlexTmpl("adjust --document " + ShellQuoted(document) + " " + Fixture("bad_zip_bomb.docx"));
  EXPECT_EQ(bad.exit_code, 3) << bad.output;
  EXPECT_NE(bad.output.find("ZIP bomb"), std::string::npos) << bad.output;
}

// A UTF-8 keyword source compiles to the same dictionary with and without
// --utf8 (before, without it the UTF-8 bytes were taken as ANSI ones).
TEST_F(CliDocumentsTest, CompileFindsAUtf8Source) {
  const std::string source = kCheckoutDemo + "/ru-en/keywords/LAW.kw";
  const std::string with = installation_.Path("with.bdb"), without = installation_.Path("without.bdb");
  // The run with --utf8 gives the reference bytes. Both outputs go into the temporary
  // installation, so the checkout's demo is only read.
  RunResult named = RunVorlexTmpl("compile --utf8 " + ShellQuoted(source) + " " + ShellQuoted(with));
  ASSERT_EQ(named.exit_code, 0) << named.output;
  RunResult found = RunVorlexTmpl("compile " + ShellQuoted(source) + " " + ShellQuoted(without));
  ASSERT_EQ(found.exit_code, 0) << found.output;
  // Choosing UTF-8 without being told must be reported, not done silently.
  EXPECT_NE(found.output.find("is UTF-8, not code page"), std::string::npos) << found.output;
  EXPECT_EQ(ReadFileBytes(with), ReadFileBytes(without));
  // Two empty results would also compare equal, so the comparison above needs this check to mean
  // anything.
  EXPECT_FALSE(ReadFileBytes(with).empty());
}

}  // namespace
