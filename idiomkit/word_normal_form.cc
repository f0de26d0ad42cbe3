#include "idiomkit/word_normal_form.h"

#include "platform/codepage/codepage.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

}  // namespace

WordNormalFormReader::WordNormalFormReader(const char* text)
    : next_(SkipBlanks(text == nullptr ? "" : text)) {}

char WordNormalFormReader::Next() {
  if (*next_ == '\0') return '\0';
  if (IsBlank(*next_)) {
    next_ = SkipBlanks(next_);
    // A run of blanks stands for one space unless it ends the word.
    return *next_ == '\0' ? '\0' : ' ';
  }
  return LowerAnsiChar(*next_++);
}
