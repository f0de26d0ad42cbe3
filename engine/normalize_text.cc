#include "engine/normalize_text.h"

#include <algorithm>
#include <array>

#include <emmintrin.h>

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

// Bytes that may have a class, 16 at a time: those below 64 and the four
// brackets and braces of 91 and above. A set bit is only a candidate; the
// table decides.
unsigned MaybeSpecialMask(const unsigned char* in) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  __m128i special = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))),
                                   _mm_setzero_si128());
  for (char c : {'[', ']', '{', '}'}) special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
  return static_cast<unsigned>(_mm_movemask_epi8(special));
}

// Room the writer keeps after its position: a whole 16-byte block, and the
// three bytes one input byte can give.
constexpr std::size_t kWriteSlack = 16 + 3;

// The separator steps, with `pass` (when not null) run over each finished
// stretch while it is still in the cache. A stretch counts as finished a few
// bytes after its end, as a line break may still take back the one space
// before it. Returns the length of the output's start that has been passed.
std::size_t Separate(std::string_view text, unsigned options, std::string* result,
                     DirectionTextPassFunction pass, std::uint16_t direction) {
  constexpr std::size_t kFinishedAfter = 8;
  const bool breaks_to_spaces = (options & kBreaksToSpaces) != 0;
  const bool keyword_source_mode = (options & kKeywordSourceMode) != 0;
  const ClassTable& classes = keyword_source_mode ? kKeywordSourceClasses : kTextModeClasses;

  // Most texts grow by little; the output is at most twice the input, so it
  // grows when a stretch of punctuation needs more room.
  std::string& out = *result;
  out.resize(text.size() + text.size() / 8 + kWriteSlack);
  char* begin = out.data();
  char* p = begin;
  char* room_end = begin + out.size() - kWriteSlack;
  std::size_t passed = 0;
  bool at_separator = true;
  unsigned char previous_special = 0;  // a byte of no class

  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = in + text.size();
  while (in != end) {
    if (p >= room_end) {
      const std::size_t written = static_cast<std::size_t>(p - begin);
      out.resize(std::max(2 * out.size(), 2 * text.size() + kWriteSlack));
      begin = out.data();
      p = begin + written;
      room_end = begin + out.size() - kWriteSlack;
    }
    unsigned char byte = *in;
    std::uint8_t cls = classes[byte];
    if (cls == 0) {
      // A run of ordinary bytes, most of any text: copied 16 at a time.
      at_separator = false;
      while (end - in >= 16 && p < room_end) {
        const unsigned mask = MaybeSpecialMask(in);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
        if (mask == 0) {
          in += 16;
          p += 16;
          continue;
        }
        const auto ordinary = static_cast<std::size_t>(__builtin_ctz(mask));
        in += ordinary;
        p += ordinary;
        if (classes[*in] != 0) break;
        ++in;  // a candidate of no class, already copied
        ++p;
      }
      while (in != end && p < room_end + kWriteSlack - 3 && classes[*in] == 0) {
        *p++ = static_cast<char>(*in++);
      }
      continue;
    }
    ++in;
    if (cls & kEndOfText) break;
    if (cls & kLineBreak) {
      if (breaks_to_spaces) {
        byte = ' ';
        cls = classes[byte];
      } else {
        while (p != begin && p[-1] == ' ') --p;
      }
    }
    if (cls & kSpace) {
      if (!at_separator) {
        *p++ = ' ';
        at_separator = true;
      }
    } else {
      const bool punctuation = (cls & kPunctuation) != 0;
      if (!at_separator && punctuation &&
          !(keyword_source_mode && (classes[previous_special] & kBraceOrComma))) {
        *p++ = ' ';
      }
      *p++ = static_cast<char>(byte);
      at_separator = (cls & kLineBreak) != 0;
      if (punctuation) {
        *p++ = ' ';
        at_separator = true;
      }
    }
    previous_special = byte;
    if (pass != nullptr &&
        static_cast<std::size_t>(p - begin) >= passed + kDirectionPassStretch + kFinishedAfter) {
      pass(direction, begin + passed, static_cast<std::uint16_t>(kDirectionPassStretch));
      passed += kDirectionPassStretch;
    }
  }
  out.resize(static_cast<std::size_t>(p - begin));
  return passed;
}

}  // namespace

std::string NormalizeSeparators(std::string_view text, unsigned options) {
  std::string out;
  Separate(text, options, &out, nullptr, 0);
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
  // The stretches the separator steps have passed already lie at the same
  // multiples of the stretch length as the rest.
  const std::size_t passed =
      Separate(text, options, &out, &DirectionTextPass, static_cast<std::uint16_t>(dir_id));
  RunDirectionTextPass(out.data() + passed, out.size() - passed, dir_id, &DirectionTextPass);
  return out;
}
