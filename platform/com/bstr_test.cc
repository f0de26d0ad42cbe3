/*
 * Pins down the memory layout and length rules of the BSTR functions: a four-byte byte count, the
 * text, then a zero OLECHAR. A table of allocations runs through one shared set of layout checks,
 * and separate tests cover null strings, sizes too large for 32 bits and reallocation. The strings
 * are raw BSTRs, so each test has to free what it allocates.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The 32-bit byte length stored just before the characters.
UINT PrefixOf(BSTR text) {
  UINT prefix;
  // Copying the bytes avoids reading OLECHAR storage through a UINT pointer, which the aliasing
  // rules forbid.
  std::memcpy(&prefix, reinterpret_cast<const char*>(text) - 4, sizeof(prefix));
  return prefix;
}

std::string BytesOf(BSTR text, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(text), count);
}

struct AllocationRow {
  const char* name;
  BSTR (*allocate)();
  UINT expected_bytes;
  const char* expected_content;  // expected_bytes bytes
};

// Contents are spelled as little-endian UTF-16 bytes, so u"abc" is 'a', 0, 'b', 0, 'c', 0: six
// bytes. SysAllocString stops at the first zero, while SysAllocStringLen trusts its count and
// keeps zeros inside it.
const AllocationRow kAllocations[] = {
    {"empty", [] { return SysAllocString(u""); }, 0, ""},
    {"plain", [] { return SysAllocString(u"abc"); }, 6, "a\0b\0c\0"},
    {"stops at zero", [] { return SysAllocString(u"ab\0cd"); }, 4, "a\0b\0"},
    {"embedded zero", [] { return SysAllocStringLen(u"a\0b", 3); }, 6, "a\0\0\0b\0"},
    {"length prefix only", [] { return SysAllocStringLen(u"abcdef", 2); }, 4, "a\0b\0"},
    {"null text zeroed", [] { return SysAllocStringLen(nullptr, 3); }, 6, "\0\0\0\0\0\0"},
    {"zero length", [] { return SysAllocStringLen(u"abc", 0); }, 0, ""},
    {"odd bytes", [] { return SysAllocStringByteLen("xyz", 3); }, 3, "xyz"},
    {"one byte", [] { return SysAllocStringByteLen("q", 1); }, 1, "q"},
    {"null bytes zeroed", [] { return SysAllocStringByteLen(nullptr, 5); }, 5, "\0\0\0\0\0"},
};

TEST(BstrTest, LengthPrefixContentAndTerminator) {
  for (const AllocationRow& row : kAllocations) {
    SCOPED_TRACE(row.name);
    BSTR text = row.allocate();
    ASSERT_NE(text, nullptr);
    // The text, not the prefix, is aligned to 8, so the prefix starts 4 bytes past a multiple of
    // 8.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text) % 8, 0u);
    EXPECT_EQ(PrefixOf(text), row.expected_bytes);
    EXPECT_EQ(SysStringByteLen(text), row.expected_bytes);
    // The division drops an odd last byte: 3 bytes count as one character, 1 byte as none.
    EXPECT_EQ(SysStringLen(text), row.expected_bytes / 2);
    EXPECT_EQ(BytesOf(text, row.expected_bytes),
              std::string(row.expected_content, row.expected_bytes));
    // A zero OLECHAR follows the text, even after an odd byte count.
    EXPECT_EQ(BytesOf(text, row.expected_bytes + 2).substr(row.expected_bytes),
              std::string(2, '\0'));
    SysFreeString(text);
  }
}

TEST(BstrTest, NullCountsAsEmpty) {
  // Null text gives a null BSTR, whereas u"" in the table above gives an allocated string of
  // length 0.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(BstrTest, LengthsBeyondThirtyTwoBitsAreRefused) {
  // 0x80000000 characters of two bytes need 0x100000000 bytes, which would wrap to 0 in the 32-bit
  // prefix.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  // The source has only one character, so the refusal must come before anything is copied.
  EXPECT_EQ(SysAllocStringLen(u"x", 0xFFFFFFFFu), nullptr);
  // This count fits the prefix by itself; the room for prefix and terminator takes the total past
  // 32 bits.
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
  BSTR text = SysAllocString(u"kept");
  EXPECT_FALSE(SysReAllocStringLen(&text, nullptr, 0x80000000u));
  // A refused reallocation leaves the old string intact and still owned by the caller.
  EXPECT_EQ(std::u16string(text), u"kept");
  SysFreeString(text);
}

TEST(BstrTest, ReAllocReplacesTheString) {
  BSTR text = SysAllocString(u"short");
  ASSERT_TRUE(SysReAllocString(&text, u"a longer text"));
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"a longer text");

  // The new text may come from the old string itself.
  ASSERT_TRUE(SysReAllocString(&text, text + 2));
  // Starting two characters in skips "a ". The source lies in the buffer being replaced, so that
  // buffer may go only after the copy.
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"longer text");
  ASSERT_TRUE(SysReAllocStringLen(&text, text + 7, 4));
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"text");

  // Null text: SysReAllocString empties, SysReAllocStringLen keeps a prefix.
  ASSERT_TRUE(SysReAllocStringLen(&text, nullptr, 6));
  // Growing from 4 to 6 characters keeps "text" and zeroes the two new ones.
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), std::u16string(u"text\0\0", 6));
  ASSERT_TRUE(SysReAllocStringLen(&text, nullptr, 2));
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"te");
  ASSERT_TRUE(SysReAllocString(&text, nullptr));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 0u);
  SysFreeString(text);

  // From a null string.
  BSTR none = nullptr;
  ASSERT_TRUE(SysReAllocString(&none, u"new"));
  EXPECT_EQ(std::u16string(none), u"new");
  SysFreeString(none);

  // A pointer to a null BSTR is fine, as above, but a null pointer leaves nowhere to store the
  // result.
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
  EXPECT_FALSE(SysReAllocStringLen(nullptr, u"x", 1));
}

}  // namespace
