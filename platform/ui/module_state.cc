/*
 * Keeps a per-thread pointer to the module state in use and looks strings up in that state's
 * table. ModuleStateScope swaps the pointer and puts the old one back; where it is null, the
 * process's own state serves. LoadStringA builds on LoadResourceString, which converts the table's
 * UTF-8 to ANSI.
 */
#include "platform/ui/module_state.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/codepage/codepage.h"
#include "platform/shell/module_path.h"

namespace {

thread_local ModuleState* t_current_state = nullptr;

// The executable's state: no resources, titled with the program's file
// title as an application is by default.
ModuleState& ProcessModuleState() {
  // Built once, on first use, and never deleted, so pointers to it stay valid while the process
  // exits.
  static ModuleState* state = [] {
    auto* process = new ModuleState;  // lives as long as the process
    process->app_title = AnsiFromUtf8(std::filesystem::path(ModuleHostPath(nullptr)).stem().string());
    return process;
  }();
  return *state;
}

const char* FindString(const ModuleState& state, UINT id) {
  if (state.strings == nullptr) return nullptr;
  // The null text ends the table, not the id. An empty string is still a match, and the first of
  // two equal ids wins.
  for (const StringResource* row = state.strings; row->utf8_text != nullptr; ++row) {
    if (row->id == id) return row->utf8_text;
  }
  return nullptr;
}

}  // namespace

ModuleState* CurrentModuleState() {
  return t_current_state != nullptr ? t_current_state : &ProcessModuleState();
}

// A null state is allowed and selects the process state. Scopes must end in reverse order on the
// thread that opened them.
ModuleStateScope::ModuleStateScope(ModuleState* state) : previous_(t_current_state) {
  t_current_state = state;
}

ModuleStateScope::~ModuleStateScope() { t_current_state = previous_; }

bool LoadResourceString(UINT id, std::string* out) {
  if (out == nullptr) return false;
  const char* text = FindString(*CurrentModuleState(), id);
  if (text == nullptr) {
    out->clear();
    return false;
  }
  *out = AnsiFromUtf8(text);
  return true;
}

int LoadStringA(HINSTANCE /*module*/, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string text;
  if (!LoadResourceString(id, &text)) {
    buffer[0] = '\0';
    return 0;
  }
  // Leaves room for the zero: "Plain text" has 10 bytes, so with size 10 nine are copied and the
  // zero goes to index 9.
  const size_t copied = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}
