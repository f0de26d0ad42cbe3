#include "tools/vorlex_tmpl/commands/kind_dialog.h"

#include <cstdlib>

#include "platform/com/bstr_convert.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "tools/vorlex_tmpl/batch/kind_setting.h"

KindDialogResult ChooseAnalyzerKind(IVorlex5TemplateAnalyzerProvider* provider,
                                    const std::string& client, AnalyzerKind* chosen,
                                    std::string* error) {
  ScopedBstr client_name(BstrFromUtf8(client));
  // The dialog starts from the variant's integer whatever its type, and
  // writes a VT_I4 only on OK: a VT_I2 start tells OK from a cancel even
  // when the kind stays the same.
  ScopedVariant choice;
  choice.SetI2(0);
  choice.get()->lVal = AnalyzerKindType(StoredAnalyzerKind(client));
  const HRESULT hr = provider->DlgSetup(client_name.get(), choice.get());
  if (FAILED(hr)) {
    *error = "the choice dialog failed: " + HresultText(hr);
    return KindDialogResult::kFailed;
  }
  if (choice.type() != VT_I4) return KindDialogResult::kCancelled;
  const LONG value = choice.get()->lVal;
  if (value != TEMPLANALYZERTYPE_SEMIANAL && value != TEMPLANALYZERTYPE_AUTOANAL) {
    *error = "the choice dialog returned no kind (" + std::to_string(value) + ")";
    return KindDialogResult::kFailed;
  }
  *chosen = value == TEMPLANALYZERTYPE_SEMIANAL ? AnalyzerKind::kSemi : AnalyzerKind::kAuto;
  if (!StoreAnalyzerKind(client, *chosen, error)) return KindDialogResult::kFailed;
  return KindDialogResult::kChosen;
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
