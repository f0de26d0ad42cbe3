// The process's ANSI code page: single-byte, windows-1251 unless the
// environment setting VORLEX_CODEPAGE names another (its number, e.g. 1252).
// Conversions follow Windows' rules: a character the code page cannot hold
// becomes '?'.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Flags: fail (return 0) instead of replacing an ill-formed UTF-8 sequence
// or an unpaired surrogate; they matter for CP_UTF8 only.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// The code page in force, read once per process.
UINT GetACP();
// Whether `code_page` is a single-byte code page this layer can convert.
bool IsSupportedCodePage(UINT code_page);

// Windows' conversion functions for CP_ACP (or the ACP's number) and CP_UTF8.
// A length of -1 converts up to and including the terminating zero. With an
// output size of 0 they return the size needed; with too small an output
// they return 0. Bad arguments (null text, length 0 or below -1, negative
// output size, unknown code page) give 0. Bytes the code page leaves
// undefined (0x98 in windows-1251) map to the C1 control U+0080 + (byte -
// 0x80), as on Windows, and back. Ill-formed UTF-8 becomes U+FFFD. For
// CP_UTF8, default_char and used_default must be null (else 0); for a
// single-byte code page, *used_default (when given) tells whether a
// character had no byte and became *default_char (or '?').
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, OLECHAR* out,
                        int out_size);
int WideCharToMultiByte(UINT code_page, DWORD flags, const OLECHAR* text, int length, LPSTR out,
                        int out_size, LPCSTR default_char, BOOL* used_default);

// Upper and lower case of the ANSI code page, one byte at a time, in place
// (Latin and Cyrillic letters and the other cased letters of the code page).
LPSTR CharUpperA(LPSTR text);
DWORD CharUpperBuffA(LPSTR text, DWORD length);
DWORD CharLowerBuffA(LPSTR text, DWORD length);
char UpperAnsiChar(char c);
char LowerAnsiChar(char c);

// String forms used at the edges of the libraries.
std::string AnsiFromUtf16(std::u16string_view text);
std::u16string Utf16FromAnsi(std::string_view text);
std::string AnsiFromUtf8(std::string_view text);
std::string Utf8FromAnsi(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);
std::string UpperAnsi(std::string_view text);
// Case-insensitive comparison by the code page's upper case (<0, 0, >0).
int CompareAnsiNoCase(std::string_view a, std::string_view b);
