// The keyword editor's text forms of a word list: the "SDBWORDS" stream of
// a template and the plain text files it saves and loads. All text is 8-bit
// in the ANSI code page and kept byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Stream text: words separated by CR LF, nothing before the first or after
// the last. Splitting cuts at every CR LF from the left and keeps every
// piece, empty ones too: "" is one empty word, "a\r\n" is "a" and "".
std::vector<std::string> SplitWordList(std::string_view text);
// The words joined the other way, each after a CR LF except while the text
// built so far is empty: empty words at the start vanish, and nothing
// follows the last word.
std::string JoinWordList(const std::vector<std::string>& words);

// A saved file: every word cut to at most kMaxSavedWordBytes bytes and
// followed by one LF.
inline constexpr std::size_t kMaxSavedWordBytes = 1020;
std::string FormatWordFile(const std::vector<std::string>& words);

// The words of a loaded file, in file order. The text ends at its first zero
// byte; a line ends at a LF or at the end of the text. Lines pass through a
// 1024-byte buffer together with the LF before them (the first line has
// none), their own CR included, so a first line of more than 1023 bytes and
// a later one of more than 1022 is skipped. Blanks (space, tab, CR, LF, VT,
// FF) are stripped at both ends; lines left empty give no word.
std::vector<std::string> ParseWordFile(std::string_view text);
