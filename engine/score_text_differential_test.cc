// ScoreText against the plain reference reading of the matching rules, on
// generated keyword sources and texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/reference_matcher.h"
#include "engine/score_text.h"
#include "engine/test_keyword_sets.h"

namespace {

class CaseGenerator {
 public:
  explicit CaseGenerator(std::uint32_t seed) : random_(seed) {}

  std::string Source() {
    std::string source;
    std::string head;
    const int lines = Pick(0, 9);
    for (int i = 0; i < lines; ++i) {
      if (head.empty() || Chance(55)) head = Head();
      std::string line = head;
      if (Chance(55)) line += " " + Tail();
      if (Chance(55)) line += "|" + Group();
      source += line + (Chance(80) ? "\r\n" : "\n");
    }
    return source;
  }

  std::string Text() {
    std::string text;
    const int tokens = Pick(1, 40);
    for (int i = 0; i < tokens; ++i) {
      if (i > 0) text += Chance(90) ? " " : "\r\n";
      const int kind = Pick(0, 9);
      if (kind < 6 && !used_.empty()) {
        text += used_[Pick(0, static_cast<int>(used_.size()) - 1)];
        if (Chance(40)) text += Ending();
      } else if (kind < 8) {
        text += Word();
      } else {
        static const char* const kMarks[] = {",", ".", "-", "/", "!", "(", "\"", " - ", " / "};
        text += kMarks[Pick(0, 8)];
      }
    }
    for (char& c : text) {
      if (c >= 'a' && c <= 'z' && Chance(5)) c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  GroupWeights Weights() {
    GroupWeights weights = InitialGroupWeights();
    if (Chance(30)) {
      for (int i = 0; i < 8; ++i) weights[Pick(0, 10)] = Pick(-6, 9);
    }
    return weights;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }

  std::string Word() {
    // A small alphabet, so that words, stems and endings meet often.
    static const char* const kLetters[] = {"a", "b", "c", "s", "d", "\xE0", "\xF1"};
    std::string word;
    const int length = Pick(1, 3);
    for (int i = 0; i < length; ++i) word += kLetters[Pick(0, 6)];
    return word;
  }

  std::string Ending() {
    static const char* const kEndings[] = {"", "s", "a", "as", "\xEE\xE2", "b", "sd"};
    return kEndings[Pick(0, 6)];
  }

  std::string Variants(const std::string& stem) {
    std::string list = "{";
    const int forms = Pick(2, 4);
    for (int i = 0; i < forms; ++i) {
      if (i > 0) list += ",";
      list += Chance(15) ? Word() : stem + Ending();
    }
    return list + "}";
  }

  std::string Head() {
    const std::string stem = Word();
    used_.push_back(stem);
    const int kind = Pick(0, 9);
    if (kind < 5) return stem;
    if (kind < 8) return Variants(stem);
    // Words joined by a hyphen or a slash.
    const std::string second = Word();
    const std::string joint = Chance(50) ? " - " : " / ";
    const std::string joined = stem + joint + second;
    used_.push_back(joined);
    if (kind == 8) return "{" + joined + "," + joined + "s}";
    return stem + joint[1] + second;
  }

  std::string Tail() {
    std::string tail;
    const int words = Pick(1, 3);
    for (int i = 0; i < words; ++i) {
      if (i > 0) tail += " ";
      const std::string word = Word();
      used_.push_back(word);
      tail += (i == words - 1 && Chance(35)) ? Variants(word) : word;
    }
    return tail;
  }

  std::string Group() {
    static const char* const kGroups[] = {"0", "1", "2", "3", "4", "5", "7", "1500", "-2", "70000", "x", ""};
    return kGroups[Pick(0, 11)];
  }

  std::mt19937 random_;
  std::vector<std::string> used_;
};

TEST(ScoreTextDifferentialTest, AgreesWithTheReferenceMatcher) {
  constexpr int kCases = 3000;
  int nonzero = 0;
  for (int n = 0; n < kCases; ++n) {
    CaseGenerator generate(static_cast<std::uint32_t>(1000 + n));
    std::vector<std::string> sources;
    const int sets = 1 + n % 4;
    for (int i = 0; i < sets; ++i) sources.push_back(generate.Source());
    const std::string text = NormalizeText(generate.Text(), kTestDirId, kTextMode);
    const GroupWeights weights = generate.Weights();
    auto list = SetListOf(sources);

    std::vector<std::int32_t> scores(1024, 0);
    const bool scored = ScoreText(*list, text, weights, scores);
    scores.resize(list->size());
    std::vector<std::int32_t> expected;
    const bool reference = ReferenceScoreText(DictionariesOf(*list), text, weights, &expected);
    ASSERT_EQ(scored, reference) << "case " << n;
    ASSERT_EQ(scores, expected) << "case " << n << "\ntext: " << text << "\nfirst source:\n" << sources[0];
    for (std::int32_t s : scores) nonzero += s != 0;
  }
  // The generator must produce matches, or the comparison proves little.
  EXPECT_GT(nonzero, kCases / 2);
}

}  // namespace
