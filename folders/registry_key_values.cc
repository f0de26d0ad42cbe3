// RegistryKey: reading and writing values.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "folders/registry_key.h"
#include "platform/codepage/codepage.h"
#include "platform/com/hresult.h"

namespace {

// Sizes of the text buffers of the GUID conversions.
constexpr int kGuidTextChars = 128;

// Bytes 0..3 as a little-endian 32-bit number.
int LittleEndianInt(const BYTE (&bytes)[4]) {
  // The bytes are widened to unsigned first, because a BYTE is promoted to int and shifting 0x80
  // or more by 24 would overflow it. 07 00 00 00 gives 7, and four bytes of FF give -1.
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<int>(value);
}

// Space and the control characters from tab to carriage return, written out so that the result
// does not depend on the locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The classic text-to-integer rule (atoi), clamped to the int range
// instead of overflowing.
int TextToInt(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  // At most one sign is taken. A second one is not a digit and ends the number at 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long magnitude = 0;
  // The negative range reaches one further, 2147483648 against 2147483647, and this fits only in
  // the wider type.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Clamped at every digit, so the product stays far below the range of long long however long
    // the text is. "99999999999" ends at 2147483647, and " -12abc" gives -12.
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), limit);
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

// Asks for neither type nor data, so existence is tested whatever the value holds. A null name
// means the unnamed value, here and in the methods below.
bool RegistryKey::ValueExists(const char* name) {
  last_error_ = RegQueryValueExA(key_, name, nullptr, nullptr, nullptr, nullptr);
  return last_error_ == ERROR_SUCCESS;
}

DWORD RegistryKey::ValueType(const char* name) {
  DWORD type = REG_NONE;
  last_error_ = RegQueryValueExA(key_, name, nullptr, &type, nullptr, nullptr);
  // REG_NONE is 0 as well, so a caller that must tell it from a failure has to look at LastError.
  return last_error_ == ERROR_SUCCESS ? type : 0;
}

DWORD RegistryKey::ValueSize(const char* name) {
  DWORD size = 0;
  last_error_ = RegQueryValueExA(key_, name, nullptr, nullptr, nullptr, &size);
  // A result of 0 stands for an empty value or a failure, and LastError tells them apart.
  return last_error_ == ERROR_SUCCESS ? size : 0;
}

std::string RegistryKey::ReadString(const char* name, const char* default_text) {
  const char* fallback = default_text != nullptr ? default_text : "";
  DWORD size = ValueSize(name);
  // A value without any data counts as missing. An empty text written by WriteString has one byte,
  // its zero, and is returned as empty text.
  if (size == 0) return fallback;
  std::string text;
  try {
    text.resize(size);
  } catch (const std::bad_alloc&) {
    return fallback;
  }
  last_error_ =
      RegQueryValueExA(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
  // Covers a value that grew after its size was asked for: the query then fails and the fallback
  // is returned instead of part of the text.
  if (last_error_ != ERROR_SUCCESS) return fallback;
  text.resize(std::min<size_t>(size, text.size()));
  const size_t zero = text.find('\0');
  // Stored text normally includes its zero: "value" is 6 bytes and is cut to 5 characters. Data
  // without a zero is kept whole.
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

bool RegistryKey::WriteString(const char* name, const char* text) {
  if (text == nullptr) text = "";
  // The length includes the closing zero, so even an empty text stores one byte.
  last_error_ = RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(std::strlen(text) + 1));
  return last_error_ == ERROR_SUCCESS;
}

std::string RegistryKey::ReadDefaultString(const char* default_text) {
  return ReadString(nullptr, default_text);
}

// A missing value reads as "0", and text that does not start with a number also gives 0.
int RegistryKey::ReadDefaultInt() { return TextToInt(ReadDefaultString("0")); }

bool RegistryKey::WriteDefaultString(const char* text) { return WriteString(nullptr, text); }

bool RegistryKey::WriteDefaultUInt(DWORD number) {
  // Stored as decimal text, not as REG_DWORD. ReadDefaultInt clamps to the int range, so
  // 3000000000 reads back as 2147483647.
  return WriteDefaultString(std::to_string(number).c_str());
}

int RegistryKey::ReadInt(const char* name, int default_value) {
  // Zeroed first, so binary data shorter than four bytes is filled up with zeros: the single byte
  // 07 gives 7.
  BYTE bytes[4] = {};
  if (ValueType(name) == REG_BINARY) {
    if (ValueSize(name) > sizeof bytes) return default_value;
    // A return of 0 means either a failed read or an empty value, and both give the default.
    if (ReadBinary(name, bytes, sizeof bytes) == 0) return default_value;
    return LittleEndianInt(bytes);
  }
  DWORD size = sizeof bytes;
  last_error_ = RegQueryValueExA(key_, name, nullptr, nullptr, bytes, &size);
  // Data longer than four bytes does not fit, so the query fails and the default is returned.
  if (last_error_ != ERROR_SUCCESS) return default_value;
  return LittleEndianInt(bytes);
}

bool RegistryKey::WriteInt(const char* name, int value) {
  // Unsigned, so the shifts are well defined for negative numbers. Taking the bytes one by one
  // fixes their order on any host, matching LittleEndianInt.
  const auto bits = static_cast<std::uint32_t>(value);
  const BYTE bytes[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                         static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)};
  last_error_ = RegSetValueExA(key_, name, 0, REG_DWORD, bytes, sizeof bytes);
  return last_error_ == ERROR_SUCCESS;
}

DWORD RegistryKey::ReadBinary(const char* name, void* buffer, DWORD size) {
  // A null buffer would make the query report the size instead of reading.
  if (buffer == nullptr) return 0;
  // Kept in a local variable: this method leaves LastError as it was, so failure shows only as a
  // result of 0. A buffer that is too small is such a failure.
  const LONG error =
      RegQueryValueExA(key_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &size);
  return error == ERROR_SUCCESS ? size : 0;
}

bool RegistryKey::WriteBinary(const char* name, const void* data, DWORD size) {
  // LastError is not updated here either, so the return value is the only report.
  return RegSetValueExA(key_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

bool RegistryKey::ReadGuid(const char* name, GUID* guid, const GUID* default_guid) {
  if (guid == nullptr) return false;
  const std::string text = ReadString(name, nullptr);
  OLECHAR wide[kGuidTextChars];
  // Parsed into a local first, so text that is only partly valid cannot leave a half-written
  // result in *guid.
  GUID parsed = GUID_NULL;
  if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, kGuidTextChars) != 0 &&
      SUCCEEDED(CLSIDFromString(wide, &parsed))) {
    *guid = parsed;
    return true;
  }
  // Without a default the caller's GUID stays untouched. With one, the method returns true, so
  // success does not prove that the value was stored.
  if (default_guid == nullptr) return false;
  *guid = *default_guid;
  return true;
}

bool RegistryKey::WriteGuid(const char* name, const GUID& guid) {
  OLECHAR wide[kGuidTextChars];
  // Returns 0 if the buffer is too small. The braced form needs 39 characters with its zero, well
  // within 128.
  if (StringFromGUID2(guid, wide, kGuidTextChars) == 0) return false;
  char text[kGuidTextChars];
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, text, kGuidTextChars, nullptr, nullptr) == 0) {
    return false;
  }
  return WriteString(name, text);
}

bool RegistryKey::DeleteValue(const char* name) {
  // Deleting a value that does not exist is reported as a failure, with the reason in LastError.
  last_error_ = RegDeleteValueA(key_, name);
  return last_error_ == ERROR_SUCCESS;
}
