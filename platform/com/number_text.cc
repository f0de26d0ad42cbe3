/*
 * Turns UTF-16 number text into an integer in two steps. Parsing gathers the sign, the significant
 * digits and a power of ten without any floating point; rounding then works on those digits alone,
 * so nothing is lost before a half is decided. A DecimalText is all that passes between the two,
 * and each writes its result only on success.
 */
#include "platform/com/number_text.h"

#include <algorithm>

namespace {

// Exponents beyond this only say "zero" or "too large"; clamping them keeps
// the arithmetic below in range.
constexpr std::int64_t kExponentLimit = 1000000;
// 10^19 exceeds every int64; a number with more integer digits overflows.
constexpr std::int64_t kMaxIntegerDigits = 19;

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void SkipBlanks(std::u16string_view text, std::size_t* pos) {
  while (*pos < text.size() && IsBlank(text[*pos])) ++*pos;
}

}  // namespace

bool ParseDecimalText(std::u16string_view text, DecimalText* out) {
  DecimalText number;
  std::size_t pos = 0;
  SkipBlanks(text, &pos);
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    number.negative = text[pos] == u'-';
    ++pos;
  }
  bool any_digit = false;
  std::int64_t fraction_digits = 0;
  // Reads one run of digits for either side of the point. A leading zero is not stored but still
  // sets any_digit, so "0" is valid with empty digits; "0.05" stores "5" with two fraction digits,
  // giving exponent -2.
  auto take_digits = [&](bool fraction) {
    while (pos < text.size() && IsDigit(text[pos])) {
      any_digit = true;
      if (!number.digits.empty() || text[pos] != u'0') {
        number.digits.push_back(static_cast<char>(text[pos]));
      }
      if (fraction) ++fraction_digits;
      ++pos;
    }
  };
  take_digits(false);
  if (pos < text.size() && text[pos] == u'.') {
    ++pos;
    take_digits(true);
  }
  // Rejects "", "+" and "."; "5." and ".5" both pass.
  if (!any_digit) return false;
  std::int64_t exponent = 0;
  if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
    ++pos;
    bool negative_exponent = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
      negative_exponent = text[pos] == u'-';
      ++pos;
    }
    if (pos == text.size() || !IsDigit(text[pos])) return false;
    while (pos < text.size() && IsDigit(text[pos])) {
      exponent = std::min(exponent * 10 + (text[pos] - u'0'), kExponentLimit);
      ++pos;
    }
    if (negative_exponent) exponent = -exponent;
  }
  SkipBlanks(text, &pos);
  if (pos != text.size()) return false;
  // Leading fraction zeros were dropped from `digits`, but they still count
  // as fraction positions, so the exponent stays right.
  number.exponent = exponent - fraction_digits;
  *out = std::move(number);
  return true;
}

bool RoundDecimalText(const DecimalText& number, std::int64_t* out) {
  if (number.digits.empty()) {
    *out = 0;
    return true;
  }
  const std::int64_t length = static_cast<std::int64_t>(number.digits.size());
  // How many digits stand before the point: "12345" with exponent -2 gives 3, "12" with exponent 3
  // gives 5, and "5" with exponent -3 gives -2.
  const std::int64_t integer_digits = length + number.exponent;
  // Also bounds the loop below: 19 nines, even rounded up, still fit in the unsigned 64 bits of
  // magnitude.
  if (integer_digits > kMaxIntegerDigits) return false;
  std::uint64_t magnitude = 0;
  for (std::int64_t i = 0; i < std::max<std::int64_t>(integer_digits, 0); ++i) {
    // Positions past the stored digits are zeros, so 12e3 becomes 12000.
    int digit = i < length ? number.digits[i] - '0' : 0;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
  }
  if (integer_digits < length) {
    // The first dropped digit and whether anything non-zero follows it.
    std::int64_t first_dropped = std::max<std::int64_t>(integer_digits, 0);
    // A negative count means a zero follows the point, so the value is below 0.1 and rounds to 0.
    int dropped = integer_digits >= 0 ? number.digits[first_dropped] - '0' : 0;
    bool rest_nonzero = integer_digits >= 0
                            ? number.digits.find_first_not_of('0', first_dropped + 1) !=
                                  std::string::npos
                            : true;
    // 2.5 stays 2, 3.5 becomes 4 and 2.51 becomes 3.
    bool up = dropped > 5 || (dropped == 5 && (rest_nonzero || (magnitude & 1) != 0));
    if (up) ++magnitude;
  }
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
  if (number.negative) {
    // The negative side reaches one further, to 2^63, which has no positive int64 to negate and so
    // gets its own case.
    if (magnitude > kMaxPositive + 1) return false;
    *out = magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kMaxPositive) return false;
    *out = static_cast<std::int64_t>(magnitude);
  }
  return true;
}
