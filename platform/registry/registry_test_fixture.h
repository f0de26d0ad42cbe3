// A test with its own installation (and so its own, not yet existing,
// machine and user hives), checking that it leaves no handle open.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_installation.h"

class RegistryTest : public testing::Test {
 public:
  static LONG SetString(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  }

  // The value's bytes, or the error code as text ("error 2").
  static std::string ReadValue(HKEY key, const char* name, DWORD* type = nullptr) {
    DWORD size = 0;
    LONG error = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
    if (error != ERROR_SUCCESS) return "error " + std::to_string(error);
    std::string data(size, '\0');
    error = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (error != ERROR_SUCCESS) return "error " + std::to_string(error);
    data.resize(size);
    return data;
  }

  // Creates (or opens) root\path with full access; fails the test otherwise.
  static HKEY CreateKey(const std::string& path, HKEY root = HKEY_LOCAL_MACHINE) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }

 protected:
  void SetUp() override { handles_before_ = RegOpenHandleCount(); }
  void TearDown() override {
    EXPECT_EQ(RegOpenHandleCount(), handles_before_) << "a handle leaked";
  }

  TempInstallation installation_;
  int handles_before_ = 0;
};
