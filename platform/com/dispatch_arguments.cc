/*
 * Moves values between the VARIANTs of a dispatch call and the parameters of the method being
 * called. Inputs pass through LoadScalarArgument, which follows references and converts differing
 * types. For outputs, ResolveOutArgument finds the place to write and DeliverOutValue hands a
 * finished value over. VariantPointerArg covers parameters that are themselves pointers to a
 * VARIANT. Bad arguments go through ReportArgumentError, which records which one was at fault.
 */
#include "platform/com/dispatch_arguments.h"

#include "platform/com/dispatch_binding.h"

namespace dispatch_internal {

// Only ever named in constant evaluation, where reaching it is the error.
void DispatchTableError(const char*) {}

}  // namespace dispatch_internal

namespace {

// Copies the value behind a reference into *view under its plain type. The copy is shallow:
// strings are not duplicated and interfaces gain no reference, so the view must not be cleared.
// Unlisted types such as VT_R8 return false.
bool ReadReference(VARTYPE base, void* pointer, VARIANT* view) {
  if (pointer == nullptr) return false;
  *view = VARIANT{};
  view->vt = base;
  switch (base) {
    // VARIANT_BOOL is a 16-bit signed integer sharing iVal's place in the union, so one read
    // serves both.
    case VT_I2:
    case VT_BOOL:
      view->iVal = *static_cast<SHORT*>(pointer);
      return true;
    case VT_UI2:
      view->uiVal = *static_cast<USHORT*>(pointer);
      return true;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      view->lVal = *static_cast<LONG*>(pointer);
      return true;
    case VT_UI4:
    case VT_UINT:
      view->ulVal = *static_cast<ULONG*>(pointer);
      return true;
    case VT_BSTR:
      view->bstrVal = *static_cast<BSTR*>(pointer);
      return true;
    case VT_UNKNOWN:
      view->punkVal = *static_cast<IUnknown**>(pointer);
      return true;
    case VT_DISPATCH:
      view->pdispVal = *static_cast<IDispatch**>(pointer);
      return true;
    default:
      return false;
  }
}

}  // namespace

// Yields a borrowed view that is not a reference. VT_BYREF|VT_I4 is read directly;
// VT_BYREF|VT_VARIANT leads to an inner variant, which may itself refer to a scalar. An inner
// reference to yet another variant is refused, so the depth is bounded and a cycle cannot loop.
bool ViewThroughReference(const VARIANT& arg, VARIANT* view) {
  if ((arg.vt & VT_BYREF) == 0) {
    *view = arg;
    return true;
  }
  // Only the reference bit is removed, so an array flag stays in base and ends in ReadReference's
  // default case.
  const VARTYPE base = arg.vt & ~VT_BYREF;
  if (base != VT_VARIANT) return ReadReference(base, arg.byref, view);
  const VARIANT* inner = arg.pvarVal;
  if (inner == nullptr) return false;
  if ((inner->vt & VT_BYREF) == 0) {
    *view = *inner;
    return true;
  }
  const VARTYPE inner_base = inner->vt & ~VT_BYREF;
  return inner_base != VT_VARIANT && ReadReference(inner_base, inner->byref, view);
}

// Translates the parameter's position through arg_index, so the number stored is the caller's, not
// the method's. Returning hr lets callers report and return in one statement.
HRESULT ReportArgumentError(DispatchCallFrame& frame, UINT index, HRESULT hr) {
  if (frame.arg_error != nullptr) *frame.arg_error = frame.arg_index[index];
  return hr;
}

