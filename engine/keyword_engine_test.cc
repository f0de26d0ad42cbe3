/*
 * Loads keyword sets from strings, source files and compiled files into a KeywordEngine, analyzes
 * short texts and checks the resulting set weights. The fixture's helpers write files below the
 * temporary drive_c/kw, which the engine is asked for as C:\KW, and turn out-parameters into
 * return values. Expected weights follow from the group number after the bar in a source line:
 * groups 1, 2, 3 and 4 start at 2, 5, 1 and 1, and a line without a bar scores 2. A load discards
 * earlier results, so a test that changes the sets must analyze again before it reads weights.
 */
#include "engine/keyword_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/compiled_keyword_file.h"
#include "engine/keyword_source_compiler.h"
#include "tests/support/temp_installation.h"

namespace {

constexpr std::int32_t kDirId = 3;
// Preset for out-parameters. It differs from each weight and index expected here, so finding it
// after a call shows that the engine left the output alone.
constexpr std::int32_t kUnwritten = 12345;

class KeywordEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(install_.Path("drive_c/kw"));
    ASSERT_EQ(engine_.Initialize(kDirId), S_OK);
  }

  // Writes a file below C:\KW (host drive_c/kw).
  void WriteFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a load can read the file.
    std::ofstream(install_.Path("drive_c/kw/" + name), std::ios::binary) << bytes;
  }
  // If the source does not compile, the ASSERT leaves only this helper: no file is written and the
  // calling test goes on.
  void WriteCompiled(const std::string& name, const std::string& source) {
    KeywordDictionary d;
    ASSERT_TRUE(CompileKeywordSource(&d, source));
    const ByteBuffer bytes = EncodeCompiledKeywordFile(d);
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  // Returns the set index, or -1 for a file that did not load. Both come with S_OK, so a test has
  // to look at the index. The helpers that return a value use EXPECT because ASSERT needs a
  // function returning void.
  std::int32_t LoadFile(const std::string& path, const std::string* tag = nullptr,
                        bool reload = true) {
    std::int32_t index = kUnwritten;
    EXPECT_EQ(engine_.LoadFromFile(path, tag, reload, &index), S_OK);
    return index;
  }
  std::int32_t LoadString(const std::string& source, const std::string& tag) {
    std::int32_t index = kUnwritten;
    EXPECT_EQ(engine_.LoadFromString(source, tag, &index), S_OK);
    return index;
  }
  // Takes the index given by the load, not a rank. It records a failure when there are no results,
  // so tests for missing results call GetWeight directly.
  std::int32_t Weight(std::int32_t index) {
    std::int32_t weight = kUnwritten;
    EXPECT_EQ(engine_.GetWeight(index, &weight), S_OK);
    return weight;
  }
  std::string Tag(std::int32_t index) {
    std::string tag;
    EXPECT_EQ(engine_.GetNameTag(index, &tag), S_OK);
    return tag;
  }

  // Declared before engine_, so it is constructed first and destroyed last.
  TempInstallation install_;
  KeywordEngine engine_;
};

// Initialize accepts 0 and -1 with S_OK, yet the engine still counts as not initialised. Refused
// loads write no index and add no set.
TEST(KeywordEngineStateTest, LoadsAndAnalyzeNeedAPositiveDirId) {
  for (std::int32_t dir_id : {0, -1}) {
    SCOPED_TRACE(dir_id);
    KeywordEngine engine;
    ASSERT_EQ(engine.Initialize(dir_id), S_OK);
    std::int32_t index = kUnwritten;
    const std::string tag = "t";
    EXPECT_EQ(engine.LoadFromString("bank", "t", &index), kEngineNotInitialized);
    EXPECT_EQ(engine.LoadFromFile("C:\\KW\\LAW.BDB", &tag, true, &index), kEngineNotInitialized);
    EXPECT_EQ(index, kUnwritten);
    EXPECT_EQ(engine.Analyze("bank"), kEngineNotInitialized);
    EXPECT_EQ(engine.GetCount(), 0);
    // What needs no DirID still works.
    EXPECT_EQ(engine.SetGroupWeight(3, 9), S_OK);
    std::int32_t weight = 0;
    EXPECT_EQ(engine.GetGroupWeight(3, &weight), S_OK);
    EXPECT_EQ(weight, 9);
  }
  KeywordEngine fresh;  // never initialised
  std::int32_t index = kUnwritten;
  EXPECT_EQ(fresh.LoadFromString("bank", "t", &index), kEngineNotInitialized);
  // Even an empty text is refused, so having nothing to analyze does not hide the missing DirID.
  EXPECT_EQ(fresh.Analyze(""), kEngineNotInitialized);
  EXPECT_EQ(fresh.dir_id(), 0);
}

