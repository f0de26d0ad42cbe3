/*
 * Makes the COM class factory for one object map entry. The factory passes creation on to the
 * entry's functions, turns exceptions into result codes, and maps LockServer to the module's lock.
 */
#include "com_frame/class_factory.h"

#include <atomic>
#include <new>

#include "com_frame/module.h"

namespace {

class ClassFactory final : public IClassFactory {
 public:
  // The entry is kept by reference and must outlive the factory.
  explicit ClassFactory(const ObjectMapEntry& entry) : entry_(entry) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is copied first, because the member is gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    LibraryStateScope scope;
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // By COM's rules an outer object may ask only for IUnknown when it aggregates.
    if (outer != nullptr && (riid != IID_IUnknown || entry_.create_aggregated == nullptr)) {
      return CLASS_E_NOAGGREGATION;
    }
    // Exceptions must not cross a COM interface, so each ends here as an HRESULT.
    try {
      return outer == nullptr ? entry_.create(nullptr, riid, ppv)
                              : entry_.create_aggregated(outer, riid, ppv);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

  HRESULT LockServer(BOOL lock) override {
    LibraryStateScope scope;
    if (lock) {
      ThisModule().Lock();
    } else {
      ThisModule().Unlock();
    }
    return S_OK;
  }

 private:
  const ObjectMapEntry& entry_;
  std::atomic<ULONG> references_{0};
};

}  // namespace

HRESULT CreateClassFactory(const ObjectMapEntry& entry, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  ClassFactory* factory = new (std::nothrow) ClassFactory(entry);
  if (factory == nullptr) return E_OUTOFMEMORY;
  // The count starts at 0, so this holds the factory during QueryInterface. On success the
  // caller's reference remains after Release; on failure Release deletes the factory.
  factory->AddRef();
  const HRESULT hr = factory->QueryInterface(riid, ppv);
  factory->Release();
  return hr;
}
