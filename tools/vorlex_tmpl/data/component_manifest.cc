/*
 * Locates the running program through /proc/self/exe and works from the folder above its own: the
 * library list is read from "lib" there, and a CMakeCache.txt there marks a build tree.
 */
#include "tools/vorlex_tmpl/data/component_manifest.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path ProgramPrefix() {
  std::error_code ec;
  // Two steps up: /opt/x/bin/tool gives /opt/x.
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}

}  // namespace

std::vector<std::string> ReadComponentManifest(std::string* error) {
  fs::path lib_folder = ProgramPrefix() / "lib";
  fs::path list = lib_folder / "components.list";
  std::ifstream in(list);
  if (!in) {
    *error = "cannot read " + list.string();
    return {};
  }
  std::vector<std::string> libraries;
  for (std::string line; std::getline(in, line);) {
    // An empty line is skipped, since joined to the folder it would name the folder itself.
    if (!line.empty()) libraries.push_back((lib_folder / line).string());
  }
  return libraries;
}

bool RunsFromBuildTree() {
  std::error_code ec;
  return fs::is_regular_file(ProgramPrefix() / "CMakeCache.txt", ec);
}
