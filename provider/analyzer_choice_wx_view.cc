/*
 * Turns the dialog logic's requests, which name controls by resource number, into wxWidgets calls,
 * and turns control events back into calls on the logic. RunModal loads the template, holds the
 * logic pointer for the length of the run and hands over to ModalDialogHost. OnCreated then binds
 * the events and lets the logic set its initial state. Controls are looked up afresh through
 * Control on each request, so a request without a running dialog does nothing.
 */
#include "provider/analyzer_choice_wx_view.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/xrc/xmlres.h>

#include "platform/ui/message_box.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/xrc_resources.h"
#include "provider/analyzer_choice_dialog.h"
#include "provider/analyzer_choice_resource.h"
#include "provider/analyzer_choice_template.h"

namespace {

// The template's size in dialog units.
constexpr int kDialogWidth = 219;
constexpr int kDialogHeight = 93;

wxRadioButton* AsRadioButton(wxWindow* window) { return wxDynamicCast(window, wxRadioButton); }

}  // namespace

AnalyzerChoiceWxView::AnalyzerChoiceWxView() : ModalDialogHost(kAnalyzerChoiceDialogName) {}

int AnalyzerChoiceWxView::RunModal(AnalyzerChoiceDialog& dialog) {
  if (!LoadXrcFromString(AnalyzerChoiceXrc(), kAnalyzerChoiceXrcName)) return IDCANCEL;
  // OnCreated needs this pointer during the run, so it is set before the host starts.
  logic_ = &dialog;
  const int result = ModalDialogHost::RunModal(nullptr);
  logic_ = nullptr;
  return result == wxID_OK ? IDOK : IDCANCEL;
}

// Stock buttons go by wxWidgets' own identifiers, the others by the identifier XRC gives their
// name: 1030 is looked up as XRCID("IDC_AUTOMATIC_KIND").
wxWindow* AnalyzerChoiceWxView::Control(int id) const {
  wxDialog* running = dialog();
  if (running == nullptr) return nullptr;
  switch (id) {
    case kIdcOk:
      return running->FindWindow(wxID_OK);
    case kIdcCancel:
      return running->FindWindow(wxID_CANCEL);
    case kIdcHelp:
      return running->FindWindow(wxID_HELP);
    case kIdcAnalyzerGroup:
      return running->FindWindow(XRCID(kAnalyzerGroupName));
    case kIdcAutomaticKind:
      return running->FindWindow(XRCID(kAutomaticKindName));
    case kIdcManualKind:
      return running->FindWindow(XRCID(kManualKindName));
    case kIdcManualSetup:
      return running->FindWindow(XRCID(kManualSetupName));
    default:
      return nullptr;
  }
}

bool AnalyzerChoiceWxView::OnCreated(wxDialog& dialog) {
  wxRadioButton* automatic = AsRadioButton(Control(kIdcAutomaticKind));
  wxRadioButton* manual = AsRadioButton(Control(kIdcManualKind));
  wxRadioButton* no_kind = AsRadioButton(dialog.FindWindow(XRCID(kNoKindName)));
  // Everything used below is checked before the first Bind, so a template lacking a radio button
  // ends here with nothing connected.
  if (automatic == nullptr || manual == nullptr || no_kind == nullptr || logic_ == nullptr) {
    return false;
  }
  // Must precede OnInitDialog, or it would undo a kind that the logic checks there.
  no_kind->SetValue(true);
  // The template's size was converted before the dialog had its own font;
  // the controls were placed with it.
  dialog.SetClientSize(dialog.ConvertDialogToPixels(wxSize(kDialogWidth, kDialogHeight)));
  AnalyzerChoiceDialog* logic = logic_;
  // SetValue sends no wxEVT_RADIOBUTTON, so these handlers run for the user's clicks and not for
  // CheckRadioButton.
  automatic->Bind(wxEVT_RADIOBUTTON, [logic](wxCommandEvent&) { logic->OnAutomaticKind(); });
  manual->Bind(wxEVT_RADIOBUTTON, [logic](wxCommandEvent&) { logic->OnManualKind(); });
  dialog.Bind(wxEVT_BUTTON, [logic](wxCommandEvent&) { logic->OnManualSetup(); },
              XRCID(kManualSetupName));
  dialog.Bind(wxEVT_BUTTON, [this, logic](wxCommandEvent&) { logic->OnHelp(*this); }, wxID_HELP);

  logic->OnInitDialog(*this);
  return true;
}

void AnalyzerChoiceWxView::EnableControl(int id, bool enabled) {
  if (wxWindow* control = Control(id)) control->Enable(enabled);
}

void AnalyzerChoiceWxView::CheckRadioButton(int id) {
  // The group unchecks the partner.
  if (wxRadioButton* checked = AsRadioButton(Control(id))) checked->SetValue(true);
}

void AnalyzerChoiceWxView::FocusControl(int id) {
  wxWindow* control = Control(id);
  // A control was found only if a dialog is running, so dialog() below is not null.
  if (control == nullptr) return;
  control->SetFocus();
  // Once the dialog shows, the toolkit gives the focus to its first
  // control; ask again from inside the modal loop.
  dialog()->CallAfter([control] { control->SetFocus(); });
}

void AnalyzerChoiceWxView::ShowMessage(const std::string& ansi_text) {
  AfxMessageBox(ansi_text.c_str(), MB_OK);
}

HWND AnalyzerChoiceWxView::HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) {
  return HtmlHelpA(caller, file, command, data);
}
