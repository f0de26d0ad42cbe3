// A test object that counts its references and is never deleted by Release
// (it lives on the test's stack). It answers IUnknown, and IDispatch unless
// told not to; through IDispatch its DISPID_VALUE property get returns a
// copy of value() when that is set.
#pragma once

#include "platform/com/unknown.h"

class CountingObject final : public IDispatch {
 public:
  explicit CountingObject(bool offers_dispatch = true) : offers_dispatch_(offers_dispatch) {
    VariantInit(&value_);
  }
  ~CountingObject() { VariantClear(&value_); }
  CountingObject(const CountingObject&) = delete;  // its address is its identity
  CountingObject& operator=(const CountingObject&) = delete;

  ULONG references() const { return references_; }
  VARIANT& value() { return value_; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
    } else if (riid == IID_IDispatch && offers_dispatch_) {
      *ppv = static_cast<IDispatch*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO*, UINT*) override {
    if (member != DISPID_VALUE || (flags & DISPATCH_PROPERTYGET) == 0 || value_.vt == VT_EMPTY) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (params == nullptr || params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    return result == nullptr ? S_OK : VariantCopy(result, &value_);
  }

 private:
  bool offers_dispatch_;
  ULONG references_ = 0;
  VARIANT value_;
};
