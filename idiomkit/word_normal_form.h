// Reads the normal form of a word (see NormalizeWord in idiomkit.h) one
// byte at a time, without allocating.
#pragma once

class WordNormalFormReader {
 public:
  // `text` is zero-terminated; null counts as "".
  explicit WordNormalFormReader(const char* text);

  // The next byte of the normal form, or 0 at its end.
  char Next();

 private:
  const char* next_;
};
