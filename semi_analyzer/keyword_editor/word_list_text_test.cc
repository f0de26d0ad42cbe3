/*
 * Checks the word list conversions against literal input and output, and the stream reader that
 * delivers the raw text. Table rows run under SCOPED_TRACE, so that a failure shows which row it
 * came from. The length limits of saved and loaded files are tested on both sides of the boundary.
 */
#include "semi_analyzer/keyword_editor/word_list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"
#include "semi_analyzer/word_list_stream.h"

namespace {

using Words = std::vector<std::string>;

TEST(WordListTextTest, SplitsAtEveryCrLfKeepingEmptyPieces) {
  struct Row {
    const char* text;
    Words words;
  };
  const Row rows[] = {
      {"", {""}},
      {"court\r\njudge", {"court", "judge"}},
      {"court\r\njudge\r\n", {"court", "judge", ""}},
      {"\r\n\r\na", {"", "", "a"}},
      {"a\nb\rc", {"a\nb\rc"}},  // lone LF and CR are part of the word
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SplitWordList(row.text), row.words);
  }
}

// Only leading empty words vanish: once the text is "a", every later word brings its separator, so
// {"a", "", "b", ""} splits back into the same four words.
TEST(WordListTextTest, JoinsWithCrLfDroppingLeadingEmptyWords) {
  struct Row {
    Words words;
    const char* text;
  };
  const Row rows[] = {
      {{}, ""},
      {{""}, ""},
      {{"a", "b"}, "a\r\nb"},
      {{"", "", "a", "b"}, "a\r\nb"},
      {{"a", "", "b", ""}, "a\r\n\r\nb\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(JoinWordList(row.words), row.text);
  }
}

TEST(WordListTextTest, ReadsTheWholeStreamFromItsStartWhereverItStands) {
  // The explicit length keeps the embedded zero: a, 0, b, CR, LF and 0xE0 make six bytes.
  const std::string bytes("a\0b\r\n\xE0", 6);
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnBytes(bytes.data(), static_cast<ULONG>(bytes.size()), stream.put()),
            S_OK);
  LARGE_INTEGER end{};
  // With the position at the end, a reader that did not go back to the start would deliver
  // nothing.
  ASSERT_EQ(stream->Seek(end, STREAM_SEEK_END, nullptr), S_OK);
  std::string read = "old";
  EXPECT_TRUE(ReadWordListStream(stream.get(), &read));
  EXPECT_EQ(read, bytes);

  ComPtr<IStream> empty;
  ASSERT_EQ(CreateStreamOnMemory(empty.put()), S_OK);
  EXPECT_TRUE(ReadWordListStream(empty.get(), &read));
  EXPECT_EQ(read, "");

  // The old value shows that a failed read clears the output instead of leaving it alone.
  read = "old";
  EXPECT_FALSE(ReadWordListStream(nullptr, &read));
  EXPECT_EQ(read, "");
}

TEST(WordListTextTest, SavedFileHasOneLfAfterEveryWordCutTo1020Bytes) {
  EXPECT_EQ(FormatWordFile({}), "");
  EXPECT_EQ(FormatWordFile({"word", "", "second word"}), "word\n\nsecond word\n");
  const std::string long_word(1030, 'x');
  EXPECT_EQ(FormatWordFile({long_word}), std::string(1020, 'x') + "\n");
}

TEST(WordListTextTest, LoadedFileGivesTrimmedNonEmptyLines) {
  struct Row {
    std::string text;
    Words words;
  };
  const Row rows[] = {
      {"word\r\n  second word \t\r\n\r\nthird\r\n", {"word", "second word", "third"}},
      {"one\ntwo", {"one", "two"}},
      {"\n\n \v\f\n", {}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // the text ends at a zero byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ParseWordFile(row.text), row.words);
  }
}

// The limit is 1023 bytes including the preceding LF. A later line of 1022 makes 1023 and fits;
// one of 1023 makes 1024 and is skipped.
TEST(WordListTextTest, OverLongLinesAreSkippedAndReadingGoesOn) {
  // The first line may have 1023 bytes, every later one 1022 (CR counted).
  struct Row {
    std::size_t first_bytes;
    std::size_t later_bytes;  // the last of them is a CR
    bool first_taken;
    bool later_taken;
  };
  const Row rows[] = {
      {1023, 1022, true, true},
      {1024, 1023, false, false},
      {1023, 1023, true, false},
      {1024, 1022, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.first_bytes << " " << row.later_bytes);
    const std::string first(row.first_bytes, 'f');
    const std::string later = std::string(row.later_bytes - 1, 'l') + "\r";
    const std::string text = first + "\n" + later + "\nend\r\n";
    Words expected;
    if (row.first_taken) expected.push_back(first);
    // The CR counts towards the length but is stripped as a blank, so the expected word is one
    // byte shorter than the line.
    if (row.later_taken) expected.push_back(later.substr(0, later.size() - 1));
    expected.push_back("end");
    EXPECT_EQ(ParseWordFile(text), expected);
  }
}

}  // namespace
