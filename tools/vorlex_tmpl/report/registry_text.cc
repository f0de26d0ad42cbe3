/*
 * Reads and writes single registry values through the ANSI calls, converting paths, names and
 * texts from and to UTF-8 at the border. Reader and writer each open the key, do their work and
 * close it again, so no handle outlives a call. The two error functions turn the resulting codes
 * into message text, one from a plain code and one from an HRESULT that wraps it.
 */
#include "tools/vorlex_tmpl/report/registry_text.h"

#include <vector>

#include "platform/codepage/codepage.h"

std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key_path,
                                            const std::string& value_name, LONG* error) {
  LONG ignored;
  if (error == nullptr) error = &ignored;
  HKEY key = nullptr;
  std::string ansi_path = AnsiFromUtf8(key_path);
  *error = RegOpenKeyExA(root, ansi_path.c_str(), 0, KEY_READ, &key);
  if (*error != ERROR_SUCCESS) return std::nullopt;
  std::string ansi_name = AnsiFromUtf8(value_name);
  DWORD size = 0;
  DWORD type = 0;
  *error = RegQueryValueExA(key, ansi_name.c_str(), nullptr, &type, nullptr, &size);
  // The first query only asks for the size. The spare zero byte keeps the buffer from being empty
  // when the size is 0.
  std::vector<BYTE> data(size + 1, 0);
  if (*error == ERROR_SUCCESS) {
    *error = RegQueryValueExA(key, ansi_name.c_str(), nullptr, &type, data.data(), &size);
  }
  // Closed before the error is tested, so that a failed query does not leak the handle.
  RegCloseKey(key);
  if (*error != ERROR_SUCCESS) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(data.data()), size);
  // The stored size normally includes the terminator: "LAW" comes back as 4 bytes and is cut to 3.
  // Data without a zero is kept whole.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return Utf8FromAnsi(text);
}

LONG WriteRegistryText(HKEY root, const std::string& key_path, const std::string& value_name,
                       const std::string& utf8_text) {
  HKEY key = nullptr;
  std::string ansi_path = AnsiFromUtf8(key_path);
  LONG result = RegCreateKeyExA(root, ansi_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  std::string ansi_name = AnsiFromUtf8(value_name);
  std::string ansi_text = AnsiFromUtf8(utf8_text);
  // The size must count the terminating zero, so "LAW" is written as 4 bytes.
  result = RegSetValueExA(key, ansi_name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(ansi_text.c_str()),
                          static_cast<DWORD>(ansi_text.size() + 1));
  RegCloseKey(key);
  return result;
}

std::string RegistryErrorText(LONG code) {
  const char* meaning = nullptr;
  switch (code) {
    case ERROR_ACCESS_DENIED:
      meaning = "access denied: the hive file or its folder is not writable";
      break;
    case ERROR_OUTOFMEMORY:
      meaning = "out of memory";
      break;
    case ERROR_BADDB:
      meaning = "the hive file is damaged or is not a hive";
      break;
    case ERROR_CANTOPEN:
      meaning = "the hive file cannot be opened";
      break;
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE:
      meaning = "input/output failed: the disk is full or failing, or another program kept the "
                "hive locked longer than the wait";
      break;
    case ERROR_KEY_DELETED:
      meaning = "another program deleted the key meanwhile";
      break;
    // Other codes are shown by number alone, such as "error 2".
    default:
      break;
  }
  std::string text = "error " + std::to_string(code);
  if (meaning != nullptr) text += std::string(" (") + meaning + ")";
  return text;
}

std::string RegistryFailureCause(HRESULT hr) {
  const auto bits = static_cast<std::uint32_t>(hr);
  // The high half 0x8007 marks a failure that carries a Win32 code in the low half: 0x80070005
  // gives code 5, while 0x80004005 gives an empty text.
  if ((bits & 0xFFFF0000u) != 0x80070000u) return {};
  return ": " + RegistryErrorText(static_cast<LONG>(bits & 0xFFFFu));
}
