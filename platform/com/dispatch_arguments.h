// The type-independent half of binding dispatch arguments to C++
// parameters; the templates of dispatch_binding.h call these.
#pragma once

#include "platform/com/dispatch_table.h"

// Whether described parameter `index` of the frame is its retval.
inline bool IsRetvalParam(const DispatchCallFrame& frame, UINT index) {
  return frame.has_retval && index + 1 == frame.param_count;
}

// The argument automation sends for an omitted optional parameter.
inline bool IsOmittedArgument(const VARIANT& arg) {
  return arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND;
}

// A shallow (non-owning) copy of the value `arg` stands for: a VT_BYREF
// argument is read through its pointer (VT_BYREF|VT_VARIANT one level
// deep). False for a null reference or a reference to a type not listed in
// DispatchParam::vt.
bool ViewThroughReference(const VARIANT& arg, VARIANT* view);

// Records the argument's rgvarg position in *frame.arg_error (when given)
// and returns `hr`.
HRESULT ReportArgumentError(DispatchCallFrame& frame, UINT index, HRESULT hr);

// Prepares an in-parameter of a scalar type into `slot`, whose vt then is
// the parameter's vt. An omitted optional parameter (missing, or passed as
// the omitted marker) reads as zero / null. Otherwise the argument, read
// through VT_BYREF, is used as it is when its type matches and coerced with
// VariantChangeType when not; *owns says whether `slot` holds a coerced
// value that the caller must VariantClear. A failed coercion returns its
// code with the argument's position reported.
HRESULT LoadScalarArgument(DispatchCallFrame& frame, UINT index, VARIANT* slot, bool* owns);

// Where an out-parameter (not the retval) is written. `*direct` is the
// argument when its type is VT_BYREF with the parameter's vt (the callee
// writes through it); `*variant_target` is the variant of a
// VT_BYREF|VT_VARIANT argument (the value is delivered into it after the
// call). Both stay null for an omitted optional parameter. Any other
// argument type gives DISP_E_TYPEMISMATCH with its position reported.
HRESULT ResolveOutArgument(DispatchCallFrame& frame, UINT index, VARIANTARG** direct,
                           VARIANT** variant_target);

// Hands a produced value over: for the retval into frame.result (or freed
// when the caller asked for no result); otherwise into `variant_target`,
// whose previous content is cleared, or freed when that is null. `value` is
// left empty.
void DeliverOutValue(DispatchCallFrame& frame, UINT index, VARIANT* variant_target, VARIANT* value);
