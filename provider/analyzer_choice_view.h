// What the analyzer choice dialog needs from its window: the controls, a
// message box and HTML Help. AnalyzerChoiceWxView is the one on the screen;
// tests script their own.
#pragma once

#include <string>

#include "platform/ui/html_help.h"

class AnalyzerChoiceDialog;

class AnalyzerChoiceView {
 public:
  // Shows the dialog modally: calls dialog.OnInitDialog(*this) before it
  // appears, routes the clicks of 1030, 1031, 202 and 9 to the dialog's
  // handlers, and returns IDOK or IDCANCEL (IDCANCEL at once when it cannot
  // be shown).
  virtual int RunModal(AnalyzerChoiceDialog& dialog) = 0;

  // Controls by their resource numbers (analyzer_choice_resource.h).
  virtual void EnableControl(int id, bool enabled) = 0;
  // Checks radio button `id` (its partner in the group goes unchecked).
  virtual void CheckRadioButton(int id) = 0;
  virtual void FocusControl(int id) = 0;

  // A message box with only an OK button and the library's title.
  virtual void ShowMessage(const std::string& ansi_text) = 0;
  // HTML Help's entry point (HtmlHelpA on the screen).
  virtual HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) = 0;

 protected:
  ~AnalyzerChoiceView() = default;
};
