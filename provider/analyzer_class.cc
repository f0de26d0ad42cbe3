/*
 * Maps an analyzer kind to its class and derives the registry path from that same mapping, so both
 * always agree on the class.
 */
#include "provider/analyzer_class.h"

#include "folders/path_helpers.h"
#include "platform/codepage/codepage.h"

namespace {

// The buffers the identifier's text passes through, in characters.
constexpr int kGuidTextBufferSize = 128;

}  // namespace

const CLSID& AnalyzerClassOfKind(LONG kind) {
  return kind == TEMPLANALYZERTYPE_SEMIANAL ? CLSID_Vorlex5TemplateSemiAnalyzer
                                            : CLSID_Vorlex5TemplateAutoAnalyzer;
}

bool AnalyzerRegistrationKeyPath(LONG kind, std::string* path) {
  OLECHAR wide[kGuidTextBufferSize] = {};
  // Both conversions return 0 on failure, and *path is assigned only after both succeed, so a
  // false result leaves it unchanged.
  if (StringFromGUID2(AnalyzerClassOfKind(kind), wide, kGuidTextBufferSize) == 0) return false;
  char ansi[kGuidTextBufferSize] = {};
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, kGuidTextBufferSize, nullptr, nullptr) == 0) {
    return false;
  }
  *path = "Software\\CLASSES\\CLSID";
  AppendPathComponent(*path, ansi);
  return true;
}
