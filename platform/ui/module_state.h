// Module state: the resources of the library whose code is running.
//
// Each component library owns one ModuleState (com_frame sets it up when the
// library loads). Every interface method, and the entry points that need it,
// begins with `ModuleStateScope scope(&its_state);`: for the duration of the
// call that state is current on the thread, and the caller's is restored on
// every return path. Resource lookups (strings, application title, help
// path) read the current state.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/types.h"

struct StringResource {
  UINT id;
  const char* utf8_text;  // the text as written in the source, UTF-8
};

struct ModuleState {
  HMODULE module = nullptr;             // any address inside the library
  std::string app_title;                // ANSI; the library's file title unless set
  std::string help_path;                // ANSI host path of the library's help file
  std::string registry_key;             // application settings key, e.g. "Kestrelon\Vorlex 5\"
  std::string profile_name;             // profile below it, e.g. "TDX"
  const StringResource* strings = nullptr;  // the string table, ended by {0, nullptr}
};

// The state current on this thread: the innermost scope's, else the
// process's own (the executable's, with empty resources).
ModuleState* CurrentModuleState();

class ModuleStateScope {
 public:
  explicit ModuleStateScope(ModuleState* state);
  ~ModuleStateScope();
  ModuleStateScope(const ModuleStateScope&) = delete;  // tied to one call frame
  ModuleStateScope& operator=(const ModuleStateScope&) = delete;

 private:
  ModuleState* previous_;
};

// The string `id` of the current module's table converted to the ANSI code
// page; false (and `out` emptied) when the table has no such string.
bool LoadResourceString(UINT id, std::string* out);
// Windows' LoadStringA over the current module's table (the module argument
// is accepted for its shape): copies at most size-1 bytes and a zero,
// returns the number copied, 0 when the string is missing.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
