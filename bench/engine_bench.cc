// What the keyword engine costs at a realistic scale: 300 generated keyword
// sets of 3,000 lines and a 16 MB text whose words follow a Zipf law. Prints
// normalisation and analysis throughput, compile and load speed, matcher
// build time and memory per set, then the same matching work done by a
// plain per-word std::unordered_map lookup of every surface form and (when
// built with it) by Hyperscan, as ratios, checking that all give the same
// scores. Single thread; each figure is the best of a few runs, in
// processor time of the thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "bench/keyword_bench_corpus.h"
#include "bench/plain_form_lookup.h"
#include "engine/compiled_keyword_file.h"
#include "engine/keyword_engine.h"
#include "engine/keyword_matcher.h"
#include "engine/keyword_set_list.h"
#include "engine/normalize_text.h"
#include "engine/score_text.h"
#if VORLEX_BENCH_HYPERSCAN
#include "bench/hyperscan_form_scan.h"
#endif

namespace {

constexpr std::int32_t kDirId = 1;
constexpr double kMB = 1024.0 * 1024.0;

// The processor time of this thread (user and system), so that other work
// on a shared machine does not count.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& op, int runs = 3) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const double start = ThreadSeconds();
    op();
    best = std::min(best, ThreadSeconds() - start);
  }
  return best;
}

// The text cut into pieces of about `bytes` bytes, each ending after a space.
std::vector<std::string_view> Pieces(std::string_view text, std::size_t bytes) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const std::size_t space = text.find(' ', std::min(bytes, text.size()));
    const std::size_t cut = space == std::string_view::npos ? text.size() : space + 1;
    pieces.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  return pieces;
}

// Each operation's time over the pieces of a text: the operations take
// turns piece by piece, a few rounds, and each keeps its best time of each
// piece. A burst of load on a shared machine then spoils one short turn of
// one operation, not the figure of one and the ratio of two.
std::vector<double> TakeTurns(const std::vector<std::vector<std::string_view>>& pieces,
                              const std::vector<std::function<void(std::string_view)>>& ops) {
  std::vector<double> total(ops.size(), 0);
  for (std::size_t k = 0; k < pieces[0].size(); ++k) {
    std::vector<double> best(ops.size(), 1e300);
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < ops.size(); ++i) {
        best[i] = std::min(best[i], Seconds([&] { ops[i](pieces[i][k]); }, 1));
      }
    }
    for (std::size_t i = 0; i < ops.size(); ++i) total[i] += best[i];
  }
  return total;
}

std::vector<std::int32_t> ZeroScores(std::size_t sets) {
  return std::vector<std::int32_t>(std::max(sets, kMinScoreBufferSets), 0);
}

}  // namespace

