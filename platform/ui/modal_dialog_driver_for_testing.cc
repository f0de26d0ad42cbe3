#include "platform/ui/modal_dialog_driver_for_testing.h"

#include <utility>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace {

constexpr int kPollMilliseconds = 20;

// One poller for the process, re-armed for each action (never deleted, so
// an action may arm the next one from inside Notify).
class ModalDialogPoller : public wxTimer {
 public:
  void Arm(std::function<void(wxDialog&)> action) {
    action_ = std::move(action);
    Start(kPollMilliseconds);
  }

  void Notify() override {
    wxDialog* modal = FindModalDialog();
    if (modal == nullptr || !action_) return;
    Stop();
    auto action = std::move(action_);
    action_ = nullptr;
    action(*modal);
  }

 private:
  // The innermost modal dialog: the last shown one in the window list.
  static wxDialog* FindModalDialog() {
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = wxDynamicCast(window, wxDialog);
      if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) found = dialog;
    }
    return found;
  }

  std::function<void(wxDialog&)> action_;
};

ModalDialogPoller& Poller() {
  static auto* poller = new ModalDialogPoller;  // created once the interface runs
  return *poller;
}

}  // namespace

void WhenModalDialogRuns(std::function<void(wxDialog&)> action) {
  Poller().Arm(std::move(action));
}

bool PressDialogButton(wxDialog& dialog, int id) {
  auto* button = wxDynamicCast(dialog.FindWindow(id), wxButton);
  if (button == nullptr) return false;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  return true;
}
