// For the tests only: the conversions of a SingleByteCodePage as they were
// done one character at a time, before the tables: a byte through its code
// unit, a code unit below 0x80 as itself, any other found by binary search
// among the code units of the upper half (the lowest byte when two give the
// same one). The fast conversions must give exactly these results.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/codepage/code_page_table.h"

class ReferenceCodePage {
 public:
  explicit ReferenceCodePage(const SingleByteCodePage& table) {
    for (int b = 0; b < 256; ++b) to_wide_[b] = table.ToWide(static_cast<unsigned char>(b));
    for (int i = 0; i < 128; ++i) reverse_[i] = {to_wide_[0x80 + i], static_cast<unsigned char>(0x80 + i)};
    std::sort(reverse_.begin(), reverse_.end());
  }

  char16_t ToWide(unsigned char byte) const { return to_wide_[byte]; }

  bool FromWide(char16_t wide, unsigned char* byte) const {
    if (wide < 0x80) {
      *byte = static_cast<unsigned char>(wide);
      return true;
    }
    const auto it = std::lower_bound(reverse_.begin(), reverse_.end(), std::pair<char16_t, unsigned char>(wide, 0));
    if (it == reverse_.end() || it->first != wide) return false;
    *byte = it->second;
    return true;
  }

  std::u16string ToWide(std::string_view text) const {
    std::u16string out;
    for (char c : text) out.push_back(ToWide(static_cast<unsigned char>(c)));
    return out;
  }

  std::string FromWide(std::u16string_view text, char replacement, bool* replaced) const {
    std::string out;
    *replaced = false;
    for (char16_t wide : text) {
      unsigned char byte;
      if (FromWide(wide, &byte)) {
        out.push_back(static_cast<char>(byte));
      } else {
        out.push_back(replacement);
        *replaced = true;
      }
    }
    return out;
  }

 private:
  std::array<char16_t, 256> to_wide_;
  std::array<std::pair<char16_t, unsigned char>, 128> reverse_;
};
