/*
 * Loads a dialog from its XRC template, runs it modally and destroys it before returning.
 * OnCreated runs before the dialog shows and can refuse it; OnEnded follows only a dialog that was
 * shown.
 */
#include "platform/ui/modal_dialog_host.h"

#include <memory>
#include <utility>

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include "platform/ui/gui.h"

ModalDialogHost::ModalDialogHost(std::string dialog_name) : dialog_name_(std::move(dialog_name)) {}

ModalDialogHost::~ModalDialogHost() = default;

bool ModalDialogHost::OnCreated(wxDialog& /*dialog*/) { return true; }

void ModalDialogHost::OnEnded(wxDialog& /*dialog*/, int /*result*/) {}

int ModalDialogHost::RunModal(wxWindow* parent) {
  if (!EnsureGui()) return wxID_CANCEL;
  auto dialog = std::make_unique<wxDialog>();
  {
    // The block keeps the silence to the load; logging works again before OnCreated runs.
    wxLogNull quiet;  // a missing template is answered with wxID_CANCEL
    if (!wxXmlResource::Get()->LoadDialog(dialog.get(), parent,
                                          wxString::FromUTF8(dialog_name_))) {
      return wxID_CANCEL;
    }
  }
  // Set before OnCreated, so that the hooks can already use dialog().
  dialog_ = dialog.get();
  int result = wxID_CANCEL;
  if (OnCreated(*dialog)) {
    result = dialog->ShowModal();
    // The controls still exist here, so their values can be read.
    OnEnded(*dialog, result);
  }
  dialog_ = nullptr;
  return result;
}
