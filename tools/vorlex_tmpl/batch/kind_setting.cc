/*
 * Keeps each client's analyzer kind as a text value in the user's registry, with AnalyzerKindName
 * giving the word both when storing and when comparing.
 */
#include "tools/vorlex_tmpl/batch/kind_setting.h"

#include "tools/vorlex_tmpl/report/registry_text.h"

AnalyzerKind StoredAnalyzerKind(const std::string& client) {
  const auto stored = ReadRegistryText(HKEY_CURRENT_USER, kAnalyzerKindKey, client);
  // An absent value, or a word other than the name of kSemi, reads as kAuto.
  return stored && *stored == AnalyzerKindName(AnalyzerKind::kSemi) ? AnalyzerKind::kSemi
                                                                    : AnalyzerKind::kAuto;
}

bool StoreAnalyzerKind(const std::string& client, AnalyzerKind kind, std::string* error) {
  const LONG result =
      WriteRegistryText(HKEY_CURRENT_USER, kAnalyzerKindKey, client, AnalyzerKindName(kind));
  if (result == ERROR_SUCCESS) return true;
  *error = "cannot store the kind in the user's registry (error " + std::to_string(result) + ")";
  return false;
}
