// Names from outside (a store imported from JSON, a template information
// file, the registry) made safe to print on a terminal, and characters named
// for messages.
#pragma once

#include <string>
#include <string_view>

// The code point of the well-formed UTF-8 sequence at the start of `text`
// in *code_point, and its length; 0 when it is not one (a stray
// continuation byte, a truncated or overlong sequence, an encoded
// surrogate, a value above U+10FFFF) or `text` is empty.
std::size_t DecodeUtf8Character(std::string_view text, char32_t* code_point);

// Whether the character would act on a terminal instead of being shown: C0
// controls, DEL, C1 controls and the bidirectional embedding, override and
// isolate marks (which reorder the text around them).
bool IsTerminalControl(char32_t code_point);

// `utf8` with every terminal control written as \xNN (below U+0100) or
// \u{XXXX}, and every byte that is not well-formed UTF-8 as \xNN; the rest
// is copied as it is. Printing the result cannot move the cursor, change
// colours or titles, or hide text.
std::string TerminalSafe(std::string_view utf8);

// A file name as TerminalSafe shows it, except that bytes of a name that is
// not UTF-8 (a Latin-1 or windows-1251 name) are kept as they are, so that
// the name printed is the name on disk, and tabs are kept; only bytes that
// could act on a terminal (other C0 and C1 controls) are escaped.
std::string TerminalSafeFileName(std::string_view name);

// One character for a message: "'Ж' (U+0416)", or just "U+0007" for a
// terminal control.
std::string DescribeCharacter(char32_t code_point);
