// MultiByteToWideChar and WideCharToMultiByte.
//
// Accepted code pages: CP_ACP, CP_UTF8 and the number of any supported
// single-byte code page; any other number fails (0). Conversion runs into a
// temporary string first, so a failing call leaves `out` untouched.
// Single-byte output maps each UTF-16 code unit on its own (a surrogate
// pair gives two default characters) and does no "best fit" replacement:
// a character without a byte becomes the default character.
#include <cstring>
#include <string>

#include "platform/codepage/code_page_table.h"
#include "platform/codepage/codepage.h"
#include "platform/codepage/utf8.h"

namespace {

// The table for `code_page`, or null for CP_UTF8 (*utf8 set) or an unknown number.
const SingleByteCodePage* ResolveCodePage(UINT code_page, bool* utf8) {
  *utf8 = code_page == CP_UTF8;
  if (*utf8) return nullptr;
  return FindSingleByteCodePage(code_page == CP_ACP ? GetACP() : code_page);
}

bool ArgumentsValid(const void* text, int length, const void* out, int out_size) {
  return text != nullptr && length != 0 && length >= -1 && out_size >= 0 &&
         (out_size == 0 || out != nullptr);
}

template <typename Char>
size_t InputLength(const Char* text, int length) {
  if (length >= 0) return static_cast<size_t>(length);
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n + 1;  // the terminator is converted too
}

template <typename String>
int Deliver(const String& result, typename String::value_type* out, int out_size) {
  if (result.size() > static_cast<size_t>(INT32_MAX)) return 0;
  const int needed = static_cast<int>(result.size());
  if (out_size == 0) return needed;
  if (needed > out_size) return 0;
  std::memcpy(out, result.data(), result.size() * sizeof(typename String::value_type));
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, OLECHAR* out,
                        int out_size) {
  if (!ArgumentsValid(text, length, out, out_size)) return 0;
  bool utf8 = false;
  const SingleByteCodePage* table = ResolveCodePage(code_page, &utf8);
  if (!utf8 && table == nullptr) return 0;
  const std::string_view input(text, InputLength(text, length));
  std::u16string result;
  if (utf8) {
    if (!AppendUtf16FromUtf8(input, &result) && (flags & MB_ERR_INVALID_CHARS) != 0) return 0;
  } else {
    result.resize(input.size());
    table->ToWide(input.data(), input.size(), result.data());
  }
  return Deliver(result, out, out_size);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, const OLECHAR* text, int length, LPSTR out,
                        int out_size, LPCSTR default_char, BOOL* used_default) {
  if (!ArgumentsValid(text, length, out, out_size)) return 0;
  bool utf8 = false;
  const SingleByteCodePage* table = ResolveCodePage(code_page, &utf8);
  if (!utf8 && table == nullptr) return 0;
  const std::u16string_view input(text, InputLength(text, length));
  std::string result;
  if (utf8) {
    // As on Windows, UTF-8 has no default character.
    if (default_char != nullptr || used_default != nullptr) return 0;
    if (!AppendUtf8FromUtf16(input, &result) && (flags & WC_ERR_INVALID_CHARS) != 0) return 0;
  } else {
    const char replacement = default_char != nullptr ? *default_char : '?';
    result.resize(input.size());
    const bool replaced = table->FromWide(input.data(), input.size(), result.data(), replacement);
    if (used_default != nullptr) *used_default = replaced ? TRUE : FALSE;
  }
  return Deliver(result, out, out_size);
}
