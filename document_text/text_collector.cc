/*
 * Folds white space as the text comes in, holding it back as a flag until a visible character
 * follows. A paragraph therefore never starts with a space, and Break() drops one still waiting at
 * its end.
 */
#include "document_text/text_collector.h"

#include "document_text/extraction_limits.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

void TextCollector::Add(std::string_view text) {
  for (char c : text) {
    if (full_) return;
    if (IsSpace(c)) {
      pending_space_ = !text_.empty() && text_.back() != '\n';
      continue;
    }
    if (pending_space_) text_ += ' ';
    pending_space_ = false;
    // Stops between characters, never inside a UTF-8 sequence.
    if (text_.size() >= kMaxExtractedTextBytes && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      full_ = true;
      return;
    }
    text_ += c;
  }
}

void TextCollector::Break() {
  pending_space_ = false;
  if (!text_.empty() && text_.back() != '\n' && !full_) text_ += '\n';
}

std::string TextCollector::Take() {
  // Break() adds nothing once the text is full, so a text that was cut gets its last '\n' from the
  // next test.
  Break();
  if (!text_.empty() && text_.back() != '\n') text_ += '\n';
  return std::move(text_);
}

std::size_t CountUtf8Characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}
