// Dispatch tables: what type libraries become here.
//
// A dispatch table describes the late-bound face of an interface: its
// members with their dispatch ids, kinds, help strings and parameters. Each
// member carries an invoker generated from the interface's member-function
// pointer by the templates of dispatch_binding.h, so that GetIDsOfNames and
// Invoke (dispatch_invoke.h, DispatchImpl in dispatch_impl.h) work for any
// class from its table alone. A table may
// describe fewer members than the interface has slots: callers through the
// slots reach them all, late-bound callers only the described ones.
//
// Tables are constant data with static storage (written with the helpers of
// dispatch_binding.h):
//
//   inline constexpr DispatchParam kAddParams[] = {
//       {"a", VT_I4, kParamIn}, {"b", VT_I4, kParamIn},
//       {"pVal", VT_I4, kParamOut | kParamRetval}};
//   inline constexpr DispatchMember kCalculatorMembers[] = {
//       DispatchMethod<&ICalculator::Add>("Add", 1, kAddParams, "method Add"),
//   };
//   inline constexpr DispatchInterface kCalculatorTable = {
//       "ICalculator", IID_ICalculator, "ICalculator Interface", kCalculatorMembers};
#pragma once

#include <cstdint>
#include <span>

#include "platform/com/unknown.h"

// Parameter flags; a parameter without kParamOut is an in-parameter.
constexpr std::uint8_t kParamIn = 0x1;
constexpr std::uint8_t kParamOut = 0x2;
constexpr std::uint8_t kParamOptional = 0x4;
constexpr std::uint8_t kParamRetval = 0x8;

// The most parameters a described member may have.
constexpr unsigned kMaxDispatchParams = 16;

struct DispatchParam {
  const char* name;
  // The value's type: VT_I2, VT_I4, VT_INT, VT_UI2, VT_UI4, VT_UINT, VT_BOOL,
  // VT_BSTR, VT_UNKNOWN, VT_DISPATCH or VT_VARIANT. For an out-parameter it
  // is the type pointed to (LONG* is VT_I4).
  VARTYPE vt;
  std::uint8_t flags;
};

enum class DispatchMemberKind : std::uint8_t { kMethod, kPropertyGet, kPropertyPut };

// One call through a member's invoker, prepared by DispatchInvoke.
// `args[i]` is the argument for described parameter i (null when an optional
// one was omitted; unused for the retval parameter); `arg_index[i]` is its
// position in DISPPARAMS::rgvarg, reported through puArgErr.
struct DispatchCallFrame {
  VARIANTARG* args[kMaxDispatchParams];
  UINT arg_index[kMaxDispatchParams];
  const DispatchParam* params;
  UINT param_count;
  bool has_retval;  // the last parameter is the retval
  VARIANT* result;  // may be null
  UINT* arg_error;  // may be null
};

// Calls the bound member on `self` (the interface the table describes, seen
// as its IDispatch base) with the frame's arguments.
using DispatchInvoker = HRESULT (*)(IDispatch* self, DispatchCallFrame& frame);

struct DispatchMember {
  const char* name;
  DISPID dispid;
  DispatchMemberKind kind;
  const char* help;  // may be null
  const DispatchParam* params;
  std::uint8_t param_count;
  DispatchInvoker invoke;
};

struct DispatchInterface {
  const char* name;
  IID iid;
  const char* help;
  std::span<const DispatchMember> members;
};

struct DispatchEnumValue {
  const char* name;
  LONG value;
  const char* help;  // may be null
};

struct DispatchEnum {
  const char* name;
  const char* help;  // may be null
  std::span<const DispatchEnumValue> values;
};

struct DispatchCoclass {
  CLSID clsid;
  const char* name;
  const char* help;
  std::span<const DispatchInterface* const> interfaces;  // the first is the default
};

struct TypeLibrary {
  GUID libid;
  const char* name;  // e.g. "TOPICORELib"
  const char* help;
  WORD major_version = 1;
  WORD minor_version = 0;
  LCID lcid = 0x409;
  std::span<const DispatchInterface* const> interfaces = {};
  std::span<const DispatchCoclass> coclasses = {};
  std::span<const DispatchEnum> enums = {};
};

// The member named `dispid` that answers a call with `flags`: a method
// answers DISPATCH_METHOD, a property get DISPATCH_PROPERTYGET, a property
// put DISPATCH_PROPERTYPUT (so METHOD|PROPERTYGET, as Basic sends it, finds
// either of the first two). Null when there is none.
const DispatchMember* FindDispatchMember(const DispatchInterface& table, DISPID dispid, WORD flags);

// The first member of that name, compared case-insensitively (ASCII); null
// when there is none.
const DispatchMember* FindDispatchMemberByName(const DispatchInterface& table, LPCOLESTR name);

// ASCII case-insensitive equality of a wide name and a table name; a null
// wide name equals nothing.
bool DispatchNameEquals(LPCOLESTR wide, const char* name);
