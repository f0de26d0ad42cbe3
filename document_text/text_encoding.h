// The encoding of plain text, and its conversion to UTF-8. Found in this
// order: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE); UTF-16 without one
// (from where the zero bytes of ASCII and the high bytes of one script
// fall); valid UTF-8 (ASCII included); else uchardet's guess among the
// single-byte encodings (windows-1251, KOI8-R, windows-1252, ISO-8859-1 ...).
#pragma once

#include <string>
#include <string_view>

// Converts `bytes` (a byte-order mark is dropped) to UTF-8 in *utf8. With
// `encoding` "" the encoding is detected, else it is that iconv name.
// *encoding_found names what was assumed ("UTF-8", "UTF-16LE", "WINDOWS-1251").
// False with *error when the name is unknown or the bytes are not text in
// that encoding (the reason names the offset of the first bad byte).
bool DecodeText(std::string_view bytes, const std::string& encoding, std::string* utf8,
                std::string* encoding_found, std::string* error);

// Whether `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
