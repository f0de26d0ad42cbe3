// ScopedBstr: sole owner of one BSTR, freed with SysFreeString when the
// owner goes.
#pragma once

#include <string_view>
#include <utility>

#include "platform/com/bstr.h"

class ScopedBstr {
 public:
  ScopedBstr() = default;
  // Takes ownership of `owned` (which may be null).
  explicit ScopedBstr(BSTR owned) : bstr_(owned) {}
  ~ScopedBstr() { SysFreeString(bstr_); }

  ScopedBstr(const ScopedBstr&) = delete;  // one owner; copy with SysAllocStringByteLen
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  ScopedBstr(ScopedBstr&& other) noexcept : bstr_(other.release()) {}
  ScopedBstr& operator=(ScopedBstr&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  BSTR get() const { return bstr_; }
  // Gives up ownership without freeing.
  BSTR release() { return std::exchange(bstr_, nullptr); }
  // Frees the current string and takes `owned`.
  void reset(BSTR owned = nullptr) { SysFreeString(std::exchange(bstr_, owned)); }
  // For a BSTR* out-parameter: frees the current string first.
  BSTR* out() {
    reset();
    return &bstr_;
  }

  UINT length() const { return SysStringLen(bstr_); }
  std::u16string_view view() const { return {bstr_ == nullptr ? u"" : bstr_, length()}; }

 private:
  BSTR bstr_ = nullptr;
};
