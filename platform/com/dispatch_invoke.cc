/*
 * Turns names into ids and late-bound calls into calls of a member's generated invoker, working
 * from the constant table alone. An invoke checks the DISPPARAMS, finds the member by id and
 * flags, checks the named arguments, lays the reversed arguments out in a frame and then calls.
 * The order matters, because later steps index arrays that only the earlier ones have validated.
 * The frame sits on the stack and borrows the caller's arguments for the length of the call.
 */
#include "platform/com/dispatch_invoke.h"

namespace {

bool IsRetval(const DispatchParam& param) { return (param.flags & kParamRetval) != 0; }
bool IsOptional(const DispatchParam& param) { return (param.flags & kParamOptional) != 0; }

// Checks the named arguments against the member's kind; the value of a put
// then is rgvarg[0].
HRESULT CheckNamedArguments(const DispatchMember& member, const DISPPARAMS& params) {
  if (member.kind != DispatchMemberKind::kPropertyPut) {
    return params.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
  }
  if (params.cNamedArgs == 0) return DISP_E_PARAMNOTFOUND;
  if (params.cNamedArgs > 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
    return DISP_E_NONAMEDARGS;
  }
  return S_OK;
}

// Fills frame.args and frame.arg_index from the positional arguments (and a
// put's value); DISP_E_BADPARAMCOUNT when their number does not fit.
HRESULT AssignArguments(const DispatchMember& member, const DISPPARAMS& params,
                        DispatchCallFrame* frame) {
  UINT described = member.param_count;
  if (frame->has_retval) --described;
  const bool is_put = member.kind == DispatchMemberKind::kPropertyPut;
  // A put's last parameter is its value, which comes as the named argument.
  const UINT positional_params = is_put ? described - 1 : described;
  // Cannot wrap, since DispatchInvoke has refused more named arguments than arguments.
  const UINT positional_args = params.cArgs - params.cNamedArgs;
  // Ends one past the last required parameter: with a required and b optional it is 1, so one or
  // two arguments fit.
  UINT required = 0;
  for (UINT i = 0; i < positional_params; ++i) {
    if (!IsOptional(member.params[i])) required = i + 1;
  }
  if (positional_args < required || positional_args > positional_params) {
    return DISP_E_BADPARAMCOUNT;
  }
  for (UINT i = 0; i < positional_params; ++i) {
    if (i < positional_args) {
      // rgvarg is reversed: three positional arguments for parameters 0, 1, 2 sit at positions 2,
      // 1, 0. In a put the loop stops before position 0, which holds the named value.
      const UINT position = params.cArgs - 1 - i;
      frame->args[i] = &params.rgvarg[position];
      frame->arg_index[i] = position;
    } else {
      frame->args[i] = nullptr;
      frame->arg_index[i] = 0;
    }
  }
  if (is_put) {
    frame->args[described - 1] = &params.rgvarg[0];
    frame->arg_index[described - 1] = 0;
  }
  if (frame->has_retval) {
    frame->args[member.param_count - 1] = nullptr;
    frame->arg_index[member.param_count - 1] = 0;
  }
  return S_OK;
}

}  // namespace

HRESULT DispatchGetIDsOfNames(const DispatchInterface& table, REFIID riid, LPOLESTR* names,
                              UINT count, DISPID* dispids) {
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (names == nullptr || dispids == nullptr || count == 0) return E_INVALIDARG;
  const DispatchMember* found = FindDispatchMemberByName(table, names[0]);
  if (found == nullptr) {
    for (UINT i = 0; i < count; ++i) dispids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  dispids[0] = found->dispid;
  HRESULT hr = S_OK;
  for (UINT n = 1; n < count; ++n) {
    // Preset so that the loops below can tell whether a match was found; an unknown name does not
    // stop the others from being resolved.
    dispids[n] = DISPID_UNKNOWN;
    // Members sharing the name (a property's get and put) share its
    // parameters' names too: the first that has the name answers.
    for (const DispatchMember& member : table.members) {
      if (!DispatchNameEquals(names[0], member.name)) continue;
      for (UINT p = 0; p < member.param_count && dispids[n] == DISPID_UNKNOWN; ++p) {
        if (DispatchNameEquals(names[n], member.params[p].name))
          dispids[n] = static_cast<DISPID>(p);
      }
      if (dispids[n] != DISPID_UNKNOWN) break;
    }
    if (dispids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchInvoke(const DispatchInterface& table, IDispatch* self, DISPID dispid, REFIID riid,
                       LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                       UINT* arg_error) {
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (params == nullptr || self == nullptr) return E_INVALIDARG;
  // The code below indexes these arrays without testing them again. A null array is accepted when
  // its count is zero.
  if ((params->cArgs > 0 && params->rgvarg == nullptr) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr)) {
    return E_INVALIDARG;
  }
  const DispatchMember* member = FindDispatchMember(table, dispid, flags);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  HRESULT hr = CheckNamedArguments(*member, *params);
  if (FAILED(hr)) return hr;

  // Starts uninitialised; AssignArguments fills the entries up to param_count, and the invoker
  // must not read beyond them.
  DispatchCallFrame frame;
  frame.params = member->params;
  frame.param_count = member->param_count;
  frame.has_retval = member->param_count > 0 && IsRetval(member->params[member->param_count - 1]);
  frame.result = result;
  frame.arg_error = arg_error;
  hr = AssignArguments(*member, *params, &frame);
  if (FAILED(hr)) return hr;
  // Overwritten without VariantClear because the caller may pass an uninitialised variant. Errors
  // returned before this point leave it untouched.
  if (result != nullptr) *result = VARIANT{};
  // A C++ exception must not cross a COM call, whose caller may not be C++. Unwinding runs the
  // argument holders' destructors first.
  try {
    return member->invoke(self, frame);
  } catch (...) {
    return DISP_E_EXCEPTION;
  }
}