// *owns becomes true only for a converted value, which must then be cleared. Otherwise the slot
// holds a default or borrows from the argument and must not outlive it.
HRESULT LoadScalarArgument(DispatchCallFrame& frame, UINT index, VARIANT* slot, bool* owns) {
  const DispatchParam& param = frame.params[index];
  const VARIANTARG* arg = frame.args[index];
  *owns = false;
  // An absent argument becomes zero of the parameter's type, such as 0 for VT_I4 or a null BSTR.
  if (arg == nullptr || ((param.flags & kParamOptional) != 0 && IsOmittedArgument(*arg))) {
    *slot = VARIANT{};
    slot->vt = param.vt;
    return S_OK;
  }
  VARIANT view;
  if (!ViewThroughReference(*arg, &view)) {
    return ReportArgumentError(frame, index, DISP_E_TYPEMISMATCH);
  }
  if (view.vt == param.vt) {
    *slot = view;
    return S_OK;
  }
  VARIANT converted{};
  const HRESULT hr = VariantChangeType(&converted, &view, 0, param.vt);
  if (FAILED(hr)) return ReportArgumentError(frame, index, hr);
  // *owns is still false here, so the converted value has to be cleared before leaving.
  if (converted.vt != param.vt) {
    VariantClear(&converted);
    return ReportArgumentError(frame, index, DISP_E_TYPEMISMATCH);
  }
  *slot = converted;
  *owns = true;
  return S_OK;
}

// On success at most one of the two results is set. Both null with S_OK means the argument was
// omitted and there is nowhere to write.
HRESULT ResolveOutArgument(DispatchCallFrame& frame, UINT index, VARIANTARG** direct,
                           VARIANT** variant_target) {
  *direct = nullptr;
  *variant_target = nullptr;
  VARIANTARG* arg = frame.args[index];
  if (arg == nullptr) return S_OK;
  const DispatchParam& param = frame.params[index];
  if ((param.flags & kParamOptional) != 0 && IsOmittedArgument(*arg)) return S_OK;
  // The types must match exactly: a VT_BYREF|VT_I2 argument is refused for a VT_I4 parameter, as
  // four bytes would be written into two.
  if (arg->vt == (VT_BYREF | param.vt) && arg->byref != nullptr) {
    *direct = arg;
    return S_OK;
  }
  if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal != nullptr) {
    *variant_target = arg->pvarVal;
    return S_OK;
  }
  return ReportArgumentError(frame, index, DISP_E_TYPEMISMATCH);
}

// Moves *value and its ownership to the target, or clears it if there is none. *value ends up
// empty either way, so clearing it again cannot free anything twice.
void DeliverOutValue(DispatchCallFrame& frame, UINT index, VARIANT* variant_target,
                     VARIANT* value) {
  VARIANT* target = IsRetvalParam(frame, index) ? frame.result : variant_target;
  if (target == nullptr) {
    VariantClear(value);
  } else {
    // A variant target holds a live value that would leak if overwritten. The call's result is
    // simply overwritten, so its old content is not treated as a live variant.
    if (target != frame.result) VariantClear(target);
    *target = *value;
  }
  *value = VARIANT{};
}

namespace dispatch_internal {

HRESULT VariantPointerArg::Load(DispatchCallFrame& frame, UINT index) {
  if (IsRetvalParam(frame, index)) {
    is_retval_ = true;
    return S_OK;
  }
  VARIANTARG* arg = frame.args[index];
  if (arg == nullptr) {
    // VT_ERROR with DISP_E_PARAMNOTFOUND is the usual automation mark for an omitted argument, so
    // the method can recognise it.
    if ((frame.params[index].flags & kParamIn) != 0) {
      local_.vt = VT_ERROR;
      local_.scode = DISP_E_PARAMNOTFOUND;
    }
    return S_OK;
  }
  if (arg->vt == (VT_BYREF | VT_VARIANT)) {
    if (arg->pvarVal == nullptr) return ReportArgumentError(frame, index, DISP_E_TYPEMISMATCH);
    target_ = arg->pvarVal;
  } else {
    // A variant passed by value is changed in the caller's own argument array.
    target_ = arg;
  }
  return S_OK;
}

// Only a return value is collected in local_ for handing over; a variant reached through target_
// is the caller's own.
void VariantPointerArg::Deliver(DispatchCallFrame& frame, UINT index) {
  if (is_retval_) DeliverOutValue(frame, index, nullptr, &local_);
}

}  // namespace dispatch_internal
