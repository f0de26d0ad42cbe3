// What the keyword engine costs at a realistic scale: 300 generated keyword
// sets of 3,000 lines and a 16 MB text whose words follow a Zipf law. Prints
// normalisation and analysis throughput, compile speed, the load of the
// compiled files from disk, matcher build time and resident memory per set
// (measured in a fresh process that loads the files and builds the
// matcher), then the same matching work done by a plain per-word
// std::unordered_map lookup of every surface form and (when built with it)
// by Hyperscan in two set-ups, as ratios, checking that all give the same
// scores. Single thread; each figure is the best of a few runs, in
// processor time of the thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "bench/keyword_bench_corpus.h"
#include "bench/plain_form_lookup.h"
#include "engine/compiled_keyword_file.h"
#include "engine/keyword_engine.h"
#include "engine/keyword_matcher.h"
#include "engine/keyword_set.h"
#include "engine/keyword_set_list.h"
#include "engine/normalize_text.h"
#include "engine/score_text.h"
#include "engine/text_stems.h"
#include "platform/codepage/code_page_reference.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/ansi_code_page.h"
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

// Words of a normalised text (runs of bytes between spaces).
std::size_t WordCount(std::string_view text) {
  std::size_t words = 0;
  for (std::size_t i = 0; i < text.size(); ++i) words += text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
  return words;
}

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::string FilePath(const std::string& folder, std::size_t i) {
  return folder + "/SET" + std::to_string(i) + ".BDB";
}

// The child's part of the memory figure: in a fresh process, the growth of
// resident memory from loading `count` compiled files of `folder` into a
// set list as the engine does and building its matcher.
int ReportResidentGrowth(const std::string& folder, std::size_t count) {
  const std::size_t before = ResidentBytes();
  KeywordSetList sets;
  for (std::size_t i = 0; i < count; ++i) {
    auto set = std::make_unique<KeywordSet>(kDirId, static_cast<std::uint32_t>(i), "set" + std::to_string(i));
    if (set->LoadFromFile(FilePath(folder, i)) != kKeywordSetLoaded) return 1;
    sets.Put(i, std::move(set));
  }
  if (!sets.EnsureMatcher()) return 1;
  std::printf("%zu\n", ResidentBytes() - before);
  return 0;
}

