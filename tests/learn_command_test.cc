// vorlex-tmpl learn run as a person runs it, and the confidence that
// vorlex-tmpl analyze reports with the learned demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli_support/cli_session.h"
#include "tests/support/temp_installation.h"

namespace fs = std::filesystem;
using vxjson::JsonValue;

namespace {

const std::string kCheckoutDemo = CHECKOUT_DEMO;

// Three subjects of six short texts each.
void WriteCorpus(const std::string& root) {
  // The subjects share "the" but differ in their topical words, which gives learning both words to
  // reject and words to keep.
  const char* const subjects[][2] = {
      {"LAW", "The court heard the plaintiff. The verdict of the court was appealed by counsel."},
      {"MED", "The patient got a dose of the therapy. The clinic changed the dose after surgery."},
      {"MUS", "The orchestra played the symphony. The violin took the melody in slow tempo."},
  };
  for (const auto& subject : subjects) {
    fs::create_directories(root + "/" + subject[0]);
    // Document d repeats the text d + 1 times, so 0.txt holds it once and 5.txt six times: 1 + 2 +
    // 3 + 4 + 5 + 6 = 21 copies per subject in 6 documents.
    for (int d = 0; d < 6; ++d) {
      std::string text;
      for (int r = 0; r <= d; ++r) text += std::string(subject[1]) + "\n";
      WriteFileBytes(root + "/" + subject[0] + "/" + std::to_string(d) + ".txt", text);
    }
  }
}

// Gives each test a fresh corpus and an output path that does not exist yet, so the first Learn()
// needs no --force.
class LearnCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    corpus_ = installation_.Path("corpus");
    out_ = installation_.Path("out");
    WriteCorpus(corpus_);
  }
  // Extra options go to the end of the command line unquoted, so one string can carry several; a
  // path among them must be quoted by the caller.
  RunResult Learn(const std::string& extra = "") {
    return RunVorlexTmpl("learn " + ShellQuoted(corpus_) + " --out " + ShellQuoted(out_) +
                         " --min-docs 2 " + extra);
  }

  TempInstallation installation_;
  std::string corpus_, out_;
};

