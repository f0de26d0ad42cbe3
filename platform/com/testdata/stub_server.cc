// A minimal in-process server: one class, CLSID_StubObject, whose objects
// offer only IUnknown and refuse aggregation; DllCanUnloadNow answers S_OK
// when no object and no server lock remain.
#include <atomic>

#include "platform/com/co_create.h"
#include "platform/com/testdata/stub_server_ids.h"

namespace {

// Both counts must be zero before DllCanUnloadNow answers S_OK.
std::atomic<int> live_objects{0};
std::atomic<int> server_locks{0};

class StubObject final : public IUnknown {
 public:
  StubObject() { ++live_objects; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid != IID_IUnknown) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // This reference belongs to the caller, who must release it.
    AddRef();
    *ppv = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // Kept in a local because references_ is gone after `delete this`.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Private, so that outside code cannot delete an object or put one on the stack; it goes through
  // Release.
  ~StubObject() { --live_objects; }

  // Starts at 1, the creator's own reference, which CreateInstance gives up.
  std::atomic<ULONG> references_{1};
};

// A static object: its references do not keep the library alive.
class StubFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IClassFactory*>(this);
    // No AddRef is needed, as the factory's counts are fixed and it is never deleted.
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    StubObject* object = new StubObject;
    // On success the count goes from 1 to 2 and the Release below leaves the caller's 1. For an
    // unsupported interface it stays 1, so that Release destroys the object and the result stays
    // null.
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    // Each lock needs a matching unlock, or the count stays off zero and the library keeps
    // reporting that it is in use.
    server_locks += lock ? 1 : -1;
    return S_OK;
  }
};

StubFactory factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid,
                                                                            REFIID riid,
                                                                            void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (clsid != CLSID_StubObject) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return live_objects == 0 && server_locks == 0 ? S_OK : S_FALSE;
}
