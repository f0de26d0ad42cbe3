// The store's JSON form, and "vorlex-tmpl store" over a real store database.
#include "tools/vorlex_tmpl/data/store_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "template_store/store_database.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace {

// Canonical JSON as the exporter writes it: text streams (windows-1251 shown
// as UTF-8, CR LF kept), an empty stream, a binary stream, an empty
// direction.
constexpr char kCanonical[] = R"({
  "format": "vorlex-template-store",
  "version": 1,
  "directions": [
    {
      "dir_id": 7,
      "name": "Английский-Русский",
      "folder": "en-ru",
      "templates": [
        {
          "name": "ПРАВО",
          "dictionaries": ["LAW", "TAX"],
          "streams": {
            "EMPTY": "",
            "SDBWORDS": "суд\r\njudge\t1\r\n"
          }
        },
        {
          "name": "MED",
          "dictionaries": [],
          "streams": {
            "BIN": {"base64": "AP8NCpgN"},
            "C1": {"base64": "YZhi"}
          }
        }
      ]
    },
    {
      "dir_id": 3,
      "name": "Немецкий-Русский",
      "folder": "de-ru",
      "templates": []
    }
  ]
}
)";

// The in-memory twin of kCanonical. The tests compare what the reader makes of that text with this
// value and the writer's output with the text, so the two must change together. The directions
// stand in store order, 7 before 3, which also shows that nothing sorts them by dir_id.
StoreContent CanonicalContent() {
  StoreContent content;
  // Names are UTF-8 here, but stream bytes are in the code page: F1 F3 E4 are the three Cyrillic
  // letters of SDBWORDS in windows-1251. BIN needs its explicit length of 6, because it starts
  // with a NUL and would otherwise come out empty. C1 is split into two literals so that the b is
  // not taken as a further hex digit of \x98. That byte has no printable character in
  // windows-1251, so the stream must travel as base64.
  content.directions.push_back(
      {7,
       "Английский-Русский",
       "en-ru",
       {{"ПРАВО", {"LAW", "TAX"}, {{"EMPTY", ""}, {"SDBWORDS", "\xF1\xF3\xE4\r\njudge\t1\r\n"}}},
        {"MED",
         {},
         {{"BIN", std::string("\0\xFF\r\n\x98\r", 6)},
          {"C1",
           "a\x98"
           "b"}}}}});
  content.directions.push_back({3, "Немецкий-Русский", "de-ru", {}});
  return content;
}

TEST(StoreJsonTest, ReadsAndWritesTheCanonicalForm) {
  StoreContent content;
  std::string error;
  ASSERT_TRUE(StoreContentFromJson(kCanonical, &content, &error)) << error;
  EXPECT_EQ(content, CanonicalContent());
  EXPECT_EQ(StoreContentToJson(content), kCanonical);
  // A store without directions still writes the member, as [] on the same line.
  EXPECT_EQ(StoreContentToJson(StoreContent()),
            "{\n  \"format\": \"vorlex-template-store\",\n  \"version\": 1,\n"
            "  \"directions\": []\n}\n");
}

TEST(StoreJsonTest, AByteOrderMarkBeforeTheTextIsAccepted) {
  StoreContent content;
  std::string error;
  // kCanonical has no mark and the writer adds none, so a file that begins with these three bytes
  // loses them on a round trip.
  ASSERT_TRUE(StoreContentFromJson(std::string("\xEF\xBB\xBF") + kCanonical, &content, &error))
      << error;
  EXPECT_EQ(content, CanonicalContent());
}

TEST(StoreJsonTest, RefusesBadContentNamingTheLineAndField) {
  struct Row {
    const char* what;
    std::string from;  // replaced once in kCanonical
    std::string to;
    const char* error;
  };
  const Row rows[] = {
      {"syntax", "\"version\": 1,", "\"version\": 1",
       "line 4: syntax error while parsing object - unexpected string literal; expected '}'"},
      {"format", "vorlex-template-store", "other",
       "line 2: format: expected \"vorlex-template-store\""},
      {"version", "\"version\": 1", "\"version\": 2", "line 3: version: expected 1"},
      {"unknown field", "\"folder\": \"en-ru\",", "\"folder\": \"en-ru\", \"x\": 1,",
       "line 8: directions[0].x: unknown field"},
      {"missing field", "\"folder\": \"de-ru\",", "", "line 28: directions[1].folder: missing"},
      {"dir_id zero", "\"dir_id\": 3", "\"dir_id\": 0",
       "line 29: directions[1].dir_id: expected an integer from 1 to 2147483647"},
      {"dir_id fraction", "\"dir_id\": 3", "\"dir_id\": 3.0",
       "line 29: directions[1].dir_id: expected an integer from 1 to 2147483647"},
      {"dir_id twice", "\"dir_id\": 3", "\"dir_id\": 7",
       "line 29: directions[1].dir_id: another direction has the same dir_id"},
      {"folder path", "\"folder\": \"de-ru\"", "\"folder\": \"de\\\\ru\"",
       "line 31: directions[1].folder: must be one folder name"},
      {"empty template name", "\"name\": \"MED\"", "\"name\": \"\"",
       "line 19: directions[0].templates[1].name: must not be empty"},
      {"dictionary not text", "[\"LAW\", \"TAX\"]", "[\"LAW\", 5]",
       "line 12: directions[0].templates[0].dictionaries[1]: expected a string"},
      {"stream not in the code page", "judge", "jud\\u4e00ge",
       "line 15: directions[0].templates[0].streams.SDBWORDS: a character that the ANSI code "
       "page cannot hold"},
      {"bad base64", "AP8NCpgN", "AP8NCph=",
       "line 22: directions[0].templates[1].streams.BIN.base64: expected canonical base64 text"},
      {"stream of another type", "\"EMPTY\": \"\"", "\"EMPTY\": 12",
       "line 14: directions[0].templates[0].streams.EMPTY: expected a string or {\"base64\": ...}"},
      {"templates not a list", "\"templates\": []", "\"templates\": {}",
       "line 32: directions[1].templates: expected an array"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string json = kCanonical;
    const std::size_t at = json.find(row.from);
    // Guards against an edit of kCanonical that leaves a row with nothing to replace; replace()
    // would throw at npos.
    ASSERT_NE(at, std::string::npos);
    json.replace(at, row.from.size(), row.to);
    // Starts out filled, so a reader that clears or partly fills *content before it fails is
    // caught by the last comparison.
    StoreContent content = CanonicalContent();
    std::string error;
    EXPECT_FALSE(StoreContentFromJson(json, &content, &error));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(content, CanonicalContent());
  }
}

// The arguments are appended as they are, with no quoting added.
RunResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
}

