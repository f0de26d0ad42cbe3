/*
 * Checks who owns what after VariantInit, VariantClear, VariantCopy and VariantCopyInd, and then
 * the same for the ScopedVariant wrapper. Small builders make raw variants, and the tests clear by
 * hand those that own something. Ownership is observed from outside: differing BSTR pointers prove
 * a deep copy, and the count of a CountingObject follows each interface reference. VT_BYREF
 * variants only borrow, so what they point to must survive them.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/com/testdata/counting_object.h"
#include "platform/com/unknown.h"

namespace {

using namespace std::string_literals;

// Sets only the tag; the payload stays null, so even Make(VT_BSTR) or Make(VT_UNKNOWN) can be
// cleared as it is. A test then stores the pointer itself and, for an interface, adds the
// reference.
VARIANT Make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

VARIANT MakeI4(LONG value) {
  VARIANT v = Make(VT_I4);
  v.lVal = value;
  return v;
}

// Allocates, so the caller must clear the result or hand its BSTR on.
VARIANT MakeBstr(std::u16string_view text) {
  VARIANT v = Make(VT_BSTR);
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

// Null and empty strings both read as empty here; the null case is therefore checked on bstrVal
// directly.
std::u16string TextOf(const VARIANT& v) {
  return std::u16string(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal));
}

// VariantInit overwrites without freeing, so it suits a fresh variant; on one that owns a BSTR or
// a reference it would leak. VT_I4 owns nothing.
TEST(VariantTest, InitMakesEmpty) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = 77;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.byref, nullptr);
}

TEST(VariantTest, ClearEmptiesEveryKnownType) {
  // The VT_BYREF entries carry a null pointer as well, so following it instead of ignoring it
  // would crash.
  constexpr VARTYPE kTypes[] = {VT_EMPTY, VT_NULL,  VT_I2,   VT_I4,   VT_UI2,
                                VT_UI4,   VT_INT,   VT_UINT, VT_BOOL, VT_ERROR,
                                VT_BSTR,  VT_UNKNOWN, VT_DISPATCH, VT_BYREF | VT_I4,
                                VT_BYREF | VT_BSTR, VT_BYREF | VT_VARIANT,
                                VT_BYREF | VT_UNKNOWN};
  for (VARTYPE vt : kTypes) {
    SCOPED_TRACE(testing::Message() << "vt " << vt);
    VARIANT v = Make(vt);  // null pointers for the owning types
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
  }
}

TEST(VariantTest, ClearFreesTheBstrAndReleasesTheInterface) {
  VARIANT text = MakeBstr(u"owned");  // the sanitizer build reports it if it leaks
  EXPECT_EQ(VariantClear(&text), S_OK);

  CountingObject object;
  for (VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
    VARIANT v = Make(vt);
    object.AddRef();
    // VariantClear releases through punkVal whatever the tag, which works for both types because
    // IDispatch derives from IUnknown.
    v.pdispVal = &object;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.references(), 0u);
  }

  // A reference owns nothing: the string it points to stays.
  BSTR kept = SysAllocString(u"kept");
  VARIANT ref = Make(VT_BYREF | VT_BSTR);
  ref.pbstrVal = &kept;
  EXPECT_EQ(VariantClear(&ref), S_OK);
  EXPECT_EQ(std::u16string(kept), u"kept");
  SysFreeString(kept);
}

TEST(VariantTest, UnknownTypesAreRefusedAndLeftAlone) {
  // Some of these are wrong only in their combination: VT_VARIANT is valid with VT_BYREF but not
  // alone, VT_EMPTY and VT_NULL alone but not with VT_BYREF.
  constexpr VARTYPE kBadTypes[] = {VT_VARIANT,          VT_VOID,  VT_HRESULT, 0x7F, 14,
                                   VT_BYREF | VT_EMPTY, VT_BYREF | VT_NULL, VT_BYREF | VT_VOID,
                                   VT_BYREF | 0x7F};
  for (VARTYPE vt : kBadTypes) {
    SCOPED_TRACE(testing::Message() << "vt " << vt);
    VARIANT v = Make(vt);
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, vt);
    VARIANT dest = MakeI4(5);
    // The source type is checked before dest is touched, so the 5 survives. A copy that fails
    // later, as with a null reference, empties dest instead.
    EXPECT_EQ(VariantCopy(&dest, &v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopyInd(&dest, &v), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_I4);
    EXPECT_EQ(dest.lVal, 5);
  }
  VARIANT v = MakeI4(1);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(&v, nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopyInd(nullptr, &v), E_INVALIDARG);
}

TEST(VariantTest, CopyOfBstrIsDeepAndKeepsItsByteLength) {
  // The odd length matters: counted in 2-byte characters, 9 bytes are 4 units, and a copy by units
  // would drop the last byte. The `s` suffix keeps the part after the zero, which a plain C string
  // would lose.
  const std::string kOdd = "odd\0bytes"s;  // 9 bytes, embedded zero
  VARIANT src = Make(VT_BSTR);
  src.bstrVal = SysAllocStringByteLen(kOdd.data(), static_cast<UINT>(kOdd.size()));
  VARIANT dest = MakeBstr(u"old content, freed by the copy");
  ASSERT_EQ(VariantCopy(&dest, &src), S_OK);
  ASSERT_EQ(dest.vt, VT_BSTR);
  EXPECT_NE(dest.bstrVal, src.bstrVal);
  EXPECT_EQ(SysStringByteLen(dest.bstrVal), kOdd.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dest.bstrVal), kOdd.size()), kOdd);
  VariantClear(&src);
  VariantClear(&dest);

  // A null BSTR must stay null and still succeed; it must not be mistaken for a failed allocation.
  VARIANT null_text = Make(VT_BSTR);
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &null_text), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_EQ(copy.bstrVal, nullptr);
}

TEST(VariantTest, CopyOfInterfaceAddsAReferenceAndReleasesTheOldContent) {
  CountingObject first, second;
  VARIANT src = Make(VT_DISPATCH);
  src.pdispVal = &first;
  first.AddRef();
  // dest starts with another tag and another object, so the copy has to replace the tag, add a
  // reference to `first` and drop the one held on `second`.
  VARIANT dest = Make(VT_UNKNOWN);
  dest.punkVal = &second;
  second.AddRef();

  ASSERT_EQ(VariantCopy(&dest, &src), S_OK);
  EXPECT_EQ(dest.vt, VT_DISPATCH);
  EXPECT_EQ(dest.pdispVal, &first);
  EXPECT_EQ(first.references(), 2u);
  EXPECT_EQ(second.references(), 0u);

  EXPECT_EQ(VariantCopy(&dest, &dest), S_OK);  // copying onto itself changes nothing
  EXPECT_EQ(first.references(), 2u);

  VariantClear(&dest);
  VariantClear(&src);
  EXPECT_EQ(first.references(), 0u);
}

// After VariantCopy both variants point to `number`; after VariantCopyInd the copy holds 41 itself
// and no longer depends on that variable's lifetime.
TEST(VariantTest, CopyKeepsReferencesAndCopyIndFollowsThem) {
  LONG number = 41;
  VARIANT ref = Make(VT_BYREF | VT_I4);
  ref.plVal = &number;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &ref), S_OK);
  EXPECT_EQ(copy.vt, VT_BYREF | VT_I4);
  EXPECT_EQ(copy.plVal, &number);
  ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 41);
}

TEST(VariantTest, CopyIndDereferencesEveryType) {
  SHORT i2 = -7;
  LONG i4 = 123456;
  INT int_value = -99;
  USHORT ui2 = 65535;
  // Above the LONG maximum of 2147483647, so a mix-up with the signed field would show as a
  // negative number.
  ULONG ui4 = 4000000000u;
  UINT uint_value = 17;
  VARIANT_BOOL flag = VARIANT_TRUE;
  SCODE scode = DISP_E_PARAMNOTFOUND;
  BSTR text = SysAllocString(u"by reference");
  CountingObject object;
  // The reference rows need the address of an interface pointer, not of the object, hence these
  // two named pointers.
  IUnknown* unknown = &object;
  IDispatch* dispatch = &object;

  struct Row {
    VARTYPE base;
    void* pointer;
    std::int64_t expected;  // numeric rows
  };
  const Row rows[] = {
      {VT_I2, &i2, -7},          {VT_I4, &i4, 123456},       {VT_INT, &int_value, -99},
      {VT_UI2, &ui2, 65535},     {VT_UI4, &ui4, 4000000000}, {VT_UINT, &uint_value, 17},
      {VT_BOOL, &flag, -1},      {VT_ERROR, &scode, DISP_E_PARAMNOTFOUND},
      {VT_BSTR, &text, 0},       {VT_UNKNOWN, &unknown, 0},  {VT_DISPATCH, &dispatch, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "vt " << row.base);
    VARIANT ref = Make(VT_BYREF | row.base);
    ref.byref = row.pointer;
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(VariantCopyInd(&value, &ref), S_OK);
    ASSERT_EQ(value.vt, row.base);
    switch (row.base) {
      case VT_I2: EXPECT_EQ(value.iVal, row.expected); break;
      case VT_I4: EXPECT_EQ(value.lVal, row.expected); break;
      case VT_INT: EXPECT_EQ(value.intVal, row.expected); break;
      case VT_UI2: EXPECT_EQ(value.uiVal, row.expected); break;
      case VT_UI4: EXPECT_EQ(value.ulVal, row.expected); break;
      case VT_UINT: EXPECT_EQ(value.uintVal, row.expected); break;
      case VT_BOOL: EXPECT_EQ(value.boolVal, row.expected); break;
      case VT_ERROR: EXPECT_EQ(value.scode, row.expected); break;
      case VT_BSTR:
        EXPECT_NE(value.bstrVal, text);
        EXPECT_EQ(TextOf(value), u"by reference");
        break;
      default:
        EXPECT_EQ(value.punkVal, static_cast<IUnknown*>(&object));
        // The count starts at 0 because the plain pointers above add none; the 1 is the copy's own
        // reference, and VariantClear returns it before the next row.
        EXPECT_EQ(object.references(), 1u);
        break;
    }
    VariantClear(&value);
  }
  EXPECT_EQ(object.references(), 0u);
  SysFreeString(text);
}

TEST(VariantTest, CopyIndFollowsVariantReferences) {
  LONG number = 5;
  VARIANT inner_ref = Make(VT_BYREF | VT_I4);
  inner_ref.plVal = &number;
  VARIANT holder = MakeBstr(u"inside");

  struct Row {
    const char* name;
    VARIANT* target;
    HRESULT hr;
    VARTYPE vt;
  };
  VARIANT to_ref = Make(VT_BYREF | VT_VARIANT);
  // Pointing to itself, it would never end if followed freely. CopyReferenced refuses it as soon
  // as the variant it reaches is again VT_BYREF | VT_VARIANT.
  to_ref.pvarVal = &to_ref;  // one VT_BYREF | VT_VARIANT naming another
  const Row rows[] = {
      {"plain value", &holder, S_OK, VT_BSTR},
      {"reference inside", &inner_ref, S_OK, VT_I4},
      {"variant reference inside", &to_ref, E_INVALIDARG, VT_EMPTY},
      {"null reference", nullptr, E_INVALIDARG, VT_EMPTY},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VARIANT ref = Make(VT_BYREF | VT_VARIANT);
    ref.pvarVal = row.target;
    // Starts out owning a string, so both outcomes have something to free: success replaces it and
    // failure leaves VT_EMPTY.
    VARIANT dest = MakeBstr(u"replaced or cleared");
    EXPECT_EQ(VariantCopyInd(&dest, &ref), row.hr);
    EXPECT_EQ(dest.vt, row.vt);
    VariantClear(&dest);
  }
  VariantClear(&holder);

  // In place: the reference is replaced by its value.
  VARIANT in_place = Make(VT_BYREF | VT_I4);
  in_place.plVal = &number;
  // The value is read into a temporary before dest is cleared, and clearing a reference does not
  // touch `number`.
  ASSERT_EQ(VariantCopyInd(&in_place, &in_place), S_OK);
  EXPECT_EQ(in_place.vt, VT_I4);
  EXPECT_EQ(in_place.lVal, 5);
}

// One variant goes through all setters without being cleared in between, so strings are replaced
// by a string and by a plain value.
TEST(ScopedVariantTest, SettersReplaceTheContent) {
  ScopedVariant v;
  EXPECT_EQ(v.type(), VT_EMPTY);
  v.SetI2(-3);
  EXPECT_EQ(v.type(), VT_I2);
  EXPECT_EQ(v.get()->iVal, -3);
  v.SetI4(70000);
  EXPECT_EQ(v.get()->lVal, 70000);
  v.SetBool(true);
  EXPECT_EQ(v.type(), VT_BOOL);
  EXPECT_EQ(v.get()->boolVal, VARIANT_TRUE);
  v.SetBool(false);
  EXPECT_EQ(v.get()->boolVal, VARIANT_FALSE);
  ASSERT_TRUE(v.SetBstrFromAnsi("text"));
  EXPECT_EQ(TextOf(*v.get()), u"text");
  v.TakeBstr(SysAllocString(u"owned"));  // the previous string is freed
  EXPECT_EQ(TextOf(*v.get()), u"owned");
  v.SetError(E_FAIL);
  EXPECT_EQ(v.type(), VT_ERROR);
  EXPECT_EQ(v.get()->scode, E_FAIL);

  // VT_ERROR with DISP_E_PARAMNOTFOUND is Automation's way to pass an omitted optional argument.
  ScopedVariant missing = ScopedVariant::Missing();
  EXPECT_EQ(missing.type(), VT_ERROR);
  EXPECT_EQ(missing.get()->scode, DISP_E_PARAMNOTFOUND);
}

TEST(ScopedVariantTest, HoldsAndReleasesInterfaceReferences) {
  CountingObject object;
  {
    // The inner block ends the life of `v` while `object` lives on, so the release by the
    // destructor can be counted afterwards.
    ScopedVariant v;
    v.SetUnknown(&object);
    EXPECT_EQ(v.type(), VT_UNKNOWN);
    EXPECT_EQ(object.references(), 1u);
    v.SetDispatch(&object);
    EXPECT_EQ(v.type(), VT_DISPATCH);
    // Still 1: the setter took a new reference and dropped the one held as VT_UNKNOWN.
    EXPECT_EQ(object.references(), 1u);

    ScopedVariant copy;
    ASSERT_EQ(copy.CopyFrom(*v.get()), S_OK);
    EXPECT_EQ(object.references(), 2u);

    // Moving hands the reference over, so the count stays at 2 and the source must end up empty,
    // or both would release it.
    ScopedVariant moved(std::move(copy));
    EXPECT_EQ(copy.type(), VT_EMPTY);
    EXPECT_EQ(object.references(), 2u);

    // From here `raw` owns the reference and no destructor will drop it; clearing it by hand takes
    // the count from 2 to 1.
    VARIANT raw = moved.release();
    EXPECT_EQ(moved.type(), VT_EMPTY);
    EXPECT_EQ(object.references(), 2u);
    VariantClear(&raw);
    EXPECT_EQ(object.references(), 1u);

    v.SetUnknown(nullptr);
    EXPECT_EQ(object.references(), 0u);
    // Leaves one reference for the destructor to release at the end of the block.
    v.SetDispatch(&object);
  }
  EXPECT_EQ(object.references(), 0u);

  ScopedVariant target;
  target.SetBstrFromAnsi("dropped by out()");
  // The old string has to go before the slot is handed out, because a callee that fills an out
  // parameter overwrites it without freeing. The slot is the wrapper's own storage, so the 9
  // written below is seen through get().
  VARIANT* slot = target.out();
  EXPECT_EQ(slot->vt, VT_EMPTY);
  *slot = MakeI4(9);
  EXPECT_EQ(target.get()->lVal, 9);
}

// The cast needs ScopedVariant to have exactly the size and layout of a VARIANT. Reading element 1
// checks the stride: an extra member in the wrapper would shift it, while element 0 could still
// look right.
TEST(ScopedVariantTest, ArrayServesAsArgumentList) {
  ScopedVariant arguments[2];
  arguments[0] = ScopedVariant::Missing();
  arguments[1].SetI4(12);
  DISPPARAMS params = {reinterpret_cast<VARIANTARG*>(arguments), nullptr, 2, 0};
  EXPECT_EQ(params.rgvarg[0].vt, VT_ERROR);
  EXPECT_EQ(params.rgvarg[1].lVal, 12);
}

}  // namespace
