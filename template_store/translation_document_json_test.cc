// The translation document's JSON form: the exact layout written, what the
// reader accepts and what it refuses, and the file round trip.
#include "template_store/translation_document_json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_installation.h"

namespace {

// Cyrillic names are held in windows-1251 inside and shown as UTF-8.
constexpr char kCanonical[] =
    "{\n"
    "  \"template\": \"\xD0\x9F\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBE\",\n"
    "  \"dictionaries\": [\n"
    "    {\"name\": \"Common\", \"enabled\": true},\n"
    "    {\"name\": \"Say \\\"hi\\\"\\\\\\t\", \"enabled\": false}\n"
    "  ]\n"
    "}\n";

// Parsing and writing must be exact inverses on the canonical text, so a change to spacing, member
// order or escaping in the writer fails here.
TEST(TranslationDocumentJsonTest, ReadThenWriteGivesTheSameText) {
  TranslationDocumentContent content;
  std::string error;
  ASSERT_TRUE(ParseTranslationDocumentJson(kCanonical, &content, &error)) << error;
  // The same five letters that take two bytes each in UTF-8 take one each here, so the expectation
  // depends on windows-1251 being the ANSI code page.
  EXPECT_EQ(content.template_name, "\xCF\xF0\xE0\xE2\xEE");
  ASSERT_EQ(content.dictionaries.size(), 2u);
  EXPECT_EQ(content.dictionaries[0], (DocumentDictionary{"Common", true}));
  // The escapes are resolved on reading: the name holds a real quote, backslash and tab.
  EXPECT_EQ(content.dictionaries[1], (DocumentDictionary{"Say \"hi\"\\\t", false}));
  EXPECT_EQ(TranslationDocumentJson(content), kCanonical);

  // An empty list is written as [] on one line, not as brackets around an empty line.
  const TranslationDocumentContent empty;
  EXPECT_EQ(TranslationDocumentJson(empty), "{\n  \"template\": \"\",\n  \"dictionaries\": []\n}\n");
}

TEST(TranslationDocumentJsonTest, AcceptsTheOptionalFormsAndAnyLayout) {
  struct Row {
    const char* json;
    TranslationDocumentContent expected;
  };
  // In the third row "A" has no "enabled" and gets false, while "B" gives its members in reverse
  // order. In the last row U+0416 becomes the single byte C6.
  const Row kRows[] = {
      {"{}", {}},
      {" \r\n\t{ \"template\" : \"T\" } \n", {"T", {}}},
      {"{\"dictionaries\":[{\"name\":\"A\"},{\"enabled\":true,\"name\":\"B\"}]}",
       {"", {{"A", false}, {"B", true}}}},
      {"{\"template\":\"\\u0041\\u0416\"}", {"A\xC6", {}}},  // Ж
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.json);
    TranslationDocumentContent content;
    std::string error;
    ASSERT_TRUE(ParseTranslationDocumentJson(row.json, &content, &error)) << error;
    EXPECT_EQ(content, row.expected);
  }
}