std::string FileBytes(const std::string& path) {
  // Binary mode keeps CR LF as stored, so the comparisons are byte for byte. A file that cannot be
  // opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StoreCommandTest, ImportThenExportGivesTheSameJson) {
  TempInstallation installation;
  const std::string input = installation.Path("in.json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool starts.
  std::ofstream(input, std::ios::binary) << kCanonical;
  RunResult imported = RunTool("store import " + input);
  ASSERT_EQ(imported.exit_code, 0) << imported.output;
  // Both templates belong to the first direction; the empty second one still counts as a
  // direction.
  EXPECT_EQ(imported.output,
            "imported 2 directions and 2 templates into " + TemplateStorePath() + "\n");
  StoreContent stored;
  // Reads the database directly, because a mistake made alike by import and export would cancel
  // out in the JSON comparison below.
  ASSERT_EQ(ReadStoreContent(TemplateStorePath(), &stored), StoreStatus::kOk);
  EXPECT_EQ(stored, CanonicalContent());

  RunResult to_stdout = RunTool("store export");
  EXPECT_EQ(to_stdout.exit_code, 0);
  EXPECT_EQ(to_stdout.output, kCanonical);
  const std::string output = installation.Path("out.json");
  ASSERT_EQ(RunTool("store export " + output).exit_code, 0);
  EXPECT_EQ(FileBytes(output), kCanonical);
}

// Works through one installation in order: a good import, a refused one, input and usage errors,
// then a damaged store. The later steps rely on the files the earlier ones leave.
TEST(StoreCommandTest, BadInputOrADamagedStoreChangesNothing) {
  TempInstallation installation;
  const std::string root = installation.root();
  // --root names the installation as the environment would.
  const std::string input = root + "/in.json";
  std::ofstream(input, std::ios::binary) << kCanonical;
  ASSERT_EQ(RunTool("store import " + input + " --root " + root).exit_code, 0);
  const std::string before = FileBytes(TemplateStorePath());

  std::string bad = kCanonical;
  // 11 is the length of the replaced text, from the quote before dir_id through the 3. The result
  // gives both directions the dir_id 7.
  bad.replace(bad.find("\"dir_id\": 3"), 11, "\"dir_id\": 7");
  std::ofstream(input, std::ios::binary | std::ios::trunc) << bad;
  RunResult refused = RunTool("store import " + input);
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.output, "vorlex-tmpl: " + input +
                                ":29: directions[1].dir_id: another direction has the same "
                                "dir_id; nothing was imported\n");
  // Compared inside EXPECT_TRUE, so a mismatch does not print the database bytes.
  EXPECT_TRUE(FileBytes(TemplateStorePath()) == before);

  // Input errors exit with 3, as everywhere in the program.
  EXPECT_EQ(RunTool("store import " + root + "/missing.json").exit_code, 3);
  EXPECT_EQ(RunTool("store export " + root + "/no-such-folder/out.json").exit_code, 3);
  // Wrong usage exits with 2: no subcommand, no input file, one argument too many.
  EXPECT_EQ(RunTool("store").exit_code, 2);
  EXPECT_EQ(RunTool("store import").exit_code, 2);
  EXPECT_EQ(RunTool("store export a b").exit_code, 2);

  // A damaged store is neither exported nor overwritten.
  std::ofstream(TemplateStorePath(), std::ios::binary | std::ios::trunc) << "not a database";
  // The input is valid again, so the import below can fail only because of the store.
  std::ofstream(input, std::ios::binary | std::ios::trunc) << kCanonical;
  RunResult damaged_export = RunTool("store export");
  EXPECT_EQ(damaged_export.exit_code, 3);
  EXPECT_NE(damaged_export.output.find("damaged"), std::string::npos) << damaged_export.output;
  EXPECT_EQ(RunTool("store import " + input).exit_code, 3);
  EXPECT_EQ(FileBytes(TemplateStorePath()), "not a database");
}

}  // namespace
