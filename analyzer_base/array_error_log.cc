#include "analyzer_base/array_error_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

#if defined(VORLEX_DYN_ERR_LOG) && VORLEX_DYN_ERR_LOG
constexpr bool kLogSwitch = true;
#else
constexpr bool kLogSwitch = false;
#endif

constexpr char kLogFileName[] = "dyn_err.log";

// Set once the first entry (with its date line) has been written.
bool first_entry_written = false;

}  // namespace

bool ArrayErrorLogEnabled() { return kLogSwitch; }

void LogArrayError(int line, const char* format, ...) {
  if (!kLogSwitch) return;
  char message[1024];
  va_list values;
  va_start(values, format);
  std::vsnprintf(message, sizeof message, format, values);
  va_end(values);

  // Text and binary mode are the same on this platform: "a+" is "a+t".
  std::FILE* file = std::fopen(kLogFileName, "a+");
  if (file == nullptr) return;
  if (!first_entry_written) {
    const std::time_t now = std::time(nullptr);
    char date[32] = "";  // ctime form: 24 characters and a line feed
    ctime_r(&now, date);
    std::fprintf(file, "%s (CDynamicArray) line %d: %s\n", date, line, message);
    first_entry_written = true;
  } else {
    std::fprintf(file, " (CDynamicArray) line %d: %s\n", line, message);
  }
  std::fclose(file);
}
