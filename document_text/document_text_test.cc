// document_text over fixtures written by real tools (testdata/make_fixtures.sh)
// and over small hand-made documents for the rules of each format.
#include "document_text/document_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "document_text/text_encoding.h"

namespace {

// DOCUMENT_FIXTURES must be defined when compiling, as a string literal naming the fixture
// directory.
const std::string kFixtures = DOCUMENT_FIXTURES;

// A file that cannot be opened fails the test but still returns an empty string, so later checks
// fail too. Binary mode keeps the bytes as they are, which the encoding and ZIP tests rely on.
std::string Fixture(const std::string& name) {
  std::ifstream in(kFixtures + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The words of UTF-8 text, lower case ASCII letters only (enough for the
// English fixtures).
std::set<std::string> Words(const std::string& text) {
  std::set<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise never be inserted. Anything but a
  // letter separates, so "court's" gives "court" and "s".
  for (char c : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  return words;
}

// The set difference: words of `from` that are not in `in`. Called both ways round, it finds words
// lost and words added.
std::set<std::string> Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
  std::set<std::string> missing;
  for (const std::string& word : from)
    if (!in.count(word)) missing.insert(word);
  return missing;
}

// Comparing this string with "" makes a failed check print the very words that are wrong.
std::string Joined(const std::set<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += word + " ";
  return out;
}

// A failure is reported with the extractor's reason but does not stop the test; the caller then
// gets the emptied document.
DocumentText Extracted(const std::string& bytes, DocumentTextOptions options = {}) {
  DocumentText document;
  std::string error;
  EXPECT_TRUE(ExtractDocumentText(bytes, options, &document, &error)) << error;
  return document;
}

// Also checks that a failed extraction leaves no text behind, whichever reader refused the bytes.
std::string ExtractionError(const std::string& bytes, DocumentTextOptions options = {}) {
  DocumentText document;
  std::string error;
  EXPECT_FALSE(ExtractDocumentText(bytes, options, &document, &error)) << document.text;
  EXPECT_TRUE(document.text.empty());
  return error;
}

// The same text in every format: every word of the plain text is found,
// in the format found, and the format adds no more than its title and
// footnote.
TEST(DocumentTextTest, EveryFormatGivesTheWordsOfThePlainText) {
  const std::set<std::string> plain = Words(Fixture("law.txt"));
  struct Row {
    const char* file;
    DocumentFormat format;
    std::set<std::string> added;  // the words the format may add
  };
  const std::set<std::string> title_and_note = {"dispute", "judgment", "of"};
  const Row rows[] = {
      {"law.txt", DocumentFormat::kText, {}},
      {"law.html", DocumentFormat::kHtml, title_and_note},
      {"law.docx", DocumentFormat::kDocx, title_and_note},
      {"law.odt", DocumentFormat::kOdt, title_and_note},
      {"law.po", DocumentFormat::kPo, {}},
      {"law.xlf", DocumentFormat::kXliff, {}},
      {"law.pdf", DocumentFormat::kPdf, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const DocumentText document = Extracted(Fixture(row.file));
    // Compared by name so that a failure prints "docx" and not a number; the std::string makes it
    // compare characters, not pointers.
    EXPECT_EQ(DocumentFormatName(document.format), std::string(DocumentFormatName(row.format)));
    const std::set<std::string> words = Words(document.text);
    EXPECT_EQ(Joined(Missing(plain, words)), "");
    std::set<std::string> added = Missing(words, plain);
    // The listed words are allowed, not required: erasing one that is absent does nothing, so a
    // reader that leaves the title out passes too.
    for (const std::string& word : row.added) added.erase(word);
    EXPECT_EQ(Joined(added), "");
    EXPECT_GT(document.characters, 1500u);
    // A UTF-8 character takes at least one byte, so the count cannot exceed the size.
    EXPECT_LE(document.characters, document.text.size());
  }
}

// Tags and attributes named with computing words (class, source, table,
// database, server, div) are markup, never text.
TEST(DocumentTextTest, MarkupIsNeverText) {
  const std::set<std::string> plain = Words(Fixture("med.txt"));
  for (const char* file : {"med_markup.html", "med.xlf"}) {
    SCOPED_TRACE(file);
    std::set<std::string> added = Missing(Words(Extracted(Fixture(file)).text), plain);
    added.erase("cardiology");  // the HTML page's title heading
    EXPECT_EQ(Joined(added), "");
  }
  // Makes sure the page really holds these words in its markup; without them the loop above would
  // pass and prove nothing.
  ASSERT_NE(Fixture("med_markup.html").find("class=\"source table database"), std::string::npos);
}

TEST(DocumentTextTest, EncodingsAreDetectedAndConverted) {
  const std::string utf8 = Fixture("ru_law.txt");
  struct Row {
    const char* file;
    const char* encoding;
  };
  // Each file holds the same Russian text in another encoding, so all must convert to the bytes of
  // the UTF-8 one.
  for (const Row& row : {Row{"ru_law.txt", "UTF-8"}, Row{"ru_law.cp1251.txt", "WINDOWS-1251"},
                         Row{"ru_law.utf16.txt", "UTF-16LE"}, Row{"ru_law.utf16le.txt", "UTF-16LE"}}) {
    SCOPED_TRACE(row.file);
    const DocumentText document = Extracted(Fixture(row.file));
    EXPECT_EQ(document.format, DocumentFormat::kText);
    EXPECT_EQ(document.encoding, row.encoding);
    EXPECT_EQ(document.text, utf8);
  }
  // UTF-16 big-endian without a mark, and Western single-byte text.
  std::string big_endian;
  // Puts a zero byte before each ASCII letter, so 'p' becomes 00 70. The counted constructor is
  // needed because a "\0" literal would append as an empty string.
  for (char c : std::string("plain words in UTF-16 ")) big_endian += std::string(1, '\0') + c;
  EXPECT_EQ(Extracted(big_endian).text, "plain words in UTF-16 ");
  EXPECT_EQ(Extracted(big_endian).encoding, "UTF-16BE");
}

TEST(DocumentTextTest, ANamedEncodingOverridesDetection) {
  const std::string cp1251 = Fixture("ru_law.cp1251.txt");
  // KOI8-R gives every byte a character, so this cannot fail to decode; it yields other text than
  // the fixture's. That difference shows the named encoding was used and not the detected one. The
  // nullopt leaves the format to sniffing.
  const DocumentText koi8 = Extracted(cp1251, {std::nullopt, "KOI8-R"});
  EXPECT_EQ(koi8.encoding, "KOI8-R");
  EXPECT_NE(koi8.text, Fixture("ru_law.txt"));
  EXPECT_NE(ExtractionError(cp1251, {std::nullopt, "UTF-8"}).find("not valid UTF-8 at byte 0"),
            std::string::npos);
  EXPECT_NE(ExtractionError("text", {std::nullopt, "NO-SUCH-ENCODING"}).find("unknown encoding"),
            std::string::npos);
  // A format named reads the bytes as that format.
  const DocumentText html_as_text = Extracted(Fixture("law.html"), {DocumentFormat::kText, ""});
  // Tags survive only if the HTML reader was not used, although sniffing would have chosen it.
  EXPECT_NE(html_as_text.text.find("<html"), std::string::npos);
}

// Each damaged or hostile file is an error that says why, with the memory
// bounded (the ZIP bomb's 80 MiB entry is refused from its declared size,
// and would be from the bytes expanded).
TEST(DocumentTextTest, BadInputIsAnErrorWithItsReason) {
  struct Row {
    const char* file;
    const char* reason;
  };
  const Row rows[] = {
      {"bad_truncated.docx", "damaged ZIP archive"},
      {"bad_zip_bomb.docx", "ZIP bomb"},
      {"bad_external_entity.xlf", "external entity \"secret\""},
      {"bad_broken_xref.pdf", "damaged PDF"},
      {"bad_empty.po", "holds no messages"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // The files are read without a named format, so each must first be sniffed as its own kind for
    // its reader to give the reason.
    EXPECT_NE(ExtractionError(Fixture(row.file)).find(row.reason), std::string::npos);
  }
  // Cut at every length, a DOCX is read or refused, never more.
  const std::string docx = Fixture("law.docx");
  // Steps of 97 bytes sample the lengths and keep the run short. The format is named because the
  // empty cut would otherwise be sniffed as plain text and miss the DOCX reader. The result is
  // ignored, as both outcomes are allowed.
  for (std::size_t size = 0; size < docx.size(); size += 97) {
    DocumentText document;
    std::string error;
    ExtractDocumentText(std::string_view(docx).substr(0, size), {DocumentFormat::kDocx, ""}, &document,
                        &error);
  }
}

TEST(DocumentTextTest, XliffSourcesWithoutTargetsOrInlineCodes) {
  // The text inside <pc> belongs to the sentence and stays, while <ph> and the <originalData> it
  // refers to are codes and go. The target and the unit marked translate="no" are left out as
  // well, so one line remains.
  const std::string xliff2 =
      "<?xml version=\"1.0\"?>\n"
      "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" version=\"2.0\" srcLang=\"en\">"
      "<file id=\"f\"><unit id=\"1\"><originalData><data id=\"d1\">&lt;b&gt;</data></originalData>"
      "<segment><source>The <pc id=\"1\">court</pc> held<ph id=\"2\" dataRef=\"d1\"/> that</source>"
      "<target>Суд</target></segment></unit>"
      "<unit id=\"2\" translate=\"no\"><segment><source>skipped</source></segment></unit>"
      "</file></xliff>";
  DocumentText document = Extracted(xliff2);
  EXPECT_EQ(document.format, DocumentFormat::kXliff);
  EXPECT_EQ(document.text, "The court held that\n");
  // In 1.2, <g> wraps real text, but <bpt> and <ept> hold the native codes themselves, so their
  // content is dropped and "word" between them stays. The <source> inside <alt-trans> is an older
  // match, not part of the document.
  const std::string xliff12 =
      "<xliff version=\"1.2\"><file><body><trans-unit id=\"1\"><source>A <g id=\"1\">bold</g> "
      "<bpt id=\"2\">&lt;i&gt;</bpt>word<ept id=\"2\">&lt;/i&gt;</ept></source>"
      "<alt-trans><source>old</source></alt-trans></trans-unit></body></file></xliff>";
  EXPECT_EQ(Extracted(xliff12).text, "A bold word\n");
  EXPECT_NE(ExtractionError("<xliff><file><source>open").find("not well-formed XML"), std::string::npos);
}

TEST(DocumentTextTest, PoMessageIdsOnly) {
  // Sniffing passes over the two '#' lines and finds the header's msgid. The header's empty msgid,
  // the msgctxt and the translations give no text. Adjacent strings join, so "one " and "file"
  // make one line, and the plural form gets its own.
  const std::string po =
      "# translator comment\n"
      "#~ msgid \"obsolete\"\n"
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgctxt \"menu\"\nmsgid \"one \"\n\"file\"\nmsgid_plural \"many files\"\n"
      "msgstr[0] \"файл\"\nmsgstr[1] \"файлы\"\n\n"
      "msgid \"a \\\"quoted\\\" word\"\nmsgstr \"\"\n";
  DocumentText document = Extracted(po);
  EXPECT_EQ(document.format, DocumentFormat::kPo);
  EXPECT_EQ(document.text, "one file\nmany files\na \"quoted\" word\n");
  // The opening quote is enough for sniffing to choose PO, so the unclosed string is reported by
  // the PO reader, with its line.
  EXPECT_NE(ExtractionError("msgid \"open\nmsgstr \"\"\n").find("line 1"), std::string::npos);
  EXPECT_NE(ExtractionError("msgid \"a\"\nbogus \"b\"\n").find("line 2: unknown keyword"),
            std::string::npos);
  // The header's charset decodes the file.
  EXPECT_EQ(Extracted("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=KOI8-R\\n\"\n\n"
                      "msgid \"\xF3\xD5\xC4\"\nmsgstr \"\"\n")
                .text,
            "Суд\n");
}

TEST(DocumentTextTest, HtmlBodyWithoutScriptsAndStyles) {
  // The title, the style sheet and the script give no text, character references are decoded, and
  // each block ends its own line.
  const std::string html =
      "<!DOCTYPE html><html><head><title>Title</title><style>p{color:red}</style></head>"
      "<body><script>var table = 1;</script><p>Caf&eacute; &amp; court</p><div>second</div></body></html>";
  DocumentText document = Extracted(html);
  EXPECT_EQ(document.format, DocumentFormat::kHtml);
  EXPECT_EQ(document.text, "Café & court\nsecond\n");
  // Nesting past the bound is refused, never cut silently (libxml2 stops an
  // HTML page there and would leave the rest of its text out).
  std::string deep_html, deep_xml;
  // 300 levels pass kMaxXmlDepth, which is 256. The comma runs both appends in the one loop
  // statement.
  for (int i = 0; i < 300; ++i) deep_html += "<div>", deep_xml += "<g>";
  EXPECT_NE(ExtractionError("<html><body>" + deep_html + "deep</div><p>after</p>").find("unreadable HTML"),
            std::string::npos);
  EXPECT_NE(ExtractionError("<xliff><file><source>" + deep_xml).find("not well-formed XML"),
            std::string::npos);
}

TEST(DocumentTextTest, FormatFoundFromTheContent) {
  struct Row {
    std::string bytes;
    DocumentFormat format;
  };
  // The less plain rows: a byte order mark and a comment may precede the root; the '>' inside the
  // DOCTYPE's brackets does not end it; element names match in any case; msgid without a quoted
  // string after it is prose; and "<3" yields the name "3", which is no HTML element and follows
  // no declaration, so the text stays plain.
  const Row rows[] = {
      {"%PDF-1.4\n", DocumentFormat::kPdf},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c -->\n<xliff version=\"2.0\">", DocumentFormat::kXliff},
      {"<?xml version=\"1.0\"?><!DOCTYPE html [ <!ENTITY a \"b\"> ]><html xmlns=\"x\">", DocumentFormat::kHtml},
      {"  <P>paragraph", DocumentFormat::kHtml},
      {"# comment\n\nmsgid \"\"\n", DocumentFormat::kPo},
      {"msgid is a word in this sentence", DocumentFormat::kText},
      {"<3 plain text", DocumentFormat::kText},
      {"plain text", DocumentFormat::kText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(DocumentFormatName(DetectDocumentFormat(row.bytes)), std::string(DocumentFormatName(row.format)));
  }
  // The XML declaration matters here: it makes the unknown root a refusal instead of plain text.
  EXPECT_NE(ExtractionError("<?xml version=\"1.0\"?><svg/>").find("<svg>"), std::string::npos);
  // The 22 bytes are a ZIP end record alone, an archive with no entries. It has the signature but
  // no name to tell DOCX or ODT by.
  EXPECT_NE(ExtractionError(std::string("PK\x05\x06", 4) + std::string(18, '\0')).find("ZIP"),
            std::string::npos);
  // The length is given because the literal holds a NUL. Sniffing calls these bytes plain text, so
  // the refusal comes from the plain text reader.
  EXPECT_NE(ExtractionError(std::string("a\0b", 3)).find("binary data"), std::string::npos);
}

TEST(DocumentTextTest, FormatNames) {
  for (const char* name : {"text", "html", "xliff", "po", "docx", "odt", "pdf"}) {
    SCOPED_TRACE(name);
    // ASSERT leaves the test on failure, so the next line never dereferences an empty optional.
    ASSERT_TRUE(DocumentFormatFromName(name));
    EXPECT_EQ(DocumentFormatName(*DocumentFormatFromName(name)), std::string(name));
  }
  // The aliases go one way: they are accepted as input, but DocumentFormatName gives back "html"
  // and "po".
  EXPECT_EQ(DocumentFormatFromName("XHTML"), DocumentFormat::kHtml);
  EXPECT_EQ(DocumentFormatFromName("pot"), DocumentFormat::kPo);
  EXPECT_FALSE(DocumentFormatFromName("rtf"));
}

}  // namespace
