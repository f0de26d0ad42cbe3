/*
 * Reads integers out of VARIANTs and out of decimal text. The VARIANT functions first look through
 * one level of reference to another VARIANT, then deal with a value held directly or by pointer.
 * The functions that can fail return false and write their outputs only on success.
 */
#include "template_store/variant_keys.h"

#include <cstdint>
#include <limits>

#include "platform/com/bstr_convert.h"

namespace {

// A null inner pointer returns the wrapper itself, which VariantInteger then refuses.
const VARIANT& Unwrapped(const VARIANT& value) {
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr) return *value.pvarVal;
  return value;
}

}  // namespace

VARTYPE VariantBaseType(const VARIANT& value) {
  return static_cast<VARTYPE>(Unwrapped(value).vt & ~VT_BYREF);
}

bool VariantInteger(const VARIANT& outer, VARTYPE* type, LONG* integer) {
  const VARIANT& value = Unwrapped(outer);
  const bool by_reference = (value.vt & VT_BYREF) != 0;
  if (by_reference && value.byref == nullptr) return false;
  const VARTYPE base = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
  switch (base) {
    case VT_I2:
      *integer = by_reference ? *value.piVal : value.iVal;
      break;
    case VT_UI2:
      *integer = by_reference ? *value.puiVal : value.uiVal;
      break;
    case VT_I4:
      *integer = by_reference ? *value.plVal : value.lVal;
      break;
    case VT_INT:
      *integer = by_reference ? *value.pintVal : value.intVal;
      break;
    // Unsigned values keep their 32 bits, so 4294967295 becomes -1.
    case VT_UI4:
      *integer = static_cast<LONG>(by_reference ? *value.pulVal : value.ulVal);
      break;
    case VT_UINT:
      *integer = static_cast<LONG>(by_reference ? *value.puintVal : value.uintVal);
      break;
    default:
      return false;
  }
  *type = base;
  return true;
}

bool ParseDirIdText(BSTR text, LONG* dir_id) {
  const std::u16string_view digits = BstrView(text);
  std::size_t at = 0;
  bool negative = false;
  if (at < digits.size() && (digits[at] == u'-' || digits[at] == u'+')) {
    negative = digits[at] == u'-';
    ++at;
  }
  // Refuses an empty text and a lone sign.
  if (at == digits.size()) return false;
  std::int64_t magnitude = 0;
  for (; at < digits.size(); ++at) {
    if (digits[at] < u'0' || digits[at] > u'9') return false;
    magnitude = magnitude * 10 + (digits[at] - u'0');
    // Testing after each digit keeps the 64-bit sum from overflowing. 2147483648 itself must pass
    // here, because with a minus sign it is the lowest LONG; without one the next test refuses it.
    if (magnitude > std::int64_t{1} << 31) return false;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<LONG>::max()) return false;
  *dir_id = static_cast<LONG>(value);
  return true;
}
