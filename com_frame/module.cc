/*
 * Keeps one library's object map and two atomic counts, and answers the COM entry points from
 * them. A class lookup leads to a new class factory, registration passes the map and file name on,
 * and unloading is allowed once both counts are zero. Until Init has run the map is empty and no
 * class is found; Term empties it again but leaves the counts alone.
 */
#include "com_frame/module.h"

#include "com_frame/class_factory.h"
#include "com_frame/server_registration.h"
#include "platform/shell/module_path.h"

void ComModule::Init(std::span<const ObjectMapEntry> objects, HMODULE module) {
  objects_ = objects;
  module_ = module;
}

void ComModule::Term() {
  objects_ = {};
  module_ = nullptr;
}

LONG ComModule::Lock() { return ++locks_; }
LONG ComModule::Unlock() { return --locks_; }
void ComModule::ObjectCreated() { ++objects_alive_; }
void ComModule::ObjectDestroyed() { --objects_alive_; }

std::string ComModule::ModuleFileName() const {
  return module_ == nullptr ? std::string() : ModuleFilePath(module_);
}

const ObjectMapEntry* ComModule::FindClass(REFCLSID clsid) const {
  for (const ObjectMapEntry& entry : objects_) {
    if (entry.clsid == clsid) return &entry;
  }
  return nullptr;
}

HRESULT ComModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // *ppv is already null here, so an unknown class never leaves the caller holding an old pointer.
  const ObjectMapEntry* entry = FindClass(clsid);
  if (entry == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  return CreateClassFactory(*entry, riid, ppv);
}

HRESULT ComModule::CanUnloadNow() const {
  return object_count() == 0 && lock_count() == 0 ? S_OK : S_FALSE;
}

HRESULT ComModule::RegisterServer() const {
  return RegisterServerObjects(objects_, ModuleFileName());
}

HRESULT ComModule::UnregisterServer() const {
  UnregisterServerObjects(objects_, ModuleFileName());
  return S_OK;
}

ComModule& ThisModule() {
  // Built on the first call, so it is usable whenever it is first needed.
  static ComModule module;
  return module;
}

ModuleState& LibraryModuleState() {
  static ModuleState state;
  return state;
}

// The function's own address, so it is non-null even before Init.
HMODULE ThisModuleHandle() { return reinterpret_cast<HMODULE>(&ThisModuleHandle); }

thread_local unsigned long LibraryStateScope::entries_on_thread_ = 0;
