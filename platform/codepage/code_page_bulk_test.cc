// The table conversions against the character-at-a-time reference, over
// every byte and every UTF-16 code unit of every code page, and over
// strings that mix ASCII runs (the 16-at-a-time path) with other
// characters at every alignment and length around the block size.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/codepage/code_page_reference.h"
#include "platform/codepage/code_page_table.h"
#include "platform/codepage/codepage.h"

namespace {

constexpr UINT kSupported[] = {1250, 1251, 1252, 866};

TEST(CodePageBulk, EveryCodeUnitAndEveryByteAsTheReference) {
  for (UINT number : kSupported) {
    SCOPED_TRACE(number);
    const SingleByteCodePage& table = *FindSingleByteCodePage(number);
    const ReferenceCodePage reference(table);
    std::u16string all_units;
    for (unsigned w = 0; w < 0x10000; ++w) {
      unsigned char got = 0x55, want = 0x55;
      const bool found = table.FromWide(static_cast<char16_t>(w), &got);
      ASSERT_EQ(found, reference.FromWide(static_cast<char16_t>(w), &want)) << w;
      if (found) ASSERT_EQ(got, want) << w;
      all_units.push_back(static_cast<char16_t>(w));
    }
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));

    // The whole strings: all code units, all bytes, in one call each.
    std::string bytes(all_units.size(), '\0');
    bool want_replaced = false;
    EXPECT_EQ(table.FromWide(all_units.data(), all_units.size(), bytes.data(), '#'), true);
    EXPECT_EQ(bytes, reference.FromWide(all_units, '#', &want_replaced));
    std::u16string wide(all_bytes.size(), u'\0');
    table.ToWide(all_bytes.data(), all_bytes.size(), wide.data());
    EXPECT_EQ(wide, reference.ToWide(all_bytes));
  }
}

TEST(CodePageBulk, MixedStringsAtEveryAlignment) {
  std::mt19937 random(7);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (UINT number : kSupported) {
    SCOPED_TRACE(number);
    const SingleByteCodePage& table = *FindSingleByteCodePage(number);
    const ReferenceCodePage reference(table);
    for (int round = 0; round < 3000; ++round) {
      const std::size_t length = static_cast<std::size_t>(pick(70));
      const std::size_t offset = static_cast<std::size_t>(pick(4));
      const int ascii_share = pick(101);  // percent of ASCII characters
      std::string bytes(offset, 'x');
      std::u16string units(offset, u'x');
      for (std::size_t i = 0; i < length; ++i) {
        if (pick(100) < ascii_share) {
          const char c = static_cast<char>(pick(128));
          bytes.push_back(c);
          units.push_back(static_cast<char16_t>(c));
        } else {
          const unsigned char b = static_cast<unsigned char>(128 + pick(128));
          bytes.push_back(static_cast<char>(b));
          // A character of the code page, one it lacks, or a surrogate.
          const int kind = pick(3);
          units.push_back(kind == 0 ? table.ToWide(b)
                                    : static_cast<char16_t>(kind == 1 ? 0x80 + pick(0xFF80) : 0xD800 + pick(0x800)));
        }
      }
      const std::string_view in_bytes = std::string_view(bytes).substr(offset);
      const std::u16string_view in_units = std::u16string_view(units).substr(offset);
      std::u16string wide(length, u'\0');
      table.ToWide(in_bytes.data(), length, wide.data());
      ASSERT_EQ(wide, reference.ToWide(in_bytes)) << round;
      std::string narrow(length, '\0');
      bool want_replaced = false;
      const std::string want = reference.FromWide(in_units, '?', &want_replaced);
      ASSERT_EQ(table.FromWide(in_units.data(), length, narrow.data(), '?'), want_replaced) << round;
      ASSERT_EQ(narrow, want) << round;
    }
  }
}

TEST(CodePageBulk, WindowsConversionsAsTheReference) {
  // The conversion functions over a long mixed text, with a default
  // character and without, as the reference converts it.
  for (UINT number : kSupported) {
    SCOPED_TRACE(number);
    const ReferenceCodePage reference(*FindSingleByteCodePage(number));
    std::u16string text;
    for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char16_t>(i % 7 == 0 ? 0x400 + i % 300 : 'a' + i % 26));
    std::string out(text.size(), '\0');
    BOOL used_default = FALSE;
    const char dash = '-';
    ASSERT_EQ(WideCharToMultiByte(number, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                  static_cast<int>(out.size()), &dash, &used_default),
              static_cast<int>(text.size()));
    bool replaced = false;
    EXPECT_EQ(out, reference.FromWide(text, '-', &replaced));
    EXPECT_EQ(used_default != FALSE, replaced);
    std::u16string back(out.size(), u'\0');
    ASSERT_EQ(MultiByteToWideChar(number, 0, out.data(), static_cast<int>(out.size()), back.data(),
                                  static_cast<int>(back.size())),
              static_cast<int>(out.size()));
    EXPECT_EQ(back, reference.ToWide(out));
  }
}

}  // namespace
