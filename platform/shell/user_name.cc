/*
 * Finds the effective user's login name in the user database, or else in $USER, and gives it out
 * as UTF-8 or, through GetUserNameA, as ANSI text with Windows' size reporting.
 */
#include "platform/shell/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/shell/last_error.h"

std::string UserLoginName() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit. The hint is only a start: on ERANGE the loop
  // doubles it, 1024 to 2048 and so on, and gives up once 1 MiB was too small.
  std::vector<char> scratch(hint > 0 ? static_cast<size_t>(hint) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  while (true) {
    int error = getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found);
    if (error != ERANGE || scratch.size() >= (1u << 20)) break;
    scratch.resize(scratch.size() * 2);
  }
  if (found != nullptr && found->pw_name != nullptr && *found->pw_name != '\0') {
    // pw_name points into scratch; the returned string is a copy that outlives it.
    return found->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

BOOL GetUserNameA(LPSTR buffer, DWORD* size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string name = AnsiFromUtf8(UserLoginName());
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(name.size()) + 1;
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed;
  return TRUE;
}
