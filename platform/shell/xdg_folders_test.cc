/*
 * Checks the folder lookups at three levels: the parser on literal text, the base folders under
 * changed environment variables, and the user folders with a real file on disk. The parser test
 * needs no environment, since FindUserDirsEntry takes the text and the home folder as arguments.
 * The other two set HOME and the XDG variables first, because the functions read them at each
 * call.
 */
#include "platform/shell/xdg_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/shell/scoped_env_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

TEST(XdgFoldersTest, UserDirsEntries) {
  struct Row {
    const char* name;
    const char* text;
    // nullopt means no usable line was found, which the comparison keeps apart from an empty path.
    std::optional<std::string> expected;
  };
  // Each refused row fails at a different step: "Desktop" unquotes well but is neither absolute
  // nor below $HOME, while the unquoted, unclosed and trailing text rows already fail in Unquote.
  // In the row with three lines, "bad" is refused and "/two" stays.
  const Row rows[] = {
      {"below home", "XDG_DESKTOP_DIR=\"$HOME/Desk top\"\n", "/home/u/Desk top"},
      {"absolute", "XDG_DESKTOP_DIR=\"/data/desk\"", "/data/desk"},
      {"home itself", "XDG_DESKTOP_DIR=\"$HOME\"", "/home/u"},
      {"home with slash", "XDG_DESKTOP_DIR=\"$HOME/\"", "/home/u"},
      {"trailing slash dropped", "XDG_DESKTOP_DIR=\"/data/desk/\"", "/data/desk"},
      {"escaped quote", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"", "/home/u/a\"b"},
      {"spaces and CR", "  XDG_DESKTOP_DIR = \"$HOME/d\"  \r\n", "/home/u/d"},
      {"comment", "# XDG_DESKTOP_DIR=\"$HOME/x\"\n", std::nullopt},
      {"relative is ignored", "XDG_DESKTOP_DIR=\"Desktop\"", std::nullopt},
      {"other variable", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", std::nullopt},
      {"prefix of a longer name", "XDG_DESKTOP_DIRS=\"$HOME/x\"", std::nullopt},
      {"$HOMEX is not $HOME", "XDG_DESKTOP_DIR=\"$HOMEX/d\"", std::nullopt},
      {"unquoted", "XDG_DESKTOP_DIR=$HOME/d", std::nullopt},
      {"unclosed quote", "XDG_DESKTOP_DIR=\"$HOME/d", std::nullopt},
      {"text after the quote", "XDG_DESKTOP_DIR=\"$HOME/d\" x", std::nullopt},
      {"last valid line wins",
       "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"/two\"\nXDG_DESKTOP_DIR=\"bad\"\n", "/two"},
      {"empty file", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FindUserDirsEntry(row.text, "XDG_DESKTOP_DIR", "/home/u"), row.expected);
  }
}

TEST(XdgFoldersTest, BaseFoldersComeFromAbsoluteSettingsElseBelowHome) {
  struct Row {
    std::optional<std::string> setting;
    std::string config, data, cache;
  };
  // One setting goes to all three variables, so the columns differ only where the defaults apply.
  // "/x/y/" also shows that the trailing slash is dropped.
  const Row rows[] = {
      {std::nullopt, "/h/.config", "/h/.local/share", "/h/.cache"},
      {"/x/y/", "/x/y", "/x/y", "/x/y"},
      {"relative/ignored", "/h/.config", "/h/.local/share", "/h/.cache"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting.value_or("<unset>"));
    ScopedEnvForTesting env;
    // The trailing slash is deliberate: HomeFolder must drop it, or the defaults would come out as
    // "/h//.config" if simply joined.
    env.Set("HOME", "/h/");
    env.Set("XDG_CONFIG_HOME", row.setting);
    env.Set("XDG_DATA_HOME", row.setting);
    env.Set("XDG_CACHE_HOME", row.setting);
    EXPECT_EQ(HomeFolder(), "/h");
    EXPECT_EQ(XdgConfigHome(), row.config);
    EXPECT_EQ(XdgDataHome(), row.data);
    EXPECT_EQ(XdgCacheHome(), row.cache);
  }
}

TEST(XdgFoldersTest, UserFoldersReadTheFileOrTakeTheDefaults) {
  TempInstallation scratch;
  ScopedEnvForTesting env;
  env.Set("HOME", scratch.Path("home"));
  // The config folder lies beside the home folder, so the file is found only if XDG_CONFIG_HOME is
  // honoured.
  env.Set("XDG_CONFIG_HOME", scratch.Path("config"));
  const std::string home = scratch.Path("home");

  // This must run before the file is written below; an unreadable file yields empty text and so
  // the default.
  EXPECT_EQ(XdgUserFolderPath(XdgUserFolder::kDesktop), home + "/Desktop") << "no file";

  std::filesystem::create_directories(scratch.Path("config"));
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the lookups.
  std::ofstream(scratch.Path("config/user-dirs.dirs"))
      << "# written by xdg-user-dirs-update\n"
      << "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n"
      << "XDG_MUSIC_DIR=\"/media/music\"\n";
  struct Row {
    XdgUserFolder folder;
    std::string expected;
  };
  // The first two folders have lines in the file, one below $HOME and one absolute. The other four
  // have none and take their default names.
  const Row rows[] = {
      {XdgUserFolder::kDesktop, home + "/Рабочий стол"},
      {XdgUserFolder::kMusic, "/media/music"},
      {XdgUserFolder::kDocuments, home + "/Documents"},
      {XdgUserFolder::kTemplates, home + "/Templates"},
      {XdgUserFolder::kPictures, home + "/Pictures"},
      {XdgUserFolder::kVideos, home + "/Videos"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(XdgUserFolderPath(row.folder), row.expected);
  }
}

}  // namespace
