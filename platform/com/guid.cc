#include "platform/com/guid.h"

#include <string>

#include "platform/codepage/codepage.h"
#include "platform/com/guid_text.h"
#include "platform/com/hresult.h"
#include "platform/registry/registry.h"

namespace {

constexpr int kGuidTextSize = static_cast<int>(kGuidTextLength) + 1;  // with the zero

// The ASCII text of a zero-terminated UTF-16 string of at most `limit`
// characters; false when it is longer or holds a non-ASCII character (no
// GUID text does).
bool AsciiFromWide(LPCOLESTR text, std::size_t limit, std::string* out) {
  out->clear();
  for (std::size_t i = 0; text[i] != 0; ++i) {
    if (i == limit || text[i] > 0x7F) return false;
    out->push_back(static_cast<char>(text[i]));
  }
  return true;
}

// The registry text form from a REG_SZ value of `key`'s unnamed value.
bool ReadGuidValue(HKEY key, CLSID* clsid) {
  char data[64] = {};
  DWORD type = 0;
  DWORD size = sizeof(data) - 1;  // keeps room for a zero the value may lack
  if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  std::string_view text(data, size);
  if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  return GuidFromString(text, clsid);
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR out, int max) {
  if (out == nullptr || max < kGuidTextSize) return 0;
  std::string text = GuidToString(guid);
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<OLECHAR>(text[i]);
  out[text.size()] = 0;
  return kGuidTextSize;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (clsid == nullptr) return E_INVALIDARG;
  if (text == nullptr) return CO_E_CLASSSTRING;
  std::string ascii;
  if (!AsciiFromWide(text, kGuidTextLength, &ascii)) return CO_E_CLASSSTRING;
  return GuidFromString(ascii, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CLSIDFromProgID(LPCOLESTR progid, CLSID* clsid) {
  if (progid == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::u16string_view wide(progid);
  if (wide.empty()) return CO_E_CLASSSTRING;
  std::string key_path = AnsiFromUtf16(wide) + "\\CLSID";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return CO_E_CLASSSTRING;
  }
  CLSID found;
  bool ok = ReadGuidValue(key, &found);
  RegCloseKey(key);
  if (!ok) return CO_E_CLASSSTRING;
  *clsid = found;
  return S_OK;
}
