// GetFolderPath: well-known folders by number.
#pragma once

#include <string>

#include "platform/com/types.h"

// The folder identifiers. The all-users flag matters for 5 to 8 (the folder
// shared by all users) and 18 to 20 (the machine's setting instead of the
// user's); the others ignore it.
enum FolderId : UINT {
  kFolderIdProductRoot = 0,  // product value "Root"
  kFolderIdWindows = 1,
  kFolderIdSystem = 2,            // the Windows system folder
  kFolderIdWindowsSystem = 3,     // Windows folder\System
  kFolderIdProductLocalRoot = 4,  // product value "RootLocal"
  kFolderIdDesktop = 5,
  kFolderIdStartMenu = 6,
  kFolderIdPrograms = 7,
  kFolderIdStartup = 8,
  kFolderIdFonts = 9,
  kFolderIdPersonal = 10,
  kFolderIdProgramFiles = 11,  // Windows setting "ProgramFilesDir"
  kFolderIdSendTo = 12,
  kFolderIdTemplates = 13,
  kFolderIdRecent = 14,
  kFolderIdTemp = 15,
  kFolderIdFavorites = 16,
  kFolderIdAppData = 17,
  kFolderIdInternetCache = 18,  // shell folder setting "Cache"
  kFolderIdCookies = 19,        // shell folder setting "Cookies"
  kFolderIdHistory = 20,        // shell folder setting "History"
  kFolderIdNetHood = 21,
  kFolderIdPrintHood = 22,
  kFolderIdCursors = 23,      // Windows folder\Cursors
  kFolderIdHelp = 24,         // Windows folder\Help
  kFolderIdInf = 25,          // Windows folder\Inf
  kFolderIdMedia = 26,        // Windows setting "MediaPath"
  kFolderIdProfiles = 27,     // Windows folder\Profiles
  kFolderIdShellNew = 28,     // Windows folder\ShellNew
  kFolderIdUserProfile = 29,  // Windows folder\Profiles\<user name>
  kFolderIdCount = 30,
};

// The folder `id` with a trailing separator; "" when it cannot be
// determined and for an identifier of kFolderIdCount or above.
std::string GetFolderPath(UINT id, bool all_users);
