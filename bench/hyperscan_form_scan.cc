/*
 * Builds a Hyperscan database of the distinct surface forms and scores a text from the matches it
 * reports. The constructor numbers the literals, lists the sets and groups behind each number, and
 * then loads the database from a cache file or compiles and stores it. Score collects hits through
 * a callback, orders them by start and hands each position's matches to AddFormMatchScores, while
 * ScanOnly just counts what is reported. Both scans use the object's one scratch space, so a
 * single object must not scan on two threads at once.
 */
#include "bench/hyperscan_form_scan.h"

#include <hs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace {

// Where a database compiled for these literals is kept between runs: its
// compilation takes minutes at the benchmark's scale, its loading a second.
std::string CachePath(const std::vector<const char*>& texts, const std::vector<std::size_t>& sizes) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the literals and the library version
  const auto mix = [&h](const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    // Closes each string, so that "ab", "c" and "a", "bc" hash differently. The order of the
    // literals counts too, as it must: their positions are the ids stored in the database.
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  const std::string version = hs_version();
  mix(version.data(), version.size());
  for (std::size_t i = 0; i < texts.size(); ++i) mix(texts[i], sizes[i]);
  const char* folder = std::getenv("TMPDIR");
  char name[64];
  std::snprintf(name, sizeof name, "/engine_bench_hs_%016llx.db", static_cast<unsigned long long>(h));
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + name;
}

hs_database_t* LoadCached(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  hs_database_t* database = nullptr;
  // A missing file reads as empty. That, or a file the library refuses, gives null, and the
  // constructor then compiles afresh and overwrites the file.
  if (bytes.empty() ||
      hs_deserialize_database(bytes.data(), bytes.size(), &database) != HS_SUCCESS) {
    return nullptr;
  }
  return database;
}

void StoreCached(const std::string& path, const hs_database_t* database) {
  char* bytes = nullptr;
  std::size_t size = 0;
  // Failing to serialize only means that the next run compiles again.
  if (hs_serialize_database(database, &bytes, &size) != HS_SUCCESS) return;
  std::ofstream(path, std::ios::binary).write(bytes, static_cast<std::streamsize>(size));
  std::free(bytes);
}

}  // namespace

// What a scan callback reaches through its one context pointer. Score fills `hits` and ScanOnly
// fills `all`; in Score, `text` is the text without padding.
struct HyperscanFormScan::ScanState {
  const HyperscanFormScan* scan;
  std::string_view text;
  std::vector<Hit> hits;
  std::size_t all = 0;
};

HyperscanFormScan::HyperscanFormScan(const std::vector<SurfaceForm>& forms, Literals literals)
    : literals_(literals) {
  // The keys are views into `forms`, which therefore has to outlive this constructor but not the
  // object.
  std::unordered_map<std::string_view, std::uint32_t> ids;
  std::vector<std::vector<FormMatch>> per_literal;
  std::vector<std::string> bounded;  // the word-bounded literals, by id
  std::vector<const char*> texts;
  std::vector<std::size_t> sizes;
  for (const SurfaceForm& form : forms) {
    // A form shared by several sets becomes one literal with several matches. For "tax" in set 0,
    // "tax" in set 3 and "law" in set 0, the ids are 0, 0 and 1, and first_match_ becomes 0, 2, 3.
    const auto [it, fresh] = ids.emplace(form.text, static_cast<std::uint32_t>(sizes.size()));
    if (fresh) {
      if (literals == Literals::kWordBounded) bounded.push_back(" " + form.text + " ");
      sizes.push_back(literals == Literals::kWordBounded ? form.text.size() + 2 : form.text.size());
      // The length of the literal as scanned, spaces included: 5 for " tax ", 3 for a bare "tax".
      // The FormMatch below keeps the bare length in both cases, since that is what scoring
      // compares.
      lengths_.push_back(static_cast<std::uint32_t>(sizes.back()));
      per_literal.emplace_back();
    }
    per_literal[it->second].push_back(
        {static_cast<std::uint32_t>(form.text.size()), form.set_index, form.group});
  }
  // Pointers are taken only now that `bounded` has stopped growing, because a reallocation would
  // move the short strings stored inside it.
  for (std::size_t id = 0; id < sizes.size(); ++id) {
    texts.push_back(literals == Literals::kWordBounded ? bounded[id].data() : nullptr);
  }
  if (literals == Literals::kBareForms) {
    for (const auto& [text, id] : ids) texts[id] = text.data();
  }
  for (const std::vector<FormMatch>& list : per_literal) {
    first_match_.push_back(static_cast<std::uint32_t>(matches_.size()));
    matches_.insert(matches_.end(), list.begin(), list.end());
  }
  // An end mark, so that the range from [id] to [id + 1] also holds for the last literal.
  first_match_.push_back(static_cast<std::uint32_t>(matches_.size()));

  std::vector<unsigned> flags(texts.size(), 0);  // HS_FLAG_SINGLEMATCH off: every match
  std::vector<unsigned> literal_ids(texts.size());
  // Ids equal positions, which lets the callbacks index lengths_ and first_match_ directly.
  for (std::size_t i = 0; i < literal_ids.size(); ++i) literal_ids[i] = static_cast<unsigned>(i);
  const std::string cache = CachePath(texts, sizes);
  database_ = LoadCached(cache);
  from_cache_ = database_ != nullptr;
  hs_compile_error_t* compile_error = nullptr;
  if (database_ == nullptr && hs_compile_lit_multi(texts.data(), flags.data(), literal_ids.data(), sizes.data(),
                           static_cast<unsigned>(texts.size()), HS_MODE_BLOCK, nullptr, &database_,
                           &compile_error) != HS_SUCCESS) {
    error_ = compile_error != nullptr ? compile_error->message : "hs_compile_lit_multi failed";
    hs_free_compile_error(compile_error);
    database_ = nullptr;
    return;
  }
  if (!from_cache_) StoreCached(cache, database_);
  if (hs_alloc_scratch(database_, &scratch_) != HS_SUCCESS) {
    error_ = "hs_alloc_scratch failed";
    // Without scratch space the database cannot be scanned, so it is dropped and the object ends
    // up as after a failed compilation: error_ set, database_ null.
    hs_free_database(database_);
    database_ = nullptr;
  }
}