// Runs this program again with --resident and reads its answer; 0 when it fails.
std::size_t ResidentGrowthInFreshProcess(const std::string& folder, std::size_t count) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 0;
  self[n] = '\0';
  const std::string command =
      "'" + std::string(self) + "' --resident '" + folder + "' " + std::to_string(count);
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return 0;
  unsigned long long bytes = 0;
  if (std::fscanf(child, "%llu", &bytes) != 1) bytes = 0;
  return pclose(child) == 0 ? static_cast<std::size_t>(bytes) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--resident") {
    return ReportResidentGrowth(argv[2], std::strtoull(argv[3], nullptr, 10));
  }
  // --no-hyperscan leaves out the Hyperscan baselines, whose databases take
  // long to compile;
  // --sets N makes N sets instead of 300.
  bool with_hyperscan = true;
  CorpusShape shape;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-hyperscan") with_hyperscan = false;
    if (std::string(argv[i]) == "--sets" && i + 1 < argc) shape.sets = std::strtoull(argv[++i], nullptr, 10);
  }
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

  // Compiled files: written to a temporary folder, then read back from
  // disk as the engine's load does (the files stay in the page cache).
  std::string folder = (std::getenv("TMPDIR") != nullptr && *std::getenv("TMPDIR") != '\0'
                            ? std::string(std::getenv("TMPDIR"))
                            : std::string("/tmp")) +
                       "/engine_bench_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::size_t file_bytes = 0, dictionary_bytes = 0;
  bool all_written = true;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const KeywordDictionary& d = sets.set(i).dictionary();
    all_written = WriteCompiledKeywordFile(d, FilePath(folder, i)) && all_written;
    file_bytes += EncodeCompiledKeywordFile(d).size();
    dictionary_bytes += d.entries().size() + d.block_data().size() + 4 * d.block_count();
  }
  std::vector<std::unique_ptr<KeywordDictionary>> loaded(sets.size());
  bool all_loaded = all_written;
  const double load = Seconds([&] {
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      loaded[i] = std::make_unique<KeywordDictionary>();
      all_loaded = ReadCompiledKeywordFile(loaded[i].get(), FilePath(folder, i)) && all_loaded;
    }
  });
  loaded.clear();
  const std::size_t resident = all_written ? ResidentGrowthInFreshProcess(folder, sets.size()) : 0;
  for (std::size_t i = 0; i < sets.size(); ++i) std::remove(FilePath(folder, i).c_str());
  rmdir(folder.c_str());

  // The matcher over all sets.
  std::vector<const KeywordDictionary*> dictionaries;
  for (std::size_t i = 0; i < sets.size(); ++i) dictionaries.push_back(&sets.set(i).dictionary());
  KeywordMatcher matcher;
  const double build = Seconds([&] { matcher.Build(dictionaries); });
  // A matcher of only the entries one text of about 5 KB can match, as a
  // run of one short text builds it instead of the full one (keyed by
  // stem, which costs least to build).
  const std::string_view short_text = Pieces(normal, 5000).front();
  KeywordMatcher own;
  const double own_build = Seconds(
      [&] {
        const TextStems stems(short_text, static_cast<std::size_t>(KeywordMatcher::MaxEndingLengthOf(dictionaries)));
        own.BuildFor(dictionaries, stems, KeywordMatcher::Layout::kStems);
      },
      5);

  // The whole Analyze of the engine object, normalisation and ranking included.
  KeywordEngine engine;
  engine.Initialize(kDirId);
  std::int32_t index = 0;
  for (std::size_t i = 0; i < corpus.sources.size(); ++i) {
    engine.LoadFromString(corpus.sources[i], "set" + std::to_string(i), &index);
  }
  engine.Analyze(corpus.text);  // warm up: a long text builds the full matcher

  // The baselines, each scoring the whole text once as a check.
  const GroupWeights weights = InitialGroupWeights();
  const PlainFormLookup plain(corpus.forms);
  std::vector<std::int32_t> engine_scores = ZeroScores(sets.size());
  std::vector<std::int32_t> plain_scores = ZeroScores(sets.size());
  bool scored = ScoreText(matcher, normal, weights, engine_scores);
  plain.Score(normal, weights, plain_scores);
  const HRESULT analysed = engine.Analyze(corpus.text);

  struct Baseline {
    std::string label;
    std::function<bool(std::string_view, std::span<std::int32_t>)> score;
    std::vector<std::int32_t> scores;
    bool ok = true;
    std::string note;
  };
  std::vector<Baseline> baselines;
  baselines.push_back({"unordered_map lookup",
                       [&](std::string_view piece, std::span<std::int32_t> out) {
                         plain.Score(piece, weights, out);
                         return true;
                       },
                       plain_scores,
                       true,
                       ""});
