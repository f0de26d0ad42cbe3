// File type filters as Windows' common file dialogs take them.
#pragma once

#include <string>
#include <string_view>

// A Windows filter is pairs of description and patterns separated by '|',
// ended by "||" ("Text files (*.txt)|*.txt|All files (*.*)|*.*||"); several
// patterns in one pair are separated by ';'. The result is the same pairs in
// wxWidgets' wildcard form (no closing "||"); a trailing description without
// patterns is dropped, and an empty filter gives "All files (*)|*".
// Converts from the ANSI code page to UTF-8.
std::string WxWildcardFromWindowsFilter(std::string_view filter);

// `name` with "." + default_ext appended when default_ext is not empty and
// the file name part (after the last '/') has no extension.
std::string WithDefaultExtension(std::string name, std::string_view default_ext);
