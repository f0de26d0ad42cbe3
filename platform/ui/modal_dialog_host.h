// Running a dialog template (see xrc_resources.h) as a modal dialog.
//
// A view derives from ModalDialogHost, names the template's dialog object
// and fills in the two hooks: OnCreated binds controls and handlers before
// the dialog shows, OnEnded reads what it needs before the dialog goes.
// The dialog object lives only inside RunModal. Sizes and positions of the
// template may be written in dialog units ("200,100d").
#pragma once

#include <string>

class wxDialog;
class wxWindow;

class ModalDialogHost {
 public:
  explicit ModalDialogHost(std::string dialog_name);
  virtual ~ModalDialogHost();
  ModalDialogHost(const ModalDialogHost&) = delete;  // runs one dialog at a time
  ModalDialogHost& operator=(const ModalDialogHost&) = delete;

  // Creates the dialog from the loaded templates, runs it modally and
  // returns the identifier it ended with (wxID_OK, wxID_CANCEL, ...).
  // wxID_CANCEL at once, without creating anything, when no user interface
  // can be started; also wxID_CANCEL when no loaded template has the dialog
  // or OnCreated refuses.
  int RunModal(wxWindow* parent = nullptr);

  // The dialog while RunModal runs, else null.
  wxDialog* dialog() const { return dialog_; }

 protected:
  // Return false to give up (the dialog is not shown).
  virtual bool OnCreated(wxDialog& dialog);
  virtual void OnEnded(wxDialog& dialog, int result);

 private:
  std::string dialog_name_;
  wxDialog* dialog_ = nullptr;
};