#if VORLEX_BENCH_HYPERSCAN
  std::vector<std::unique_ptr<HyperscanFormScan>> scans;
  if (with_hyperscan) {
    for (const auto literals :
         {HyperscanFormScan::Literals::kWordBounded, HyperscanFormScan::Literals::kBareForms}) {
      const auto start = std::chrono::steady_clock::now();
      auto scan = std::make_unique<HyperscanFormScan>(corpus.forms, literals);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::string label = literals == HyperscanFormScan::Literals::kWordBounded
                                    ? "Hyperscan, \" form \""
                                    : "Hyperscan, bare form";
      if (!scan->ok()) {
        std::printf("  %s: not available: %s\n", label.c_str(), scan->error().c_str());
        continue;
      }
      Baseline b{label, nullptr, ZeroScores(sets.size()), true, ""};
      std::size_t bounded = 0, all = 0;
      b.ok = scan->Score(normal, weights, b.scores, &bounded) && scan->ScanOnly(normal, &all);
      char note[256];
      std::snprintf(note, sizeof note,
                    "%zu literals, database %.1f MB, %s in %.1f s; %zu matches, %zu of them word-bounded",
                    scan->literal_count(), scan->database_bytes() / kMB,
                    scan->from_cache() ? "loaded from the cache" : "compiled", seconds, all, bounded);
      b.note = note;
      const HyperscanFormScan* s = scan.get();
      b.score = [s, &weights](std::string_view piece, std::span<std::int32_t> out) {
        std::size_t bounded_matches = 0;
        return s->Score(piece, weights, out, &bounded_matches);
      };
      scans.push_back(std::move(scan));
      baselines.push_back(std::move(b));
    }
  }
#else
  (void)with_hyperscan;
