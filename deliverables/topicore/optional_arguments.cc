/*
 * Turns the two optional VARIANT arguments of LoadFromFile into plain C++ values. Both readers
 * first copy the argument into a local ScopedVariant, so a reference is resolved once and later
 * coercion works on the copy, leaving the caller's VARIANT as it was. Each one writes its output
 * only when it returns S_OK.
 */
#include "deliverables/topicore/optional_arguments.h"

#include "engine/keyword_engine.h"
#include "platform/com/bstr_convert.h"

namespace {

// The value an argument stands for, read through VT_BYREF.
HRESULT Dereference(const VARIANT& argument, ScopedVariant* value) {
  return VariantCopyInd(value->get(), &argument);
}

bool StandsForOmitted(VARTYPE vt) { return vt == VT_EMPTY || vt == VT_ERROR || vt == VT_NULL; }

}  // namespace

HRESULT NameTagFromVariant(const VARIANT& argument, std::optional<std::string>* name_tag) {
  ScopedVariant value;
  HRESULT hr = Dereference(argument, &value);
  if (FAILED(hr)) return hr;
  if (StandsForOmitted(value.type())) {
    name_tag->reset();
    return S_OK;
  }
  if (value.type() != VT_BSTR) {
    // VariantChangeType accepts the same VARIANT as source and destination; an integer 12 becomes
    // the text "12" here.
    hr = VariantChangeType(value.get(), value.get(), 0, VT_BSTR);
    if (FAILED(hr)) return hr;
  }
  *name_tag = AnsiFromBstr(value.get()->bstrVal);
  return S_OK;
}

HRESULT ReloadFlagFromVariant(const VARIANT& argument, bool* reload) {
  ScopedVariant value;
  HRESULT hr = Dereference(argument, &value);
  if (FAILED(hr)) return hr;
  const VARIANT& v = *value.get();
  switch (v.vt) {
    case VT_EMPTY:
    case VT_ERROR:
    case VT_NULL:
      *reload = true;
      return S_OK;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      *reload = ReloadFlagFromValue(v.iVal);
      return S_OK;
    // Only the low 16 bits count: 65536 gives false and 65537 gives true, although the coercion
    // below would make both true.
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      *reload = ReloadFlagFromValue(v.lVal);
      return S_OK;
    default: {
      ScopedVariant flag;
      hr = VariantChangeType(flag.get(), &v, 0, VT_BOOL);
      if (FAILED(hr)) return hr;
      *reload = flag.get()->boolVal != VARIANT_FALSE;
      return S_OK;
    }
  }
}
