/*
 * Pairs registered classes whose library file is gone with the program's own libraries by file
 * name, and registers the matching libraries from where they are now. The registry is gone through
 * first and the matches collected; registration starts only after that.
 */
#include "tools/vorlex_tmpl/data/moved_libraries.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/com/self_registration.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/data/component_manifest.h"
#include "tools/vorlex_tmpl/data/registered_classes.h"

namespace fs = std::filesystem;

namespace {

// The file name of a registered path, Windows-style or host.
std::string_view RegisteredFileName(std::string_view path) {
  // Accepts both separators: `C:\TDX\libtmplbroker.so` and `/opt/tdx/libtmplbroker.so` both give
  // `libtmplbroker.so`.
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool RegisterMovedLibraries(int* registered, std::string* error) {
  *registered = 0;
  std::string manifest_error;
  const std::vector<std::string> own = ReadComponentManifest(&manifest_error);
  if (own.empty()) return true;  // nothing of ours to register
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> own_by_name;  // file name -> host path
  for (const std::string& library : own) {
    own_by_name.emplace(fs::path(library).filename().string(), library);
  }
  // library now -> the registered file that is gone
  std::map<std::string, std::string> moved;
  for (const RegisteredClass& entry : RegisteredClasses()) {
    if (entry.library_exists) continue;
    const auto found = own_by_name.find(RegisteredFileName(entry.library));
    std::error_code ec;
    if (found != own_by_name.end() && fs::is_regular_file(found->second, ec)) {
      // Several classes can share one library. Keyed by library, it is registered once, and the
      // first class's old path is the one reported.
      moved.emplace(found->second, entry.library);
    }
  }
  for (const auto& [library, was] : moved) {
    std::string why;
    // A failure stops the loop; libraries registered before it stay registered and counted.
    if (FAILED(RegisterServerLibrary(library, /*unregister=*/false, &why))) {
      *error = "the component library " + library + " moved (registered as " + was +
               ") and cannot be registered again: " + why + "; run `vorlex-tmpl install`";
      return false;
    }
    PrintNote("notice: " + fs::path(library).filename().string() + " moved from " + was + " to " +
              library + "; registered it again");
    ++*registered;
  }
  return true;
}
