// Reference counting and QueryInterface for the classes of a component.
//
// A class derives from ComObjectRoot and from its interfaces (through
// DispatchImpl for a dual one), writes only its own methods and lists what
// it answers in a table (in a member function, where the class is
// complete):
//
//   class Calculator : public ComObjectRoot,
//                      public DispatchImpl<ICalculator, kCalculatorTable> {
//    public:
//     static std::span<const ComInterfaceEntry> Interfaces() {
//       static constexpr ComInterfaceEntry kEntries[] = {
//           ComInterface<Calculator, ICalculator>(IID_ICalculator),
//           ComInterface<Calculator, IDispatch, ICalculator>(IID_IDispatch),
//       };
//       return kEntries;
//     }
//     ...
//   };
//
// ComObject<T> makes it a standalone object, ComAggObject<T> an aggregated
// one (see com_creator.h); both count in the module's object count for
// their lifetime. IID_IUnknown answers with the table's first entry, which
// is thus the object's identity.
#pragma once

#include <atomic>
#include <span>
#include <utility>

#include "com_frame/module.h"

struct ComInterfaceEntry {
  IID iid;
  void* (*cast)(void* object);  // the class object -> the interface pointer
};

// The entry for interface I of class T, reached through Via when I is a
// base of more than one of T's interfaces (IDispatch of a dual interface).
template <class T, class I, class Via = I>
constexpr ComInterfaceEntry ComInterface(const IID& iid) {
  return {iid, [](void* object) -> void* {
            return static_cast<I*>(static_cast<Via*>(static_cast<T*>(object)));
          }};
}

// The interface `riid` of `object` by `entries` (no AddRef); E_NOINTERFACE
// with *ppv null when it has none.
HRESULT QueryInterfaceTable(void* object, std::span<const ComInterfaceEntry> entries, REFIID riid,
                            void** ppv);

class ComObjectRoot {
 public:
  // Run once after construction; a failure destroys the object and is the
  // creation's result. FinalRelease runs as the object is destroyed. A
  // class hides them with its own.
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // The object's controlling unknown: the outer object's when aggregated.
  // Not reference-counted.
  IUnknown* ControllingUnknown() const { return controlling_unknown_; }
  void SetControllingUnknown(IUnknown* unknown) { controlling_unknown_ = unknown; }

 protected:
  ComObjectRoot() = default;
  ~ComObjectRoot() = default;

 private:
  IUnknown* controlling_unknown_ = nullptr;
};

namespace com_object_internal {

// The count while an object is destroyed, so that AddRef/Release pairs in
// its FinalRelease cannot destroy it a second time.
constexpr ULONG kDestroying = 1u << 30;

}  // namespace com_object_internal

// A standalone object of class T.
template <class T>
class ComObject final : public T {
 public:
  ComObject() {
    ThisModule().ObjectCreated();
    const std::span<const ComInterfaceEntry> entries = T::Interfaces();
    if (!entries.empty()) {
      this->SetControllingUnknown(static_cast<IUnknown*>(entries[0].cast(static_cast<T*>(this))));
    }
  }
  ~ComObject() {
    this->FinalRelease();
    ThisModule().ObjectDestroyed();
  }
  ComObject(const ComObject&) = delete;  // lives by its reference count
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    const HRESULT hr = QueryInterfaceTable(static_cast<T*>(this), T::Interfaces(), riid, ppv);
    if (SUCCEEDED(hr)) AddRef();
    return hr;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      references_ = com_object_internal::kDestroying;
      delete this;
    }
    return left;
  }

 private:
  std::atomic<ULONG> references_{0};
};

// T inside an aggregate: its interfaces delegate IUnknown to the outer
// object.
template <class T>
class ComContainedObject final : public T {
 public:
  explicit ComContainedObject(IUnknown* outer) : outer_(outer) {
    this->SetControllingUnknown(outer);
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return outer_->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }

 private:
  IUnknown* outer_;  // not reference-counted: the outer object owns us
};

// The non-delegating inner unknown of an aggregated T, which the outer
// object holds.
template <class T>
class ComAggObject final : public IUnknown {
 public:
  explicit ComAggObject(IUnknown* outer) : contained_(outer) { ThisModule().ObjectCreated(); }
  ~ComAggObject() {
    contained_.FinalRelease();
    ThisModule().ObjectDestroyed();
  }
  ComAggObject(const ComAggObject&) = delete;  // lives by its reference count
  ComAggObject& operator=(const ComAggObject&) = delete;

  T& object() { return contained_; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    const HRESULT hr =
        QueryInterfaceTable(static_cast<T*>(&contained_), T::Interfaces(), riid, ppv);
    if (SUCCEEDED(hr)) contained_.AddRef();  // the outer object's count
    return hr;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      references_ = com_object_internal::kDestroying;
      delete this;
    }
    return left;
  }

 private:
  std::atomic<ULONG> references_{0};
  ComContainedObject<T> contained_;
};