TEST_F(LearnCommandTest, WritesEverySubjectAndReplacesOnlyWithForce) {
  RunResult first = Learn("--explain");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  const std::string law = ReadFileBytes(out_ + "/keywords/LAW.kw");
  // The leading newline anchors the term at the start of a line, so a longer word ending in court
  // does not match.
  EXPECT_NE(law.find("\ncourt|"), std::string::npos) << law;
  // A word found in all three subjects tells none of them apart and must not become a keyword.
  EXPECT_EQ(law.find("the|"), std::string::npos) << law;
  EXPECT_FALSE(ReadFileBytes(out_ + "/words/MUS.txt").empty());
  // --explain: the term, its weight and its counts per subject.
  EXPECT_NE(first.output.find("LAW\tverdict|"), std::string::npos) << first.output;
  // Documents first, then occurrences: a word used once per copy is in 6 LAW documents and occurs
  // 21 times, and never in the other two subjects.
  EXPECT_NE(first.output.find("LAW 6/21 MED 0/0 MUS 0/0"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("learned 3 subjects from 18 documents"), std::string::npos);

  // A marker that no learning run would write: if it is still there after the refused run, the
  // file was not touched.
  WriteFileBytes(out_ + "/keywords/LAW.kw", "kept");
  RunResult refused = Learn();
  EXPECT_EQ(refused.exit_code, 3) << refused.output;
  EXPECT_NE(refused.output.find("give --force"), std::string::npos) << refused.output;
  EXPECT_EQ(ReadFileBytes(out_ + "/keywords/LAW.kw"), "kept");

  RunResult forced = Learn("--force -j3");
  ASSERT_EQ(forced.exit_code, 0) << forced.output;
  // The forced run replaces the marker and, despite -j3, gives exactly the bytes of the first run.
  EXPECT_EQ(ReadFileBytes(out_ + "/keywords/LAW.kw"), law);

  // The same corpus as a list of files (relative to the list) and subjects.
  std::string list = "# file\tsubject\n";
  // Lists the same 18 documents in the same subjects, so the result can be compared byte for byte
  // with the one learned from the folder.
  for (const char* subject : {"LAW", "MED", "MUS"})
    for (int d = 0; d < 6; ++d)
      list += std::string("corpus/") + subject + "/" + std::to_string(d) + ".txt\t" + subject + "\n";
  // The list lies beside the corpus folder, which is what makes its corpus/ paths resolve.
  WriteFileBytes(installation_.Path("list.tsv"), list);
  RunResult listed = RunVorlexTmpl("learn --tsv " + ShellQuoted(installation_.Path("list.tsv")) +
                                   " --out " + ShellQuoted(out_) + " --min-docs 2 --force");
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_EQ(ReadFileBytes(out_ + "/keywords/LAW.kw"), law);
}

TEST_F(LearnCommandTest, HandLinesComeFirstAndTheLearnedSourcesCompile) {
  const std::string hand = installation_.Path("hand");
  fs::create_directories(hand + "/keywords");
  // The word verdict belongs to the LAW texts, so this line cannot have come from learning MED.
  WriteFileBytes(hand + "/keywords/MED.kw", "{verdict,verdicts}|2\n");
  RunResult learned = Learn("--hand " + ShellQuoted(hand));
  ASSERT_EQ(learned.exit_code, 0) << learned.output;
  const std::string med = ReadFileBytes(out_ + "/keywords/MED.kw");
  // Searching backwards from position 0 can match only at the start, so this checks that the file
  // begins with the hand-written line.
  EXPECT_EQ(med.rfind("{verdict,verdicts}|2\n", 0), 0u) << med;
  // Feeds the merged file to the compiler, which must take hand-written and learned lines together
  // without a warning.
  RunResult compiled = RunVorlexTmpl("compile --utf8 " + ShellQuoted(out_ + "/keywords/MED.kw") +
                                     " " + ShellQuoted(installation_.Path("MED.bdb")));
  EXPECT_EQ(compiled.exit_code, 0) << compiled.output;
  EXPECT_EQ(compiled.output.find("warning"), std::string::npos) << compiled.output;
}

TEST_F(LearnCommandTest, CorporaThatCannotBeLearnedFromAreTold) {
  // The length is given because the bytes end in two zeros, and a plain C string would stop before
  // them.
  WriteFileBytes(corpus_ + "/MED/picture.bin", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  RunResult skipped = Learn();
  // One unreadable document is a warning, not a failure: the other documents of MED still suffice.
  EXPECT_EQ(skipped.exit_code, 0) << skipped.output;
  EXPECT_NE(skipped.output.find("warning: skipped"), std::string::npos) << skipped.output;
  EXPECT_NE(skipped.output.find("picture.bin: binary data"), std::string::npos) << skipped.output;
  EXPECT_NE(skipped.output.find("; 1 skipped"), std::string::npos) << skipped.output;

  fs::create_directories(corpus_ + "/EMPTY");
  // The run above already filled the output folder, so --force is needed to get as far as the
  // empty subject.
  RunResult empty = Learn("--force");
  EXPECT_EQ(empty.exit_code, 3) << empty.output;
  EXPECT_NE(empty.output.find("the subject EMPTY has no readable text document"),
            std::string::npos)
      << empty.output;

  const std::string single = installation_.Path("single");
  fs::create_directories(single + "/LAW");
  WriteFileBytes(single + "/LAW/a.txt", "court");
  // The output folder is filled and --force is not given, yet the message must be about the single
  // subject, as there is nothing to contrast it with.
  RunResult one = RunVorlexTmpl("learn " + ShellQuoted(single) + " --out " + ShellQuoted(out_));
  EXPECT_EQ(one.exit_code, 3) << one.output;
  EXPECT_NE(one.output.find("one subject only"), std::string::npos) << one.output;

  RunResult usage = RunVorlexTmpl("learn " + ShellQuoted(corpus_));
  // A wrong command line gives 2, while input or state that cannot be used gives 3 in these tests.
  EXPECT_EQ(usage.exit_code, 2) << usage.output;
  EXPECT_NE(usage.output.find("--out is required"), std::string::npos) << usage.output;
}

// With the checkout's demo: a topical sample is chosen with its
// confidence, a text about none of the subjects is uncertain but still
// names a template, in text and in JSON, and the summary counts it.
TEST(AnalyzeConfidenceTest, TopicalTextsAreChosenAndOffTopicOnesUncertain) {
  TempInstallation installation;
  RunResult installed = RunVorlexTmpl("install --demo --demo-source " + ShellQuoted(kCheckoutDemo));
  ASSERT_EQ(installed.exit_code, 0) << installed.output;
  const std::string sample = kCheckoutDemo + "/en-ru/samples/law_contract_dispute.txt";
  const std::string story = installation.Path("story.txt");
  // Everyday prose without law, medicine or music, so whatever template it gets rests on little
  // evidence.
  WriteFileBytes(story,
                 "She walked home along the river that evening, thinking of her sister and of "
                 "the letter she had not yet answered. The house was quiet; the cat slept by "
                 "the window, and the kettle began to sing as the light faded over the hills. "
                 "Tomorrow, she decided, she would write back and tell her everything.\n");
  for (const char* kind : {"auto", "semi"}) {
    SCOPED_TRACE(kind);
    // The order matters: the checks below take the first JSON line as the sample and the second as
    // the story.
    const std::string files = ShellQuoted(sample) + " " + ShellQuoted(story);
    RunResult text = RunVorlexTmpl(std::string("analyze --kind ") + kind + " " + files);
    EXPECT_EQ(text.exit_code, 0) << text.output;
    EXPECT_NE(text.output.find("law_contract_dispute.txt: template LAW (direction en-ru)\n  confidence: weight "),
              std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("story.txt: uncertain: template "), std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("(uncertain) "), std::string::npos) << text.output;

    RunResult json = RunVorlexTmpl(std::string("analyze --json --kind ") + kind + " " + files);
    std::vector<JsonValue> lines = JsonLines(json.output);
    // Fatal, because the lines are indexed right after it.
    ASSERT_EQ(lines.size(), 2u) << json.output;
    EXPECT_EQ(JsonString(lines[0], "status"), "chosen");
    EXPECT_EQ(JsonString(lines[1], "status"), "uncertain");
    // Uncertain still means that a template was named, so a caller can use it or ask.
    EXPECT_FALSE(JsonString(lines[1], "template").empty());
    for (const JsonValue& line : lines) {
      const JsonValue* confidence = line.Find("confidence");
      // Also guards the chained lookups below, which dereference this member without checking.
      ASSERT_NE(confidence, nullptr);
      for (const char* field : {"weight", "runner_up", "words", "density", "min_density"})
        EXPECT_NE(confidence->Find(field), nullptr) << field;
    }
    // The default minimum is the chosen set's own: the sample clears it, the
    // story does not.
    auto number = [](const JsonValue& line, const char* field) {
      // A number keeps its source spelling in text, so it is converted here before comparing.
      return std::stod(line.Find("confidence")->Find(field)->text);
    };
    EXPECT_GT(number(lines[0], "density"), number(lines[0], "min_density"));
    EXPECT_LT(number(lines[1], "density"), number(lines[1], "min_density"));
    // Without this a default of zero could not be told from a working threshold.
    EXPECT_GT(number(lines[1], "min_density"), 0.0);
    EXPECT_GT(*lines[0].Find("confidence")->Find("weight")->Integer(),
              *lines[0].Find("confidence")->Find("runner_up")->Integer());

    // --min-confidence 0 takes every choice as it is.
    RunResult all = RunVorlexTmpl(std::string("analyze --json --min-confidence 0 --kind ") + kind +
                                  " " + ShellQuoted(story));
    std::vector<JsonValue> chosen = JsonLines(all.output);
    ASSERT_EQ(chosen.size(), 1u) << all.output;
    EXPECT_EQ(JsonString(chosen[0], "status"), "chosen");
    // Compared as text, so the minimum must be printed with its decimal, not as a bare 0.
    EXPECT_EQ(chosen[0].Find("confidence")->Find("min_density")->text, "0.0");
  }
}

}  // namespace
