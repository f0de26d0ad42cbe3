#include "platform/codepage/unicode_case.h"

#include <array>

namespace {

// A run of lower-case letters [first, last] whose upper case lies `delta`
// below, taking every `step`-th code unit (step 2: alternating upper/lower
// pairs that start with the upper case at an even offset).
struct CaseRun {
  char16_t first_lower;
  char16_t last_lower;
  int step;
  int delta;  // lower - upper
};

// Sorted by first_lower; the runs do not overlap.
constexpr std::array<CaseRun, 22> kRuns = {{
    {0x0061, 0x007A, 1, 0x20},  // a..z
    {0x00E0, 0x00F6, 1, 0x20},  // à..ö
    {0x00F8, 0x00FE, 1, 0x20},  // ø..þ
    {0x0101, 0x012F, 2, 1},     // ā..į
    {0x0133, 0x0137, 2, 1},     // ĳ..ķ
    {0x013A, 0x0148, 2, 1},     // ĺ..ň
    {0x014B, 0x0177, 2, 1},     // ŋ..ŷ
    {0x017A, 0x017E, 2, 1},     // ź..ž
    {0x03AC, 0x03AC, 1, 0x26},  // ά
    {0x03AD, 0x03AF, 1, 0x25},  // έ..ί
    {0x03B1, 0x03C1, 1, 0x20},  // α..ρ
    {0x03C3, 0x03CB, 1, 0x20},  // σ..ϋ
    {0x03CC, 0x03CC, 1, 0x40},  // ό
    {0x03CD, 0x03CE, 1, 0x3F},  // ύ..ώ
    {0x0430, 0x044F, 1, 0x20},  // а..я
    {0x0450, 0x045F, 1, 0x50},  // ѐ..џ
    {0x0461, 0x0481, 2, 1},     // ѡ..ҁ
    {0x048B, 0x04BF, 2, 1},     // ҋ..ҿ (ґ U+0491)
    {0x04C2, 0x04CE, 2, 1},     // ӂ..ӎ
    {0x04CF, 0x04CF, 1, 0x0F},  // ӏ
    {0x04D1, 0x04FF, 2, 1},     // ӑ..ӿ
    {0x0501, 0x052F, 2, 1},     // ԁ..ԯ
}};

// Outside the regular runs.
constexpr char16_t kCapitalYWithDiaeresis = 0x0178;  // Ÿ, lower ÿ U+00FF
constexpr char16_t kSmallYWithDiaeresis = 0x00FF;
constexpr char16_t kFinalSigma = 0x03C2;  // ς: upper Σ, which lowers to σ
constexpr char16_t kCapitalSigma = 0x03A3;

bool InRun(const CaseRun& run, char16_t lower) {
  return lower >= run.first_lower && lower <= run.last_lower &&
         (lower - run.first_lower) % run.step == 0;
}

}  // namespace

char16_t SimpleUpperCase(char16_t c) {
  for (const CaseRun& run : kRuns) {
    if (InRun(run, c)) return static_cast<char16_t>(c - run.delta);
  }
  if (c == kSmallYWithDiaeresis) return kCapitalYWithDiaeresis;
  if (c == kFinalSigma) return kCapitalSigma;
  return c;
}

char16_t SimpleLowerCase(char16_t c) {
  for (const CaseRun& run : kRuns) {
    const char16_t lower = static_cast<char16_t>(c + run.delta);
    if (InRun(run, lower)) return lower;
  }
  if (c == kCapitalYWithDiaeresis) return kSmallYWithDiaeresis;
  return c;
}