int main(int argc, char** argv) {
  // --no-hyperscan leaves out the Hyperscan baseline, whose database takes
  // long to compile.
  const bool with_hyperscan = !(argc > 1 && std::string(argv[1]) == "--no-hyperscan");
  const CorpusShape shape;
  const auto generation_start = std::chrono::steady_clock::now();
  const KeywordCorpus corpus = GenerateKeywordCorpus(shape);
  const double generation =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - generation_start).count();
  std::size_t source_bytes = 0;
  for (const std::string& source : corpus.sources) source_bytes += source.size();
  std::printf("data: %zu sets, %zu lines (%.1f MB of source), %zu surface forms, text %.1f MB "
              "(generated in %.1f s)\n",
              corpus.sources.size(), corpus.lines, source_bytes / kMB, corpus.forms.size(),
              corpus.text.size() / kMB, generation);

  // Normalisation of the text as Analyze does it.
  std::string normal;
  const double normalize =
      Seconds([&] { normal = NormalizeText(corpus.text, kDirId, kTextMode); }, 10);

  // Compilation: each source as LoadFromString does it (normalised, compiled).
  KeywordSetList sets;
  const double compile = Seconds(
      [&] {
        for (std::size_t i = 0; i < corpus.sources.size(); ++i) {
          auto set = std::make_unique<KeywordSet>(kDirId, static_cast<std::uint32_t>(i), "set");
          set->LoadFromText(corpus.sources[i]);
          sets.Put(i, std::move(set));
        }
      },
      1);

  // Compiled files: encoded in memory, then decoded as the reader does.
  std::vector<ByteBuffer> files;
  std::size_t file_bytes = 0, dictionary_bytes = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    files.push_back(EncodeCompiledKeywordFile(sets.set(i).dictionary()));
    file_bytes += files.back().size();
    const KeywordDictionary& d = sets.set(i).dictionary();
    dictionary_bytes += d.entries().size() + d.block_data().size() + 4 * d.block_count();
  }
  std::vector<std::unique_ptr<KeywordDictionary>> loaded(files.size());
  bool all_loaded = true;
  const double load = Seconds([&] {
    for (std::size_t i = 0; i < files.size(); ++i) {
      loaded[i] = std::make_unique<KeywordDictionary>();
      all_loaded = DecodeCompiledKeywordFile(files[i], loaded[i].get()) && all_loaded;
    }
  });
  loaded.clear();

  // The matcher over all sets.
  std::vector<const KeywordDictionary*> dictionaries;
  for (std::size_t i = 0; i < sets.size(); ++i) dictionaries.push_back(&sets.set(i).dictionary());
  KeywordMatcher matcher;
  const double build = Seconds([&] { matcher.Build(dictionaries); });

  // The whole Analyze of the engine object, normalisation and ranking included.
  KeywordEngine engine;
  engine.Initialize(kDirId);
  std::int32_t index = 0;
  for (std::size_t i = 0; i < corpus.sources.size(); ++i) {
    engine.LoadFromString(corpus.sources[i], "set" + std::to_string(i), &index);
  }
  engine.Analyze("warm up: builds the matcher");

  // The scores of the whole text, by the engine and by the plain lookup.
  const GroupWeights weights = InitialGroupWeights();
  const PlainFormLookup plain(corpus.forms);
  std::vector<std::int32_t> engine_scores = ZeroScores(sets.size());
  std::vector<std::int32_t> plain_scores = ZeroScores(sets.size());
  bool scored = ScoreText(matcher, normal, weights, engine_scores);
  plain.Score(normal, weights, plain_scores);
  const HRESULT analysed = engine.Analyze(corpus.text);

  // Their speed: ScoreText and the plain lookup over pieces of the
  // normalised text, Analyze over pieces of the raw text, taking turns.
  constexpr std::size_t kPieceBytes = 1u << 20;
  const std::vector<std::string_view> normal_pieces = Pieces(normal, kPieceBytes);
  std::vector<std::string_view> raw_pieces = Pieces(corpus.text, kPieceBytes);
  raw_pieces.resize(normal_pieces.size());  // the raw text is a little shorter
  std::vector<std::int32_t> scratch = ZeroScores(sets.size());
  const std::vector<double> turns = TakeTurns(
      {normal_pieces, raw_pieces, normal_pieces},
      {[&](std::string_view piece) { scored = ScoreText(matcher, piece, weights, scratch) && scored; },
       [&](std::string_view piece) { engine.Analyze(piece); },
       [&](std::string_view piece) { plain.Score(piece, weights, scratch); }});
  const double score = turns[0], analyze = turns[1], plain_seconds = turns[2];
  double analyzed_bytes = 0;
  for (std::string_view piece : raw_pieces) analyzed_bytes += static_cast<double>(piece.size());
  const double analyzed_mb = analyzed_bytes / kMB;
  engine.Analyze(corpus.text);  // the best weight below is that of the whole text
  std::int32_t best_weight = 0;
  engine.GetWeightNorm(0, &best_weight);

  const double text_mb = corpus.text.size() / kMB;
  const double normal_mb = normal.size() / kMB;
  std::printf("\nengine (single thread)\n");
  std::printf("  NormalizeText        %8.0f MB/s   (%.1f MB in %.1f ms)\n", text_mb / normalize,
              text_mb, normalize * 1e3);
  std::printf("  Analyze              %8.0f MB/s   (normalise + score + rank, %.1f MB in %.1f ms, %s, "
              "best weight %d)\n",
              analyzed_mb / analyze, analyzed_mb, analyze * 1e3, analysed == S_OK ? "S_OK" : "failed",
              best_weight);
  std::printf("  ScoreText            %8.0f MB/s   (normalised text %.1f MB, %.1f ms%s)\n",
              normal_mb / score, normal_mb, score * 1e3, scored ? "" : ", FAILED");
  std::printf("  compile              %8.0f lines/s (%zu lines in %.0f ms)\n",
              corpus.lines / compile, corpus.lines, compile * 1e3);
  std::printf("  compiled-file load   %8.0f MB/s   (%.1f MB of files in %.1f ms%s)\n",
              file_bytes / kMB / load, file_bytes / kMB, load * 1e3, all_loaded ? "" : ", REFUSED");
  std::printf("  matcher build        %8.1f ms     (%zu slots)\n", build * 1e3,
              matcher.table_size());
  std::printf("  memory per set       %8.1f KB     (dictionary %.1f KB + share of matcher %.1f KB)\n",
              (dictionary_bytes + matcher.memory_bytes()) / 1024.0 / sets.size(),
              dictionary_bytes / 1024.0 / sets.size(),
              matcher.memory_bytes() / 1024.0 / sets.size());

  std::printf("\nbaselines, the same matching work on the normalised text\n");
  std::printf("  unordered_map lookup %8.0f MB/s   ScoreText is %.2fx as fast, Analyze %.2fx; scores %s\n",
              normal_mb / plain_seconds, plain_seconds / score,
              (analyzed_mb / analyze) / (normal_mb / plain_seconds),
              plain_scores == engine_scores ? "agree" : "DIFFER");

#if VORLEX_BENCH_HYPERSCAN
  if (!with_hyperscan) return 0;
  const auto hs_start = std::chrono::steady_clock::now();
  const HyperscanFormScan hyperscan(corpus.forms);
  const double hs_compile =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - hs_start).count();
  if (!hyperscan.ok()) {
    std::printf("  Hyperscan            not available: %s\n", hyperscan.error().c_str());
  } else {
    std::vector<std::int32_t> hs_scores;
    std::size_t bounded = 0, all = 0;
    bool hs_ok = true;
    const double hs_seconds = Seconds([&] {
      hs_scores = ZeroScores(sets.size());
      hs_ok = hyperscan.Score(normal, weights, hs_scores, &bounded);
    });
    const double hs_scan = Seconds([&] { hyperscan.ScanOnly(normal, &all); });
    std::printf("  Hyperscan literals   %8.0f MB/s   ScoreText is %.2fx as fast; scores %s\n",
                normal_mb / hs_seconds, hs_seconds / score,
                hs_ok && hs_scores == engine_scores ? "agree" : "DIFFER");
    std::printf("    (%zu literals, database %.1f MB, %s in %.1f s; scan alone %.0f MB/s, "
                "%zu matches of which %zu word-bounded)\n",
                hyperscan.literal_count(), hyperscan.database_bytes() / kMB,
                hyperscan.from_cache() ? "loaded from the cache" : "compiled", hs_compile,
                normal_mb / hs_scan, all, bounded);
  }
#else
  (void)with_hyperscan;
  std::printf("  Hyperscan            not built (libhs not found)\n");
#endif
  return 0;
}
