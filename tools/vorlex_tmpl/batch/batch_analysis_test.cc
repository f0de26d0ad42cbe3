// Many texts through RunBatch, against an installation made by the program.
#include "tools/vorlex_tmpl/batch/batch_analysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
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

// Opening waits mostly for the registry, which serves one caller at a
// time: the workers take turns instead of queueing there, and without
// inputs none opens anything.
TEST_F(BatchAnalysisTest, WorkersOpenTheirAnalyzersOneAtATime) {
  for (std::size_t input_count : {std::size_t{0}, std::size_t{40}}) {
    SCOPED_TRACE(input_count);
    AnalyzerSession first;
    std::string error;
    ASSERT_TRUE(first.Open(AnalyzerKind::kAuto, "batch test", 1, "", &error)) << error;
    std::atomic<int> opening{0}, most_at_once{0}, calls{0};
    const OpenSession open = [&](AnalyzerSession* session, std::string* why) {
      ++calls;
      const int now = ++opening;
      int seen = most_at_once.load();
      while (now > seen && !most_at_once.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const bool opened = session->Open(AnalyzerKind::kAuto, "batch test", 1, "", why);
      --opening;
      return opened;
    };
    const std::vector<BatchInput> inputs(input_count, BatchInput{"-", "", "court judge verdict"});
    std::size_t delivered = 0;
    RunBatch(std::move(first), 8, open, inputs, BatchOptions{},
             [&](std::size_t i, const BatchResult& result) {
               EXPECT_EQ(i, delivered++);
               EXPECT_EQ(result.outcome.template_name, "LAW") << result.outcome.message;
             });
    EXPECT_EQ(delivered, input_count);
    EXPECT_LE(most_at_once.load(), 1);
    if (input_count == 0) {
      EXPECT_EQ(calls.load(), 0);
    }
  }
}

// Sessions opened ahead go to the first workers; the workers beyond them
// open their own only while inputs are left. Whatever the counts (more
// workers than inputs, more sessions than workers), every input is
// delivered once, in order, and an input that cannot be read fails alone.
TEST_F(BatchAnalysisTest, SessionsOpenedAheadAndAnyNumberOfWorkers) {
  const std::size_t kNoInput = static_cast<std::size_t>(-1);
  for (std::size_t ahead : {std::size_t{1}, std::size_t{3}, std::size_t{6}}) {
    for (std::size_t workers : {std::size_t{1}, std::size_t{4}, std::size_t{16}}) {
      for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{40}}) {
        SCOPED_TRACE(std::to_string(ahead) + " ahead, " + std::to_string(workers) + " workers, " +
                     std::to_string(count) + " inputs");
        std::vector<AnalyzerSession> opened(ahead);
        std::string error;
        for (AnalyzerSession& session : opened)
          ASSERT_TRUE(session.Open(AnalyzerKind::kAuto, "batch test", 1, "", &error)) << error;
        std::atomic<int> open_calls{0};
        const OpenSession open = [&](AnalyzerSession* session, std::string* why) {
          ++open_calls;
          return session->Open(AnalyzerKind::kAuto, "batch test", 1, "", why);
        };
        const std::size_t unreadable = count >= 3 ? count / 2 : kNoInput;
        std::vector<BatchInput> inputs(count, BatchInput{"-", "", "court judge verdict"});
        if (unreadable != kNoInput)
          inputs[unreadable] = {"missing.txt", installation_.Path("missing.txt"), ""};
        std::size_t delivered = 0;
        RunBatch(std::move(opened), workers, open, inputs, BatchOptions{},
                 [&](std::size_t i, const BatchResult& result) {
                   EXPECT_EQ(i, delivered++);
                   if (i == unreadable) {
                     EXPECT_EQ(result.outcome.status, AnalysisStatus::kInputError);
                     EXPECT_NE(result.outcome.message.find("missing.txt"), std::string::npos)
                         << result.outcome.message;
                   } else {
                     EXPECT_EQ(result.outcome.template_name, "LAW") << result.outcome.message;
                   }
                 });
        EXPECT_EQ(delivered, count);
        EXPECT_LE(open_calls.load(), static_cast<int>(workers > ahead ? workers - ahead : 0));
        if (count == 0) {
          EXPECT_EQ(open_calls.load(), 0);
        }
      }
    }
  }
}

}  // namespace
