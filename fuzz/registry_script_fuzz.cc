// Fuzz target: the text of a registration script. The parser must refuse
// what is not a script with "line N: ..." and never crash, hang or recurse
// without bound; what it accepts must parse the same way again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "com_frame/registry_script.h"

namespace {

bool SameKeys(const std::vector<RegistryScriptKey>& a, const std::vector<RegistryScriptKey>& b);

bool SameValue(const std::optional<RegistryScriptValue>& a,
               const std::optional<RegistryScriptValue>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->type == b->type && a->text == b->text && a->number == b->number);
}

bool SameKeys(const std::vector<RegistryScriptKey>& a, const std::vector<RegistryScriptKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].rule != b[i].rule ||
        !SameValue(a[i].default_value, b[i].default_value) ||
        a[i].values.size() != b[i].values.size() || !SameKeys(a[i].subkeys, b[i].subkeys)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RegistryReplacements replacements = {{"MODULE", "/opt/vorlex/lib/libx.so"}};
  RegistryScript script;
  std::string error;
  if (!ParseRegistryScript(text, replacements, &script, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    if (!script.roots.empty()) std::abort();  // untouched on failure
    return 0;
  }
  RegistryScript again;
  if (!ParseRegistryScript(text, replacements, &again, &error)) std::abort();
  if (again.roots.size() != script.roots.size()) std::abort();
  for (std::size_t i = 0; i < script.roots.size(); ++i) {
    if (again.roots[i].root != script.roots[i].root ||
        !SameKeys(again.roots[i].keys, script.roots[i].keys)) {
      std::abort();
    }
  }
  return 0;
}
