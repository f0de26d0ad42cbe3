// Many texts through RunBatch, against an installation made by the program.
#include "tools/vorlex_tmpl/batch/batch_analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace {

class BatchAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunResult installed = RunCommand(std::string(VORLEX_TMPL_PATH) +
                                     " install --demo --demo-source '" CLI_DEMO_FIXTURE "'");
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
  }

  TempInstallation installation_;
};

// Former bug: a worker whose analyzer did not open reported the inputs it
// took as failed, though the first worker could analyse them.
TEST_F(BatchAnalysisTest, WorkersWithoutAnAnalyzerLeaveTheirShareToTheOthers) {
  AnalyzerSession first;
  std::string error;
  ASSERT_TRUE(first.Open(AnalyzerKind::kAuto, "batch test", 1, "", &error)) << error;
  std::vector<BatchInput> inputs(40, BatchInput{"-", "", "court judge verdict"});
  const OpenSession refuse = [](AnalyzerSession*, std::string* why) {
    *why = "no analyzer for this worker";
    return false;
  };
  std::vector<std::string> delivered;
  RunBatch(std::move(first), 8, refuse, inputs, BatchOptions{},
           [&](std::size_t i, const BatchResult& result) {
             EXPECT_EQ(i, delivered.size());
             EXPECT_EQ(result.outcome.status, AnalysisStatus::kChosen) << result.outcome.message;
             delivered.push_back(result.outcome.template_name);
           });
  EXPECT_EQ(delivered, std::vector<std::string>(inputs.size(), "LAW"));
}

}  // namespace
