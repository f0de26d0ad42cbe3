#include "platform/ui/modal_dialog_driver_for_testing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

namespace {

constexpr int kPollMilliseconds = 20;

// The modal dialogs running now, innermost last. wx reports every
// ShowModal here, the native file dialogs included (which, unlike the
// others, are not in the list of top-level windows).
class RunningModalDialogs : public wxModalDialogHook {
 public:
  wxDialog* Innermost() const { return running_.empty() ? nullptr : running_.back(); }

 protected:
  int Enter(wxDialog* dialog) override {
    running_.push_back(dialog);
    return wxID_NONE;  // go on showing it
  }
  void Exit(wxDialog* dialog) override {
    running_.erase(std::remove(running_.begin(), running_.end(), dialog), running_.end());
  }

 private:
  std::vector<wxDialog*> running_;
};

RunningModalDialogs& Running() {
  static auto* running = [] {
    auto* hook = new RunningModalDialogs;  // registered for the life of the process
    hook->Register();
    return hook;
  }();
  return *running;
}

// One poller for the process, re-armed for each action (never deleted, so
// an action may arm the next one from inside Notify).
class ModalDialogPoller : public wxTimer {
 public:
  void Arm(std::function<void(wxDialog&)> action) {
    action_ = std::move(action);
    Start(kPollMilliseconds);
  }

  void Notify() override {
    wxDialog* modal = Running().Innermost();
    if (modal == nullptr || !action_) return;
    Stop();
    auto action = std::move(action_);
    action_ = nullptr;
    action(*modal);
  }

 private:
  std::function<void(wxDialog&)> action_;
};

ModalDialogPoller& Poller() {
  static auto* poller = new ModalDialogPoller;  // created once the interface runs
  return *poller;
}

}  // namespace

void WhenModalDialogRuns(std::function<void(wxDialog&)> action) {
  Running();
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
