// Test helpers: registry contents set and read with the plain registry
// calls, so that the tests of RegistryKey do not lean on RegistryKey.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

// Equality covers the type and all data bytes, so an expected string must include its terminating
// zero.
struct RawValue {
  DWORD type;
  std::string data;
  friend bool operator==(const RawValue&, const RawValue&) = default;
};

// Creates root\path (with its parents).
inline void CreateRawKey(HKEY root, const char* path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << path;
  RegCloseKey(key);
}

// Creates root\path when needed and stores the value.
inline void SetRawValue(HKEY root, const char* path, const char* name, DWORD type,
                        std::string_view data) {
  HKEY key = nullptr;
  // A fatal failure leaves only this helper, not the calling test, and leaves no handle to close.
  ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << path;
  // Not fatal, so that the key is still closed when storing fails; a leaked handle would upset
  // tests that count open handles.
  EXPECT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Stores the terminating zero too, so "abc" becomes four bytes. `text` must not be null.
inline void SetRawString(HKEY root, const char* path, const char* name, const char* text) {
  SetRawValue(root, path, name, REG_SZ,
              std::string_view(text, std::char_traits<char>::length(text) + 1));
}

// False for any failure to open the key, not just for a missing one.
inline bool RawKeyExists(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Gives nullopt when the key or the value cannot be read; a value without data gives a RawValue
// with empty data.
inline std::optional<RawValue> ReadRawValue(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<RawValue> value;
  // The first query, without a buffer, asks only for the size; the second fills a string of that
  // size.
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      value = RawValue{type, data};
    }
  }
  RegCloseKey(key);
  return value;
}
