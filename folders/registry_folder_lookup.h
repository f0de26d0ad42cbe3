// Folders and settings that the registry records: the product's folders
// and applications (written by its installation) and Windows' own settings.
//
// Each lookup opens its key for reading, reads one string value as stored
// (no environment expansion, any type read as text) and closes the key
// before it returns; nothing is cached. A missing key or value gives "".
#pragma once

#include <string>

// The value `name` ("Root" when null) under the machine's
// "Software\Kestrelon\Vorlex 5\Folders", with a trailing separator added
// unless it is empty.
std::string GetProductFolder(const char* name);

// The value `name` (the unnamed value when null) under the machine's
// "Software\Kestrelon\Vorlex 5\Apps", exactly as stored.
std::string GetProductAppPath(const char* name);

// The value `name` under the machine's
// "SOFTWARE\Microsoft\Windows\CurrentVersion".
std::string GetWindowsSetting(const char* name);

// The value `name` under "SOFTWARE\Microsoft\Windows\CurrentVersion" of the
// local machine when `machine` is set, of the current user otherwise.
std::string GetShellFolderSetting(const char* name, bool machine);
