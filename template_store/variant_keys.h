// How the store reads the variants that name directions and positions.
#pragma once

#include "platform/com/variant.h"

// The variant's type and integer value, read through VT_BYREF (and one
// level of VT_BYREF | VT_VARIANT). True for VT_I2, VT_UI2, VT_I4, VT_UI4,
// VT_INT and VT_UINT; *type gets the type without VT_BYREF. An unsigned
// 32-bit value is taken as its bit pattern.
bool VariantInteger(const VARIANT& value, VARTYPE* type, LONG* integer);

// The type of the variant without VT_BYREF, read through one level of
// VT_BYREF | VT_VARIANT.
VARTYPE VariantBaseType(const VARIANT& value);

// A decimal DirID in text: optional sign, digits, nothing else, in the
// signed 32-bit range.
bool ParseDirIdText(BSTR text, LONG* dir_id);
