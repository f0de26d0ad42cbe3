/*
 * Keeps one VARIANT valid through every change of content: the old value is cleared, then the type
 * tag and its matching field are set together. The tag decides what a later clear frees, so the
 * two must agree.
 */
#include "platform/com/scoped_variant.h"

#include "platform/com/bstr_convert.h"
#include "platform/com/unknown.h"

ScopedVariant ScopedVariant::Missing() {
  ScopedVariant missing;
  missing.SetError(DISP_E_PARAMNOTFOUND);
  return missing;
}

VARIANT ScopedVariant::release() {
  VARIANT content = variant_;
  // Resets without clearing, since a clear would free what the returned copy still points to.
  VariantInit(&variant_);
  return content;
}

VARIANT* ScopedVariant::out() {
  VariantClear(&variant_);
  return &variant_;
}

void ScopedVariant::SetI2(SHORT value) {
  VariantClear(&variant_);
  variant_.vt = VT_I2;
  variant_.iVal = value;
}

void ScopedVariant::SetI4(LONG value) {
  VariantClear(&variant_);
  variant_.vt = VT_I4;
  variant_.lVal = value;
}

void ScopedVariant::SetBool(bool value) {
  VariantClear(&variant_);
  variant_.vt = VT_BOOL;
  variant_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void ScopedVariant::SetError(SCODE code) {
  VariantClear(&variant_);
  variant_.vt = VT_ERROR;
  variant_.scode = code;
}

bool ScopedVariant::SetBstrFromAnsi(std::string_view text) {
  VariantClear(&variant_);
  BSTR bstr = BstrFromAnsi(text);
  if (bstr == nullptr) return false;
  TakeBstr(bstr);
  return true;
}

// `owned` must not be the string already held, because the clear would free it first.
void ScopedVariant::TakeBstr(BSTR owned) {
  VariantClear(&variant_);
  variant_.vt = VT_BSTR;
  variant_.bstrVal = owned;
}

void ScopedVariant::SetUnknown(IUnknown* object) {
  if (object != nullptr) object->AddRef();  // before the clear: it may hold the last reference
  VariantClear(&variant_);
  variant_.vt = VT_UNKNOWN;
  variant_.punkVal = object;
}

void ScopedVariant::SetDispatch(IDispatch* object) {
  // Taken before the clear for the same reason as in SetUnknown.
  if (object != nullptr) object->AddRef();
  VariantClear(&variant_);
  variant_.vt = VT_DISPATCH;
  variant_.pdispVal = object;
}
