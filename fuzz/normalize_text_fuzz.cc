// Fuzz target: NormalizeText in both modes on arbitrary bytes, checking the
// form the compiler and the matcher rely on: at most twice the input long,
// no space at the start, no two spaces in a row, one line in text mode, no
// space around a line break in keyword-source mode, stable when normalised
// again, and the same bytes for any cut of the direction pass's stretches.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/normalize_text.h"
#include "idiomkit/idiomkit.h"

namespace {

constexpr std::int32_t kDirId = 1;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckForm(std::string_view input, const std::string& out, unsigned options) {
  const std::string_view until_zero = input.substr(0, std::min(input.find('\0'), input.size()));
  Check(out.size() <= 2 * until_zero.size());
  Check(out.find('\0') == std::string::npos);
  Check(out.empty() || out.front() != ' ');
  Check(out.find("  ") == std::string::npos);
  if (options & kBreaksToSpaces) {
    Check(out.find_first_of("\r\n") == std::string::npos);
  } else {
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != '\r' && out[i] != '\n') continue;
      Check(i == 0 || out[i - 1] != ' ');
      Check(i + 1 == out.size() || out[i + 1] != ' ');
    }
  }
}

// The pass over stretches cut where the input says (each at most the
// stretch limit), instead of at the fixed multiples.
std::string PassWithCuts(std::string text, std::string_view cuts) {
  std::size_t start = 0;
  for (std::size_t k = 0; start < text.size(); ++k) {
    const std::size_t wanted = cuts.empty() ? 1 : 1 + static_cast<unsigned char>(cuts[k % cuts.size()]);
    const std::size_t stretch = std::min({wanted, text.size() - start, kDirectionPassStretch});
    DirectionTextPass(static_cast<std::uint16_t>(kDirId), text.data() + start,
                      static_cast<std::uint16_t>(stretch));
    start += stretch;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (unsigned options : {kTextMode, kKeywordSourceForm, 0u, kBreaksToSpaces | kKeywordSourceMode}) {
    const std::string separated = NormalizeSeparators(input, options);
    CheckForm(input, separated, options);
    Check(NormalizeSeparators(separated, options) == separated);

    const std::string normal = NormalizeText(input, kDirId, options);
    Check(normal.size() == separated.size());
    Check(PassWithCuts(separated, input) == normal);
    Check(NormalizeText(normal, kDirId, options) == normal);
  }
  return 0;
}
