// The module object of a component library: its object map, its counts of
// live objects and of server locks, and its module state.
//
// com_frame is a static library linked into each component with hidden
// visibility, so every component library has its own module object and its
// own module state; ThisModule() and LibraryModuleState() name the ones of
// the library whose code calls them.
#pragma once

#include <atomic>
#include <span>
#include <string>

#include "com_frame/object_map.h"
#include "platform/ui/module_state.h"

class ComModule {
 public:
  // Called by the library's application object at start-up and unload.
  void Init(std::span<const ObjectMapEntry> objects, HMODULE module);
  void Term();

  // The server lock count (IClassFactory::LockServer); the new count.
  LONG Lock();
  LONG Unlock();
  LONG lock_count() const { return locks_.load(); }

  // Every live object of the library's classes counts once; class factories
  // do not count.
  void ObjectCreated();
  void ObjectDestroyed();
  LONG object_count() const { return objects_alive_.load(); }

  std::span<const ObjectMapEntry> objects() const { return objects_; }
  HMODULE module() const { return module_; }
  // The library's full file name (ANSI host path); empty before Init.
  std::string ModuleFileName() const;

  const ObjectMapEntry* FindClass(REFCLSID clsid) const;

  // The entry points' work. GetClassObject: E_POINTER for a null ppv,
  // CLASS_E_CLASSNOTAVAILABLE for a class not in the map, else the class
  // factory's QueryInterface(riid). CanUnloadNow: S_OK when no object lives
  // and no lock is held, S_FALSE otherwise. RegisterServer: every class's
  // script, then every type library; the first failure or S_OK.
  // UnregisterServer: removes what the scripts added, always S_OK.
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const;
  HRESULT CanUnloadNow() const;
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;

 private:
  std::span<const ObjectMapEntry> objects_;
  HMODULE module_ = nullptr;
  std::atomic<LONG> locks_{0};
  std::atomic<LONG> objects_alive_{0};
};

// This library's module object.
ComModule& ThisModule();

// This library's module state (filled by its application object).
ModuleState& LibraryModuleState();

// An address inside this library, as a module handle.
HMODULE ThisModuleHandle();

// Switches to this library's module state for the scope's lifetime; every
// interface method of a class begins with one.
class LibraryStateScope {
 public:
  LibraryStateScope() : scope_(&LibraryModuleState()) { ++entries_on_thread_; }

  // How many scopes this thread has opened in this library: lets a test see
  // that a method switched, also on a path that calls nothing else.
  static unsigned long EntriesOnThisThread() { return entries_on_thread_; }

 private:
  static thread_local unsigned long entries_on_thread_;
  ModuleStateScope scope_;
};
