/*
 * Forwards each library entry point to the module object, inside a guard that sets the module
 * state and turns exceptions into result codes.
 */
#include "com_frame/server_entry_points.h"

#include <new>

#include "com_frame/module.h"

namespace {

// Runs `work` in the library's module state; an exception becomes `failure`.
template <class Work>
HRESULT Guarded(HRESULT failure, Work work) {
  try {
    LibraryStateScope scope;
    return work();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return failure;
  }
}

}  // namespace

HRESULT FrameDllRegisterServer() {
  return Guarded(E_UNEXPECTED, [] { return ThisModule().RegisterServer(); });
}

HRESULT FrameDllUnregisterServer() {
  // Result and exceptions are both dropped: unregistration reports success whatever happened.
  Guarded(S_OK, [] { return ThisModule().UnregisterServer(); });
  return S_OK;
}

HRESULT FrameDllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  // Cleared before the guard, so an exception still leaves the caller a null pointer.
  if (ppv != nullptr) *ppv = nullptr;
  return Guarded(E_UNEXPECTED, [&] { return ThisModule().GetClassObject(clsid, riid, ppv); });
}

HRESULT FrameDllCanUnloadNow() {
  // S_FALSE on an exception keeps the library loaded.
  return Guarded(S_FALSE, [] { return ThisModule().CanUnloadNow(); });
}
