// libFuzzer target: the translation document's JSON reader on any bytes.
// Whatever it accepts must write back to text that reads as the same
// content and writes as the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "template_store/translation_document_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  TranslationDocumentContent content;
  std::string error;
  if (!ParseTranslationDocumentJson(json, &content, &error)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  const std::string written = TranslationDocumentJson(content);
  TranslationDocumentContent again;
  if (!ParseTranslationDocumentJson(written, &again, &error)) std::abort();
  if (!(again == content) || TranslationDocumentJson(again) != written) std::abort();
  return 0;
}
