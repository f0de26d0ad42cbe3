#include "tools/vorlex_tmpl/batch/batch_analysis.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/com/co_create.h"
#include "tools/vorlex_tmpl/batch/document_input.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProgressWidth = 40;

BatchResult AnalyzeOne(AnalyzerSession& session, const BatchInput& input,
                       const BatchOptions& options) {
  BatchResult result;
  std::string bytes = input.text;
  if (!input.path.empty()) {
    std::string error;
    if (!ReadDocumentFile(input.path, &bytes, &error)) {
      result.outcome.status = AnalysisStatus::kInputError;
      result.outcome.message = "cannot read " + input.label + ": " + error;
      return result;
    }
  }
  std::string text;
  if (options.raw_ansi) {
    text = std::move(bytes);
    result.format = DocumentFormatName(DocumentFormat::kText);
    result.encoding = "windows-" + std::to_string(GetACP());
    result.characters = text.size();
  } else {
    DocumentText document;
    std::string error;
    if (!ReadAnsiDocumentText(bytes, options.document, &document, &text, &error)) {
      result.outcome.status = AnalysisStatus::kInputError;
      result.outcome.message = "cannot read " + input.label + ": " + error;
      return result;
    }
    result.format = DocumentFormatName(document.format);
    result.encoding = std::move(document.encoding);
    result.characters = document.characters;
    result.warnings = std::move(document.warnings);
  }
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
    result.explanation = options.explainer->Explain(text, &result.words);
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

// Where the workers leave their results for the delivering thread: one
// slot per input, empty until its result is in. A worker publishes a result
// with one store and wakes the deliverer only when it waits for that very
// slot, so that workers share no lock and the deliverer sleeps only when
// the next result in order is not there yet.
class ResultSlots {
 public:
  explicit ResultSlots(std::size_t count) : slots_(count) {}
  ~ResultSlots() {
    for (auto& slot : slots_) Release(slot.load(std::memory_order_relaxed));
  }

  // Hands result `i` over; an input whose result cannot even be allocated
  // gets the shared out-of-memory failure.
  void Publish(std::size_t i, BatchResult* result) {
    slots_[i].store(result != nullptr ? result : OutOfMemory(), std::memory_order_release);
    slots_[i].notify_one();
  }

  // Waits for result `i` and gives it to `use`, which may move from it
  // (the shared failure is lent as a copy).
  template <typename Use>
  void Take(std::size_t i, Use&& use) {
    BatchResult* result;
    while ((result = slots_[i].load(std::memory_order_acquire)) == nullptr) {
      slots_[i].wait(nullptr, std::memory_order_acquire);
    }
    slots_[i].store(nullptr, std::memory_order_relaxed);
    if (result == OutOfMemory()) {
      BatchResult copy = *result;
      use(copy);
      return;
    }
    const std::unique_ptr<BatchResult> owned(result);
    use(*result);
  }

 private:
  static BatchResult* OutOfMemory() {
    static BatchResult failed = [] {
      BatchResult result;
      result.outcome.status = AnalysisStatus::kFailed;
      result.outcome.message = "out of memory";
      return result;
    }();
    return &failed;
  }
  static void Release(BatchResult* result) {
    if (result != OutOfMemory()) delete result;
  }

  std::vector<std::atomic<BatchResult*>> slots_;
};

// The result of an input whose analysis threw (memory running out): the
// input fails, the batch goes on. Null when not even that can be made.
BatchResult* FailedResult(const char* why) noexcept {
  try {
    auto result = std::make_unique<BatchResult>();
    result->outcome.status = AnalysisStatus::kFailed;
    result->outcome.message = why;
    return result.release();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

void RunBatch(AnalyzerSession first, std::size_t workers, const OpenSession& open,
              const std::vector<BatchInput>& inputs, const BatchOptions& options,
              const std::function<void(std::size_t, BatchResult&)>& deliver) {
  std::vector<AnalyzerSession> opened;
  opened.push_back(std::move(first));
  RunBatch(std::move(opened), workers, open, inputs, options, deliver);
}

void RunBatch(std::vector<AnalyzerSession> opened, std::size_t workers, const OpenSession& open,
              const std::vector<BatchInput>& inputs, const BatchOptions& options,
              const std::function<void(std::size_t, BatchResult&)>& deliver) {
  if (opened.empty()) {
    // Nobody could analyse: every input fails rather than wait forever.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      BatchResult none;
      none.outcome.status = AnalysisStatus::kFailed;
      none.outcome.message = "no analyzer is open";
      deliver(i, none);
    }
    return;
  }
  workers = std::max<std::size_t>(workers, 1);
  if (opened.size() > workers) opened.erase(opened.begin() + workers, opened.end());
  ResultSlots results(inputs.size());
  std::atomic<std::size_t> next{0};
  // Workers open their sessions one after the other, worker w when
  // `opening` reaches w: opening mostly waits for the registry, which
  // serves one caller at a time, so side by side they would only queue
  // there. A worker that finds no input left when its turn comes opens
  // nothing: a small batch does not pay for analyzers it cannot use.
  std::atomic<std::size_t> opening{opened.size()};
  auto pass_turn = [&opening] {
    opening.fetch_add(1, std::memory_order_release);
    opening.notify_all();
  };

  // A worker releases its session itself when it is done, side by side
  // with the others.
  auto work = [&](std::size_t worker, AnalyzerSession* ahead) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    AnalyzerSession own = ahead != nullptr ? std::move(*ahead) : AnalyzerSession();
    AnalyzerSession* session = ahead != nullptr ? &own : nullptr;
    std::string open_error;
    if (session == nullptr) {
      for (std::size_t turn; (turn = opening.load(std::memory_order_acquire)) < worker;) {
        opening.wait(turn, std::memory_order_acquire);
      }
      // No exception may leave a thread (that would end the program): one
      // that stops an input (memory running out) fails that input only.
      try {
        if (next.load(std::memory_order_relaxed) < inputs.size() && open(&own, &open_error)) {
          session = &own;
        }
      } catch (const std::exception&) {
      }
      pass_turn();
    }
    // A worker without a session takes no input: the first worker always
    // has one, so every input is still analysed.
    for (std::size_t i; session != nullptr &&
                        (i = next.fetch_add(1, std::memory_order_relaxed)) < inputs.size();) {
      BatchResult* result;
      try {
        result = new BatchResult(AnalyzeOne(*session, inputs[i], options));
        if (options.finish) options.finish(*result);
      } catch (const std::exception& failure) {
        result = FailedResult(failure.what());
      }
      results.Publish(i, result);
    }
    own = AnalyzerSession();
    CoUninitialize();
  };

  // Every worker has a thread of its own, so that this one only delivers.
  // A thread that cannot be started (too many for the system's limits)
  // leaves its share to the others; when not even the first starts, this
  // thread does all the work before it delivers. One input is analysed
  // here: there is nothing to deliver before its result, and this thread's
  // heap already holds the memory that the start freed again.
  std::vector<std::thread> threads;
  if (inputs.size() == 1) {
    work(0, &opened[0]);
  } else {
    threads.reserve(workers);
    try {
      for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back(work, w, w < opened.size() ? &opened[w] : nullptr);
    } catch (const std::system_error&) {
      if (threads.empty()) work(0, &opened[0]);
    }
  }

  // When the results go to the same terminal as the bar, the bar is taken
  // off before each result and drawn again after it, so that no result
  // line starts behind the bar.
  const bool results_on_terminal = options.progress && isatty(STDOUT_FILENO);
  bool bar_shown = false;
  auto last_draw = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    results.Take(i, [&](BatchResult& result) {
      if (bar_shown && results_on_terminal) {
        EraseProgress();
        bar_shown = false;
      }
      deliver(i, result);
    });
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
