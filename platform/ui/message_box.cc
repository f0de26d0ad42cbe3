/*
 * Shows a message box by the first road that can take it: the test hook, then the toolkit's
 * window, then a line on standard error with the unattended answer of the style. The type word is
 * checked before all of these, so a refused button set reaches none of them. Both AfxMessageBox
 * overloads end in MessageBoxA, so a hook sees their boxes too. The hook is the state shared
 * between calls, read and replaced under its mutex.
 */
#include "platform/ui/message_box.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "platform/codepage/codepage.h"
#include "platform/ui/module_state.h"
#include "platform/ui/toolkit_entries.h"
#include "platform/ui/ui_library.h"

namespace {

constexpr char kDefaultCaption[] = "Error";

std::mutex g_hook_mutex;
MessageBoxHook g_hook;

// Returns a copy, so that the hook runs with the mutex released and may itself call
// SetMessageBoxHookForTesting without a deadlock.
MessageBoxHook CurrentHook() {
  std::lock_guard lock(g_hook_mutex);
  return g_hook;
}

void PrintUnattended(std::string_view text, std::string_view caption) {
  std::string line = Utf8FromAnsi(caption) + ": " + Utf8FromAnsi(text);
  // Working byte by byte is fine in UTF-8, where the bytes of a multi-byte character are all 0x80
  // or above. "\r\n" becomes two spaces.
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// The box on the screen: its answer, or kToolkitNotStarted when there is
// no display or the toolkit's library is missing.
int ShowOnScreen(void* owner, const std::string& text, const std::string& caption, UINT type) {
  if (!DisplayNamed()) return kToolkitNotStarted;
  auto* show = ToolkitEntry<ShowMessageBoxEntry>(kShowMessageBoxEntry);
  if (show == nullptr) return kToolkitNotStarted;
  return show(owner, text.c_str(), caption.c_str(), type);
}

// The framework's rule: a box without an icon gets one that fits its buttons.
UINT WithDefaultIcon(UINT type) {
  // Any icon bit counts, even a value such as 0x50 that names no icon.
  if ((type & MB_ICONMASK) != 0) return type;
  switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL:
      return type | MB_ICONWARNING;
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return type | MB_ICONQUESTION;
    default:
      return type;
  }
}

}  // namespace

void SetMessageBoxHookForTesting(MessageBoxHook hook) {
  std::lock_guard lock(g_hook_mutex);
  g_hook = std::move(hook);
}

int MessageBoxA(void* owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::optional<MessageBoxStyle> style = MessageBoxStyleFromType(type);
  if (!style) return 0;
  const std::string_view text_view(text != nullptr ? text : "");
  const std::string_view caption_view(caption != nullptr ? caption : kDefaultCaption);

  if (MessageBoxHook hook = CurrentHook()) return hook(text_view, caption_view, type);
  const int answer =
      ShowOnScreen(owner, std::string(text_view), std::string(caption_view), type);
  if (answer == kToolkitNotStarted) {
    PrintUnattended(text_view, caption_view);
    return style->unattended_answer;
  }
  // A box that ended with 0 gave no answer, so the unattended one stands in: IDNO for MB_YESNO.
  return answer != 0 ? answer : style->unattended_answer;
}

int AfxMessageBox(LPCSTR text, UINT type) {
  return MessageBoxA(nullptr, text, CurrentModuleState()->app_title.c_str(), WithDefaultIcon(type));
}

int AfxMessageBox(UINT string_id, UINT type) {
  std::string text;
  // The result can be ignored: a missing string leaves the text empty, and the box still appears.
  LoadResourceString(string_id, &text);
  return AfxMessageBox(text.c_str(), type);
}
