// LoadFromFile's optional VARIANT arguments, read at the interface
// boundary. A by-reference argument (VT_BYREF) is read through first.
//
//   argument     VT_EMPTY, VT_ERROR     VT_BSTR        integers, VT_BOOL    other types
//                (omitted), VT_NULL
//   varNameTag   the default tag        its text       their decimal text   coerced to text
//   varReload    true                   coerced to     low 16 bits as       coerced to
//                                       VT_BOOL        signed, != 0         VT_BOOL
//
// "Coerced" is VariantChangeType's rule ("True", "False" and numbers for a
// boolean; an object's default value); a coercion that fails is returned
// as its HRESULT (DISP_E_TYPEMISMATCH, ...) and the call changes nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/com/variant.h"

// *name_tag: nullopt for the default tag (the upper-cased path), else the
// tag in the ANSI code page (a null BSTR is the empty string).
HRESULT NameTagFromVariant(const VARIANT& argument, std::optional<std::string>* name_tag);

HRESULT ReloadFlagFromVariant(const VARIANT& argument, bool* reload);
