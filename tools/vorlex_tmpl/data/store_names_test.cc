/*
 * Checks the name rule through the JSON reader and directly. The first test puts a bad name into
 * each of the five places of a small store that hold one, expects the exact message and an
 * untouched result, then reads the unchanged store to show that the refusals came from the names.
 * The second gives StoreNameProblem names that must pass.
 */
#include "tools/vorlex_tmpl/data/store_names.h"

#include <gtest/gtest.h>

#include "tools/vorlex_tmpl/data/store_json.h"

namespace {

// Line numbers below count from this text's first line.
constexpr char kStore[] = R"({
  "format": "vorlex-template-store",
  "version": 1,
  "directions": [
    {
      "dir_id": 1,
      "name": "DIRECTION",
      "folder": "FOLDER",
      "templates": [
        {
          "name": "TEMPLATE",
          "dictionaries": ["LAW", "DICTIONARY"],
          "streams": {"STREAM": "words"}
        }
      ]
    }
  ]
})";

TEST(StoreNamesTest, ImportRefusesControlCharactersInEveryName) {
  struct Row {
    const char* placeholder;
    const char* name;  // JSON string text
    const char* error;
  };
  // The doubled backslashes leave JSON escapes in the text, so the control characters appear only
  // once the JSON is decoded. The TEMPLATE row holds two of them and only the first is reported.
  const Row rows[] = {
      {"DIRECTION", "A\\u0000B",
       "line 7: directions[0].name: holds the control character U+0000 at byte 2; names may "
       "not hold control characters"},
      {"FOLDER", "en\\tru",
       "line 8: directions[0].folder: holds the control character U+0009 at byte 3; names may "
       "not hold control characters"},
      {"TEMPLATE", "\\u001b]0;owned\\u0007",
       "line 11: directions[0].templates[0].name: holds the control character U+001B at byte "
       "1; names may not hold control characters"},
      {"DICTIONARY", "TAX\\u009b",
       "line 12: directions[0].templates[0].dictionaries[1]: holds the control character "
       "U+009B at byte 4; names may not hold control characters"},
      {"STREAM", "SDB\\u202eWORDS",
       "line 13: directions[0].templates[0].streams.SDB\xE2\x80\xAEWORDS: holds the control "
       "character U+202E at byte 4; names may not hold control characters"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.placeholder);
    std::string json = kStore;
    // The search is case-sensitive, so the placeholder STREAM does not match the member name
    // "streams" before it.
    json.replace(json.find(row.placeholder), std::string_view(row.placeholder).size(), row.name);
    StoreContent content;
    std::string error;
    EXPECT_FALSE(StoreContentFromJson(json, &content, &error));
    EXPECT_EQ(error, row.error);
    EXPECT_TRUE(content.directions.empty());
  }
  StoreContent content;
  std::string error;
  EXPECT_TRUE(StoreContentFromJson(kStore, &content, &error)) << error;
}

TEST(StoreNamesTest, PrintableNamesPass) {
  // The Japanese name and the backslash pass because this rule looks at control characters alone,
  // not at the code page or at folder syntax.
  for (const char* name : {"Law", "Юриспруденция", "日本語", "a b", "x\\y"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(StoreNameProblem(name), std::nullopt);
  }
}

}  // namespace