// Group weights work without Initialize. Valid group numbers are 0 to 1023; outside them both
// calls fail and the get leaves its output untouched.
TEST(KeywordEngineStateTest, GroupWeights) {
  KeywordEngine engine;
  struct WeightCase {
    std::int32_t index;
    std::int32_t initial;  // kUnwritten: out of range
  };
  constexpr WeightCase kCases[] = {
      {0, 0}, {1, 2}, {2, 5}, {3, 1}, {4, 1}, {5, 5}, {77, 77}, {1023, 1023},
      {1024, kUnwritten}, {-1, kUnwritten}, {32767, kUnwritten},
  };
  for (const WeightCase& c : kCases) {
    SCOPED_TRACE(c.index);
    std::int32_t weight = kUnwritten;
    const HRESULT expected = c.initial == kUnwritten ? E_FAIL : S_OK;
    EXPECT_EQ(engine.GetGroupWeight(c.index, &weight), expected);
    EXPECT_EQ(weight, c.initial);
    // Set only after the starting value was read. The value -8 shows that negative weights are
    // accepted.
    EXPECT_EQ(engine.SetGroupWeight(c.index, -8), expected);
  }
}

TEST_F(KeywordEngineTest, CompiledFileWithoutTag) {
  WriteCompiled("law.bdb", "contract|2");
  EXPECT_EQ(LoadFile("c:\\kw\\law.bdb"), 0);
  // The lower-case request finds the file, and without a tag the set is named by its path in upper
  // case.
  EXPECT_EQ(Tag(0), "C:\\KW\\LAW.BDB");
  EXPECT_EQ(engine_.Analyze("The Contract."), S_OK);
  // Group 2 weighs 5, so "Contract." matched in spite of its capital and the full stop.
  EXPECT_EQ(Weight(0), 5);
}

// The weight tells how a file was read: the compiled files carry group 2 and give 5, the source
// files carry group 3 and give 1.
TEST_F(KeywordEngineTest, WhichFilesAreCompiled) {
  WriteCompiled("lawbdb", "contract|2");  // "bdb" without a dot
  WriteCompiled("law.BdB", "contract|2");
  WriteFile("law.txt", "contract|3\r\n");
  WriteFile("law.bdx", "contract|3\r\n");
  WriteFile("bdb.src", "contract|3\r\n");
  struct FileCase {
    const char* path;
    std::int32_t weight;
  };
  // The last three letters decide, in either case. LAWBDB is compiled though it has no dot, while
  // BDB.SRC, with the letters in front, is source.
  constexpr FileCase kCases[] = {
      {"C:\\KW\\LAWBDB", 5}, {"C:\\KW\\law.bdb", 5}, {"C:\\KW\\LAW.TXT", 1},
      {"C:\\KW\\law.bdx", 1}, {"C:\\KW\\BDB.SRC", 1},
  };
  for (const FileCase& c : kCases) {
    SCOPED_TRACE(c.path);
    // Empties the engine so that each file gets index 0 again.
    engine_.Reset();
    ASSERT_EQ(LoadFile(c.path), 0);
    ASSERT_EQ(engine_.Analyze("contract"), S_OK);
    EXPECT_EQ(Weight(0), c.weight);
  }
  // A source file read as compiled, and a compiled file read as source.
  WriteFile("text.bdb", "contract|3\r\n");
  engine_.Reset();
  // The name settles the format: the text is rejected as a compiled file and not tried again as
  // source.
  EXPECT_EQ(LoadFile("C:\\KW\\TEXT.BDB"), -1);
  EXPECT_EQ(engine_.GetCount(), 0);
}

TEST_F(KeywordEngineTest, FilesThatDoNotLoad) {
  WriteFile("broken.bdb", "\x49\x38\x47\x13\x01");
  LoadString("bank", "kept");
  const std::string tag = "kept";
  struct MissingCase {
    const char* path;
    const std::string* tag;
  };
  const MissingCase cases[] = {
      {"C:\\KW\\MISSING.BDB", nullptr},
      {"C:\\KW\\MISSING.TXT", nullptr},
      {"C:\\KW", nullptr},  // a folder
      {"C:\\KW\\BROKEN.BDB", nullptr},
      {"C:\\KW\\BROKEN.BDB", &tag},  // does not replace the set of that tag
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Gives each round results to lose. A failed load keeps the loaded sets but still drops the
    // results.
    ASSERT_EQ(engine_.Analyze("bank"), S_OK);
    EXPECT_EQ(LoadFile(c.path, c.tag), -1);
    EXPECT_EQ(engine_.GetCount(), 1);
    EXPECT_EQ(Tag(0), "kept");
    std::int32_t weight = 0;
    EXPECT_EQ(engine_.GetWeight(0, &weight), E_FAIL);  // the results are gone
  }
}

