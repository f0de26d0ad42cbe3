// IDispatch::GetIDsOfNames and IDispatch::Invoke over a dispatch table.
#pragma once

#include "platform/com/dispatch_table.h"

// Maps names[0] to its member's DISPID and each further name to the
// position (from 0) of the member's parameter of that name; names compare
// case-insensitively (ASCII). An unknown name gets DISPID_UNKNOWN in its
// slot and the call DISP_E_UNKNOWNNAME (an unknown member name fills every
// slot so). riid other than IID_NULL gives DISP_E_UNKNOWNINTERFACE; null
// arrays or no names E_INVALIDARG.
HRESULT DispatchGetIDsOfNames(const DispatchInterface& table, REFIID riid, LPOLESTR* names,
                              UINT count, DISPID* dispids);

// Invokes the member `dispid` of `table` on `self` (the object's interface
// that the table describes).
//
// Arguments arrive in reverse order (rgvarg[cArgs-1] is the first). Each
// in-argument is read through VT_BYREF and coerced to its parameter's type;
// a VARIANT parameter receives the argument as passed, an omitted optional
// one VT_ERROR with DISP_E_PARAMNOTFOUND; an omitted optional parameter of
// another type reads as 0 / null. An out-parameter that is not the retval
// takes a VT_BYREF argument of its own type (written through) or a
// VT_BYREF|VT_VARIANT one (the value stored into it). The retval fills
// *pVarResult when it is given (pVarResult is initialised to VT_EMPTY
// first). A property put takes its value from the one named argument
// DISPID_PROPERTYPUT.
//
// Errors: riid not IID_NULL -> DISP_E_UNKNOWNINTERFACE; null params, or
// counts without arrays -> E_INVALIDARG; unknown dispid or flags that do not
// fit the member's kind -> DISP_E_MEMBERNOTFOUND; named arguments other than
// a put's DISPID_PROPERTYPUT -> DISP_E_NONAMEDARGS; a put without it ->
// DISP_E_PARAMNOTFOUND; too few or too many arguments ->
// DISP_E_BADPARAMCOUNT; a failed coercion -> its code (DISP_E_TYPEMISMATCH,
// DISP_E_OVERFLOW, ...) and an out-argument of the wrong type ->
// DISP_E_TYPEMISMATCH, both with *puArgErr the argument's rgvarg index; an
// exception out of the member -> DISP_E_EXCEPTION. Otherwise the member's
// own HRESULT, as it is; EXCEPINFO is never filled.
HRESULT DispatchInvoke(const DispatchInterface& table, IDispatch* self, DISPID dispid, REFIID riid,
                       LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* arg_error);
