#include "platform/ui/file_dialog.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "platform/codepage/codepage.h"
#include "platform/ui/file_filter.h"
#include "platform/ui/gui.h"

bool ChooseFile(bool save, std::string_view filter, std::string_view default_ext,
                std::string* path_ansi) {
  if (path_ansi == nullptr || !EnsureGui()) return false;
  const wxFileName initial(wxString::FromUTF8(Utf8FromAnsi(*path_ansi)));
  const long style = save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, initial.GetPath(), initial.GetFullName(),
                      wxString::FromUTF8(WxWildcardFromWindowsFilter(filter)), style);
  if (dialog.ShowModal() != wxID_OK) return false;
  const std::string chosen = dialog.GetPath().utf8_str().data();
  if (chosen.empty()) return false;
  *path_ansi = AnsiFromUtf8(WithDefaultExtension(chosen, Utf8FromAnsi(default_ext)));
  return true;
}
