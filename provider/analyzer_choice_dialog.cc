/*
 * Holds the decisions of the analyzer choice dialog and leaves the drawing to a view. RunModal
 * copies the caller's selection in and hands control to the view, which calls back into the
 * handlers. OnInitDialog sets up the controls from the provider's answers, the click handlers
 * change the private selection, and RunModal copies it out after OK.
 */
#include "provider/analyzer_choice_dialog.h"

#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/module_state.h"
#include "provider/analyzer_choice_resource.h"

AnalyzerChoiceDialog::AnalyzerChoiceDialog(std::string client_name,
                                           IVorlex5TemplateAnalyzerProvider* provider)
    : provider_(provider), client_name_(std::move(client_name)) {}

int AnalyzerChoiceDialog::RunModal(AnalyzerChoiceView& view, LONG* selection) {
  selection_ = selection != nullptr ? *selection : -1;
  const int result = view.RunModal(*this);
  if (result == IDOK && selection != nullptr) *selection = selection_;
  return result;
}

bool AnalyzerChoiceDialog::IsAvailable(tagTEMPLANALYZERTYPE kind) const {
  if (provider_ == nullptr) return false;
  // Starting from 0 makes a provider that fails without writing a value count as not available.
  LONG available = 0;
  provider_->IsAnalyzerAvailable(kind, &available);  // the value counts, not the result
  return available != 0;
}

void AnalyzerChoiceDialog::OnInitDialog(AnalyzerChoiceView& view) {
  const bool automatic = IsAvailable(TEMPLANALYZERTYPE_AUTOANAL);
  view.EnableControl(kIdcAutomaticKind, automatic);
  // A selected kind that is not available is left unchecked, but selection_ keeps it, so OK still
  // returns it.
  if (automatic && selection_ == TEMPLANALYZERTYPE_AUTOANAL) {
    view.CheckRadioButton(kIdcAutomaticKind);
    view.FocusControl(kIdcAutomaticKind);
  }
  const bool manual = IsAvailable(TEMPLANALYZERTYPE_SEMIANAL);
  view.EnableControl(kIdcManualKind, manual);
  view.EnableControl(kIdcManualSetup, manual);
  if (manual && selection_ == TEMPLANALYZERTYPE_SEMIANAL) {
    view.CheckRadioButton(kIdcManualKind);
    view.FocusControl(kIdcManualKind);
  }
  // This must come last, because it overrides the enabling done above. The setup button is not
  // touched and stays usable without a selection when the manual kind is available.
  if (selection_ < 0) {
    view.EnableControl(kIdcAnalyzerGroup, false);
    view.EnableControl(kIdcAutomaticKind, false);
    view.EnableControl(kIdcManualKind, false);
    view.FocusControl(kIdcOk);
  }
}

void AnalyzerChoiceDialog::OnManualSetup() {
  try {
    if (provider_ == nullptr) return;
    ComPtr<IVorlex5TemplateAnalyzer> analyzer;
    if (FAILED(provider_->GetAnalyzer(TEMPLANALYZERTYPE_SEMIANAL, analyzer.put())) ||
        !analyzer) {
      return;
    }
    ScopedBstr client(BstrFromAnsi(client_name_));
    ScopedVariant direction;
    // Makes the argument a 32-bit integer variant holding 0, not an empty variant.
    direction.SetI4(0);
    if (SUCCEEDED(analyzer->Initialize(client.get(), *direction.get()))) analyzer->DlgSetup();
  } catch (...) {
    // The dialog stays open with its selection.
  }
}

void AnalyzerChoiceDialog::OnHelp(AnalyzerChoiceView& view) {
  try {
    const std::string help_file = CurrentModuleState()->help_path;
    if (view.HtmlHelp(nullptr, help_file.c_str(), HH_HELP_CONTEXT, kAnalyzerChoiceDialogId) !=
        nullptr) {
      return;
    }
    HH_LAST_ERROR last_error = {};
    // HTML Help reads the structure's size from this field, so it is set before the call.
    last_error.cbStruct = sizeof last_error;
    if (view.HtmlHelp(nullptr, nullptr, HH_GET_LAST_ERROR,
                      reinterpret_cast<DWORD_PTR>(&last_error)) == nullptr) {
      return;
    }
    // The description belongs to the caller. Taking it over before the test frees it also when no
    // message is shown.
    ScopedBstr description(last_error.description);
    if (FAILED(last_error.hr) && description.get() != nullptr) {
      view.ShowMessage(AnsiFromBstr(description.get()));
    }
  } catch (...) {
    // Help that cannot be shown leaves the dialog as it was.
  }
}
