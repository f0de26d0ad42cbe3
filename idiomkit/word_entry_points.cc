// NormalizeWord and CompareWords (see idiomkit.h).
#include <string>

#include "idiomkit/idiomkit.h"
#include "idiomkit/word_normal_form.h"

IDIOMKIT_API const char* NormalizeWord(std::uint16_t /*direction*/, const char* text) {
  // One result per thread, valid until that thread's next call.
  thread_local std::string result;
  result.clear();
  WordNormalFormReader reader(text);
  try {
    for (char c = reader.Next(); c != '\0'; c = reader.Next()) result.push_back(c);
  } catch (...) {  // out of memory: nothing may leave a C entry point
    result.clear();
    return "";
  }
  return result.c_str();
}

IDIOMKIT_API int CompareWords(std::uint16_t /*direction*/, const char* first, const char* second) {
  WordNormalFormReader a(first);
  WordNormalFormReader b(second);
  for (;;) {
    const auto x = static_cast<unsigned char>(a.Next());
    const auto y = static_cast<unsigned char>(b.Next());
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}
