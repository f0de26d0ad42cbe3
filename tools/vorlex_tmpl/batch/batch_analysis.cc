#include "tools/vorlex_tmpl/batch/batch_analysis.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/codepage/codepage.h"
#include "platform/com/co_create.h"
#include "tools/vorlex_tmpl/data/host_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr int kProgressWidth = 40;

std::string AnsiText(std::string bytes, bool raw_ansi) {
  if (raw_ansi) return bytes;
  std::string_view text = bytes;
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
    text.remove_prefix(kUtf8ByteOrderMark.size());
  return AnsiFromUtf8(text);
}

BatchResult AnalyzeOne(AnalyzerSession& session, const BatchInput& input,
                       const BatchOptions& options) {
  BatchResult result;
  std::string bytes = input.text;
  if (!input.path.empty()) {
    std::string error;
    if (!ReadHostFile(input.path, &bytes, &error)) {
      result.outcome.status = AnalysisStatus::kInputError;
      result.outcome.message = "cannot read " + input.label + ": " + error;
      return result;
    }
  }
  std::string text = AnsiText(std::move(bytes), options.raw_ansi);
  if (options.raw_ansi && !input.path.empty()) {
    // As a client hands over a file: the analyzer reads it itself, at most
    // its recommended length.
    std::error_code ec;
    const std::string path = fs::absolute(input.path, ec).string();
    if (Utf8FromAnsi(AnsiFromUtf8(path)) != path) {
      result.outcome.status = AnalysisStatus::kInputError;
      result.outcome.message = "the path of " + input.label + " has characters that code page " +
                               std::to_string(GetACP()) +
                               " cannot hold, so an analyzer cannot open it; analyse it "
                               "without --ansi, or rename it";
      return result;
    }
    // The analyzer takes the path as a Windows one: a backslash in a host
    // name would become a folder separator and name another file.
    if (path.find('\\') != std::string::npos) {
      result.outcome.status = AnalysisStatus::kInputError;
      result.outcome.message = "the path of " + input.label +
                               " has a backslash, which an analyzer reads as a folder "
                               "separator; analyse it without --ansi, or rename it";
      return result;
    }
    result.outcome = session.AnalyzeFile(path);
    UINT limit = 0;
    if (session.analyzer()->get_RecommendedTextLength(&limit) == S_OK && limit != 0 &&
        text.size() > limit) {
      text.resize(limit);
    }
  } else {
    result.outcome = session.AnalyzeText(text);
  }
  if (options.explainer != nullptr) {
    result.explanation = options.explainer->Explain(text);
    result.words = options.explainer->CountWords(text);
  }
  return result;
}

void DrawProgress(std::size_t done, std::size_t total) {
  const int filled = total == 0 ? kProgressWidth : static_cast<int>(done * kProgressWidth / total);
  std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", filled,
               "========================================", kProgressWidth - filled, "", done,
               total);
  std::fflush(stderr);
}

void EraseProgress() {
  std::fprintf(stderr, "\r%*s\r", kProgressWidth + 24, "");
  std::fflush(stderr);
}

}  // namespace

void RunBatch(AnalyzerSession first, std::size_t workers, const OpenSession& open,
              const std::vector<BatchInput>& inputs, const BatchOptions& options,
              const std::function<void(std::size_t, const BatchResult&)>& deliver) {
  std::vector<std::optional<BatchResult>> results(inputs.size());
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};

  auto work = [&](AnalyzerSession* session) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    AnalyzerSession own;
    std::string open_error;
    // No exception may leave a thread (that would end the program): one
    // that stops an input (memory running out) fails that input only.
    try {
      if (session == nullptr && open(&own, &open_error)) session = &own;
    } catch (const std::exception&) {
    }
    // A worker without a session takes no input: the first worker always
    // has one, so every input is still analysed.
    for (std::size_t i; session != nullptr && (i = next.fetch_add(1)) < inputs.size();) {
      BatchResult result;
      try {
        result = AnalyzeOne(*session, inputs[i], options);
      } catch (const std::exception& failure) {
        result = BatchResult();
        result.outcome.status = AnalysisStatus::kFailed;
        result.outcome.message = failure.what();
      }
      std::lock_guard<std::mutex> lock(mutex);
      results[i] = std::move(result);
      ready.notify_one();
    }
    own = AnalyzerSession();
    CoUninitialize();
  };
  // Every worker has a thread of its own, so that this one only delivers.
  // A thread that cannot be started (too many for the system's limits)
  // leaves its share to the others; when not even the first starts, this
  // thread does all the work before it delivers.
  std::vector<std::thread> threads;
  threads.reserve(workers);
  try {
    threads.emplace_back(work, &first);
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work, nullptr);
  } catch (const std::system_error&) {
    if (threads.empty()) work(&first);
  }

  // When the results go to the same terminal as the bar, the bar is taken
  // off before each result and drawn again after it, so that no result
  // line starts behind the bar.
  const bool results_on_terminal = options.progress && isatty(STDOUT_FILENO);
  bool bar_shown = false;
  auto last_draw = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    BatchResult result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return results[i].has_value(); });
      result = std::move(*results[i]);
      results[i].reset();
    }
    if (bar_shown && results_on_terminal) {
      EraseProgress();
      bar_shown = false;
    }
    deliver(i, result);
    const auto now = std::chrono::steady_clock::now();
    if (options.progress && (results_on_terminal || i + 1 == inputs.size() ||
                             now - last_draw > std::chrono::milliseconds(100))) {
      if (results_on_terminal) std::fflush(stdout);
      DrawProgress(i + 1, inputs.size());
      bar_shown = true;
      last_draw = now;
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (bar_shown) EraseProgress();
}
