// Creators of standalone and aggregated objects, and the object map entry
// of a class.
#pragma once

#include <new>

#include "com_frame/com_object.h"

template <class T>
HRESULT CreateStandaloneObject(IUnknown*, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  ComObject<T>* object = nullptr;
  try {
    object = new ComObject<T>();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  object->AddRef();  // holds the object through FinalConstruct and the query
  HRESULT hr = object->FinalConstruct();
  if (SUCCEEDED(hr)) hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

// `outer` is the aggregate's controlling unknown; riid is IID_IUnknown (the
// class factory sees to it), so *ppv receives the inner unknown.
template <class T>
HRESULT CreateAggregatedObject(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (outer == nullptr) return E_INVALIDARG;
  ComAggObject<T>* object = nullptr;
  try {
    object = new ComAggObject<T>(outer);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  object->AddRef();
  HRESULT hr = object->object().FinalConstruct();
  if (SUCCEEDED(hr)) hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

// The object map entry of class T.
template <class T>
constexpr ObjectMapEntry MakeObjectEntry(const CLSID& clsid, ClassRegistration registration,
                                         const TypeLibrary* type_library,
                                         bool aggregatable = true) {
  return {clsid, &CreateStandaloneObject<T>, aggregatable ? &CreateAggregatedObject<T> : nullptr,
          registration, type_library};
}
