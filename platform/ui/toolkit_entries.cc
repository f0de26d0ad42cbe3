// libvxui.so's entries for libvxplatform.so (toolkit_entries.h).
#include "platform/ui/toolkit_entries.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "platform/codepage/codepage.h"
#include "platform/ui/file_filter.h"
#include "platform/ui/gui.h"
#include "platform/ui/message_box_dialog.h"

namespace {

// The text goes through UTF-8 so that the conversion follows Utf8FromAnsi and not the C locale
// that wxString's own narrow-string conversion depends on.
wxString WxFromAnsi(const char* text) { return wxString::FromUTF8(Utf8FromAnsi(text)); }

}  // namespace

extern "C" int VxUiShowMessageBox(void* owner, const char* text, const char* caption, UINT type) {
  // This check comes before any wx object is built, and its -1 stays distinct from the 0 of an
  // unanswered box.
  if (!EnsureGui()) return kToolkitNotStarted;
  const std::optional<MessageBoxStyle> style = MessageBoxStyleFromType(type);
  if (!style) return 0;
  MessageBoxDialog dialog(static_cast<wxWindow*>(owner), WxFromAnsi(text), WxFromAnsi(caption),
                          *style);
  return MessageBoxDialog::AnswerFromWxId(dialog.ShowModal());
}

extern "C" int VxUiChooseFile(bool save, const char* filter, const char* initial,
                              std::string* chosen_utf8) {
  if (!EnsureGui()) return kToolkitNotStarted;
  const wxFileName initial_name(WxFromAnsi(initial));
  // The bar binds tighter than the conditional, so the must-exist rule belongs to opening alone
  // and saving may name a new file.
  const long style = save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, initial_name.GetPath(),
                      initial_name.GetFullName(),
                      wxString::FromUTF8(WxWildcardFromWindowsFilter(filter)), style);
  if (dialog.ShowModal() != wxID_OK) return 0;
  *chosen_utf8 = dialog.GetPath().utf8_str().data();
  return 1;
}

// The entries' types are the ones libvxplatform.so calls them by.
static_assert(std::is_same_v<decltype(VxUiShowMessageBox), ShowMessageBoxEntry>);
// The caller casts an untyped symbol address to these types, so a mismatch would otherwise show up
// as a bad call at run time instead of a build error.
static_assert(std::is_same_v<decltype(VxUiChooseFile), ChooseFileEntry>);
