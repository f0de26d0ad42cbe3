// Acting on a running dialog in steps: each step runs once everything the
// previous one posted to the dialog (CallAfter) has been handled, as the
// user's next action would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/utils.h>

using DialogStep = std::function<void(wxDialog&)>;

inline void RunDialogSteps(wxDialog& dialog, std::vector<DialogStep> steps) {
  if (steps.empty()) return;
  DialogStep first = std::move(steps.front());
  steps.erase(steps.begin());
  first(dialog);
  if (!steps.empty() && dialog.IsModal()) {
    auto rest = std::make_shared<std::vector<DialogStep>>(std::move(steps));
    dialog.CallAfter([&dialog, rest] { RunDialogSteps(dialog, std::move(*rest)); });
  }
}

// A PNG picture of the dialog's client area as the screen shows it now.
inline bool SaveDialogPicture(wxDialog& dialog, const std::string& path_utf8) {
  wxInitAllImageHandlers();
  // The X server maps and draws a new window in its own time: give it half
  // a second of event handling before the screen is read.
  dialog.Raise();
  dialog.Refresh();
  for (int i = 0; i < 50; ++i) {
    wxMilliSleep(10);
    wxYield();
  }
  const wxSize size = dialog.GetClientSize();
  const wxPoint origin = dialog.ClientToScreen(wxPoint(0, 0));
  wxScreenDC screen;
  wxBitmap picture(size.GetWidth(), size.GetHeight(), 24);
  wxMemoryDC memory(picture);
  const bool copied =
      memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, origin.x, origin.y);
  memory.SelectObject(wxNullBitmap);
  return copied && picture.SaveFile(wxString::FromUTF8(path_utf8), wxBITMAP_TYPE_PNG);
}
