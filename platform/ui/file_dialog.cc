/*
 * Runs one file choice, either through the toolkit's dialog or through a hook set by a test. Both
 * ways meet in a UTF-8 path, which then gets the default extension and is converted to the ANSI
 * code page for the caller. The caller's string is written only on success.
 */
#include "platform/ui/file_dialog.h"

#include <mutex>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/ui/file_filter.h"
#include "platform/ui/toolkit_entries.h"
#include "platform/ui/ui_library.h"

namespace {

std::mutex g_hook_mutex;
FileChooserHook g_hook;

// Returns a copy, so the hook runs without the lock held and may itself call
// SetFileChooserHookForTesting without a deadlock.
FileChooserHook CurrentHook() {
  std::lock_guard lock(g_hook_mutex);
  return g_hook;
}

// The user's choice (a host path, UTF-8); false when cancelled.
bool AskUser(bool save, std::string_view filter, const std::string& initial_ansi,
             std::string* chosen_utf8) {
  if (!DisplayNamed()) return false;
  auto* choose = ToolkitEntry<ChooseFileEntry>(kChooseFileEntry);
  // A string_view need not end in a null character, so the filter is copied; the temporary lives
  // until the call returns.
  return choose != nullptr &&
         choose(save, std::string(filter).c_str(), initial_ansi.c_str(), chosen_utf8) == 1;
}

}  // namespace

void SetFileChooserHookForTesting(FileChooserHook hook) {
  std::lock_guard lock(g_hook_mutex);
  g_hook = std::move(hook);
}

bool ChooseFile(bool save, std::string_view filter, std::string_view default_ext,
                std::string* path_ansi) {
  if (path_ansi == nullptr) return false;
  std::string chosen_utf8;
  if (FileChooserHook hook = CurrentHook()) {
    // The hook edits a copy, so a cancelled choice leaves the caller's initial name untouched.
    std::string answer = *path_ansi;
    if (!hook(save, filter, default_ext, &answer)) return false;
    chosen_utf8 = Utf8FromAnsi(answer);
  } else if (!AskUser(save, filter, *path_ansi, &chosen_utf8)) {
    return false;
  }
  if (chosen_utf8.empty()) return false;  // nothing chosen counts as cancelled
  *path_ansi = AnsiFromUtf8(WithDefaultExtension(chosen_utf8, Utf8FromAnsi(default_ext)));
  return true;
}
