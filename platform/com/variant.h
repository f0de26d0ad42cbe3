// VARIANT with the types the system passes, and the OLE Automation helpers.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

struct IUnknown;
struct IDispatch;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using SCODE = LONG;
using DISPID = LONG;
using MEMBERID = DISPID;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_BYREF = 0x4000,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    SHORT iVal;
    LONG lVal;
    INT intVal;
    USHORT uiVal;
    ULONG ulVal;
    UINT uintVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SHORT* piVal;
    LONG* plVal;
    INT* pintVal;
    USHORT* puiVal;
    ULONG* pulVal;
    UINT* puintVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

// Field accessors in Windows' macro shape, so that code reads as usual.
#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_ERROR(v) ((v)->scode)
#define V_BSTR(v) ((v)->bstrVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_DISPATCH(v) ((v)->pdispVal)

// The types a VARIANT may hold: VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_UI2,
// VT_UI4, VT_INT, VT_UINT, VT_BOOL, VT_ERROR, VT_BSTR, VT_UNKNOWN,
// VT_DISPATCH, and VT_BYREF with any of them but VT_EMPTY and VT_NULL, or
// with VT_VARIANT. Any other type is DISP_E_BADVARTYPE; a null VARIANT
// pointer is E_INVALIDARG.

// Sets VT_EMPTY (and zeroes the rest); frees nothing.
void VariantInit(VARIANT* v);
// Frees what the variant owns (BSTR, interface reference) and sets VT_EMPTY;
// DISP_E_BADVARTYPE for a type it does not know, leaving the variant as is.
// A VT_BYREF variant owns nothing.
HRESULT VariantClear(VARIANT* v);
// Clears dest, then makes it a deep copy of src (BSTRs copied with their
// byte length, interfaces AddRef'd, VT_BYREF pointers copied as they are).
// dest == src does nothing. A bad source type gives DISP_E_BADVARTYPE with
// dest untouched; a failed copy (E_OUTOFMEMORY) leaves dest VT_EMPTY.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Like VariantCopy, but a VT_BYREF source is copied as the value it points
// to (dest may be src). VT_BYREF | VT_VARIANT is followed to the variant it
// points to, which is dereferenced in turn if it is a VT_BYREF of a plain
// type; a null reference, or one VT_BYREF | VT_VARIANT pointing to another,
// gives E_INVALIDARG and leaves dest VT_EMPTY.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Coerces src to `vt` into dest (dest may be src) between VT_EMPTY, VT_I2,
// VT_I4, VT_UI2, VT_UI4, VT_INT, VT_UINT, VT_BOOL, VT_BSTR, VT_UNKNOWN and
// VT_DISPATCH following Automation's rules: overflow gives DISP_E_OVERFLOW,
// an unparsable text DISP_E_TYPEMISMATCH. `flags` is accepted and ignored.
// A VT_BYREF source is dereferenced first. Text to a number accepts
// "[blanks][sign]digits[.digits][e[sign]digits][blanks]" and rounds halves
// to even; text to VT_BOOL also accepts "True" and "False" in any case; a
// VT_BOOL becomes the text "-1" or "0". VT_ERROR converts only to itself.
// On failure dest is unchanged. (The full table is in
// variant_change_type.cc.)
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

// The owning wrapper; included here so that every user of VARIANT has it.
#include "platform/com/scoped_variant.h"
