// The analyzer choice dialog's template: an XRC document in dialog units,
// with the controls' names that the view binds.
#pragma once

#include <string_view>

// The document's name among the loaded templates, and its dialog object.
inline constexpr char kAnalyzerChoiceXrcName[] = "tmplbroker/analyzer_choice";
inline constexpr char kAnalyzerChoiceDialogName[] = "AnalyzerChoice";

// Object names of the controls without a stock identifier.
inline constexpr char kAnalyzerGroupName[] = "IDC_ANALYZER_GROUP";     // 204
inline constexpr char kAutomaticKindName[] = "IDC_AUTOMATIC_KIND";     // 1030
inline constexpr char kManualKindName[] = "IDC_MANUAL_KIND";           // 1031
inline constexpr char kManualSetupName[] = "IDC_MANUAL_SETUP";         // 202
// Hidden; checked while neither kind is.
inline constexpr char kNoKindName[] = "IDC_NO_KIND";

// UTF-8 text.
std::string_view AnalyzerChoiceXrc();
