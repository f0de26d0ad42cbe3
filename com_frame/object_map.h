// The object map: per creatable class its identifier, its creators, its
// registration row and its type library.
#pragma once

#include "platform/com/dispatch_table.h"

// Creates an object and hands out its interface `riid`. `outer` is the
// controlling unknown of an aggregate (then riid is IID_IUnknown), or null.
using ComCreatorFn = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

// What the class's registration script is made of.
struct ClassRegistration {
  const char* progid;                      // "Vendor.Class.1"
  const char* version_independent_progid;  // "Vendor.Class"
  const char* description;                 // "Class Class", default value of the keys
};

struct ObjectMapEntry {
  CLSID clsid;
  ComCreatorFn create;             // a standalone object
  ComCreatorFn create_aggregated;  // an aggregated one; null when the class refuses
  ClassRegistration registration;
  const TypeLibrary* type_library;  // may be null
  // The registration script; null for the one generated from `registration`
  // (see class_registration_script.h).
  const char* script = nullptr;
};
