/*
 * Turns a folder number into a path string. GetFolderPath rejects numbers outside the table,
 * LookUpFolder sends the others to their source (product values, Windows or system folder, shell
 * folders, settings, temp folder), and the trailing separator is then added in one place. The
 * user-profile folder is built from another entry, by calling GetFolderPath again for the profiles
 * folder. A failed lookup shows only as an empty string.
 */
#include "folders/folder_path.h"

#include "folders/path_helpers.h"
#include "folders/product_registry.h"
#include "folders/registry_folder_lookup.h"
#include "folders/system_folder_lookup.h"
#include "platform/shell/path_limits.h"
#include "platform/shell/shell_folders.h"
#include "platform/shell/user_name.h"

namespace {

// The name of the user that runs the thread; "" when the system has none.
std::string CurrentUserName() {
  char buffer[MAX_PATH];
  DWORD size = MAX_PATH;
  if (!GetUserNameA(buffer, &size)) return {};
  return std::string(buffer);
}

// Windows folder\Profiles\<user>; "" when either part is unknown.
std::string UserProfileFolder() {
  // This call back into the public function cannot loop, because the profiles number leads to
  // GetWindowsFolder. The folder it returns already ends in a separator.
  std::string folder = GetFolderPath(kFolderIdProfiles, false);
  const std::string user = CurrentUserName();
  // Both parts are tested before joining: without the folder the result would be a bare user name,
  // and without the name it would be the parent of all profiles.
  if (folder.empty() || user.empty()) return {};
  AppendPathComponent(folder, user.c_str());
  return folder;
}

// The folder before the trailing separator is added.
std::string LookUpFolder(UINT id, bool all_users) {
  switch (id) {
    case kFolderIdProductRoot:
      return GetProductFolder(nullptr);
    case kFolderIdWindows:
      return GetWindowsFolder(nullptr);
    case kFolderIdSystem:
      return GetSystemFolder(nullptr);
    case kFolderIdWindowsSystem:
      return GetWindowsFolder("System");
    case kFolderIdProductLocalRoot:
      return GetProductFolder(kFolderRootLocal);
    case kFolderIdDesktop:
      return GetShellFolder(all_users ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOPDIRECTORY);
    case kFolderIdStartMenu:
      return GetShellFolder(all_users ? CSIDL_COMMON_STARTMENU : CSIDL_STARTMENU);
    case kFolderIdPrograms:
      return GetShellFolder(all_users ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
    case kFolderIdStartup:
      return GetShellFolder(all_users ? CSIDL_COMMON_STARTUP : CSIDL_STARTUP);
    case kFolderIdFonts:
      return GetShellFolder(CSIDL_FONTS);
    case kFolderIdPersonal:
      return GetShellFolder(CSIDL_PERSONAL);
    case kFolderIdProgramFiles:
      return GetWindowsSetting("ProgramFilesDir");
    case kFolderIdSendTo:
      return GetShellFolder(CSIDL_SENDTO);
    case kFolderIdTemplates:
      return GetShellFolder(CSIDL_TEMPLATES);
    case kFolderIdRecent:
      return GetShellFolder(CSIDL_RECENT);
    case kFolderIdTemp:
      return GetTempFolder();
    case kFolderIdFavorites:
      return GetShellFolder(CSIDL_FAVORITES);
    case kFolderIdAppData:
      return GetShellFolder(CSIDL_APPDATA);
    case kFolderIdInternetCache:
      // For these three settings the flag is passed on to the lookup, whereas the shell cases
      // above use it to pick a different CSIDL.
      return GetShellFolderSetting("Cache", all_users);
    case kFolderIdCookies:
      return GetShellFolderSetting("Cookies", all_users);
    case kFolderIdHistory:
      return GetShellFolderSetting("History", all_users);
    case kFolderIdNetHood:
      return GetShellFolder(CSIDL_NETHOOD);
    case kFolderIdPrintHood:
      return GetShellFolder(CSIDL_PRINTHOOD);
    case kFolderIdCursors:
      return GetWindowsFolder("Cursors");
    case kFolderIdHelp:
      return GetWindowsFolder("Help");
    case kFolderIdInf:
      return GetWindowsFolder("Inf");
    case kFolderIdMedia:
      return GetWindowsSetting("MediaPath");
    case kFolderIdProfiles:
      return GetWindowsFolder("Profiles");
    case kFolderIdShellNew:
      return GetWindowsFolder("ShellNew");
    case kFolderIdUserProfile:
      return UserProfileFolder();
    default:
      return {};
  }
}

}  // namespace

std::string GetFolderPath(UINT id, bool all_users) {
  // The number is unsigned, so -1 arrives as a huge value and stops here too.
  if (id >= kFolderIdCount) return {};
  std::string folder = LookUpFolder(id, all_users);
  // An empty result has to stay empty, since a lone separator would read as a root folder.
  AddTrailingSeparator(folder);
  return folder;
}
