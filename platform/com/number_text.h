// Decimal number text as Automation reads it when it coerces a string:
//
//   [blanks] [+|-] digits [. digits] [(e|E) [+|-] digits] [blanks]
//
// with at least one digit before or after the point. Only '.' separates the
// fraction; no thousands separators, no currency, no hex forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DecimalText {
  bool negative = false;
  std::string digits;      // significant digits, no leading zeros; empty for zero
  std::int64_t exponent = 0;  // value = digits * 10^exponent
};

// False when `text` is not number text in the form above.
bool ParseDecimalText(std::u16string_view text, DecimalText* out);

// Rounds to the nearest integer, halves to the even neighbour (as Automation
// rounds); false when the result lies outside the int64 range.
bool RoundDecimalText(const DecimalText& number, std::int64_t* out);
