/*
 * Copies the decimal digits from left to right, adding commas by the count of digits left.
 */
#include "folders/thousands_text.h"

std::string FormatThousands(DWORD number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // In 1234567, commas go before i = 1 and i = 4, with 6 and 3 digits left; i > 0 keeps 999 from
    // starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}
