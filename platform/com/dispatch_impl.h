// DispatchImpl: the four IDispatch methods of a class, from a dispatch table.
//
//   class Calculator : public DispatchImpl<ICalculator, kCalculatorTable> {
//     // ICalculator's own methods only
//   };
//
// The table's members must be bound to methods of Interface (or of its
// bases): Invoke calls them on this object seen as an Interface.
//
// Type information is not offered: GetTypeInfoCount answers 0 and
// GetTypeInfo E_NOTIMPL.
#pragma once

#include "platform/com/dispatch_invoke.h"

template <class Interface, const DispatchInterface& kTable>
class DispatchImpl : public Interface {
 public:
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo != nullptr) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                        DISPID* rgDispId) override {
    return DispatchGetIDsOfNames(kTable, riid, rgszNames, cNames, rgDispId);
  }
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    return DispatchInvoke(kTable, static_cast<IDispatch*>(static_cast<Interface*>(this)),
                          dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo,
                          puArgErr);
  }
};
