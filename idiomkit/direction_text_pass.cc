#include "idiomkit/idiomkit.h"
#include "platform/codepage/codepage.h"

IDIOMKIT_API int DirectionTextPass(std::uint16_t /*direction*/, char* text, std::uint16_t length) {
  if (length == 0) return 0;
  if (text == nullptr) return -1;
  CharLowerBuffA(text, length);
  return 0;
}
