// Which VARTYPEs a VARIANT may hold here: the plain types of variant.h
// (VT_VARIANT, VT_VOID and VT_HRESULT excluded) and VT_BYREF combined with
// any of them except VT_EMPTY and VT_NULL, plus VT_BYREF | VT_VARIANT.
#pragma once

#include "platform/com/variant.h"

inline bool IsPlainVariantType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_UI2:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

inline bool IsValidVariantType(VARTYPE vt) {
  if ((vt & VT_BYREF) == 0) return IsPlainVariantType(vt);
  VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
  if (base == VT_VARIANT) return true;
  return base != VT_EMPTY && base != VT_NULL && IsPlainVariantType(base);
}
