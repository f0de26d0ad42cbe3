/*
 * Converts strings between BSTR and the narrow ANSI and UTF-8 forms and compares both directions,
 * then walks one BSTR at a time through the ownership changes of ScopedBstr. The conversion tests
 * hold their strings in a ScopedBstr, so a failed ASSERT still frees them. Lengths matter as much
 * as characters, because a BSTR carries its own length and can contain zeros.
 */
#include "platform/com/bstr_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/codepage/codepage.h"

namespace {

using namespace std::string_literals;

// The copy has to keep embedded zeros, or the "a\0b" row would compare as "a".
std::u16string Text(BSTR text) { return std::u16string(BstrView(text)); }

struct AnsiRow {
  std::string ansi;
  std::u16string wide;
};

// windows-1251, the default ANSI code page.
const AnsiRow kAnsiRows[] = {
    {"", u""},
    {"plain ASCII", u"plain ASCII"},
    {"\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xE6", u"Привет, ёж"},
    {"a\0b"s, u"a\0b"s},  // embedded zeros count
    {"\0"s, u"\0"s},
};

TEST(BstrConvertTest, AnsiRoundTrips) {
  // The row bytes above 0x7F stand for these letters only in windows-1251; under another code page
  // the comparison would fail although the conversion was right.
  if (GetACP() != 1251) GTEST_SKIP() << "rows are windows-1251";
  for (const AnsiRow& row : kAnsiRows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - kAnsiRows));
    ScopedBstr bstr(BstrFromAnsi(row.ansi));
    ASSERT_NE(bstr.get(), nullptr);  // allocated even when empty
    EXPECT_EQ(Text(bstr.get()), row.wide);
    EXPECT_EQ(AnsiFromBstr(bstr.get()), row.ansi);
  }
}

TEST(BstrConvertTest, UnmappableCharactersBecomeQuestionMarks) {
  ScopedBstr bstr(SysAllocString(u"x日本y"));
  // Each unmappable character gives one '?', so four characters become four bytes. UTF-8 keeps
  // them at three bytes each, eight bytes in all.
  EXPECT_EQ(AnsiFromBstr(bstr.get()), "x??y");
  EXPECT_EQ(Utf8FromBstr(bstr.get()), "x日本y");
}

TEST(BstrConvertTest, Utf8RoundTripsAndNullIsEmpty) {
  // The s suffix keeps the literal's full length; as a plain const char* the text would end at the
  // zero.
  const std::string utf8 = "Привет, 日本, a\0b"s;
  ScopedBstr bstr(BstrFromUtf8(utf8));
  EXPECT_EQ(Text(bstr.get()), u"Привет, 日本, a\0b"s);
  EXPECT_EQ(Utf8FromBstr(bstr.get()), utf8);

  ScopedBstr empty(BstrFromUtf8(""));
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(SysStringLen(empty.get()), 0u);

  EXPECT_EQ(AnsiFromBstr(nullptr), "");
  EXPECT_EQ(Utf8FromBstr(nullptr), "");
  EXPECT_TRUE(BstrView(nullptr).empty());
}

// Ownership: every string below is freed exactly once (the sanitizer build
// reports a leak or a double free otherwise).
TEST(ScopedBstrTest, OwnsExactlyOneString) {
  ScopedBstr first(SysAllocString(u"first"));
  EXPECT_EQ(first.length(), 5u);
  EXPECT_EQ(first.view(), u"first");

  ScopedBstr moved(std::move(first));
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(moved.view(), u"first");

  ScopedBstr assigned(SysAllocString(u"replaced"));
  assigned = std::move(moved);
  EXPECT_EQ(assigned.view(), u"first");
  // Going through a reference keeps compilers from warning about a self-move.
  ScopedBstr& alias = assigned;
  assigned = std::move(alias);  // self-move keeps the string
  EXPECT_EQ(assigned.view(), u"first");

  // out() frees the held string and receives a new one.
  BSTR* slot = assigned.out();
  EXPECT_EQ(assigned.get(), nullptr);
  *slot = SysAllocString(u"from a callee");
  EXPECT_EQ(assigned.view(), u"from a callee");

  // From here the wrapper no longer frees the string, so the SysFreeString below has to.
  BSTR released = assigned.release();
  EXPECT_EQ(assigned.get(), nullptr);
  EXPECT_EQ(assigned.length(), 0u);
  EXPECT_TRUE(assigned.view().empty());
  SysFreeString(released);

  assigned.reset(SysAllocString(u"again"));
  assigned.reset();
  EXPECT_EQ(assigned.get(), nullptr);
}

}  // namespace