// Each row breaks one rule and names a part of the message that must appear.
TEST(TranslationDocumentJsonTest, RefusesBadDocumentsWithAClearMessage) {
  struct Row {
    const char* json;
    const char* message;
  };
  constexpr Row kRows[] = {
      {"", "line 1: syntax error while parsing value - unexpected end of input"},
      {"[]", "line 1: the document must be an object, not an array"},
      {"{} x", "line 1: syntax error while parsing value - invalid literal; expected end of input"},
      {"{\n\"template\":\n1}", "line 3: \"template\" must be a string, not a number"},
      {"{\"templates\":\"\"}", "unknown member \"templates\""},
      {"{\"template\":\"a\",\"template\":\"b\"}", "a member name that appears twice"},
      {"{\"dictionaries\":{}}", "\"dictionaries\" must be an array, not an object"},
      {"{\"dictionaries\":[\"A\"]}", "a dictionary must be an object, not a string"},
      {"{\"dictionaries\":[{}]}", "a dictionary needs a \"name\""},
      {"{\"dictionaries\":[{\"name\":\"A\",\"enabled\":1}]}",
       "\"enabled\" must be a boolean, not a number"},
      {"{\"dictionaries\":[{\"name\":\"A\"},{\"name\":\"A\"}]}", "repeated dictionary \"A\""},
      {"{\"template\":\"a\\u0000\"}", "\"template\" holds a zero character"},
      {"{\"template\":\"\\u00e9\"}", "\"template\" holds characters the ANSI code page lacks"},
      {"{\"template\":\"\xCF\xF0\"}", "ill-formed UTF-8"},  // windows-1251 bytes, not UTF-8
      {"{\"template\":\"\\ud800\"}", "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
      {"{\"template\":\"\\x\"}", "forbidden character after backslash"},
      {"{\"template\":\"a\nb\"}", "control character U+000A (LF) must be escaped"},
      {"{\"template\":\"abc", "missing closing quote"},
      {"{\"template\" \"a\"}", "expected ':'"},
      {"{\"template\":\"a\",}", "expected string literal"},
      {"{\"dictionaries\":[{\"name\":\"A\"} {\"name\":\"B\"}]}", "expected ']'"},
      {"{\"template\":tru}", "invalid literal"},
      {"{\"template\":-}", "expected digit after '-'"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.json);
    // Starts with a recognisable name, so the last check can tell that a refused document left the
    // content alone.
    TranslationDocumentContent content{"kept", {}};
    std::string error;
    EXPECT_FALSE(ParseTranslationDocumentJson(row.json, &content, &error));
    // Searches for a substring, so the rows without a line number do not fix where the error is
    // reported.
    EXPECT_NE(error.find(row.message), std::string::npos) << error;
    EXPECT_EQ(content.template_name, "kept");
  }
}

// The brackets balance, so depth is the only thing to refuse. The object is level 1 and the first
// '[' level 2, so with a limit of 64 the 64th '[' is one too many, long before the recursion could
// fill the stack.
TEST(TranslationDocumentJsonTest, DeepNestingIsRefusedNotOverflowed) {
  const std::string deep = "{\"template\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  TranslationDocumentContent content;
  std::string error;
  EXPECT_FALSE(ParseTranslationDocumentJson(deep, &content, &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

// Saves and loads through drive-letter paths, and uses ordinary streams on the host path to look
// at or prepare the same files from outside.
TEST(TranslationDocumentJsonTest, FilesRoundTripThroughWindowsPaths) {
  TempInstallation installation;
  const std::string folder = "Z:" + installation.root() + "\\";
  const TranslationDocumentContent content{"Law", {{"A", true}, {"B", false}}};
  std::string error;
  ASSERT_TRUE(SaveTranslationDocumentFile(folder + "doc.json", content, &error)) << error;
  // Binary mode keeps the line ends as stored, so the comparison covers the exact bytes of the
  // file.
  std::ifstream written(installation.Path("doc.json"), std::ios::binary);
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), TranslationDocumentJson(content));

  TranslationDocumentContent loaded;
  // The file was saved as doc.json, so this load succeeds only if names are matched without regard
  // to case.
  ASSERT_TRUE(LoadTranslationDocumentFile(folder + "DOC.JSON", &loaded, &error)) << error;
  EXPECT_EQ(loaded, content);

  EXPECT_FALSE(LoadTranslationDocumentFile(folder + "missing.json", &loaded, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  // The folders do not exist, and saving must report that rather than create them.
  EXPECT_FALSE(SaveTranslationDocumentFile(folder + "no\\such\\doc.json", content, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;

  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(installation.Path("bad.json")) << "{\n\"template\":1}";
  EXPECT_FALSE(LoadTranslationDocumentFile(folder + "bad.json", &loaded, &error));
  EXPECT_NE(error.find("bad.json: line 2: \"template\" must be a string"), std::string::npos)
      << error;

  // Editors that write a byte-order mark write a document all the same.
  std::ofstream(installation.Path("bom.json")) << "\xEF\xBB\xBF{\"template\":\"Law\"}";
  ASSERT_TRUE(LoadTranslationDocumentFile(folder + "bom.json", &loaded, &error)) << error;
  EXPECT_EQ(loaded.template_name, "Law");
}

}  // namespace
