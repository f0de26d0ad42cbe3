/*
 * Checks the editor settings from both sides: values go through the functions under test, while
 * direct registry calls prepare or inspect what is really stored. The cases cover missing values,
 * a round trip and values of the wrong type.
 */
#include "semi_analyzer/keyword_editor/editor_settings.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "tests/support/temp_installation.h"

namespace {

class EditorSettingsTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture, and with it a new installation, for each test.
  TempInstallation installation_;
};

TEST_F(EditorSettingsTest, MissingValuesReadAsDefaultsAndTheKeyIsCreated) {
  const EditorSettings settings = ReadEditorSettings();
  EXPECT_EQ(settings.last_dir_id, 0);
  EXPECT_EQ(settings.last_template_name, "");
  HKEY key = nullptr;
  // The path is spelled out instead of taken from kEditorSettingsKey, so a changed constant fails
  // here.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kestrelon\\Vorlex 5\\TDX\\Settings", 0,
                          KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Counted after the test's own key is closed, so a handle left open by ReadEditorSettings would
  // show.
  EXPECT_EQ(RegOpenHandleCount(), 0);
}

TEST_F(EditorSettingsTest, WrittenValuesAreReadBackWithTheirRegistryTypes) {
  // A negative identifier is stored as the unsigned 0xFFFFFFFB and must come back as -5.
  ASSERT_TRUE(WriteLastDirId(-5));
  ASSERT_TRUE(WriteLastTemplateName("\xCF\xF0\xE0\xE2\xEE"));
  const EditorSettings settings = ReadEditorSettings();
  EXPECT_EQ(settings.last_dir_id, -5);
  EXPECT_EQ(settings.last_template_name, "\xCF\xF0\xE0\xE2\xEE");

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "LastDirID", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(RegQueryValueExA(key, "LastTemplateName", nullptr, &type, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  RegCloseKey(key);

  // Overwrites a longer name, so leftovers of the old text would show.
  ASSERT_TRUE(WriteLastTemplateName(""));
  EXPECT_EQ(ReadEditorSettings().last_template_name, "");
}

TEST_F(EditorSettingsTest, ValuesOfAnotherTypeReadAsDefaults) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Two bytes: the digit and its terminating zero. The text is not converted to the number 7.
  RegSetValueExA(key, "LastDirID", 0, REG_SZ, reinterpret_cast<const BYTE*>("7"), 2);
  const DWORD number = 3;
  RegSetValueExA(key, "LastTemplateName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
  RegCloseKey(key);
  const EditorSettings settings = ReadEditorSettings();
  EXPECT_EQ(settings.last_dir_id, 0);
  EXPECT_EQ(settings.last_template_name, "");
}

}  // namespace
