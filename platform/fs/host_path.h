// The one mapping from a Windows-style path to a host path; every file the
// system opens goes through it.
//
// Backslashes become slashes. A drive prefix "X:" stands for the folder
// <installation>/drive_x (lower-case letter), except "Z:", which is the host
// root "/" as under Wine. Then, component by component from the left, where
// a component does not exist with the exact spelling, the one entry of that
// folder that equals it case-insensitively (upper case of the ANSI code
// page) is used; with no such entry, or more than one, the component stays
// as written, so that a file can still be created under that name.
//
// Host file names are the UTF-8 form of the ANSI names: each component is
// converted to UTF-8, and folder entries compare in their ANSI form. A path
// with no drive and no leading separator stays relative (looked up against
// the current folder); a leading separator means the host root. Repeated
// separators collapse to one; a trailing one is kept; "." and ".." pass
// unchanged. The path ends at its first zero byte.
#pragma once

#include <string>
#include <string_view>

std::string HostPath(std::string_view windows_path);
