/*
 * Runs the tokenizer over a table of short texts and compares all it hands on as one string. The
 * sink joins the words with spaces and puts a plus before a word flagged as directly following, so
 * a single comparison covers the words, their order, the lower-casing and the adjacency flag.
 */
#include "keyword_learning/word_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Collect : public WordSink {
 public:
  void Word(std::string_view word, bool follows) override {
    // The view is copied into the string here, so nothing depends on it once the call returns.
    words += (words.empty() ? "" : " ") + std::string(follows ? "+" : "") + std::string(word);
  }
  std::string words;
};

TEST(WordTokenizerTest, WordsAsTheEngineCutsThem) {
  struct Case {
    const char* text;
    LearningLanguage language;
    const char* words;  // "+" marks a word that directly follows the one before
  };
  // A dropped word breaks the chain even between spaces: "a case in point" loses its single
  // letter, so case has no plus while in and point do. In "don't stop" the t after the apostrophe
  // is dropped, which leaves stop unmarked. A tab is no separator, so the text with one is a
  // single word holding a non-letter, and nothing comes out.
  const Case cases[] = {
      {"Breach of Contract", LearningLanguage::kEnglish, "breach +of +contract"},
      {"court, appeal", LearningLanguage::kEnglish, "court appeal"},
      {"x-ray e/mail", LearningLanguage::kEnglish, "ray mail"},
      {"don't stop", LearningLanguage::kEnglish, "don stop"},
      {"a case in point", LearningLanguage::kEnglish, "case +in +point"},
      {"\xD1\x81 \xD1\x81\xD1\x83\xD0\xB4\xD0\xBE\xD0\xBC", LearningLanguage::kRussian,
       "\xD1\x81\xD1\x83\xD0\xB4\xD0\xBE\xD0\xBC"},
      // Digits, other scripts and quotes the engine keeps in a word make
      // the whole word one no keyword matches; the pair around it breaks.
      {"case 42 law b2b ok", LearningLanguage::kEnglish, "case law ok"},
      {"na\xC3\xAFve user", LearningLanguage::kEnglish, "user"},
      {"line\r\nbreak", LearningLanguage::kEnglish, "line +break"},
      {"tab\there", LearningLanguage::kEnglish, ""},
      {"ab aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bc",
       LearningLanguage::kEnglish, "ab bc"},
      {"\xD0\xA1\xD1\x83\xD0\xB4 \xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", LearningLanguage::kRussian,
       "\xD1\x81\xD1\x83\xD0\xB4 +\xD0\xB5\xD0\xBB\xD0\xBA\xD0\xB0"},
      {"\xC2\xAB\xD1\x81\xD1\x83\xD0\xB4\xC2\xBB linux", LearningLanguage::kRussian, "linux"},
      {"\xD1\x81\xD1\x83\xD0\xB4", LearningLanguage::kEnglish, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The sink only appends, so each case needs a fresh one.
    Collect collect;
    TokenizeWords(c.text, c.language, collect);
    EXPECT_EQ(collect.words, c.words);
  }
}

}  // namespace
