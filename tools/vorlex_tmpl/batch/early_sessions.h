// Gets a direction's analyzers ready on a thread of its own while the
// caller is still busy with the batch (routing its texts): `prepare` loads
// what the direction needs and opens the first session, then `open` opens
// more, one after the other, until there are `most` or the caller asks for
// them. Opening an analyzer takes milliseconds of work that would otherwise
// keep the workers of a big batch waiting for their turn.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/vorlex_tmpl/batch/analyzer_session.h"
#include "tools/vorlex_tmpl/batch/batch_analysis.h"

class EarlySessions {
 public:
  // Prepares the direction and opens its first session; false with *error.
  using Prepare = std::function<bool(AnalyzerSession* first, std::string* error)>;

  // Starts at once; when no thread can be started, Finish does the work.
  EarlySessions(Prepare prepare, OpenSession open, std::size_t most);
  ~EarlySessions();  // stops opening and waits for the thread
  EarlySessions(const EarlySessions&) = delete;  // owns a thread that uses `this`
  EarlySessions& operator=(const EarlySessions&) = delete;

  // Stops opening after the session being opened, waits for it, and gives
  // at most `keep` (at least 1) of the sessions, the first session first:
  // the result of `prepare`, with *error when it failed (no sessions then).
  // An exception that `prepare` threw is thrown here. Call once.
  bool Finish(std::size_t keep, std::vector<AnalyzerSession>* sessions, std::string* error);

 private:
  void Run();

  Prepare prepare_;
  OpenSession open_;
  std::size_t most_;
  std::atomic<bool> stop_{false};
  // Written by the thread, read after it is joined.
  bool prepared_ = false;
  std::string error_;
  std::vector<AnalyzerSession> sessions_;
  std::exception_ptr failure_;
  std::thread thread_;
};
