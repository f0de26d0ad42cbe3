// Learning on a small generated corpus of three subjects: what is chosen,
// how forms are grouped, the merge with hand-kept lines, the same bytes on
// every run, and the learned sources choosing right for held-out texts.
#include "keyword_learning/keyword_learning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/group_weights.h"
#include "engine/keyword_entry.h"
#include "engine/keyword_set.h"
#include "engine/keyword_set_list.h"
#include "engine/normalize_text.h"
#include "engine/score_text.h"
#include "keyword_learning/keyword_source_writer.h"
#include "keyword_learning/learning_corpus.h"
#include "platform/codepage/codepage.h"

namespace fs = std::filesystem;

namespace {

struct Subject {
  const char* name;
  std::vector<const char*> words;  // the subject's own vocabulary
};

// Listed in name order, the order CollectFolderCorpus gives the subjects, so that
// result.subjects[s] can be compared with kSubjects[s]. A new subject has to keep that order, and
// the fixed indexes in the tests (0 for LAW, 2 for MUS) follow from it.
const std::vector<Subject> kSubjects = {
    {"LAW", {"verdict", "verdicts", "plaintiff", "court", "courts", "statute", "contract",
             "contracts", "contracted", "appeal"}},
    {"MED", {"patient", "patients", "diagnosis", "clinic", "dose", "doses", "therapy", "tumour",
             "surgery", "symptom"}},
    {"MUS", {"melody", "chord", "chords", "violin", "orchestra", "tempo", "symphony", "concert",
             "concerts", "harmony"}},
};
// Words every document of every subject uses.
const std::vector<const char*> kShared = {"report", "the", "of", "and", "was", "year", "people"};

// A document: sentences of shared words and the subject's words, with the
// phrase "breach of contract"-like pair "court ruling" in law.
std::string Document(const Subject& subject, unsigned seed) {
  // The standard fixes the numbers std::mt19937 gives for a seed, so a seed stands for the same
  // text on any platform; the plain % below keeps that, where a standard distribution could differ
  // between libraries.
  std::mt19937 random(seed);
  std::string text;
  for (int sentence = 0; sentence < 12; ++sentence) {
    for (int w = 0; w < 9; ++w) {
      // About one word in three is the subject's own: of 12 * 9 = 108 drawn words some 36, or
      // between three and four for each of the ten vocabulary words.
      const bool own = random() % 3 == 0;
      const auto& list = own ? subject.words : kShared;
      text += std::string(list[random() % list.size()]) + " ";
    }
    // Sentences 0, 3, 6 and 9, so four times in each law document. "ruling" is in no vocabulary
    // and so occurs only after "court".
    if (std::string(subject.name) == "LAW" && sentence % 3 == 0) text += "court ruling ";
    text += "report.\n";
  }
  return text;
}

// Gives each test its own corpus on disk, eight documents per subject, plus one text per subject
// that is held in memory and not learned from. Files a test adds before calling Request are seen,
// because Request lists the folder anew.
class LearningFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time in separate folders.
    root_ = fs::temp_directory_path() /
            ("keyword_learning_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    unsigned seed = 1;
    for (const Subject& subject : kSubjects) {
      fs::create_directories(root_ / "corpus" / subject.name);
      for (int d = 0; d < 8; ++d)
        Write(root_ / "corpus" / subject.name / ("doc" + std::to_string(d) + ".txt"),
              Document(subject, seed++));
      // Seeds do not repeat between learned and held-out texts: LAW learns from 1 to 8 and holds
      // out 1009, MED from 10 to 17 and 1018, MUS from 19 to 26 and 1027.
      held_out_.push_back({subject.name, Document(subject, 1000 + seed++)});
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  // The stream is a temporary, closed at the end of the statement, so the file is complete on
  // return. The folder must exist already.
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  LearningRequest Request(unsigned jobs = 1) {
    LearningRequest request;
    std::string error;
    EXPECT_TRUE(CollectFolderCorpus((root_ / "corpus").string(), &request.corpus, &error)) << error;
    request.jobs = jobs;
    request.options.min_documents = 2;
    return request;
  }

  LearningResult Learn(const LearningRequest& request) {
    LearningResult result;
    std::string error;
    EXPECT_TRUE(LearnKeywords(request, nullptr, &result, &error)) << error;
    return result;
  }

  // Looks at single words only: the phrase "court ruling" has "court" among its head forms too and
  // would otherwise pass for the word. The pointer is into subject.terms and lives as long as the
  // LearningResult it came from.
  static const LearnedTerm* FindTerm(const SubjectResult& subject, const std::string& form) {
    for (const LearnedTerm& term : subject.terms) {
      if (term.tail_forms.empty() &&
          std::count(term.head_forms.begin(), term.head_forms.end(), form))
        return &term;
    }
    return nullptr;
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::string>> held_out_;
};

TEST_F(LearningFixture, DistinctiveTermsAreChosenAndSharedOnesAreNot) {
  const LearningResult result = Learn(Request());
  ASSERT_EQ(result.subjects.size(), 3u);
  for (std::size_t s = 0; s < kSubjects.size(); ++s) {
    SCOPED_TRACE(kSubjects[s].name);
    const SubjectResult& subject = result.subjects[s];
    EXPECT_EQ(subject.name, kSubjects[s].name);
    for (const char* word : kSubjects[s].words) {
      const LearnedTerm* term = FindTerm(subject, word);
      ASSERT_NE(term, nullptr) << word;
      EXPECT_TRUE(term->group == 1 || term->group == 2) << word;
    }
    for (const SubjectResult& any : result.subjects) {
      for (const char* word : kShared) EXPECT_EQ(FindTerm(any, word), nullptr) << word;
    }
  }
  // The pair that law texts always write together is a phrase of law.
  const SubjectResult& law = result.subjects[0];
  EXPECT_TRUE(std::any_of(law.terms.begin(), law.terms.end(), [](const LearnedTerm& term) {
    return term.tail_forms == std::vector<std::string>{"ruling"};
  }));
  // The leading line end ties the match to the start of a line. The head lists "courts" although
  // the texts write only "court" before "ruling": the phrase carries the whole variant list of its
  // head word.
  EXPECT_NE(law.keyword_source.find("\n{court,courts} ruling|"), std::string::npos) << law.keyword_source;
}

TEST_F(LearningFixture, InflectedFormsShareOneVariantListThatCompilesToOneStem) {
  const LearningResult result = Learn(Request());
  const LearnedTerm* contract = FindTerm(result.subjects[0], "contract");
  ASSERT_NE(contract, nullptr);
  EXPECT_EQ(contract->head_forms,
            (std::vector<std::string>{"contract", "contracted", "contracts"}));
  const std::string line = KeywordLineOf(*contract);
  EXPECT_EQ(line.substr(0, line.find('|')), "{contract,contracted,contracts}");

  KeywordSet set(1, 0, "LAW");
  ASSERT_TRUE(set.LoadFromText(line));
  ASSERT_EQ(set.dictionary().entry_count(), 1);
  const std::uint8_t* entry = set.dictionary().FirstEntry();
  const std::string stem(reinterpret_cast<const char*>(entry + kEntryStemOffset),
                         entry[kEntryStemLengthOffset]);
  EXPECT_EQ(stem, "contract");
}

TEST_F(LearningFixture, TheMorphologyAddsFormsOfTheChosenWordsOnly) {
  LearningRequest request = Request();
  // "contracting" has the stem of contract; "contractor" and "melodrama"
  // have stems of their own; "Verdicts" is a form the corpus shows already.
  request.morphology_forms = "contracting\ncontractor\nVerdicts\nmelodrama\ntwo words\n";
  // "two words" is not a single word and so adds nothing; "Verdicts" must come out as the
  // lower-case form already listed, or verdict would gain a third form.
  const LearningResult result = Learn(request);
  const LearnedTerm* contract = FindTerm(result.subjects[0], "contract");
  ASSERT_NE(contract, nullptr);
  EXPECT_EQ(contract->head_forms,
            (std::vector<std::string>{"contract", "contracted", "contracting", "contracts"}));
  EXPECT_EQ(FindTerm(result.subjects[0], "contractor"), nullptr);
  EXPECT_EQ(FindTerm(result.subjects[2], "melodrama"), nullptr);
  const LearnedTerm* verdict = FindTerm(result.subjects[0], "verdict");
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(verdict->head_forms, (std::vector<std::string>{"verdict", "verdicts"}));
}

TEST_F(LearningFixture, HandKeptLinesStayFirstAndWin) {
  LearningRequest request = Request();
  request.hand_keywords["LAW"] = "{verdict,verdicts}|3\r\nhabeas corpus|2\r\n";
  request.hand_words["MUS"] = "fugue";
  const LearningResult result = Learn(request);
  const std::string& law = result.subjects[0].keyword_source;
  // rfind with position 0 can match only at the start. The first hand line is 20 characters long,
  // so the search from 20 further down begins just behind it and would meet any later mention of
  // verdict.
  EXPECT_EQ(law.rfind("{verdict,verdicts}|3\nhabeas corpus|2\n", 0), 0u) << law;
  // The learned line for verdict gave way to the hand line.
  EXPECT_EQ(law.find("verdict", 20), std::string::npos) << law;
  EXPECT_NE(law.find("plaintiff"), std::string::npos);
  const std::string& music_words = result.subjects[2].word_list;
  EXPECT_EQ(music_words.rfind("fugue\n", 0), 0u) << music_words;
  EXPECT_NE(music_words.back(), '\n');
}

TEST_F(LearningFixture, WordListsTakeTheHandKeptKeywordLinesTheirOwnLinesDoNotCover) {
  LearningRequest request = Request();
  request.hand_words["LAW"] = "{verdict,verdicts}|2";
  request.hand_keywords["LAW"] = "verdict|3\nhabeas corpus|2\n{tort,torts}\n";
  const LearningResult result = Learn(request);
  // Coverage needs one shared form, not equal lines: "verdict|3" shares "verdict" with
  // "{verdict,verdicts}|2" and drops out although the groups differ.
  const std::string& law = result.subjects[0].word_list;
  // The word list's own line first; the keyword line for verdict gives way
  // to it; the other keyword lines follow, before the learned ones.
  EXPECT_EQ(law.rfind("{verdict,verdicts}|2\nhabeas corpus|2\n{tort,torts}\n", 0), 0u) << law;
  EXPECT_EQ(law.find("verdict|3"), std::string::npos) << law;
  EXPECT_NE(law.find("plaintiff"), std::string::npos) << law;
}

TEST_F(LearningFixture, EveryRunGivesTheSameBytesWhateverTheWorkers) {
  const LearningResult first = Learn(Request(1));
  // One worker again checks that a second run repeats the first; three and eight share out the 24
  // documents in other ways.
  for (unsigned jobs : {1u, 3u, 8u}) {
    SCOPED_TRACE(jobs);
    const LearningResult again = Learn(Request(jobs));
    ASSERT_EQ(again.subjects.size(), first.subjects.size());
    for (std::size_t s = 0; s < first.subjects.size(); ++s) {
      EXPECT_EQ(again.subjects[s].keyword_source, first.subjects[s].keyword_source);
      EXPECT_EQ(again.subjects[s].word_list, first.subjects[s].word_list);
    }
  }
}

TEST_F(LearningFixture, LearnedSourcesChooseTheRightSubjectForHeldOutTexts) {
  const LearningResult result = Learn(Request());
  for (bool word_lists : {false, true}) {
    SCOPED_TRACE(word_lists ? "word lists" : "keyword sources");
    KeywordSetList sets;
    for (std::size_t s = 0; s < result.subjects.size(); ++s) {
      auto set = std::make_unique<KeywordSet>(1, static_cast<std::uint32_t>(s),
                                              result.subjects[s].name);
      const SubjectResult& subject = result.subjects[s];
      EXPECT_TRUE(set->LoadFromText(
          AnsiFromUtf8(word_lists ? subject.word_list : subject.keyword_source)));
      sets.Put(s, std::move(set));
    }
    for (const auto& [name, text] : held_out_) {
      SCOPED_TRACE(name);
      std::vector<std::int32_t> scores(sets.size(), 0);
      ASSERT_TRUE(ScoreText(sets, NormalizeText(AnsiFromUtf8(text), 1, kTextMode),
                            InitialGroupWeights(), scores));
      // max_element returns the first of equal scores, so a tie goes to the subject with the
      // lowest index.
      const auto best = std::max_element(scores.begin(), scores.end()) - scores.begin();
      EXPECT_EQ(result.subjects[best].name, name);
    }
  }
}

TEST_F(LearningFixture, BadCorporaAreRefusedOrSkippedWithAReason) {
  // A file that is not text is skipped and reported.
  Write(root_ / "corpus" / "MED" / "image.bin", std::string("\x89PNG\0\0", 6));
  // The file's length was given explicitly because its bytes include zeros. The run still
  // succeeds, as MED has its text documents left.
  LearningResult result = Learn(Request());
  ASSERT_EQ(result.skipped.size(), 1u);
  EXPECT_NE(result.skipped[0].path.find("image.bin"), std::string::npos);
  EXPECT_NE(result.skipped[0].why.find("binary data"), std::string::npos) << result.skipped[0].why;

  std::string error;
  // A subject whose documents are all unreadable.
  fs::create_directories(root_ / "corpus" / "EMPTY");
  Write(root_ / "corpus" / "EMPTY" / "data.bin", std::string("\x01\0\x02\0\0\0", 6));
  LearningResult none;
  // Request lists the folder again and so picks up EMPTY. One skipped file is tolerated, a subject
  // with nothing else is not.
  EXPECT_FALSE(LearnKeywords(Request(), nullptr, &none, &error));
  EXPECT_NE(error.find("EMPTY"), std::string::npos) << error;

  // A single subject.
  LearningRequest single = Request();
  // The subjects are now EMPTY, LAW, MED and MUS, so this leaves EMPTY, whose only document is
  // unreadable. The expected message is about the count, which therefore has to be tested before
  // the documents.
  single.corpus.subjects.resize(1);
  EXPECT_FALSE(LearnKeywords(single, nullptr, &none, &error));
  EXPECT_NE(error.find("one subject"), std::string::npos) << error;

  LearningCorpus corpus;
  EXPECT_FALSE(CollectFolderCorpus((root_ / "missing").string(), &corpus, &error));
  // The first line is accepted although a.txt does not exist, because collecting a list does not
  // require its files to be readable; the second has no tab and is refused by its number.
  Write(root_ / "list.tsv", "a.txt\tLAW\nno subject here\n");
  EXPECT_FALSE(CollectTsvCorpus((root_ / "list.tsv").string(), &corpus, &error));
  EXPECT_NE(error.find("list.tsv:2"), std::string::npos) << error;
}

TEST(KeywordLineFormsTest, HeadAndTailFormsOfHandLines) {
  struct Case {
    const char* line;
    std::vector<std::string> head, tail;
  };
  // The bar ends the phrase whatever follows it, as in "x|abc". In the fourth case the tail
  // variants hold spaces: the head ends at the first "}", and what follows the next space is split
  // as a list of its own.
  const Case cases[] = {
      {"bank", {"bank"}, {}},
      {"bank account|2", {"bank"}, {"account"}},
      {"{car,cars} dealer|3", {"car", "cars"}, {"dealer"}},
      {"{court,courts} {of appeal,of appeals}", {"court", "courts"}, {"of appeal", "of appeals"}},
      {"x|abc", {"x"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const KeywordLineForms forms = FormsOfKeywordLine(c.line);
    EXPECT_EQ(forms.head, c.head);
    EXPECT_EQ(forms.tail, c.tail);
  }
}

}  // namespace
