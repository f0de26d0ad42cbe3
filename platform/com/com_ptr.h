// ComPtr<T>: holds one reference to an interface T (IUnknown or derived)
// and releases it when it goes. Copying adds a reference, moving hands it
// over.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/com/unknown.h"

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds its own reference; the caller keeps the one it has (use Attach to
  // hand one over).
  explicit ComPtr(T* object) : ptr_(object) { AddRefHeld(); }
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) { AddRefHeld(); }
  ComPtr(ComPtr&& other) noexcept : ptr_(other.Detach()) {}
  ~ComPtr() { reset(); }

  ComPtr& operator=(const ComPtr& other) {
    if (other.ptr_ != nullptr) other.ptr_->AddRef();  // before the release: may be the same object
    T* old = std::exchange(ptr_, other.ptr_);
    if (old != nullptr) old->Release();
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) Attach(other.Detach());
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Releases the held reference and gives the slot for an out-parameter
  // (`T**`), or as `void**` for QueryInterface and CoCreateInstance.
  T** put() {
    reset();
    return &ptr_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }

  // Releases the held reference and takes over `object`'s (no AddRef).
  void Attach(T* object) {
    T* old = std::exchange(ptr_, object);
    if (old != nullptr) old->Release();
  }
  // Gives the held reference to the caller (no Release).
  T* Detach() { return std::exchange(ptr_, nullptr); }
  void reset() { Attach(nullptr); }

  // QueryInterface for `iid`; *out takes the new reference (null on
  // failure) and releases its old one. E_POINTER when nothing is held or
  // out is null. `out` may be this very pointer.
  template <class U>
  HRESULT As(REFIID iid, ComPtr<U>* out) const {
    if (out == nullptr || ptr_ == nullptr) return E_POINTER;
    void* raw = nullptr;
    HRESULT hr = ptr_->QueryInterface(iid, &raw);
    out->Attach(SUCCEEDED(hr) ? static_cast<U*>(raw) : nullptr);
    return hr;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.ptr_ == nullptr; }

 private:
  void AddRefHeld() {
    if (ptr_ != nullptr) ptr_->AddRef();
  }

  T* ptr_ = nullptr;
};