TEST_F(KeywordEngineTest, UnreadableSourceFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteFile("secret.txt", "bank");
  std::filesystem::permissions(install_.Path("drive_c/kw/secret.txt"), std::filesystem::perms::none);
  EXPECT_EQ(LoadFile("C:\\KW\\SECRET.TXT"), -1);
  EXPECT_EQ(engine_.GetCount(), 0);
}

// A tag identifies a set, and loading it again either fails or reuses its index, depending on the
// reload flag.
TEST_F(KeywordEngineTest, SameTagTwice) {
  WriteFile("a.txt", "alpha|2");
  WriteFile("b.txt", "alpha|3");
  const std::string tag = "law";
  EXPECT_EQ(LoadFile("C:\\KW\\A.TXT", &tag), 0);
  EXPECT_EQ(LoadFile("C:\\KW\\B.TXT", &tag, /*reload=*/false), -1);  // the first set stays
  ASSERT_EQ(engine_.Analyze("alpha"), S_OK);
  // Still 5 from group 2 of A.TXT; B.TXT with group 3 would have given 1.
  EXPECT_EQ(Weight(0), 5);

  EXPECT_EQ(LoadString("other|2", "other"), 1);
  EXPECT_EQ(LoadFile("C:\\KW\\B.TXT", &tag), 0);  // reload: replaced in place
  // LoadFromString has no reload flag and replaces the set of the same tag, so the count stays at
  // 2.
  EXPECT_EQ(LoadString("alpha|4", "other"), 1);
  EXPECT_EQ(engine_.GetCount(), 2);
  ASSERT_EQ(engine_.Analyze("alpha"), S_OK);
  // Both sets now hold new content: group 3 from B.TXT and group 4 from the string, each weighing
  // 1.
  EXPECT_EQ(Weight(0), 1);
  EXPECT_EQ(Weight(1), 1);

  // Name tags compare byte for byte.
  EXPECT_EQ(LoadString("x", "LAW"), 2);
}

TEST_F(KeywordEngineTest, EmptyNameTagBecomesTheSourcePath) {
  WriteFile("a.txt", "alpha");
  const std::string empty;
  EXPECT_EQ(LoadFile("c:\\kw\\a.txt", &empty), 0);
  EXPECT_EQ(Tag(0), "C:\\KW\\A.TXT");
  EXPECT_EQ(LoadString("beta", ""), 1);
  EXPECT_EQ(Tag(1), "");  // a string set keeps its tag
}

// An empty source still takes up an index, so the next set gets 1 and the empty one scores 0.
TEST_F(KeywordEngineTest, EmptySourceLoadsAnEmptySet) {
  EXPECT_EQ(LoadString("", "empty"), 0);
  EXPECT_EQ(LoadString("bank", "bank"), 1);
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  EXPECT_EQ(Weight(0), 0);
  EXPECT_EQ(Weight(1), 2);
}

// A source that breaks off still yields a set with what was compiled before. The 5 is the weight
// of "bank|2" alone: a counted "loan" or "car" would each add 2.
TEST_F(KeywordEngineTest, SourceThatStopsCompilingStillLoads) {
  std::string source = "bank|2\r\n";
  for (int i = 0; i < 4097; ++i) source += "loan\r\n";
  source += "car\r\n";
  EXPECT_EQ(LoadString(source, "partial"), 0);
  ASSERT_EQ(engine_.Analyze("bank loan car"), S_OK);
  EXPECT_EQ(Weight(0), 5);
}

TEST_F(KeywordEngineTest, ALoadDiscardsTheResults) {
  LoadString("bank|2", "a");
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  EXPECT_EQ(engine_.BestIndex(), 0);
  // The new set leaves set 0 unchanged, yet the results of all sets go, and the best index returns
  // to -1.
  LoadString("loan", "b");
  std::int32_t value = kUnwritten;
  EXPECT_EQ(engine_.GetWeight(0, &value), E_FAIL);
  EXPECT_EQ(engine_.GetWeightNorm(0, &value), E_FAIL);
  EXPECT_EQ(value, kUnwritten);
  EXPECT_EQ(engine_.BestIndex(), -1);
  EXPECT_EQ(engine_.GetCountNorm(), 0);
}

