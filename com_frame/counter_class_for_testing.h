// A small class for the frame's tests: a dual interface ICounter, a plain
// interface INamed, hooks that can fail construction, and a record of the
// module state its method ran in.
#pragma once

#include <span>

#include "com_frame/com_creator.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch_binding.h"
#include "platform/com/dispatch_impl.h"

// {5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B01}
DEFINE_GUID(IID_ICounter, 0x5A3C1B20, 0x7E4F, 0x4C2D, 0x9B, 0x1A, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B,
            0x01);
// {5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B02}
DEFINE_GUID(IID_INamed, 0x5A3C1B20, 0x7E4F, 0x4C2D, 0x9B, 0x1A, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x02);
// {5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B03}
DEFINE_GUID(CLSID_Counter, 0x5A3C1B20, 0x7E4F, 0x4C2D, 0x9B, 0x1A, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B,
            0x03);
// {5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B04}
DEFINE_GUID(CLSID_SoloCounter, 0x5A3C1B20, 0x7E4F, 0x4C2D, 0x9B, 0x1A, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B,
            0x04);
// {5A3C1B20-7E4F-4C2D-9B1A-0D1E2F3A4B05}
DEFINE_GUID(LIBID_Counter, 0x5A3C1B20, 0x7E4F, 0x4C2D, 0x9B, 0x1A, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B,
            0x05);

struct ICounter : IDispatch {
  virtual HRESULT Increment(LONG* value) = 0;
};

struct INamed : IUnknown {
  virtual HRESULT GetName(BSTR* name) = 0;
};

// Marked as output and return value, so Invoke takes no argument for it and delivers it in the
// result VARIANT.
inline constexpr DispatchParam kIncrementParams[] = {{"value", VT_I4, kParamOut | kParamRetval}};
// The 1 is the dispatch id that GetIDsOfNames gives for the name and Invoke accepts.
inline constexpr DispatchMember kCounterMembers[] = {
    DispatchMethod<&ICounter::Increment>("Increment", 1, kIncrementParams, "method Increment")};
inline constexpr DispatchInterface kCounterTable = {"ICounter", IID_ICounter, "ICounter Interface",
                                                    kCounterMembers};

// What the tests watch; reset by each test.
struct CounterProbe {
  // What FinalConstruct returns; with a failure code both creators destroy the new object and pass
  // the code on.
  HRESULT construct_result = S_OK;
  // Counts over all Counter objects since the last reset, so it shows real destruction rather than
  // a mere Release.
  int final_releases = 0;
  // Null until Increment runs, then the module state that was current inside it.
  const ModuleState* state_in_method = nullptr;
};
// One variable shared by all Counter objects, so values left by an earlier test stay until a
// reset.
inline CounterProbe counter_probe;

// Leaves QueryInterface, AddRef and Release to ComObject or ComContainedObject, which derive from
// it and decide whether calls count here or at an outer object.
class Counter : public ComObjectRoot, public DispatchImpl<ICounter, kCounterTable>, public INamed {
 public:
  static std::span<const ComInterfaceEntry> Interfaces() {
    // ICounter has to stay in front: the first row also answers IID_IUnknown, and a test compares
    // that answer with the ICounter pointer. The array is static because the returned span only
    // points to it.
    static constexpr ComInterfaceEntry kEntries[] = {
        ComInterface<Counter, ICounter>(IID_ICounter),
        ComInterface<Counter, IDispatch, ICounter>(IID_IDispatch),
        ComInterface<Counter, INamed>(IID_INamed),
    };
    return kEntries;
  }

  // Not virtual: the creators call it on the concrete class, where it hides the ComObjectRoot
  // version.
  HRESULT FinalConstruct() { return counter_probe.construct_result; }
  void FinalRelease() { ++counter_probe.final_releases; }

  HRESULT Increment(LONG* value) override {
    // Must come before the state is recorded; its end on return brings the caller's state back.
    LibraryStateScope scope;
    counter_probe.state_in_method = CurrentModuleState();
    *value = ++count_;
    return S_OK;
  }
  // By COM convention the caller owns the returned string and frees it with SysFreeString.
  HRESULT GetName(BSTR* name) override {
    *name = SysAllocString(u"counter");
    return S_OK;
  }

 private:
  // Kept per object, so the first Increment of a new object gives 1.
  LONG count_ = 0;
};

// INamed has no dispatch table, so it does not appear in the type library.
inline constexpr const DispatchInterface* kCounterInterfaces[] = {&kCounterTable};
inline constexpr DispatchCoclass kCounterCoclasses[] = {
    {CLSID_Counter, "Counter", "Counter Class", kCounterInterfaces}};
inline constexpr TypeLibrary kCounterLibrary = {
    .libid = LIBID_Counter,
    .name = "COUNTERLib",
    .help = "Counter 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kCounterInterfaces,
    .coclasses = kCounterCoclasses,
};

// Both rows create the same Counter class. The second has a null aggregate creator, so a refused
// aggregation can be tested on a class that otherwise behaves alike.
inline constexpr ObjectMapEntry kCounterObjects[] = {
    MakeObjectEntry<Counter>(CLSID_Counter, {"Test.Counter.1", "Test.Counter", "Counter Class"},
                             &kCounterLibrary),
    MakeObjectEntry<Counter>(CLSID_SoloCounter,
                             {"Test.SoloCounter.1", "Test.SoloCounter", "SoloCounter Class"},
                             &kCounterLibrary, /*aggregatable=*/false),
};

// An outer object that aggregates an inner unknown; QueryInterface hands
// everything but IUnknown to the inner one.
class OuterUnknown final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    // While the inner object is being created, and after its release, only IUnknown is answered.
    if (inner == nullptr) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // Adds no reference here: on success the inner unknown calls AddRef through the contained
    // object, which comes back to this class.
    return inner->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }  // lives on the test's stack

  // The initial 1 stands for the test itself, so a balanced test ends at 1 again.
  ULONG references = 1;
  IUnknown* inner = nullptr;  // owned: the test releases it
};
