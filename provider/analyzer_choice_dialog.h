// AnalyzerChoiceDialog: the logic of the dialog "Анализаторы тематик", in
// which the user chooses the analyzer kind for a client and can open the
// manual (semi-automatic) analyzer's own settings dialog.
//
// The selection is a tagTEMPLANALYZERTYPE value or a negative number for
// none. It moves only when a kind's radio button is clicked (1030 sets 2,
// 1031 sets 1); OK hands it back as it stands, whatever it names, and any
// other end leaves the caller's value alone. The dialog stores nothing.
#pragma once

#include <string>

#include "idl/template_analyzer_provider.h"
#include "provider/analyzer_choice_view.h"

class AnalyzerChoiceDialog {
 public:
  // `provider` is borrowed (not reference-counted): it outlives the modal
  // dialog. Null answers every availability question with 0.
  AnalyzerChoiceDialog(std::string client_name, IVorlex5TemplateAnalyzerProvider* provider);
  AnalyzerChoiceDialog(const AnalyzerChoiceDialog&) = delete;  // the view holds on to it
  AnalyzerChoiceDialog& operator=(const AnalyzerChoiceDialog&) = delete;

  // Runs the dialog through `view`. The selection starts as *selection, or
  // -1 when `selection` is null; after IDOK *selection receives it. Returns
  // the view's end code.
  int RunModal(AnalyzerChoiceView& view, LONG* selection);

  // Handlers, called by the view.
  // Enables the kinds that the provider reports available, checks and
  // focuses the selected one; with a negative selection disables the group
  // and both kinds and focuses OK.
  void OnInitDialog(AnalyzerChoiceView& view);
  void OnAutomaticKind() { selection_ = TEMPLANALYZERTYPE_AUTOANAL; }
  void OnManualKind() { selection_ = TEMPLANALYZERTYPE_SEMIANAL; }
  // Creates the semi-automatic analyzer, initialises it for the client
  // with DirID 0 and, when that succeeded, opens its DlgSetup. Failures do
  // nothing visible.
  void OnManualSetup();
  // Help for context 12321 from the current module's help file; when HTML
  // Help shows nothing and reports a failure with a description, the
  // description goes into an OK box.
  void OnHelp(AnalyzerChoiceView& view);

  LONG selection() const { return selection_; }
  const std::string& client_name() const { return client_name_; }

 private:
  // IsAnalyzerAvailable's value; 0 when the provider gives none.
  bool IsAvailable(tagTEMPLANALYZERTYPE kind) const;

  IVorlex5TemplateAnalyzerProvider* provider_;  // borrowed
  LONG selection_ = -1;
  std::string client_name_;
};