TEST_F(KeywordEngineTest, NothingMatches) {
  LoadString("bank|2", "a");
  for (const char* text : {"", "nothing here"}) {
    SCOPED_TRACE(text);
    // Finding nothing is a success: weights can be read and are 0, but there is no best set and
    // the tag output stays as it was.
    ASSERT_EQ(engine_.Analyze(text), S_OK);
    EXPECT_EQ(Weight(0), 0);
    EXPECT_EQ(engine_.BestIndex(), -1);
    EXPECT_EQ(engine_.GetCountNorm(), 0);
    std::string tag = "unchanged";
    EXPECT_EQ(engine_.BestNameTag(&tag), E_FAIL);
    EXPECT_EQ(tag, "unchanged");
  }
}

TEST_F(KeywordEngineTest, RankedQueries) {
  // Weights 1, 5, 0, 2 by set index; ranked 5, 2, 1, 0.
  LoadString("w|3", "one");
  LoadString("w|2", "five");
  LoadString("", "zero");
  LoadString("w", "two");
  ASSERT_EQ(engine_.Analyze("w"), S_OK);
  // Three sets scored, yet the count is 2, so it is not the number of non-zero weights. It does
  // not limit the ranked queries either: ranks 0 to 3 are all valid below.
  EXPECT_EQ(engine_.GetCountNorm(), 2);
  struct RankCase {
    std::int32_t weight;
    std::int32_t index;
    const char* tag;
  };
  constexpr RankCase kRanks[] = {{5, 1, "five"}, {2, 3, "two"}, {1, 0, "one"}, {0, 2, "zero"}};
  for (std::int32_t rank = 0; rank < 4; ++rank) {
    SCOPED_TRACE(rank);
    std::int32_t weight = kUnwritten;
    std::int32_t index = kUnwritten;
    std::string tag;
    EXPECT_EQ(engine_.GetWeightNorm(rank, &weight), S_OK);
    EXPECT_EQ(engine_.GetIndexNorm(rank, &index), S_OK);
    EXPECT_EQ(engine_.GetNameTagNorm(rank, &tag), S_OK);
    EXPECT_EQ(weight, kRanks[rank].weight);
    EXPECT_EQ(index, kRanks[rank].index);
    EXPECT_EQ(tag, kRanks[rank].tag);
  }
  std::int32_t value = kUnwritten;
  std::string text = "unchanged";
  EXPECT_EQ(engine_.GetWeightNorm(4, &value), E_FAIL);
  EXPECT_EQ(engine_.GetIndexNorm(-1, &value), E_FAIL);
  EXPECT_EQ(engine_.GetNameTagNorm(4, &text), E_FAIL);
  EXPECT_EQ(engine_.GetWeight(4, &value), E_FAIL);
  EXPECT_EQ(engine_.GetNameTag(4, &text), E_FAIL);
  EXPECT_EQ(engine_.GetNameTag(-1, &text), E_FAIL);
  EXPECT_EQ(value, kUnwritten);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(engine_.BestIndex(), 1);
  EXPECT_EQ(engine_.BestNameTag(&text), S_OK);
  EXPECT_EQ(text, "five");
  // Set 3 is a valid index and gives an empty string here, while index 4 fails.
  EXPECT_EQ(engine_.GetAffectedWords(3, &text), S_OK);
  EXPECT_EQ(text, "");
  EXPECT_EQ(engine_.GetAffectedWords(4, &text), E_FAIL);
}

// The weights are 5, 1, 5. Sets 0 and 2 tie, and the one loaded first takes rank 0.
TEST_F(KeywordEngineTest, EqualWeightsKeepSetOrder) {
  LoadString("w|2", "a");
  LoadString("w|3", "b");
  LoadString("w|2", "c");
  ASSERT_EQ(engine_.Analyze("w"), S_OK);
  std::int32_t index = -1;
  ASSERT_EQ(engine_.GetIndexNorm(0, &index), S_OK);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(engine_.GetIndexNorm(1, &index), S_OK);
  EXPECT_EQ(index, 2);
}

TEST_F(KeywordEngineTest, GroupWeightsApplyAtTheNextAnalyze) {
  LoadString("bank|1", "a");
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  ASSERT_EQ(engine_.SetGroupWeight(1, 10), S_OK);
  // Still the 2 computed before the change; the new group weight of 10 counts only after the next
  // Analyze.
  EXPECT_EQ(Weight(0), 2);
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  EXPECT_EQ(Weight(0), 10);
  // A negative top weight is no best set.
  ASSERT_EQ(engine_.SetGroupWeight(1, -5), S_OK);
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  EXPECT_EQ(Weight(0), -5);
  EXPECT_EQ(engine_.BestIndex(), -1);
}

