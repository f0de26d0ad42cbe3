// vorlex-tmpl learn's speed: LearnKeywords over a generated corpus of ten
// subjects (100 MB by default, or the MB given as the first argument) in
// files, with 1, 2, 4 and 6 workers; prints MB/s and the speed-up over one
// worker. The words follow a Zipf law over a shared vocabulary with each
// subject's own words mixed in, like real texts of a subject.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "keyword_learning/keyword_learning.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSubjects = 10;
constexpr std::size_t kDocumentBytes = 8000;

// The word depends on `index` alone: a private engine is seeded from it, so the caller's random
// sequence is not advanced. The unsigned product wraps, which spreads neighbouring indexes over
// the seed range. Different indexes can give the same word, as there are only sixteen of one
// syllable.
std::string Word(std::mt19937& random, int index) {
  static const char* const kSyllables[] = {"ka", "lo", "mer", "tis", "ung", "pre", "ta", "ri",
                                           "son", "vel", "di", "an", "col", "ex", "ment", "or"};
  std::string word;
  std::mt19937 own(static_cast<unsigned>(index) * 2654435761u);
  const int syllables = 1 + static_cast<int>(own() % 4);
  for (int s = 0; s < syllables; ++s) word += kSyllables[own() % 16];
  (void)random;
  return word;
}

// Deals documents out to the subject folders in turn until the total is reached. A document stops
// at the first word that brings it to kDocumentBytes, so the total may be passed by up to one
// document.
void WriteCorpus(const fs::path& root, std::size_t total_bytes) {
  std::mt19937 random(7);
  std::vector<std::string> shared, own[kSubjects];
  for (int i = 0; i < 20000; ++i) shared.push_back(Word(random, i));
  // The index ranges of the subjects are 10000 apart and start above the 20000 shared ones, so no
  // index is used twice.
  for (int s = 0; s < kSubjects; ++s)
    for (int i = 0; i < 2000; ++i) own[s].push_back(Word(random, 100000 + s * 10000 + i) + "s");
  // Word i, counted from 0, has weight 1/(i+1), so the first is drawn twice as often as the
  // second. The number of weights must match the vector that the result indexes.
  std::discrete_distribution<int> zipf_shared = [] {
    std::vector<double> weights;
    for (int i = 1; i <= 20000; ++i) weights.push_back(1.0 / i);
    return std::discrete_distribution<int>(weights.begin(), weights.end());
  }();
  std::discrete_distribution<int> zipf_own = [] {
    std::vector<double> weights;
    for (int i = 1; i <= 2000; ++i) weights.push_back(1.0 / i);
    return std::discrete_distribution<int>(weights.begin(), weights.end());
  }();
  std::size_t written = 0;
  for (int d = 0; written < total_bytes; ++d) {
    const int subject = d % kSubjects;
    const fs::path folder = root / ("S" + std::to_string(subject));
    fs::create_directories(folder);
    std::string text;
    while (text.size() < kDocumentBytes) {
      // About one word in five comes from the subject's own list.
      text += random() % 5 == 0 ? own[subject][zipf_own(random)] : shared[zipf_shared(random)];
      text += random() % 12 == 0 ? ". " : " ";
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // corpus is collected.
    std::ofstream(folder / (std::to_string(d) + ".txt"), std::ios::binary) << text;
    written += text.size();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  // The process id keeps runs at the same time in separate folders.
  const fs::path root = fs::temp_directory_path() / ("learn_bench_" + std::to_string(getpid()));
  WriteCorpus(root, megabytes << 20);
  LearningRequest request;
  std::string error;
  if (!CollectFolderCorpus(root.string(), &request.corpus, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  double one_worker = 0;
  // One worker has to come first, because its rate is the base of every speed-up printed.
  for (unsigned jobs : {1u, 2u, 4u, 6u}) {
    request.jobs = jobs;
    LearningResult result;
    const auto start = std::chrono::steady_clock::now();
    if (!LearnKeywords(request, nullptr, &result, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The rate counts millions of bytes, while the size argument counts units of 2^20 bytes.
    const double rate = static_cast<double>(result.bytes_read) / 1e6 / seconds;
    if (jobs == 1) one_worker = rate;
    std::printf("learn %zu MB, -j%u: %.2f s, %.1f MB/s, %.2fx one worker\n", megabytes, jobs,
                seconds, rate, rate / one_worker);
  }
  fs::remove_all(root);
  return 0;
}
