// The four entry points of a component library. A library's entry.cc
// defines its object map and then writes
//
//   VORLEX_COMPONENT(kDefinition)
//
// with a ComponentDefinition constant: that defines the application object
// and DllRegisterServer, DllUnregisterServer, DllGetClassObject and
// DllCanUnloadNow with C linkage and default visibility (the only symbols
// the library exports). Each runs in the library's module state and lets no
// exception out.
#pragma once

#include "com_frame/application_object.h"
#include "platform/com/unknown.h"

HRESULT FrameDllRegisterServer();
HRESULT FrameDllUnregisterServer();
HRESULT FrameDllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
HRESULT FrameDllCanUnloadNow();

#define VORLEX_EXPORT __attribute__((visibility("default")))

#define VORLEX_COMPONENT(definition)                                                              \
  namespace {                                                                                     \
  ::ApplicationObject vorlex_application_object{definition};                                      \
  }                                                                                               \
  extern "C" VORLEX_EXPORT HRESULT DllRegisterServer() { return ::FrameDllRegisterServer(); }     \
  extern "C" VORLEX_EXPORT HRESULT DllUnregisterServer() { return ::FrameDllUnregisterServer(); } \
  extern "C" VORLEX_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {   \
    return ::FrameDllGetClassObject(clsid, riid, ppv);                                            \
  }                                                                                               \
  extern "C" VORLEX_EXPORT HRESULT DllCanUnloadNow() { return ::FrameDllCanUnloadNow(); }
