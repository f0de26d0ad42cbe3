/*
 * Checks VariantChangeType against a table of coercions, then against the cases a row cannot
 * express: coercion in place, VT_BYREF sources and objects. A row becomes a VARIANT through Build,
 * is coerced into a destination with known content, and is read back by NumberOf or TextOf. For
 * objects, the reference count of a CountingObject on the stack shows whether a coercion kept or
 * dropped a reference. VARIANT has no destructor, so ownership is settled by hand with
 * VariantClear, and variants that only borrow a pointer are not cleared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/com/testdata/counting_object.h"
#include "platform/com/variant.h"

namespace {

// A source value of a coercion row. Text rows own a fresh BSTR.
struct Source {
  VARTYPE vt;
  // Wide enough for both -2147483648 and 4294967295; Build narrows it to the field that `vt`
  // selects.
  std::int64_t number = 0;
  const char16_t* text = nullptr;  // VT_BSTR rows; null stands for a null BSTR
};

// The caller must VariantClear the result, since a VT_BSTR row allocates. Types without a case
// (VT_EMPTY, VT_NULL, or a refused one such as VT_VARIANT) get only their tag and keep the null
// payload from VariantInit.
VARIANT Build(const Source& source) {
  VARIANT v;
  VariantInit(&v);
  v.vt = source.vt;
  switch (source.vt) {
    case VT_I2: v.iVal = static_cast<SHORT>(source.number); break;
    case VT_I4: v.lVal = static_cast<LONG>(source.number); break;
    case VT_INT: v.intVal = static_cast<INT>(source.number); break;
    case VT_UI2: v.uiVal = static_cast<USHORT>(source.number); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(source.number); break;
    case VT_UINT: v.uintVal = static_cast<UINT>(source.number); break;
    case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(source.number); break;
    case VT_ERROR: v.scode = static_cast<SCODE>(source.number); break;
    // A null text stays a null BSTR instead of becoming an allocated empty one, so the two are
    // separate rows of the table.
    case VT_BSTR: v.bstrVal = source.text == nullptr ? nullptr : SysAllocString(source.text); break;
    default: break;
  }
  return v;
}

// Widens the field that v.vt selects, so a VT_UI4 of 4294967295 stays positive and VARIANT_TRUE
// reads as -1. Other types give 0, which lets the rows that end in VT_EMPTY pass the same
// comparison with their default `number`.
std::int64_t NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_INT: return v.intVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_UINT: return v.uintVal;
    case VT_BOOL: return v.boolVal;
    case VT_ERROR: return v.scode;
    default: return 0;
  }
}

// The length comes from SysStringLen, which is 0 for a null BSTR, so null and empty read alike; a
// test that must tell them apart has to look at bstrVal.
std::u16string TextOf(const VARIANT& v) {
  return std::u16string(v.bstrVal == nullptr ? u"" : v.bstrVal, SysStringLen(v.bstrVal));
}

// When `hr` is a failure, `number` and `text` are not read: the destination must then keep its
// earlier content.
struct CoercionRow {
  Source from;
  VARTYPE to;
  HRESULT hr;
  std::int64_t number = 0;         // expected for numeric and VT_BOOL results
  const char16_t* text = nullptr;  // expected for VT_BSTR results
};

// True is -1, not 1. That is why VT_BOOL true to VT_UI2 is an overflow: -1 lies below the range 0
// to 65535.
constexpr std::int64_t kTrue = VARIANT_TRUE;
constexpr HRESULT kOverflow = DISP_E_OVERFLOW;
constexpr HRESULT kMismatch = DISP_E_TYPEMISMATCH;

// Range failures are reported, never wrapped: -1 to VT_UI4 is an overflow, not 4294967295. For
// halves, "15E-1" is 1.5 and goes to the even 2, "2.5" also goes to 2, while "2.51" is past the
// half and gives 3. Text to VT_BOOL is not rounded first, so "0.1" is true although "0.49" to
// VT_I4 is 0. A new row needs no other change, but it shifts the indexes that the trace prints for
// the rows after it.
const CoercionRow kCoercions[] = {
    // Between integer types: the value, or an overflow.
    {{VT_I2, 5}, VT_I4, S_OK, 5},
    {{VT_I2, -32768}, VT_I4, S_OK, -32768},
    {{VT_I4, 32767}, VT_I2, S_OK, 32767},
    {{VT_I4, 32768}, VT_I2, kOverflow},
    {{VT_I4, -32769}, VT_I2, kOverflow},
    {{VT_I4, 40000}, VT_UI2, S_OK, 40000},
    {{VT_I4, -1}, VT_UI2, kOverflow},
    {{VT_I4, -1}, VT_UI4, kOverflow},
    {{VT_UI4, 4294967295}, VT_I4, kOverflow},
    {{VT_UI4, 2147483647}, VT_INT, S_OK, 2147483647},
    {{VT_INT, -5}, VT_UINT, kOverflow},
    {{VT_UI2, 65535}, VT_I2, kOverflow},
    // To and from VT_BOOL: non-zero is true, true is -1.
    {{VT_I4, 0}, VT_BOOL, S_OK, 0},
    {{VT_I4, 7}, VT_BOOL, S_OK, kTrue},
    {{VT_I2, -1}, VT_BOOL, S_OK, kTrue},
    {{VT_BOOL, kTrue}, VT_I4, S_OK, -1},
    {{VT_BOOL, 0}, VT_I2, S_OK, 0},
    {{VT_BOOL, kTrue}, VT_UI2, kOverflow},
    // Text to numbers: blanks, sign, fraction rounded half to even, exponent.
    {{VT_BSTR, 0, u"12"}, VT_I4, S_OK, 12},
    {{VT_BSTR, 0, u"  -12\t"}, VT_I4, S_OK, -12},
    {{VT_BSTR, 0, u"+7"}, VT_I2, S_OK, 7},
    {{VT_BSTR, 0, u"0012"}, VT_I4, S_OK, 12},
    {{VT_BSTR, 0, u"1.5"}, VT_I4, S_OK, 2},
    {{VT_BSTR, 0, u"2.5"}, VT_I4, S_OK, 2},
    {{VT_BSTR, 0, u"-2.5"}, VT_I4, S_OK, -2},
    {{VT_BSTR, 0, u"2.51"}, VT_I4, S_OK, 3},
    {{VT_BSTR, 0, u"0.49"}, VT_I4, S_OK, 0},
    {{VT_BSTR, 0, u".5"}, VT_I4, S_OK, 0},
    {{VT_BSTR, 0, u"1e3"}, VT_I4, S_OK, 1000},
    {{VT_BSTR, 0, u"15E-1"}, VT_I4, S_OK, 2},
    {{VT_BSTR, 0, u"-2147483648"}, VT_I4, S_OK, -2147483648LL},
    {{VT_BSTR, 0, u"4294967295"}, VT_UI4, S_OK, 4294967295LL},
    {{VT_BSTR, 0, u"-0"}, VT_UI2, S_OK, 0},
    {{VT_BSTR, 0, u"2147483648"}, VT_I4, kOverflow},
    {{VT_BSTR, 0, u"40000"}, VT_I2, kOverflow},
    {{VT_BSTR, 0, u"-1"}, VT_UI4, kOverflow},
    {{VT_BSTR, 0, u"99999999999999999999"}, VT_I4, kOverflow},
    {{VT_BSTR, 0, u"1e400"}, VT_I4, kOverflow},
    {{VT_BSTR, 0, u"1e-400"}, VT_I4, S_OK, 0},
    {{VT_BSTR, 0, u"x"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u""}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"   "}, VT_I4, kMismatch},
    {{VT_BSTR, 0, nullptr}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"1 2"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"12abc"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"1,000"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"--1"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"."}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"e3"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"1e"}, VT_I4, kMismatch},
    {{VT_BSTR, 0, u"0x10"}, VT_I4, kMismatch},
    // Text to VT_BOOL.
    {{VT_BSTR, 0, u"True"}, VT_BOOL, S_OK, kTrue},
    {{VT_BSTR, 0, u" FALSE "}, VT_BOOL, S_OK, 0},
    {{VT_BSTR, 0, u"0"}, VT_BOOL, S_OK, 0},
    {{VT_BSTR, 0, u"0.1"}, VT_BOOL, S_OK, kTrue},
    {{VT_BSTR, 0, u"-3"}, VT_BOOL, S_OK, kTrue},
    {{VT_BSTR, 0, u"yes"}, VT_BOOL, kMismatch},
    // To text.
    {{VT_I4, -123}, VT_BSTR, S_OK, 0, u"-123"},
    {{VT_I2, 0}, VT_BSTR, S_OK, 0, u"0"},
    {{VT_UI4, 4294967295}, VT_BSTR, S_OK, 0, u"4294967295"},
    {{VT_BOOL, kTrue}, VT_BSTR, S_OK, 0, u"-1"},
    {{VT_BOOL, 0}, VT_BSTR, S_OK, 0, u"0"},
    {{VT_BSTR, 0, u"kept"}, VT_BSTR, S_OK, 0, u"kept"},
    // VT_EMPTY becomes zero, false, the empty text; VT_NULL and VT_ERROR do
    // not convert; anything becomes VT_EMPTY.
    {{VT_EMPTY}, VT_I4, S_OK, 0},
    {{VT_EMPTY}, VT_BOOL, S_OK, 0},
    {{VT_EMPTY}, VT_BSTR, S_OK, 0, u""},
    {{VT_NULL}, VT_I4, kMismatch},
    {{VT_NULL}, VT_BSTR, kMismatch},
    {{VT_ERROR, DISP_E_PARAMNOTFOUND}, VT_I4, kMismatch},
    {{VT_ERROR, DISP_E_PARAMNOTFOUND}, VT_BSTR, kMismatch},
    {{VT_ERROR, DISP_E_PARAMNOTFOUND}, VT_ERROR, S_OK, DISP_E_PARAMNOTFOUND},
    {{VT_I4, 3}, VT_ERROR, kMismatch},
    {{VT_I4, 3}, VT_EMPTY, S_OK},
    {{VT_BSTR, 0, u"3"}, VT_EMPTY, S_OK},
    // Plain values are no objects.
    {{VT_I4, 3}, VT_UNKNOWN, kMismatch},
    {{VT_BSTR, 0, u"3"}, VT_DISPATCH, kMismatch},
    // Types outside the supported set.
    {{VT_I4, 3}, VT_VARIANT, DISP_E_BADVARTYPE},
    {{VT_I4, 3}, VT_NULL, DISP_E_BADVARTYPE},
    {{VT_I4, 3}, VT_BYREF | VT_I4, DISP_E_BADVARTYPE},
    {{VT_I4, 3}, 0x7F, DISP_E_BADVARTYPE},
    {{VT_VARIANT}, VT_I4, DISP_E_BADVARTYPE},
    {{VT_HRESULT}, VT_I4, DISP_E_BADVARTYPE},
};

TEST(VariantChangeTypeTest, CoercionTable) {
  for (const CoercionRow& row : kCoercions) {
    // The rows carry no names, so the distance from the start of the array, counted from 0,
    // identifies the failing one.
    SCOPED_TRACE(testing::Message() << "row " << (&row - kCoercions) << ": vt " << row.from.vt
                                    << " to " << row.to);
    VARIANT src = Build(row.from);
    VARIANT dest;
    VariantInit(&dest);
    // No row expects 99, so a write to dest by a failing coercion is noticed even when the target
    // is VT_I4 itself. The old content also owns nothing, so a successful coercion has nothing to
    // free.
    dest.vt = VT_I4;
    dest.lVal = 99;  // stays when the coercion fails
    // Fatal on purpose of the checks below: they pick a branch by row.hr and would misread dest if
    // the call had ended otherwise.
    ASSERT_EQ(VariantChangeType(&dest, &src, 0, row.to), row.hr);
    if (FAILED(row.hr)) {
      EXPECT_EQ(dest.vt, VT_I4);
      EXPECT_EQ(dest.lVal, 99);
    } else {
      // The tag must be right before the payload is read, because TextOf and NumberOf rely on it
      // to choose the union member.
      ASSERT_EQ(dest.vt, row.to);
      if (row.to == VT_BSTR) {
        EXPECT_EQ(TextOf(dest), row.text);
        // An empty result must still be an allocated string, as for VT_EMPTY to VT_BSTR. Text to
        // text must be a separate allocation, since dest and src are both cleared below and a
        // shared BSTR would be freed twice.
        EXPECT_NE(dest.bstrVal, nullptr);
        EXPECT_NE(dest.bstrVal, src.bstrVal);
      } else {
        EXPECT_EQ(NumberOf(dest), row.number);
      }
    }
    VariantClear(&dest);
    // For a source of a refused type this returns DISP_E_BADVARTYPE and changes nothing; Build
    // allocated nothing for those rows.
    VariantClear(&src);
  }
}

// dest may be src because the coercion works on its own copy of the source and finishes the result
// before it clears dest. Clearing earlier would free the text that is still to be parsed.
TEST(VariantChangeTypeTest, InPlaceReplacesTheSource) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"12");  // freed by the coercion
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(v), u"12");
  VariantClear(&v);

  // v is VT_EMPTY by now; both calls return before either variant is read or written.
  EXPECT_EQ(VariantChangeType(nullptr, &v, 0, VT_I4), E_INVALIDARG);
  EXPECT_EQ(VariantChangeType(&v, nullptr, 0, VT_I4), E_INVALIDARG);
}

// `ref` owns nothing and is never cleared. `value` is reused as the destination of each row and
// needs no clearing at the end, since the rows leave only numbers in it. 40000 fits VT_UI2 (up to
// 65535) but not VT_I2 (up to 32767), so one referenced number serves both outcomes.
TEST(VariantChangeTypeTest, ReferencesAreDereferenced) {
  LONG number = 40000;
  BSTR text = SysAllocString(u"7");
  VARIANT value;
  VariantInit(&value);
  VARIANT by_variant;
  VariantInit(&by_variant);
  // Borrows the BSTR of `text`. Clearing by_variant as well would free that string a second time
  // after SysFreeString.
  by_variant.vt = VT_BSTR;
  by_variant.bstrVal = text;

  // `pointer` must point to the type named by `vt` without VT_BYREF, as the void* hides a mismatch
  // from the compiler.
  struct Row {
    VARTYPE vt;
    void* pointer;
    VARTYPE to;
    HRESULT hr;
    std::int64_t expected;
  };
  const Row rows[] = {
      {VT_BYREF | VT_I4, &number, VT_UI2, S_OK, 40000},
      {VT_BYREF | VT_I4, &number, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_BYREF | VT_BSTR, &text, VT_I4, S_OK, 7},
      {VT_BYREF | VT_VARIANT, &by_variant, VT_I2, S_OK, 7},
      {VT_BYREF | VT_I4, nullptr, VT_I4, E_INVALIDARG, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = row.vt;
    ref.byref = row.pointer;
    ASSERT_EQ(VariantChangeType(&value, &ref, 0, row.to), row.hr);
    if (SUCCEEDED(row.hr)) {
      EXPECT_EQ(value.vt, row.to);
      EXPECT_EQ(NumberOf(value), row.expected);
    }
  }
  EXPECT_EQ(std::u16string(text), u"7");  // the referenced string is not consumed
  SysFreeString(text);
}

// Targets VT_UNKNOWN and VT_DISPATCH go through QueryInterface and keep the reference it adds.
// Other value types read the object's DISPID_VALUE property and coerce that, leaving the object's
// count as it was.
TEST(VariantChangeTypeTest, ObjectsConvertThroughQueryInterfaceAndTheirDefaultValue) {
  CountingObject object;
  CountingObject plain(/*offers_dispatch=*/false);
  VARIANT as_unknown;
  VariantInit(&as_unknown);
  as_unknown.vt = VT_UNKNOWN;
  as_unknown.punkVal = &object;
  // Storing the pointer does not count as a reference; this one is given back when as_unknown is
  // cleared.
  object.AddRef();

  // IUnknown to IDispatch and back: a new reference each time.
  VARIANT dispatch;
  VariantInit(&dispatch);
  ASSERT_EQ(VariantChangeType(&dispatch, &as_unknown, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(dispatch.vt, VT_DISPATCH);
  EXPECT_EQ(dispatch.pdispVal, static_cast<IDispatch*>(&object));
  // One reference for as_unknown and one for dispatch. In between the count reaches 3, because the
  // coercion holds a temporary copy of the source, which it clears before returning.
  EXPECT_EQ(object.references(), 2u);
  VARIANT unknown;
  VariantInit(&unknown);
  ASSERT_EQ(VariantChangeType(&unknown, &dispatch, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(unknown.punkVal, static_cast<IUnknown*>(&object));
  EXPECT_EQ(object.references(), 3u);
  VariantClear(&unknown);

  // The default value: none yet, then a number.
  VARIANT number;
  VariantInit(&number);
  EXPECT_EQ(VariantChangeType(&number, &dispatch, 0, VT_I4), DISP_E_TYPEMISMATCH);
  object.value().vt = VT_I4;
  object.value().lVal = 42;
  // Two coercions in a row: the object yields VT_I4 42, which then becomes text like any plain
  // number.
  ASSERT_EQ(VariantChangeType(&number, &dispatch, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextOf(number), u"42");
  ASSERT_EQ(VariantChangeType(&number, &as_unknown, 0, VT_I2), S_OK);
  EXPECT_EQ(number.iVal, 42);
  object.value().lVal = 100000;
  // The range check applies to the default value too: 100000 is above 32767.
  EXPECT_EQ(VariantChangeType(&number, &as_unknown, 0, VT_I2), DISP_E_OVERFLOW);
  VariantClear(&number);

  // An object without IDispatch has neither.
  VARIANT as_plain;
  VariantInit(&as_plain);
  as_plain.vt = VT_UNKNOWN;
  // Borrowed without AddRef, so as_plain must not be cleared. The count of 0 checked below shows
  // that the temporary copies gave back their references.
  as_plain.punkVal = &plain;
  VARIANT result;
  VariantInit(&result);
  // The same missing interface is reported in two ways: an interface target passes on the error of
  // QueryInterface, while a value target turns it into a type mismatch.
  EXPECT_EQ(VariantChangeType(&result, &as_plain, 0, VT_DISPATCH), E_NOINTERFACE);
  EXPECT_EQ(VariantChangeType(&result, &as_plain, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(plain.references(), 0u);

  // Null objects and VT_EMPTY give null interfaces.
  VARIANT null_object;
  VariantInit(&null_object);
  null_object.vt = VT_DISPATCH;
  // A null pointer skips QueryInterface, so only the tag changes. It has no default value to read,
  // hence the mismatch for VT_I4 below.
  ASSERT_EQ(VariantChangeType(&result, &null_object, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(result.vt, VT_UNKNOWN);
  EXPECT_EQ(result.punkVal, nullptr);
  EXPECT_EQ(VariantChangeType(&result, &null_object, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(VariantChangeType(&result, &empty, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(result.pdispVal, nullptr);

  // These two hold the last references, so the count goes from 2 to 0; `unknown` gave its own back
  // earlier.
  VariantClear(&dispatch);
  VariantClear(&as_unknown);
  EXPECT_EQ(object.references(), 0u);
}

}  // namespace
