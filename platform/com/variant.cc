#include "platform/com/variant.h"

#include "platform/com/unknown.h"
#include "platform/com/variant_types.h"

namespace {

// Makes *out (whose old content is not looked at) a copy of `src` without
// dereferencing: a BSTR copied with its byte length, an interface AddRef'd,
// a VT_BYREF pointer copied as it is.
HRESULT CopyValue(const VARIANT& src, VARIANT* out) {
  *out = src;
  switch (src.vt) {
    case VT_BSTR:
      if (src.bstrVal != nullptr) {
        out->bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src.bstrVal),
                                             SysStringByteLen(src.bstrVal));
        if (out->bstrVal == nullptr) {
          VariantInit(out);
          return E_OUTOFMEMORY;
        }
      }
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (src.punkVal != nullptr) src.punkVal->AddRef();
      break;
    default:
      break;
  }
  return S_OK;
}

// Makes *out a deep copy of the value the VT_BYREF variant `src` points to.
// A VT_BYREF | VT_VARIANT is followed to the variant it names, which is
// itself dereferenced when it holds a VT_BYREF of a plain type; a reference
// to another VT_BYREF | VT_VARIANT, or a null reference, is E_INVALIDARG.
HRESULT CopyReferenced(const VARIANT& src, VARIANT* out) {
  if (src.byref == nullptr) return E_INVALIDARG;
  VARTYPE base = static_cast<VARTYPE>(src.vt & ~VT_BYREF);
  VariantInit(out);
  out->vt = base;
  switch (base) {
    case VT_I2: out->iVal = *src.piVal; return S_OK;
    case VT_I4: out->lVal = *src.plVal; return S_OK;
    case VT_INT: out->intVal = *src.pintVal; return S_OK;
    case VT_UI2: out->uiVal = *src.puiVal; return S_OK;
    case VT_UI4: out->ulVal = *src.pulVal; return S_OK;
    case VT_UINT: out->uintVal = *src.puintVal; return S_OK;
    case VT_BOOL: out->boolVal = *src.pboolVal; return S_OK;
    case VT_ERROR: out->scode = *src.pscode; return S_OK;
    case VT_BSTR: {
      VARIANT value = {};
      value.vt = VT_BSTR;
      value.bstrVal = *src.pbstrVal;
      return CopyValue(value, out);
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      VARIANT value = {};
      value.vt = base;
      value.punkVal = *src.ppunkVal;
      return CopyValue(value, out);
    }
    case VT_VARIANT: {
      const VARIANT& inner = *src.pvarVal;
      if (!IsValidVariantType(inner.vt)) {
        VariantInit(out);
        return DISP_E_BADVARTYPE;
      }
      if (inner.vt == (VT_BYREF | VT_VARIANT)) {
        VariantInit(out);
        return E_INVALIDARG;
      }
      if (inner.vt & VT_BYREF) return CopyReferenced(inner, out);
      return CopyValue(inner, out);
    }
    default:
      VariantInit(out);
      return DISP_E_BADVARTYPE;
  }
}

// Replaces dest's content by `value` (which dest then owns). When dest
// cannot be cleared, `value` is freed instead and dest stays as it is.
HRESULT Install(VARIANT* dest, VARIANT* value) {
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(value);
    return hr;
  }
  *dest = *value;
  return S_OK;
}

}  // namespace

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->byref = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  if (!IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
  VARIANT old = *v;
  VariantInit(v);  // before Release, which may run arbitrary code
  switch (old.vt) {
    case VT_BSTR:
      SysFreeString(old.bstrVal);
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (old.punkVal != nullptr) old.punkVal->Release();
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (dest == src) return S_OK;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  HRESULT hr = CopyValue(*src, &copy);
  if (FAILED(hr)) {
    VariantClear(dest);
    return hr;
  }
  return Install(dest, &copy);
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  if ((src->vt & VT_BYREF) == 0) return VariantCopy(dest, src);
  VARIANT copy;
  HRESULT hr = CopyReferenced(*src, &copy);
  if (FAILED(hr)) {
    VariantClear(dest);
    return hr;
  }
  return Install(dest, &copy);
}
