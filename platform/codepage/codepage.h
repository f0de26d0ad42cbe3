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

// The code page in force, read once per process.
UINT GetACP();
// Whether `code_page` is a single-byte code page this layer can convert.
bool IsSupportedCodePage(UINT code_page);

// Windows' conversion functions for CP_ACP (or the ACP's number) and CP_UTF8.
// A length of -1 converts up to and including the terminating zero. With an
// output size of 0 they return the size needed; with too small an output
// they return 0.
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
