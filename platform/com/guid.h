// GUID and its registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <compare>

#include "platform/com/types.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend bool operator==(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Writes the braced text form and its terminating zero (39 characters in
// all); returns the number of characters written including the zero, or 0
// when `max` is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR out, int max);

// Parses the braced text form (hex digits of either case). A null or
// malformed text gives CO_E_CLASSSTRING and leaves *clsid unchanged.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

// Looks the ProgID up under HKEY_CLASSES_ROOT\<progid>\CLSID; an unknown
// ProgID gives CO_E_CLASSSTRING (as Windows does), a null one E_INVALIDARG.
HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid);

// Declares a GUID constant from its parts, Windows' DEFINE_GUID shape.
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
