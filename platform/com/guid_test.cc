#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/guid_text.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_installation.h"

namespace {

DEFINE_GUID(kMixed, 0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);
DEFINE_GUID(kAllOnes, 0xFFFFFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
DEFINE_GUID(kSample, 0x5A1C0D3E, 0x7B42, 0x4E19, 0x9C, 0x6D, 0x2F, 0x8A, 0x0B, 0x7E, 0x4C, 0x11);

std::u16string Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

struct RoundTripRow {
  GUID guid;
  const char* text;
};
constexpr RoundTripRow kRoundTrips[] = {
    {GUID_NULL, "{00000000-0000-0000-0000-000000000000}"},
    {IID_IUnknown, "{00000000-0000-0000-C000-000000000046}"},
    {IID_IDispatch, "{00020400-0000-0000-C000-000000000046}"},
    {kMixed, "{01234567-89AB-CDEF-0123-456789ABCDEF}"},
    {kAllOnes, "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
};

TEST(GuidTextTest, FormatsUpperCaseAndParsesBack) {
  for (const RoundTripRow& row : kRoundTrips) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(GuidToString(row.guid), row.text);
    GUID parsed = kSample;
    ASSERT_TRUE(GuidFromString(row.text, &parsed));
    EXPECT_EQ(parsed, row.guid);

    OLECHAR wide[40];
    std::fill(std::begin(wide), std::end(wide), u'#');
    ASSERT_EQ(StringFromGUID2(row.guid, wide, 40), 39);
    EXPECT_EQ(std::u16string(wide), Wide(row.text));
    EXPECT_EQ(wide[39], u'#');  // nothing written past the zero

    CLSID clsid = kSample;
    ASSERT_EQ(CLSIDFromString(Wide(row.text).c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, row.guid);
  }
}

TEST(GuidTextTest, AcceptsLowerAndMixedCaseDigits) {
  GUID parsed;
  ASSERT_TRUE(GuidFromString("{01234567-89ab-cdef-0123-456789abcdef}", &parsed));
  EXPECT_EQ(parsed, kMixed);
  CLSID clsid;
  ASSERT_EQ(CLSIDFromString(u"{01234567-89aB-CdEf-0123-456789AbCdEf}", &clsid), S_OK);
  EXPECT_EQ(clsid, kMixed);
}

constexpr const char* kBadTexts[] = {
    "",
    "{}",
    "01234567-89AB-CDEF-0123-456789ABCDEF",      // no braces
    "{01234567-89AB-CDEF-0123-456789ABCDEF",     // no closing brace
    "(01234567-89AB-CDEF-0123-456789ABCDEF)",    // other brackets
    "{01234567-89AB-CDEF-0123-456789ABCDE}",     // one digit short
    "{01234567-89AB-CDEF-0123-456789ABCDEF0}",   // one digit too many
    "{01234567-89AB-CDEF-0123-456789ABCDEF} ",   // trailing blank
    " {01234567-89AB-CDEF-0123-456789ABCDEF}",   // leading blank
    "{0123456G-89AB-CDEF-0123-456789ABCDEF}",    // not hex
    "{01234567-89AB-CDEF-0123-456789ABCDEx}",    // not hex at the end
    "{01234567+89AB-CDEF-0123-456789ABCDEF}",    // wrong separator
    "{0123456-789AB-CDEF-0123-456789ABCDEF}",    // hyphen moved
    "{01234567-89AB-CDEF-0123456789ABCDEF-}",    // last hyphen moved
    "{01234567-89AB-CDEF-0123-456789ABC EF}",    // blank inside
    "{0x234567-89AB-CDEF-0123-456789ABCDEF}",    // hex prefix
};

TEST(GuidTextTest, RejectsMalformedTextAndLeavesTheResultAlone) {
  for (const char* text : kBadTexts) {
    SCOPED_TRACE(text);
    GUID parsed = kSample;
    EXPECT_FALSE(GuidFromString(text, &parsed));
    EXPECT_EQ(parsed, kSample);
    CLSID clsid = kSample;
    EXPECT_EQ(CLSIDFromString(Wide(text).c_str(), &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, kSample);
  }
}

TEST(GuidTextTest, RejectsNullAndNonAsciiText) {
  CLSID clsid = kSample;
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
  // A fullwidth digit in place of the first '0'.
  std::u16string text = u"{\uFF101234567-89AB-CDEF-0123-456789ABCDEF}";
  ASSERT_EQ(text.size(), 38u);
  EXPECT_EQ(CLSIDFromString(text.c_str(), &clsid), CO_E_CLASSSTRING);
  // The text stops at the first zero: what follows does not count.
  std::u16string cut = u"{01234567-89AB-CDEF-0123-456789ABCDEF}";
  cut[20] = 0;
  EXPECT_EQ(CLSIDFromString(cut.c_str(), &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsid, kSample);
  EXPECT_EQ(CLSIDFromString(u"{01234567-89AB-CDEF-0123-456789ABCDEF}", nullptr), E_INVALIDARG);
  EXPECT_FALSE(GuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}", nullptr));
}

TEST(GuidTextTest, StringFromGuid2NeedsRoomForThirtyNineCharacters) {
  OLECHAR buffer[39];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(StringFromGUID2(kMixed, buffer, 38), 0);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(StringFromGUID2(kMixed, nullptr, 39), 0);
  EXPECT_EQ(StringFromGUID2(kMixed, buffer, 39), 39);
  EXPECT_EQ(buffer[38], 0);
}

// ProgID lookups read HKEY_CLASSES_ROOT\<progid>\CLSID of a fresh installation.
class ProgIdTest : public testing::Test {
 protected:
  void SetDefaultValue(const std::string& key_path, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  TempInstallation installation_;
};

TEST_F(ProgIdTest, FindsTheRegisteredClassIgnoringCase) {
  SetDefaultValue("Vorlex5.Sample.1\\CLSID", GuidToString(kSample));
  // "Тест.Класс" in windows-1251.
  SetDefaultValue("\xD2\xE5\xF1\xF2.\xCA\xEB\xE0\xF1\xF1\\CLSID", GuidToString(kMixed));
  struct Row {
    const char16_t* progid;
    GUID expected;
  };
  const Row rows[] = {
      {u"Vorlex5.Sample.1", kSample},
      {u"VORLEX5.sample.1", kSample},
      {u"Тест.Класс", kMixed},
      {u"тЕСТ.кЛАСС", kMixed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(row.progid, &clsid), S_OK);
    EXPECT_EQ(clsid, row.expected);
  }
  EXPECT_EQ(RegOpenHandleCount(), 0);
}

TEST_F(ProgIdTest, UnknownOrBadRegistrationsAreClassStringErrors) {
  SetDefaultValue("Vorlex5.Malformed\\CLSID", "{5A1C0D3E-7B42-4E19-9C6D-2F8A0B7E4C1}");
  SetDefaultValue("Vorlex5.Empty\\CLSID", "");
  SetDefaultValue("Vorlex5.NoClsid", "Only a description");
  const char16_t* kProgIds[] = {u"Vorlex5.Unknown", u"Vorlex5.Malformed", u"Vorlex5.Empty",
                                u"Vorlex5.NoClsid", u""};
  for (std::size_t i = 0; i < std::size(kProgIds); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    const char16_t* progid = kProgIds[i];
    CLSID clsid = kAllOnes;
    EXPECT_EQ(CLSIDFromProgID(progid, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, kAllOnes);
  }
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(u"Vorlex5.Unknown", nullptr), E_INVALIDARG);
  EXPECT_EQ(RegOpenHandleCount(), 0);
}

}  // namespace
