// ScopedVariant: owns one VARIANT and clears it when the owner goes.
// It is laid out exactly as a VARIANT, so an array of them can serve as a
// DISPPARAMS argument array.
#pragma once

#include <string_view>
#include <type_traits>

#include "platform/com/variant.h"

class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&variant_); }
  ~ScopedVariant() { VariantClear(&variant_); }

  ScopedVariant(const ScopedVariant&) = delete;  // a copy may fail: use CopyFrom
  ScopedVariant& operator=(const ScopedVariant&) = delete;
  ScopedVariant(ScopedVariant&& other) noexcept : variant_(other.release()) {}
  ScopedVariant& operator=(ScopedVariant&& other) noexcept {
    if (this != &other) {
      VariantClear(&variant_);
      variant_ = other.release();
    }
    return *this;
  }

  // VT_ERROR holding DISP_E_PARAMNOTFOUND: how an omitted optional argument
  // arrives.
  static ScopedVariant Missing();

  VARIANT* get() { return &variant_; }
  const VARIANT* get() const { return &variant_; }
  VARTYPE type() const { return variant_.vt; }

  // Hands the content over to the caller, who then owns it; this becomes
  // VT_EMPTY.
  VARIANT release();
  // Clears, then gives the VARIANT for a VARIANT* out-parameter.
  VARIANT* out();
  void reset() { VariantClear(&variant_); }
  // A deep copy of `src` (VariantCopy's result).
  HRESULT CopyFrom(const VARIANT& src) { return VariantCopy(&variant_, &src); }

  // Each setter clears the old content first.
  void SetI2(SHORT value);
  void SetI4(LONG value);
  void SetBool(bool value);
  void SetError(SCODE code);
  // VT_BSTR converted from the ANSI code page; false (and VT_EMPTY) when out
  // of memory.
  bool SetBstrFromAnsi(std::string_view text);
  // VT_BSTR that takes ownership of `owned` (null is the empty string).
  void TakeBstr(BSTR owned);
  // VT_UNKNOWN / VT_DISPATCH holding a new reference (AddRef) to `object`,
  // which may be null.
  void SetUnknown(IUnknown* object);
  void SetDispatch(IDispatch* object);

 private:
  VARIANT variant_;
};
static_assert(sizeof(ScopedVariant) == sizeof(VARIANT) &&
              std::is_standard_layout_v<ScopedVariant>);
