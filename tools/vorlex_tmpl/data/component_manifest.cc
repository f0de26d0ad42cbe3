#include "tools/vorlex_tmpl/data/component_manifest.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::vector<std::string> ReadComponentManifest(std::string* error) {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  fs::path lib_folder = program.parent_path().parent_path() / "lib";
  fs::path list = lib_folder / "components.list";
  std::ifstream in(list);
  if (!in) {
    *error = "cannot read " + list.string();
    return {};
  }
  std::vector<std::string> libraries;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) libraries.push_back((lib_folder / line).string());
  }
  return libraries;
}