HyperscanFormScan::~HyperscanFormScan() {
  if (scratch_ != nullptr) hs_free_scratch(scratch_);
  if (database_ != nullptr) hs_free_database(database_);
}

std::size_t HyperscanFormScan::database_bytes() const {
  std::size_t size = 0;
  if (database_ != nullptr) hs_database_size(database_, &size);
  return size;
}

bool HyperscanFormScan::ScanOnly(std::string_view text, std::size_t* matches) const {
  std::string padded;
  if (literals_ == Literals::kWordBounded) {
    // The added spaces let a form at the very start or end of the text match its " form " literal.
    padded.reserve(text.size() + 2);
    padded.append(1, ' ').append(text).append(1, ' ');
    text = padded;
  }
  ScanState state{this, text, {}, 0};
  const auto count = [](unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
    ++static_cast<ScanState*>(context)->all;
    // Zero tells Hyperscan to go on; any other value would end the scan early.
    return 0;
  };
  const bool ok = hs_scan(database_, text.data(), static_cast<unsigned>(text.size()), 0, scratch_,
                          count, &state) == HS_SUCCESS;
  *matches = state.all;
  return ok;
}

// Adds to `scores` without clearing them. If the scan fails, neither `scores` nor
// `bounded_matches` is changed.
bool HyperscanFormScan::Score(std::string_view text, const GroupWeights& weights,
                              std::span<std::int32_t> scores, std::size_t* bounded_matches) const {
  ScanState state{this, text, {}, 0};
  const auto bounded = [](unsigned id, unsigned long long, unsigned long long to, unsigned,
                          void* context) {
    auto* s = static_cast<ScanState*>(context);
    // Start offsets are not requested from Hyperscan, so the start is worked out from the end. In
    // "the tax", "tax" ends at 7 and starts at 4 after a space, so it counts; in "syntax" it
    // starts at 3 after an "n" and is passed over.
    const std::uint64_t start = to - s->scan->lengths_[id];
    if ((start == 0 || s->text[start - 1] == ' ') && (to == s->text.size() || s->text[to] == ' ')) {
      s->hits.push_back({start, id});
    }
    return 0;
  };
  // " form " found at p of " text ": the form starts at p of the text.
  const auto padded_match = [](unsigned id, unsigned long long, unsigned long long to, unsigned,
                               void* context) {
    auto* s = static_cast<ScanState*>(context);
    // For "the tax", the padded " tax " ends at 9, and 9 - 5 = 4 is where "tax" starts in the
    // unpadded text. The leading pad and the literal's own leading space cancel out.
    s->hits.push_back({to - s->scan->lengths_[id], id});
    return 0;
  };
  if (literals_ == Literals::kWordBounded) {
    std::string padded;
    padded.reserve(text.size() + 2);
    padded.append(1, ' ').append(text).append(1, ' ');
    if (hs_scan(database_, padded.data(), static_cast<unsigned>(padded.size()), 0, scratch_, padded_match,
                &state) != HS_SUCCESS) {
      return false;
    }
  } else if (hs_scan(database_, text.data(), static_cast<unsigned>(text.size()), 0, scratch_, bounded,
                     &state) != HS_SUCCESS) {
    return false;
  }
  // Matches come by their end; ScoreText groups them by the word they start at.
  std::stable_sort(state.hits.begin(), state.hits.end(),
                   [](const Hit& a, const Hit& b) { return a.start < b.start; });
  std::vector<FormMatch> matches;
  // Each round takes all hits with one start, such as "tax" and "tax law" at the same word, and
  // expands every literal into its matches. They must go to AddFormMatchScores together, because
  // it averages the weights within each set and length. It also empties `matches` for the next
  // round.
  for (std::size_t i = 0; i < state.hits.size();) {
    std::size_t j = i;
    for (; j < state.hits.size() && state.hits[j].start == state.hits[i].start; ++j) {
      const std::uint32_t literal = state.hits[j].literal;
      matches.insert(matches.end(), matches_.begin() + first_match_[literal],
                     matches_.begin() + first_match_[literal + 1]);
    }
    AddFormMatchScores(&matches, weights, scores);
    i = j;
  }
  *bounded_matches = state.hits.size();
  return true;
}