#endif

  // Their speed: ScoreText and the baselines over pieces of the normalised
  // text, Analyze over pieces of the raw text, taking turns.
  constexpr std::size_t kPieceBytes = 1u << 20;
  const std::vector<std::string_view> normal_pieces = Pieces(normal, kPieceBytes);
  std::vector<std::string_view> raw_pieces = Pieces(corpus.text, kPieceBytes);
  raw_pieces.resize(normal_pieces.size());  // the raw text is a little shorter
  std::vector<std::int32_t> scratch = ZeroScores(sets.size());
  std::vector<std::vector<std::string_view>> piece_lists = {normal_pieces, raw_pieces};
  std::vector<std::function<void(std::string_view)>> ops = {
      [&](std::string_view piece) { scored = ScoreText(matcher, piece, weights, scratch) && scored; },
      [&](std::string_view piece) { engine.Analyze(piece); }};
  for (Baseline& b : baselines) {
    piece_lists.push_back(normal_pieces);
    ops.push_back([&](std::string_view piece) { b.ok = b.score(piece, scratch) && b.ok; });
  }
  const std::vector<double> turns = TakeTurns(piece_lists, ops);
  const double score = turns[0], analyze = turns[1];
  double analyzed_bytes = 0;
  for (std::string_view piece : raw_pieces) analyzed_bytes += static_cast<double>(piece.size());
  const double analyzed_mb = analyzed_bytes / kMB;
  engine.Analyze(corpus.text);  // the best weight below is that of the whole text
  std::int32_t best_weight = 0;
  engine.GetWeightNorm(0, &best_weight);

  const double text_mb = corpus.text.size() / kMB;
  const double normal_mb = normal.size() / kMB;
  const std::size_t words = WordCount(normal);
  double analyzed_words = 0;
  for (std::string_view piece : normal_pieces) analyzed_words += static_cast<double>(WordCount(piece));
  std::printf("\nengine (single thread)\n");
  std::printf("  NormalizeText        %8.0f MB/s   (%.1f MB in %.1f ms)\n", text_mb / normalize,
              text_mb, normalize * 1e3);
  std::printf("  Analyze              %8.0f MB/s   (normalise + score + rank, %.1f MB in %.1f ms, %.0f ns "
              "per word, %s, best weight %d)\n",
              analyzed_mb / analyze, analyzed_mb, analyze * 1e3, analyze * 1e9 / analyzed_words,
              analysed == S_OK ? "S_OK" : "failed", best_weight);
  std::printf("  ScoreText            %8.0f MB/s   (normalised text %.1f MB, %zu words, %.1f ms, %.0f ns per "
              "word%s)\n",
              normal_mb / score, normal_mb, words, score * 1e3, score * 1e9 / analyzed_words,
              scored ? "" : ", FAILED");
  std::printf("  compile              %8.0f lines/s (%zu lines in %.0f ms)\n",
              corpus.lines / compile, corpus.lines, compile * 1e3);
  std::printf("  compiled-file load   %8.0f MB/s   (%zu files, %.1f MB, read from disk in %.1f ms%s)\n",
              file_bytes / kMB / load, sets.size(), file_bytes / kMB, load * 1e3,
              all_loaded ? "" : ", REFUSED");
  std::printf("  matcher build        %8.1f ms     (%zu slots)\n", build * 1e3, matcher.table_size());
  std::printf("  one text's matcher   %8.2f ms     (%zu of %zu entries, a text of %zu bytes; the full build "
              "costs %.0f of them)\n",
              own_build * 1e3, own.entry_count(), matcher.entry_count(), short_text.size(), build / own_build);
  std::printf("  resident per set     %8.1f KB     (growth of resident memory in a fresh process that "
              "loads the %zu files and builds the matcher, divided by %zu%s)\n",
              resident / 1024.0 / sets.size(), sets.size(), sets.size(), resident == 0 ? ", FAILED" : "");
  std::printf("    counted sizes      %8.1f KB     (dictionary %.1f KB + share of matcher %.1f KB)\n",
              (dictionary_bytes + matcher.memory_bytes()) / 1024.0 / sets.size(),
              dictionary_bytes / 1024.0 / sets.size(), matcher.memory_bytes() / 1024.0 / sets.size());

  // Code-page conversion at the interface edge, both ways, over the text as
  // it is (ASCII) and with its letters made Cyrillic, against converting one
  // character at a time.
  std::printf("\ncode-page conversion (code page %u)\n", GetACP());
  const ReferenceCodePage reference_page(AnsiCodePage());
  std::string cyrillic = corpus.text;
  for (char& c : cyrillic) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(0xE0 + (c - 'a'));
  }
  for (const auto& [label, ansi] : {std::pair<const char*, const std::string*>{"ASCII text   ", &corpus.text},
                                    std::pair<const char*, const std::string*>{"Cyrillic text", &cyrillic}}) {
    const std::u16string wide = Utf16FromAnsi(*ansi);
    std::u16string wide_out;
    std::string ansi_out;
    const double to_wide = Seconds([&] { wide_out = Utf16FromAnsi(*ansi); }, 5);
    const double to_ansi = Seconds([&] { ansi_out = AnsiFromUtf16(wide); }, 5);
    bool replaced = false;
    std::u16string ref_wide;
    std::string ref_ansi;
    const double ref_to_wide = Seconds([&] { ref_wide = reference_page.ToWide(*ansi); }, 2);
    const double ref_to_ansi = Seconds([&] { ref_ansi = reference_page.FromWide(wide, '?', &replaced); }, 2);
    const double mb = ansi->size() / kMB;
    std::printf("  %s  to UTF-16 %6.0f MB/s (%.1fx one at a time), to ANSI %6.0f MB/s (%.1fx one at a "
                "time); results %s\n",
                label, mb / to_wide, ref_to_wide / to_wide, mb / to_ansi, ref_to_ansi / to_ansi,
                wide_out == ref_wide && ansi_out == ref_ansi ? "agree" : "DIFFER");
  }

  std::printf("\nbaselines, the same matching work and scoring on the normalised text\n");
  for (std::size_t i = 0; i < baselines.size(); ++i) {
    const Baseline& b = baselines[i];
    const double seconds = turns[2 + i];
    std::printf("  %-22s %6.1f MB/s   ScoreText is %.2fx as fast, Analyze %.2fx; scores %s\n",
                b.label.c_str(), normal_mb / seconds, seconds / score,
                (analyzed_mb / analyze) / (normal_mb / seconds),
                b.ok && b.scores == engine_scores ? "agree" : "DIFFER");
    if (!b.note.empty()) std::printf("    (%s)\n", b.note.c_str());
  }
#if !VORLEX_BENCH_HYPERSCAN
  std::printf("  Hyperscan            not built (libhs not found)\n");
#endif
  return 0;
}
