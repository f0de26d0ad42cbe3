#include "engine/normalize_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <emmintrin.h>
#include <sys/mman.h>

#include "idiomkit/idiomkit.h"

namespace {

// Byte classes; a byte of no class is an ordinary character.
enum ByteClass : std::uint8_t {
  kPunctuation = 1u << 0,
  kLineBreak = 1u << 1,
  kSpace = 1u << 2,
  kBraceOrComma = 1u << 3,
  kEndOfText = 1u << 4,  // the zero byte, where the input ends
};

using ClassTable = std::array<std::uint8_t, 256>;

constexpr ClassTable MakeClassTable(bool keyword_source_mode) {
  ClassTable table{};
  for (unsigned char c : {'.', '!', '?', ';', ':', '"', '\'', '(', ')', '[', ']', '-', '/'}) {
    table[c] |= kPunctuation;
  }
  if (!keyword_source_mode) {
    for (unsigned char c : {',', '{', '}'}) table[c] |= kPunctuation;
  }
  for (unsigned char c : {',', '{', '}'}) table[c] |= kBraceOrComma;
  table['\r'] |= kLineBreak;
  table['\n'] |= kLineBreak;
  table[' '] |= kSpace;
  table[0] |= kEndOfText;
  return table;
}

constexpr ClassTable kTextModeClasses = MakeClassTable(false);
constexpr ClassTable kKeywordSourceClasses = MakeClassTable(true);

// The bytes that have a class, 16 at a time: bit k is set when in[k] has
// one. Both modes give the same bytes a class (only which class differs).
unsigned SpecialMask(__m128i v) {
  const auto eq = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  // Equal to c after clearing the low bits that `keep` clears: a range of
  // 2 or 4 neighbouring bytes in one test.
  const auto in_pair_or_quad = [v](unsigned char keep, char c) {
    return _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(keep))), _mm_set1_epi8(c));
  };
  __m128i m = _mm_or_si128(_mm_or_si128(eq('\0'), eq('\n')), _mm_or_si128(eq('\r'), eq('\'')));
  m = _mm_or_si128(m, _mm_or_si128(eq('?'), eq('[')));
  m = _mm_or_si128(m, _mm_or_si128(eq(']'), eq('{')));
  m = _mm_or_si128(m, eq('}'));
  const __m128i from_space = _mm_sub_epi8(v, _mm_set1_epi8(' '));  // space, '!', '"'
  m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_min_epu8(from_space, _mm_set1_epi8(2)), from_space));
  m = _mm_or_si128(m, in_pair_or_quad(0xFE, '('));  // ( )
  m = _mm_or_si128(m, in_pair_or_quad(0xFC, ','));  // , - . /
  m = _mm_or_si128(m, in_pair_or_quad(0xFE, ':'));  // : ;
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}

// A..Z to a..z, every other byte unchanged.
__m128i FoldAsciiLetters(__m128i v) {
  const __m128i from_a = _mm_sub_epi8(v, _mm_set1_epi8('A'));
  const __m128i upper = _mm_cmpeq_epi8(_mm_min_epu8(from_a, _mm_set1_epi8('Z' - 'A')), from_a);
  return _mm_add_epi8(v, _mm_and_si128(upper, _mm_set1_epi8('a' - 'A')));
}

// Whether `map` folds the bytes below 128 exactly as FoldAsciiLetters does:
// then the bytes that have a class stay as they are, and a map that folds
// the text while it is written gives the bytes of the pass run afterwards.
bool IsPlainAsciiFold(const unsigned char* map) {
  for (unsigned b = 0; b < 128; ++b) {
    const unsigned folded = b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
    if (map[b] != folded) return false;
  }
  return true;
}

// Large outputs are written to memory that no one has touched yet: huge
// pages take one fault where small pages take 512.
void AdviseHugePages(char* data, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (bytes < 2 * kHugePage) return;
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t stop = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  if (stop > start) madvise(reinterpret_cast<void*>(start), stop - start, MADV_HUGEPAGE);
}

// Room the writer keeps after its position: a whole 16-byte block, and the
// three bytes one input byte can give.
constexpr std::size_t kWriteSlack = 16 + 3;
// The output's length grows by this much at a time, zero-filled just before
// it is written, while the zeros are still in the cache.
constexpr std::size_t kGrowth = std::size_t{256} << 10;

// What the separator steps remember between two bytes.
struct SeparatorState {
  bool at_separator = true;
  unsigned char previous_special = 0;  // a byte of no class
};

struct SeparatorMode {
  const ClassTable& classes;
  bool breaks_to_spaces;
  bool keyword_source_mode;
};

// Writes the 16 bytes at `in` to `p` (folded by `fold` when not null) and
// returns how many of them count: those before the first byte of a class
// other than a space after an ordinary byte, which the steps write as it
// is. The state is that after the bytes that count.
unsigned CopyPlainBlock(const unsigned char* in, char* p, const unsigned char* fold,
                        SeparatorState* state) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const unsigned special = SpecialMask(v);
  const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  const unsigned plain_spaces = spaces & ~((special << 1) | (state->at_separator ? 1u : 0u));
  const unsigned stops = special & ~plain_spaces;
  const unsigned taken = stops == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(stops));
  const unsigned taken_bits = (1u << taken) - 1;
  if (fold == nullptr) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), FoldAsciiLetters(v));
    for (unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v)) & taken_bits; high != 0;
         high &= high - 1) {
      const auto k = static_cast<unsigned>(__builtin_ctz(high));
      p[k] = static_cast<char>(fold[in[k]]);
    }
  }
  if (taken != 0) {
    if ((plain_spaces & taken_bits) != 0) state->previous_special = ' ';
    state->at_separator = ((plain_spaces >> (taken - 1)) & 1u) != 0;
  }
  return taken;
}

