/*
 * Moves text between 8-bit strings and BSTRs by way of UTF-16. Incoming text becomes a temporary
 * string that is copied into a new BSTR; outgoing text is read through a view of the BSTR's own
 * characters. Failure to allocate a BSTR travels as null until DeliverAnsiText turns it into
 * E_OUTOFMEMORY.
 */
#include "platform/com/bstr_convert.h"

#include <new>

#include "platform/codepage/codepage.h"

namespace {

BSTR BstrFromUtf16(std::u16string_view text) {
  // Keeps the cast to UINT below from cutting off a larger size.
  if (text.size() > 0x7FFFFFFFu) return nullptr;
  return SysAllocStringLen(text.empty() ? u"" : text.data(), static_cast<UINT>(text.size()));
}

}  // namespace

// The view is valid only until the BSTR is freed. An odd last byte is left out, as SysStringLen
// rounds down.
std::u16string_view BstrView(BSTR text) {
  if (text == nullptr) return {};
  return {text, SysStringLen(text)};
}

// The conversions build a std::u16string on the way; running out of memory
// there answers null like the allocator itself.
BSTR BstrFromAnsi(std::string_view text) {
  try {
    return BstrFromUtf16(Utf16FromAnsi(text));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HRESULT DeliverAnsiText(std::string_view text, BSTR* out, HRESULT status) {
  BSTR result = BstrFromAnsi(text);
  if (result == nullptr) return E_OUTOFMEMORY;
  *out = result;
  return status;
}

BSTR BstrFromUtf8(std::string_view text) {
  try {
    return BstrFromUtf16(Utf16FromUtf8(text));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::string AnsiFromBstr(BSTR text) { return AnsiFromUtf16(BstrView(text)); }

std::string Utf8FromBstr(BSTR text) { return Utf8FromUtf16(BstrView(text)); }
