// LibraryDispatchImpl: DispatchImpl whose four IDispatch methods run in the
// library's module state, as every interface method of a component's class
// does. A class of a component library derives from it instead of from
// DispatchImpl.
#pragma once

#include "com_frame/module.h"
#include "platform/com/dispatch_impl.h"

template <class Interface, const DispatchInterface& kTable>
class LibraryDispatchImpl : public DispatchImpl<Interface, kTable> {
  using Base = DispatchImpl<Interface, kTable>;

 public:
  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    LibraryStateScope scope;
    return Base::GetTypeInfoCount(pctinfo);
  }
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override {
    LibraryStateScope scope;
    return Base::GetTypeInfo(iTInfo, lcid, ppTInfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                        DISPID* rgDispId) override {
    LibraryStateScope scope;
    return Base::GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId);
  }
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    LibraryStateScope scope;
    return Base::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo,
                        puArgErr);
  }
};
