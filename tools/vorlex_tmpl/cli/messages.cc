/*
 * Writes the program's messages to standard error with one common prefix; the formatted variant
 * builds its text first and joins the same path. A process-wide quiet flag holds back notes and
 * leaves errors alone.
 */
#include "tools/vorlex_tmpl/cli/messages.h"

#include <cstdarg>
#include <cstdio>

namespace {

bool quiet = false;

void Print(const std::string& text) {
  // Results first, so that with 2>&1 a message never lands inside a line.
  std::fflush(stdout);
  std::fprintf(stderr, "vorlex-tmpl: %s\n", text.c_str());
}

}  // namespace

void SetQuiet(bool value) { quiet = value; }
bool Quiet() { return quiet; }

void PrintError(const std::string& text) { Print(text); }

void PrintNote(const std::string& text) {
  if (!quiet) Print(text);
}

void PrintErrorf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int size = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  // Measuring used the list up, so it is started again for writing.
  va_start(arguments, format);
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  Print(text);
}
