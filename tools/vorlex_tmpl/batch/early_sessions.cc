#include "tools/vorlex_tmpl/batch/early_sessions.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/com/co_create.h"

EarlySessions::EarlySessions(Prepare prepare, OpenSession open, std::size_t most)
    : prepare_(std::move(prepare)), open_(std::move(open)), most_(most) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
  }
}

EarlySessions::~EarlySessions() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

void EarlySessions::Run() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // No exception may leave a thread: the one that stops `prepare` is given
  // to Finish; one that stops a later session only ends the opening.
  try {
    AnalyzerSession first;
    prepared_ = prepare_(&first, &error_);
    if (prepared_) sessions_.push_back(std::move(first));
  } catch (...) {
    failure_ = std::current_exception();
  }
  try {
    while (prepared_ && sessions_.size() < most_ && !stop_.load(std::memory_order_relaxed)) {
      AnalyzerSession session;
      std::string why;
      if (!open_(&session, &why)) break;
      sessions_.push_back(std::move(session));
    }
  } catch (const std::exception&) {
  }
  CoUninitialize();
}

bool EarlySessions::Finish(std::size_t keep, std::vector<AnalyzerSession>* sessions,
                           std::string* error) {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) {
    thread_.join();
  } else {
    Run();  // the thread never started: opens the first session only
  }
  if (failure_) std::rethrow_exception(failure_);
  if (!prepared_) {
    *error = error_;
    return false;
  }
  keep = std::max<std::size_t>(keep, 1);
  if (sessions_.size() > keep) sessions_.erase(sessions_.begin() + keep, sessions_.end());
  *sessions = std::move(sessions_);
  return true;
}