TEST_F(KeywordEngineTest, InitializeAndReset) {
  LoadString("bank", "a");
  // The same DirID again keeps the loaded sets.
  EXPECT_EQ(engine_.Initialize(kDirId), S_OK);
  EXPECT_EQ(engine_.GetCount(), 1);
  ASSERT_EQ(engine_.SetGroupWeight(1, 9), S_OK);
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  // A different DirID drops sets and results, while the group weights stay.
  EXPECT_EQ(engine_.Initialize(kDirId + 1), S_OK);
  EXPECT_EQ(engine_.GetCount(), 0);
  EXPECT_EQ(engine_.BestIndex(), -1);
  std::int32_t weight = 0;
  EXPECT_EQ(engine_.GetGroupWeight(1, &weight), S_OK);
  EXPECT_EQ(weight, 9);  // kept

  LoadString("bank", "a");
  ASSERT_EQ(engine_.Analyze("bank"), S_OK);
  // Reset also drops sets and results but keeps the DirID, so the load below works without
  // Initialize and starts at index 0.
  engine_.Reset();
  EXPECT_EQ(engine_.GetCount(), 0);
  EXPECT_EQ(engine_.GetCountNorm(), 0);
  EXPECT_EQ(engine_.dir_id(), kDirId + 1);
  EXPECT_EQ(LoadString("bank", "a"), 0);
}

TEST_F(KeywordEngineTest, AnalyzeWithoutSets) {
  EXPECT_EQ(engine_.Analyze("bank"), S_OK);
  EXPECT_EQ(engine_.GetCountNorm(), 0);
  EXPECT_EQ(engine_.BestIndex(), -1);
  std::int32_t weight = 0;
  EXPECT_EQ(engine_.GetWeight(0, &weight), E_FAIL);
}

TEST_F(KeywordEngineTest, FailedAnalyzeLeavesNoResults) {
  std::string source;
  // The z lines stand between 2049 separate x lines. The word "z1" meets one line and is accepted;
  // "x" meets 2049 at one position, and the whole Analyze fails, taking the earlier results with
  // it.
  for (int i = 0; i < 2049; ++i) source += "x\r\nz" + std::to_string(i) + "\r\n";
  LoadString(source, "many");
  ASSERT_EQ(engine_.Analyze("z1"), S_OK);
  EXPECT_EQ(engine_.Analyze("x"), E_FAIL);
  std::int32_t weight = 0;
  EXPECT_EQ(engine_.GetWeight(0, &weight), E_FAIL);
  EXPECT_EQ(engine_.GetCountNorm(), 0);
}

// Sets from index 1024 on can be loaded, counted and asked for their tag, but weigh 0 although
// their keyword occurs in the text.
TEST_F(KeywordEngineTest, SetsBeyond1024WeighZero) {
  for (int i = 0; i < 1030; ++i) ASSERT_EQ(LoadString("x|2", "s" + std::to_string(i)), i);
  ASSERT_EQ(engine_.Analyze("x"), S_OK);
  EXPECT_EQ(engine_.GetCount(), 1030);
  EXPECT_EQ(engine_.GetCountNorm(), 1024);
  for (std::int32_t i = 1020; i < 1030; ++i) EXPECT_EQ(Weight(i), i < 1024 ? 5 : 0) << i;
  EXPECT_EQ(Tag(1029), "s1029");
}

TEST_F(KeywordEngineTest, CompiledAndSourceFilesScoreAlike) {
  const std::string source =
      "bank|1\r\nbank account|2\r\n{account,accounts}|3\r\ndata base|4\r\ndata bases|1\r\n";
  WriteCompiled("set.bdb", source);
  WriteFile("set.txt", source);
  EXPECT_EQ(LoadFile("C:\\KW\\SET.BDB"), 0);
  EXPECT_EQ(LoadFile("C:\\KW\\SET.TXT"), 1);
  EXPECT_EQ(LoadString(source, "string"), 2);
  ASSERT_EQ(engine_.Analyze("The bank account is open. Two accounts, one data bases!"), S_OK);
  // 2 for "bank", 5 for "bank account", 1 each for "account" and "accounts", 2 for "data bases".
  // "data base" must not match inside "data bases", or the sum would be 12.
  EXPECT_EQ(Weight(0), 11);
  EXPECT_EQ(Weight(1), 11);
  EXPECT_EQ(Weight(2), 11);
}

}  // namespace
