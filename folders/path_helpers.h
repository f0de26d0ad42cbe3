// Taking Windows-style paths apart and putting them together.
//
// A separator is '\' or '/'; where a helper adds one it is always '\'.
// The folder, file-name and extension helpers look at backslashes only, so
// that a forward slash inside a file name part is kept as written.
// Paths are ANSI strings. Helpers marked "in place" change the caller's
// string; the others return a new one.
#pragma once

#include <string>

// In place: appends '\' unless the path is empty or already ends in '\' or
// '/'.
void AddTrailingSeparator(std::string& path);

// In place: AddTrailingSeparator, then `name` unchanged (a leading separator
// in it is kept, so "C:\a" + "\b" gives "C:\a\\b"). A null name appends
// nothing; an empty path becomes just the name.
void AppendPathComponent(std::string& path, const char* name);

// A copy of `path` with AppendPathComponent(name) applied.
std::string JoinPath(const std::string& path, const char* name);

// A copy without one trailing separator. Kept as they are: strings of
// length 0 or 1, strings not ending in a separator, and a three-character
// drive root such as "C:\".
std::string StripTrailingSeparator(const std::string& path);

// The prefix up to and including the last backslash; empty without one.
std::string GetPathFolder(const std::string& path);

// The text after the last backslash; the whole path when it has none or
// ends in it ("C:\dir\" is its own file name).
std::string GetPathFileName(const std::string& path);

// The file name cut before its last '.'; the whole file name when it has no
// '.' or ends in one.
std::string GetPathFileTitle(const std::string& path);

// The text after the file name's last '.'; empty when the file name has no
// '.' or ends in one.
std::string GetPathExtension(const std::string& path);

// In place: cuts the path at its last '.' anywhere in it (a dot in a folder
// name counts when the file name has none; a dot at position 0 is kept),
// then appends `extension` with a '.' put before it unless it starts with
// one ("" and null give a lone '.'). Returns a copy of the changed path.
std::string ReplaceExtension(std::string& path, const char* extension);

// In place: ReplaceExtension when GetPathExtension(path) is empty, else the
// path is left alone. Returns a copy of the path.
std::string SetDefaultExtension(std::string& path, const char* extension);
