// The analyzer choice dialog on the screen: the XRC template of
// analyzer_choice_template.h run modally, its controls driven for
// AnalyzerChoiceDialog. With no display nothing is shown and RunModal
// answers IDCANCEL.
#pragma once

#include <string>

#include "platform/ui/modal_dialog_host.h"
#include "provider/analyzer_choice_view.h"

class AnalyzerChoiceWxView final : public AnalyzerChoiceView, private ModalDialogHost {
 public:
  AnalyzerChoiceWxView();

  int RunModal(AnalyzerChoiceDialog& dialog) override;
  void EnableControl(int id, bool enabled) override;
  void CheckRadioButton(int id) override;
  void FocusControl(int id) override;
  void ShowMessage(const std::string& ansi_text) override;
  HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) override;

 private:
  bool OnCreated(wxDialog& dialog) override;
  // The running dialog's control of resource number `id`; null when there
  // is none (or no dialog runs).
  wxWindow* Control(int id) const;

  AnalyzerChoiceDialog* logic_ = nullptr;  // while RunModal runs
};
