// The Hyperscan baselines: every distinct surface form as a literal of one
// block-mode database (hs_compile_lit_multi, every match reported), the
// matches scored as ScoreText does, per starting word. Two set-ups:
// - bare forms: the literals are the forms themselves, and the matches that
//   do not stand between word bounds (a space or the text's edge on both
//   sides) are thrown away after the scan;
// - word-bounded: each literal is the form with a space on each side, and
//   the text is scanned with a space before and after it, so that every
//   match is one the engine counts.
// A compiled database is kept in the temporary folder for later runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/form_scores.h"
#include "bench/keyword_bench_corpus.h"
#include "engine/group_weights.h"

struct hs_database;
struct hs_scratch;

class HyperscanFormScan {
 public:
  enum class Literals { kBareForms, kWordBounded };
  HyperscanFormScan(const std::vector<SurfaceForm>& forms, Literals literals);
  ~HyperscanFormScan();
  HyperscanFormScan(const HyperscanFormScan&) = delete;
  HyperscanFormScan& operator=(const HyperscanFormScan&) = delete;

  bool ok() const { return database_ != nullptr; }
  const std::string& error() const { return error_; }
  std::size_t database_bytes() const;
  std::size_t literal_count() const { return lengths_.size(); }
  bool from_cache() const { return from_cache_; }

  // Scores a normalised text (text mode) into `scores`; false when the scan
  // fails. *bounded_matches counts the word-bounded literal matches (in the
  // word-bounded set-up, all).
  bool Score(std::string_view text, const GroupWeights& weights, std::span<std::int32_t> scores,
             std::size_t* bounded_matches) const;
  // The scan alone, counting every literal match (bounded or not).
  bool ScanOnly(std::string_view text, std::size_t* matches) const;

 private:
  struct Hit {
    std::uint64_t start;
    std::uint32_t literal;
  };
  struct ScanState;

  Literals literals_;
  hs_database* database_ = nullptr;
  hs_scratch* scratch_ = nullptr;
  std::string error_;
  bool from_cache_ = false;
  std::vector<std::uint32_t> lengths_;       // by literal id, the spaces of a bounded one included
  std::vector<std::uint32_t> first_match_;   // by literal id, into matches_; one more at the end
  std::vector<FormMatch> matches_;
};
