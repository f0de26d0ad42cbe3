/*
 * Brings a library's module object and state up when the application object is constructed and
 * takes the module down when it is destroyed. Title and help path are both cut from the module's
 * file name, before the component's hook runs.
 */
#include "com_frame/application_object.h"

#include "com_frame/module.h"

namespace {

std::string_view FileName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string LibraryFileTitle(std::string_view path) {
  std::string_view name = FileName(path);
  // A shared library's "lib" prefix is the platform's naming convention, not
  // part of the library's name: libtmplguess.so is the library tmplguess.
  if (name.starts_with("lib") && name.ends_with(".so") && name.size() > 6 && name[3] != '.') {
    // The conditions leave "lib.so" and "lib.a.b.so" whole, where no name would remain before the
    // first dot.
    name.remove_prefix(3);
  }
  return std::string(name.substr(0, name.find_last_of('.')));
}

std::string DefaultHelpPath(std::string_view path) {
  const std::string_view name = FileName(path);
  const std::size_t dot = name.find_last_of('.');
  // Turns the dot's place in the name into one in the whole path. A dot in a folder does not
  // count: "/dir.d/program" is kept in full.
  const std::size_t cut =
      dot == std::string_view::npos ? path.size() : path.size() - name.size() + dot;
  return std::string(path.substr(0, cut)) + ".HLP";
}

ApplicationObject::ApplicationObject(const ComponentDefinition& definition) {
  const HMODULE module = ThisModuleHandle();
  ThisModule().Init(definition.objects, module);
  ModuleState& state = LibraryModuleState();
  state.module = module;
  const std::string path = ThisModule().ModuleFileName();
  state.app_title = LibraryFileTitle(path);
  state.help_path = DefaultHelpPath(path);
  if (definition.start != nullptr) definition.start(state);
}

ApplicationObject::~ApplicationObject() { ThisModule().Term(); }
