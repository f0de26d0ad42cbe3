// VariantChangeType: Automation's coercions between the types the system
// passes. The source is first dereferenced and copied (VariantCopyInd); the
// coercion then works on that plain value.
//
//   to \ from      EMPTY  NULL  numeric,BOOL  BSTR        ERROR  UNKNOWN,DISPATCH
//   numeric        0      tm    range check   parse       tm     default value
//   BOOL           FALSE  tm    non-zero      text/parse  tm     default value
//   BSTR           ""     tm    decimal       copy        tm     default value
//   UNKNOWN        null   tm    tm            tm          tm     QueryInterface
//   DISPATCH       null   tm    tm            tm          tm     QueryInterface
//   EMPTY          (anything becomes VT_EMPTY)
//
// tm = DISP_E_TYPEMISMATCH. "numeric" is VT_I2, VT_I4, VT_UI2, VT_UI4,
// VT_INT, VT_UINT; a VT_BOOL counts as its value (VARIANT_TRUE is -1), so
// it converts to text as "-1" and "0". The "default value" of an object is
// its DISPID_VALUE property, read through IDispatch::Invoke; an object that
// has none (or whose value is itself an object) is a type mismatch.
#include <climits>
#include <string>

#include "platform/com/number_text.h"
#include "platform/com/unknown.h"
#include "platform/com/variant_types.h"

namespace {

bool IsIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_UI2:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool IsCoercionTarget(VARTYPE vt) {
  return vt == VT_EMPTY || vt == VT_BOOL || vt == VT_BSTR || vt == VT_UNKNOWN ||
         vt == VT_DISPATCH || vt == VT_ERROR || IsIntegerType(vt);
}

// The value of a numeric or VT_BOOL variant.
std::int64_t IntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_INT: return v.intVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_UINT: return v.uintVal;
    case VT_BOOL: return v.boolVal;
    default: return 0;
  }
}

bool FitsIn(VARTYPE vt, std::int64_t value) {
  switch (vt) {
    case VT_I2: return value >= SHRT_MIN && value <= SHRT_MAX;
    case VT_I4:
    case VT_INT: return value >= INT32_MIN && value <= INT32_MAX;
    case VT_UI2: return value >= 0 && value <= USHRT_MAX;
    case VT_UI4:
    case VT_UINT: return value >= 0 && value <= static_cast<std::int64_t>(UINT32_MAX);
    default: return false;
  }
}

HRESULT StoreInteger(VARTYPE vt, std::int64_t value, VARIANT* out) {
  if (!FitsIn(vt, value)) return DISP_E_OVERFLOW;
  VariantInit(out);
  out->vt = vt;
  switch (vt) {
    case VT_I2: out->iVal = static_cast<SHORT>(value); break;
    case VT_I4: out->lVal = static_cast<LONG>(value); break;
    case VT_INT: out->intVal = static_cast<INT>(value); break;
    case VT_UI2: out->uiVal = static_cast<USHORT>(value); break;
    case VT_UI4: out->ulVal = static_cast<ULONG>(value); break;
    case VT_UINT: out->uintVal = static_cast<UINT>(value); break;
    default: break;
  }
  return S_OK;
}

