// Gathers the text of a document piece by piece: runs of white space become
// one space, Break() ends a paragraph with '\n', and the text stops growing
// at kMaxExtractedTextBytes (full() tells, and the readers warn).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TextCollector {
 public:
  void Add(std::string_view text);  // UTF-8
  void Break();                     // ends the paragraph, if one is open
  bool full() const { return full_; }
  // The text gathered, every paragraph ending in '\n'.
  std::string Take();

 private:
  std::string text_;
  bool pending_space_ = false;
  bool full_ = false;
};

// Unicode characters of UTF-8 text (bytes that start no sequence are not
// counted).
std::size_t CountUtf8Characters(std::string_view text);
