// Sessions opened ahead on a thread of their own. The sessions here are
// stand-ins (nothing is opened); what counts is how many are made and
// when the opening stops.
#include "tools/vorlex_tmpl/batch/early_sessions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

// Drives both callbacks from a table and compares how many sessions Finish hands over with how
// often `open` ran. The two differ by the session that prepare opens: with `most` 4, prepare gives
// one and `open` is called three times.
TEST(EarlySessionsTest, OpensUpToTheMostAndGivesAtMostWhatIsKept) {
  struct Case {
    const char* what;
    bool prepared;        // what prepare answers
    int refuse_from;      // open fails from this call on (0: never)
    std::size_t most;
    std::size_t keep;
    std::size_t sessions;  // given by Finish
    int open_calls;
  };
  const Case cases[] = {
      {"one worker: prepare only", true, 0, 1, 1, 1, 0},
      {"all opened, all kept", true, 0, 4, 8, 4, 3},
      {"all opened, fewer kept", true, 0, 4, 2, 2, 3},
      {"keep 0 still keeps the first", true, 0, 4, 0, 1, 3},
      {"a refused session ends the opening", true, 2, 6, 6, 2, 2},
      {"a direction that fails opens nothing more", false, 0, 6, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> open_calls{0};
    EarlySessions early(
        [&](AnalyzerSession*, std::string* error) {
          if (!c.prepared) *error = "no such direction";
          return c.prepared;
        },
        [&](AnalyzerSession*, std::string* why) {
          const int call = ++open_calls;
          // With refuse_from 2 the first call gives a session and the second is refused, so
          // prepare's session and one more remain after two calls.
          if (c.refuse_from != 0 && call >= c.refuse_from) {
            *why = "refused";
            return false;
          }
          return true;
        },
        c.most);
    // Finish stops the opening; wait until it has run its course.
    const int expected_calls = c.open_calls;
    // A count that has reached the expected number means that the last call has begun, and Finish
    // joins the thread, so that session is still counted. Without this wait Finish could set the
    // stop flag before the opening got that far. The loop gives up after about two seconds, so a
    // failure shows in the checks below instead of hanging.
    for (int i = 0; i < 2000 && open_calls.load() < expected_calls; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<AnalyzerSession> sessions;
    std::string error;
    EXPECT_EQ(early.Finish(c.keep, &sessions, &error), c.prepared);
    EXPECT_EQ(sessions.size(), c.sessions);
    EXPECT_EQ(open_calls.load(), c.open_calls);
    EXPECT_EQ(error, c.prepared ? "" : "no such direction");
  }
}

TEST(EarlySessionsTest, FinishStopsTheOpening) {
  constexpr std::size_t kMost = 50;
  std::promise<void> second_call;
  std::atomic<int> open_calls{0};
  EarlySessions early([](AnalyzerSession*, std::string*) { return true; },
                      [&](AnalyzerSession*, std::string*) {
                        // The promise is set on the second call alone, because a second set_value
                        // would throw.
                        if (++open_calls == 2) second_call.set_value();
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        return true;
                      },
                      kMost);
  // By now prepare has given one session and the first call another, while the second call has
  // begun: hence at least three sessions below.
  second_call.get_future().wait();
  std::vector<AnalyzerSession> sessions;
  std::string error;
  ASSERT_TRUE(early.Finish(kMost, &sessions, &error));
  // The session being opened when Finish came is still taken.
  EXPECT_GE(sessions.size(), 3u);
  EXPECT_LT(sessions.size(), kMost);
  // No call refuses here, so the sessions are the calls plus the one from prepare.
  EXPECT_EQ(sessions.size(), static_cast<std::size_t>(open_calls.load()) + 1);
}

TEST(EarlySessionsTest, AnExceptionOfPrepareComesOutOfFinish) {
  EarlySessions early(
      [](AnalyzerSession*, std::string*) -> bool { throw std::runtime_error("out of memory"); },
      [](AnalyzerSession*, std::string*) { return true; }, 4);
  std::vector<AnalyzerSession> sessions;
  std::string error;
  // The throw happens on the opening thread; Finish joins it and rethrows the stored exception
  // here, before it touches `sessions`.
  EXPECT_THROW(early.Finish(4, &sessions, &error), std::runtime_error);
  EXPECT_TRUE(sessions.empty());
}

// The inner scope ends without Finish, so the destructor alone must stop the loop and join. The
// counter is declared outside because it is read after that.
TEST(EarlySessionsTest, DestroyedUnfinishedItStopsAndWaits) {
  std::atomic<int> open_calls{0};
  {
    EarlySessions early([](AnalyzerSession*, std::string*) { return true; },
                        [&](AnalyzerSession*, std::string*) {
                          ++open_calls;
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                          return true;
                        },
                        1000);
  }
  const int after = open_calls.load();
  // Four times as long as one opening takes, so a thread still running would raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(open_calls.load(), after);
  EXPECT_LT(after, 1000);
}

}  // namespace