HRESULT StoreBool(bool value, VARIANT* out) {
  VariantInit(out);
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT StoreText(std::u16string_view text, VARIANT* out) {
  BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (bstr == nullptr) return E_OUTOFMEMORY;
  VariantInit(out);
  out->vt = VT_BSTR;
  out->bstrVal = bstr;
  return S_OK;
}

std::u16string_view TextOf(const VARIANT& v) {
  if (v.bstrVal == nullptr) return {};
  return {v.bstrVal, SysStringLen(v.bstrVal)};
}

bool EqualsAsciiNoCase(std::u16string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

HRESULT IntegerFromText(std::u16string_view text, VARTYPE vt, VARIANT* out) {
  DecimalText number;
  if (!ParseDecimalText(text, &number)) return DISP_E_TYPEMISMATCH;
  std::int64_t value;
  if (!RoundDecimalText(number, &value)) return DISP_E_OVERFLOW;
  return StoreInteger(vt, value, out);
}

HRESULT BoolFromText(std::u16string_view text, VARIANT* out) {
  std::u16string_view word = TrimBlanks(text);
  if (EqualsAsciiNoCase(word, "true")) return StoreBool(true, out);
  if (EqualsAsciiNoCase(word, "false")) return StoreBool(false, out);
  DecimalText number;
  if (!ParseDecimalText(text, &number)) return DISP_E_TYPEMISMATCH;
  return StoreBool(!number.digits.empty(), out);
}

HRESULT TextFromInteger(std::int64_t value, VARIANT* out) {
  std::string digits = std::to_string(value);
  return StoreText(std::u16string(digits.begin(), digits.end()), out);
}

// Reads the DISPID_VALUE property of an object into *out.
HRESULT DefaultValueOf(IUnknown* object, VARIANT* out) {
  if (object == nullptr) return DISP_E_TYPEMISMATCH;
  IDispatch* dispatch = nullptr;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) ||
      dispatch == nullptr) {
    return DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS no_arguments = {nullptr, nullptr, 0, 0};
  VariantInit(out);
  HRESULT hr = dispatch->Invoke(DISPID_VALUE, GUID_NULL, LOCALE_USER_DEFAULT,
                                DISPATCH_PROPERTYGET, &no_arguments, out, nullptr, nullptr);
  dispatch->Release();
  if (FAILED(hr) || out->vt == VT_UNKNOWN || out->vt == VT_DISPATCH ||
      !IsValidVariantType(out->vt) || (out->vt & VT_BYREF) != 0) {
    VariantClear(out);
    VariantInit(out);
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

HRESULT InterfaceFrom(const VARIANT& v, VARTYPE vt, VARIANT* out) {
  if (v.vt == VT_EMPTY) {
    VariantInit(out);
    out->vt = vt;
    return S_OK;
  }
  if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  void* converted = nullptr;
  if (v.punkVal != nullptr) {
    HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                           &converted);
    if (FAILED(hr)) return hr;
  }
  VariantInit(out);
  out->vt = vt;
  out->punkVal = static_cast<IUnknown*>(converted);
  return S_OK;
}

// Coerces the plain (not VT_BYREF) value `v` to `vt`; *out is written only
// on success. `allow_object` is false when `v` is already an object's
// default value, so that objects are followed one level only.
HRESULT Coerce(const VARIANT& v, VARTYPE vt, VARIANT* out, bool allow_object) {
  if (v.vt == vt) return VariantCopy(out, &v);
  if (vt == VT_EMPTY) {
    VariantInit(out);
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return InterfaceFrom(v, vt, out);
  switch (v.vt) {
    case VT_EMPTY:
      if (vt == VT_BSTR) return StoreText(u"", out);
      if (vt == VT_BOOL) return StoreBool(false, out);
      if (IsIntegerType(vt)) return StoreInteger(vt, 0, out);
      return DISP_E_TYPEMISMATCH;
    case VT_BSTR:
      if (vt == VT_BOOL) return BoolFromText(TextOf(v), out);
      if (IsIntegerType(vt)) return IntegerFromText(TextOf(v), vt, out);
      return DISP_E_TYPEMISMATCH;
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      if (!allow_object || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
      VARIANT value;
      HRESULT hr = DefaultValueOf(v.punkVal, &value);
      if (FAILED(hr)) return hr;
      hr = Coerce(value, vt, out, false);
      VariantClear(&value);
      return hr;
    }
    case VT_NULL:
    case VT_ERROR:
      return DISP_E_TYPEMISMATCH;
    default:  // numeric or VT_BOOL
      if (vt == VT_BSTR) return TextFromInteger(IntegerOf(v), out);
      if (vt == VT_BOOL) return StoreBool(IntegerOf(v) != 0, out);
      if (IsIntegerType(vt)) return StoreInteger(vt, IntegerOf(v), out);
      return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT /*flags*/, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (!IsValidVariantType(src->vt) || !IsCoercionTarget(vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = VariantCopyInd(&value, src);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  hr = Coerce(value, vt, &result, true);
  VariantClear(&value);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  return S_OK;
}
