// Generated data for the engine benchmark: keyword sources at a realistic
// scale (stems with ending paradigms, variant lists, phrases with variant
// tails), every surface form that each source's lines stand for, and a text
// whose words follow a Zipf law over those forms and other words. The same
// seed gives the same data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CorpusShape {
  std::size_t sets = 300;
  std::size_t lines_per_set = 3000;
  std::size_t text_bytes = 16u << 20;
  std::size_t lexicon_stems = 120000;
  std::size_t other_words = 200000;
  double zipf_exponent = 1.0;
  std::uint64_t seed = 20261218;
};

// One surface form of a keyword set: the lower-case bytes a normalised text
// holds where the form stands (words joined by single spaces), and the
// group number of the line it comes from.
struct SurfaceForm {
  std::string text;
  std::uint16_t set_index;
  std::int16_t group;
};

struct KeywordCorpus {
  std::vector<std::string> sources;  // keyword source text, one per set
  std::vector<SurfaceForm> forms;    // of every set, each once per line
  std::string text;                  // raw, as a caller hands it to Analyze
  std::size_t lines = 0;
};

KeywordCorpus GenerateKeywordCorpus(const CorpusShape& shape);