// The steps for one byte of a class other than the end of the text, read
// from *in (which moves past it, and past a space that a mark makes
// redundant), written at p after `begin`. Returns the new end of the output.
char* AppendSpecial(const SeparatorMode& mode, const unsigned char** in, const unsigned char* end,
                    char* begin, char* p, SeparatorState* state) {
  unsigned char byte = *(*in)++;
  std::uint8_t cls = mode.classes[byte];
  if (cls & kLineBreak) {
    if (mode.breaks_to_spaces) {
      byte = ' ';
      cls = mode.classes[byte];
    } else {
      while (p != begin && p[-1] == ' ') --p;
    }
  }
  if (cls & kSpace) {
    if (!state->at_separator) {
      *p++ = ' ';
      state->at_separator = true;
    }
  } else {
    const bool punctuation = (cls & kPunctuation) != 0;
    if (!state->at_separator && punctuation &&
        !(mode.keyword_source_mode && (mode.classes[state->previous_special] & kBraceOrComma))) {
      *p++ = ' ';
    }
    *p++ = static_cast<char>(byte);
    state->at_separator = (cls & kLineBreak) != 0;
    if (punctuation) {
      *p++ = ' ';
      state->at_separator = true;
      // The space that mostly follows a mark is dropped at once.
      if (*in != end && **in == ' ') {
        ++*in;
        byte = ' ';
      }
    }
  }
  state->previous_special = byte;
  return p;
}

// The separator steps into *result. With `fold` (a map that IsPlainAsciiFold
// accepts) every byte written is also folded by it.
void Separate(std::string_view text, unsigned options, const unsigned char* fold,
              std::string* result) {
  const bool keyword_source_mode = (options & kKeywordSourceMode) != 0;
  const SeparatorMode mode{keyword_source_mode ? kKeywordSourceClasses : kTextModeClasses,
                           (options & kBreaksToSpaces) != 0, keyword_source_mode};

  // The output is at most twice the input, but most texts grow by little:
  // the room first reserved holds an eighth more, and is doubled when a
  // stretch of punctuation needs it. p is at most twice the input consumed,
  // so a length of `limit` always leaves kWriteSlack after it.
  std::string& out = *result;
  const std::size_t limit = 2 * text.size() + 2 * kWriteSlack;
  out.reserve(std::min(limit, text.size() + text.size() / 8 + 2 * kWriteSlack));
  AdviseHugePages(out.data(), out.capacity());
  out.resize(std::min(out.capacity(), kGrowth));
  char* begin = out.data();
  char* p = begin;
  char* room_end = begin + out.size() - kWriteSlack;
  SeparatorState state;

  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = in + text.size();
  while (in != end) {
    if (p >= room_end) {
      const std::size_t written = static_cast<std::size_t>(p - begin);
      const std::size_t wanted = std::min(limit, out.size() + kGrowth);
      if (wanted > out.capacity()) out.reserve(std::max(wanted, std::min(limit, 2 * out.capacity())));
      out.resize(wanted);
      begin = out.data();
      p = begin + written;
      room_end = begin + out.size() - kWriteSlack;
    }
    if (end - in >= 16) {
      const unsigned taken = CopyPlainBlock(in, p, fold, &state);
      in += taken;
      p += taken;
      if (taken == 16) continue;
    }
    const std::uint8_t cls = mode.classes[*in];
    if (cls == 0) {
      *p++ = static_cast<char>(fold != nullptr ? fold[*in] : *in);
      ++in;
      state.at_separator = false;
    } else if (cls & kEndOfText) {
      break;
    } else {
      p = AppendSpecial(mode, &in, end, begin, p, &state);
    }
  }
  out.resize(static_cast<std::size_t>(p - begin));
}

}  // namespace

std::string NormalizeSeparators(std::string_view text, unsigned options) {
  std::string out;
  Separate(text, options, nullptr, &out);
  return out;
}

void RunDirectionTextPass(char* text, std::size_t length, std::int32_t dir_id,
                          DirectionTextPassFunction pass) {
  const auto direction = static_cast<std::uint16_t>(dir_id);
  for (std::size_t start = 0; start < length; start += kDirectionPassStretch) {
    const std::size_t stretch = std::min(kDirectionPassStretch, length - start);
    pass(direction, text + start, static_cast<std::uint16_t>(stretch));
  }
}

std::string NormalizeText(std::string_view text, std::int32_t dir_id, unsigned options) {
  std::string out;
  // A pass that is a plain byte map is applied while the text is written;
  // any other runs over the finished text.
  const unsigned char* map = DirectionTextPassByteMap(static_cast<std::uint16_t>(dir_id));
  if (map != nullptr && IsPlainAsciiFold(map)) {
    Separate(text, options, map, &out);
  } else {
    Separate(text, options, nullptr, &out);
    RunDirectionTextPass(out.data(), out.size(), dir_id, &DirectionTextPass);
  }
  return out;
}
