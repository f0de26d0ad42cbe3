// The application object of a component library: one static object per
// library, constructed when the library is loaded and destroyed when it is
// unloaded (VORLEX_COMPONENT in server_entry_points.h defines it).
//
// At start-up it initialises the module object with the object map and the
// library's module handle and fills the library's module state: the module
// handle, the application title (the library's file name without its
// extension) and the help path (the library's full file name with the
// extension ".HLP"); then the component's own start-up hook runs, which may
// change them. At unload it terminates the module object.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "com_frame/object_map.h"
#include "platform/ui/module_state.h"

struct ComponentDefinition {
  std::span<const ObjectMapEntry> objects;
  void (*start)(ModuleState& state) = nullptr;  // may be null
};

class ApplicationObject {
 public:
  explicit ApplicationObject(const ComponentDefinition& definition);
  ~ApplicationObject();
  ApplicationObject(const ApplicationObject&) = delete;  // one per library
  ApplicationObject& operator=(const ApplicationObject&) = delete;
};

// The application title: "/lib/libtopicore.so" -> "topicore" (a shared
// library's "lib" prefix dropped); "program" -> "program".
std::string LibraryFileTitle(std::string_view path);
// "/lib/libtopicore.so" -> "/lib/libtopicore.HLP"; ".HLP" appended when the
// file name has no extension.
std::string DefaultHelpPath(std::string_view path);
