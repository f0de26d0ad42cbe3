// The inputs of a batch from operands, folders and lists.
#include "tools/vorlex_tmpl/batch/input_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_installation.h"

namespace {

// Creates the missing parent folders first, as ofstream does not. The stream is a temporary, so
// the file is written and closed when the statement ends.
void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "text\n";
}

std::vector<std::string> Labels(const std::vector<BatchInput>& inputs) {
  std::vector<std::string> labels;
  for (const BatchInput& input : inputs) labels.push_back(input.label);
  return labels;
}

// Compares the labels in order, which covers the sorting within a folder as well as the place of
// operands before the names of a list.
TEST(InputCollectionTest, FoldersListsAndOperandsInOrder) {
  TempInstallation folder;
  const std::string top = folder.Path("texts");
  for (const char* name : {"b.txt", "a.txt", "sub/c.txt", "sub/d.md", "sub/deeper/e.txt"})
    Touch(top + "/" + name);
  const std::string list = folder.Path("list");
  // Holds an empty line, a CR inside a name and a last name without LF, the three cases in which
  // splitting could go wrong.
  std::ofstream(list, std::ios::binary) << "one.txt\n\nname with\rcr\nlast";
  const std::string nul_list = folder.Path("nul-list");
  // The length is given because the string would otherwise end at the first NUL: 7 characters and
  // a NUL, then 5 and a NUL, make 14.
  std::ofstream(nul_list, std::ios::binary) << std::string("x\ny.txt\0z.txt\0", 14);

  struct Case {
    const char* what;
    InputSources sources;
    std::vector<std::string> labels;
  };
  // The sources are filled by position: operands, files_from, nul_separated, recursive, globs.
  // Paths are expected in byte order, so "sub/d.md" comes before "sub/deeper/e.txt", as "." sorts
  // before "e".
  const Case cases[] = {
      {"a folder, recursively, sorted",
       {{"first.txt", top}, std::nullopt, false, true, {}},
       {"first.txt", top + "/a.txt", top + "/b.txt", top + "/sub/c.txt", top + "/sub/d.md",
        top + "/sub/deeper/e.txt"}},
      {"only names that match",
       {{top}, std::nullopt, false, true, {"*.md", "[ce].txt"}},
       {top + "/sub/c.txt", top + "/sub/d.md", top + "/sub/deeper/e.txt"}},
      {"a list, one name a line, empty lines skipped",
       {{"op.txt"}, list, false, false, {}},
       {"op.txt", "one.txt", "name with\rcr", "last"}},
      {"a NUL-separated list keeps line ends in names",
       {{}, nul_list, true, false, {}},
       {"x\ny.txt", "z.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BatchInput> inputs;
    std::string error;
    ASSERT_EQ(CollectInputs(c.sources, &inputs, &error), CollectStatus::kOk) << error;
    EXPECT_EQ(Labels(inputs), c.labels);
    // For an input that names a file, label and path are the same text.
    for (const BatchInput& input : inputs) EXPECT_EQ(input.path, input.label);
  }
}

// The folders among many operands are looked up on several threads, a
// block of operands each: folders in any block, and in the last one, stay
// in their place, and one without -r is still a usage error.
TEST(InputCollectionTest, ManyOperandsOnSeveralThreadsKeepTheirOrder) {
  TempInstallation folder;
  const std::string top = folder.Path("texts");
  Touch(top + "/x.txt");
  // The first three counts fit in one block and are looked up by the caller alone; 1000 makes
  // three full blocks and one of 232.
  const std::size_t counts[] = {1, 255, 256, 1000};  // around the block of 256
  for (std::size_t count : counts) {
    // First, middle and last place; with a single operand all three are 0.
    for (std::size_t folder_at : {std::size_t{0}, count / 2, count - 1}) {
      SCOPED_TRACE(std::to_string(count) + " operands, the folder at " + std::to_string(folder_at));
      InputSources sources;
      std::vector<std::string> expected;
      for (std::size_t i = 0; i < count; ++i) {
        // The "f" names need not exist: an operand that is no folder is passed on without a check.
        sources.operands.push_back(i == folder_at ? top : "f" + std::to_string(i));
        expected.push_back(i == folder_at ? top + "/x.txt" : sources.operands.back());
      }
      // With 64 workers there are more than there are blocks, which tests the cap on threads.
      for (std::size_t workers : {std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        std::vector<BatchInput> inputs;
        std::string error;
        sources.recursive = true;
        ASSERT_EQ(CollectInputs(sources, &inputs, &error, workers), CollectStatus::kOk) << error;
        EXPECT_EQ(Labels(inputs), expected);
        sources.recursive = false;
        // CollectInputs appends, so the inputs of the run before are removed. The second run uses
        // the same operands without recursion and must stop at the folder, wherever it stands.
        inputs.clear();
        EXPECT_EQ(CollectInputs(sources, &inputs, &error, workers), CollectStatus::kUsageError);
        EXPECT_NE(error.find(top + " is a folder"), std::string::npos) << error;
      }
    }
  }
}

// Each case checks the status and a piece of the message, so that a refusal for another reason
// does not pass.
TEST(InputCollectionTest, ContradictionsAndUnreadableListsAreTold) {
  TempInstallation folder;
  Touch(folder.Path("texts/a.txt"));
  struct Case {
    const char* what;
    InputSources sources;
    CollectStatus status;
    const char* said;
  };
  // The cases that name "-" are refused before standard input is read, so the test does not wait
  // for input. The missing list passes those checks and fails on reading, hence kInputError.
  const Case cases[] = {
      {"a folder without -r",
       {{folder.Path("texts")}, std::nullopt, false, false, {}},
       CollectStatus::kUsageError,
       "give -r"},
      {"--glob without -r",
       {{"a.txt"}, std::nullopt, false, false, {"*.txt"}},
       CollectStatus::kUsageError,
       "--glob"},
      {"-0 without a list",
       {{"a.txt"}, std::nullopt, true, false, {}},
       CollectStatus::kUsageError,
       "-0"},
      {"standard input twice",
       {{"-", "-"}, std::nullopt, false, false, {}},
       CollectStatus::kUsageError,
       "only once"},
      {"standard input as list and text",
       {{"-"}, "-", false, false, {}},
       CollectStatus::kUsageError,
       "--files-from -"},
      {"a missing list",
       {{}, folder.Path("no-list"), false, false, {}},
       CollectStatus::kInputError,
       "cannot read the list of files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BatchInput> inputs;
    std::string error;
    EXPECT_EQ(CollectInputs(c.sources, &inputs, &error), c.status);
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
}

}  // namespace
