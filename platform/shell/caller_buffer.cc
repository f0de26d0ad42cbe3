/*
 * Checks the size before writing, so the text is never cut: "abc" needs 4 bytes, and a successful
 * copy returns 3.
 */
#include "platform/shell/caller_buffer.h"

#include <cstring>

DWORD CopyToCallerBuffer(std::string_view text, LPSTR buffer, DWORD size) {
  const DWORD needed = static_cast<DWORD>(text.size()) + 1;
  if (buffer == nullptr || size < needed) return needed;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return needed - 1;
}
