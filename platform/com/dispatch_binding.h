// Binding dispatch table members to interface methods.
//
//   DispatchMethod<&IFoo::Bar>("Bar", 1, kBarParams, "method Bar")
//   DispatchPropertyGet<&IFoo::get_Size>("Size", 2, kSizeGetParams)
//   DispatchPropertyPut<&IFoo::put_Size>("Size", 2, kSizePutParams)
//
// Each helper is evaluated at compile time: it checks that the described
// parameters match the method's signature (count, and for each parameter a
// C++ type that can carry the described vt in the described direction) and
// produces the member with an invoker generated for that method.
//
// C++ parameter types and what they carry:
//   SHORT (VT_I2, VT_BOOL; VARIANT_BOOL is the same type), USHORT (VT_UI2),
//   LONG (VT_I4, VT_INT), ULONG/UINT (VT_UI4, VT_UINT), a 32-bit enum
//   (VT_I4), BSTR (VT_BSTR), IUnknown* (VT_UNKNOWN), IDispatch*
//   (VT_DISPATCH), VARIANT by value (VT_VARIANT): in-parameters;
//   pointers to those scalar types: out-parameters (the retval or written
//   through a VT_BYREF argument);
//   VARIANT*: an in/out, out or retval VT_VARIANT;
//   I** for an interface I: an out or retval VT_UNKNOWN, or VT_DISPATCH when
//   I derives from IDispatch.
// The retval, when there is one, is the last parameter.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/dispatch_arguments.h"

namespace dispatch_internal {

// Not constexpr: reaching it while a table is evaluated stops the compile,
// and the diagnostic shows the message.
void DispatchTableError(const char* message);

// Declared but not defined, so binding anything except a pointer to a non-const member function
// that returns HRESULT stops the compile as soon as the traits are used.
template <class M>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr std::size_t kArity = sizeof...(A);
};
// Since C++17 noexcept is part of a function's type, so a noexcept method does not match the
// specialization above; this one inherits the same Class, Args and kArity.
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...) noexcept> : MethodTraits<HRESULT (C::*)(A...)> {};

// is_base_of needs the complete class, so an interface's definition, not just a forward
// declaration, must be visible where its table is written.
template <class T>
constexpr bool kIsInterface = std::is_class_v<T> && std::is_base_of_v<IUnknown, T>;

// I** for an interface I.
template <class T>
constexpr bool kIsInterfaceOut =
    std::is_pointer_v<T> && std::is_pointer_v<std::remove_pointer_t<T>> &&
    kIsInterface<std::remove_pointer_t<std::remove_pointer_t<T>>>;

// Enums travel through lVal, which is 32 bits wide; an enum of another size is turned away here
// instead of being cut or read past its value.
template <class T>
constexpr bool kIsEnum32 = std::is_enum_v<T> && sizeof(T) == 4;

// Scalar types: passed by value into a variant field.
template <class T>
constexpr bool kIsScalar =
    std::is_same_v<T, SHORT> || std::is_same_v<T, USHORT> || std::is_same_v<T, LONG> ||
    std::is_same_v<T, ULONG> || std::is_same_v<T, BSTR> || kIsEnum32<T> ||
    std::is_same_v<T, IUnknown*> || std::is_same_v<T, IDispatch*>;

// Guards ReadScalar and WriteScalar, which pick the VARIANT field from T alone: each vt accepted
// here must keep its value in the field they use for T. VT_INT passes for LONG because intVal and
// lVal overlay each other at the same width. A new scalar type has to be added to kIsScalar and to
// all three functions.
template <class T>
consteval bool ScalarCarries(VARTYPE vt) {
  if constexpr (std::is_same_v<T, SHORT>)
    return vt == VT_I2 || vt == VT_BOOL;
  else if constexpr (std::is_same_v<T, USHORT>)
    return vt == VT_UI2;
  else if constexpr (std::is_same_v<T, LONG>)
    return vt == VT_I4 || vt == VT_INT;
  else if constexpr (std::is_same_v<T, ULONG>)
    return vt == VT_UI4 || vt == VT_UINT;
  else if constexpr (std::is_same_v<T, BSTR>)
    return vt == VT_BSTR;
  else if constexpr (kIsEnum32<T>)
    return vt == VT_I4;
  else if constexpr (std::is_same_v<T, IUnknown*>)
    return vt == VT_UNKNOWN;
  else if constexpr (std::is_same_v<T, IDispatch*>)
    return vt == VT_DISPATCH;
  else
    return false;
}

// Does not look at v.vt, so the variant must already hold a type that T can carry; CheckParam and
// LoadScalarArgument see to that. A BSTR or interface pointer is returned as borrowed and still
// belongs to the variant.
template <class T>
T ReadScalar(const VARIANT& v) {
  if constexpr (std::is_same_v<T, SHORT>)
    return v.iVal;
  else if constexpr (std::is_same_v<T, USHORT>)
    return v.uiVal;
  else if constexpr (std::is_same_v<T, LONG>)
    return v.lVal;
  else if constexpr (std::is_same_v<T, ULONG>)
    return v.ulVal;
  else if constexpr (std::is_same_v<T, BSTR>)
    return v.bstrVal;
  else if constexpr (kIsEnum32<T>)
    return static_cast<T>(v.lVal);
  else if constexpr (std::is_same_v<T, IUnknown*>)
    return v.punkVal;
  else
    return v.pdispVal;
}

// Stores `value` in the field of `vt`; the variant takes over what it owns.
template <class T>
void WriteScalar(VARIANT* v, VARTYPE vt, T value) {
  // The type comes from the table because T cannot settle it: a SHORT of -1 goes out as true for a
  // VT_BOOL parameter and as the number -1 for a VT_I2 one.
  v->vt = vt;
  if constexpr (std::is_same_v<T, SHORT>)
    v->iVal = value;
  else if constexpr (std::is_same_v<T, USHORT>)
    v->uiVal = value;
  else if constexpr (std::is_same_v<T, LONG>)
    v->lVal = value;
  else if constexpr (std::is_same_v<T, ULONG>)
    v->ulVal = value;
  else if constexpr (std::is_same_v<T, BSTR>)
    v->bstrVal = value;
  else if constexpr (kIsEnum32<T>)
    v->lVal = static_cast<LONG>(value);
  else if constexpr (std::is_same_v<T, IUnknown*>)
    v->punkVal = value;
  else
    v->pdispVal = value;
}

// In-parameter of a scalar type.
template <class T>
class ScalarArg {
 public:
  ScalarArg() = default;
  ~ScalarArg() {
    // Without a coercion slot_ is a shallow view of the caller's argument, and clearing it would
    // free the caller's string or release its interface.
    if (owns_) VariantClear(&slot_);
  }
  ScalarArg(const ScalarArg&) = delete;  // may own a coerced value
  ScalarArg& operator=(const ScalarArg&) = delete;

  HRESULT Load(DispatchCallFrame& frame, UINT index) {
    return LoadScalarArgument(frame, index, &slot_, &owns_);
  }
  T Get() const { return ReadScalar<T>(slot_); }
  // Nothing travels back from an in-parameter; the empty member lets InvokeWith treat all holders
  // alike.
  void Deliver(DispatchCallFrame&, UINT) {}

 private:
  VARIANT slot_{};
  bool owns_ = false;
};

// In-parameter VARIANT by value: the argument as passed (not owned), or the
// omitted marker.
class VariantArg {
 public:
  HRESULT Load(DispatchCallFrame& frame, UINT index) {
    if (frame.args[index] != nullptr) {
      // A plain struct copy that neither duplicates a string nor adds a reference, which is why
      // this class has no destructor. A VT_BYREF argument stays a reference for the callee to
      // resolve.
      value_ = *frame.args[index];
    } else {
      // A value_ left as VT_EMPTY would look like an empty variant passed on purpose; the marker
      // lets the callee tell the two apart.
      value_.vt = VT_ERROR;
      value_.scode = DISP_E_PARAMNOTFOUND;
    }
    return S_OK;
  }
  VARIANT Get() const { return value_; }
  void Deliver(DispatchCallFrame&, UINT) {}

 private:
  VARIANT value_{};
};

// Out-parameter or retval pointing to a scalar type (not an interface).
template <class T>
class OutScalarArg {
 public:
  OutScalarArg() = default;
  ~OutScalarArg() {
    // Finds a string only when Deliver did not run, for instance when the method set it and then
    // failed. In the other cases local_ is null, which SysFreeString accepts.
    if constexpr (std::is_same_v<T, BSTR>) SysFreeString(local_);
  }
  OutScalarArg(const OutScalarArg&) = delete;  // target_ may point into the object
  OutScalarArg& operator=(const OutScalarArg&) = delete;

  HRESULT Load(DispatchCallFrame& frame, UINT index) {
    // No argument is sent for the retval, so target_ stays on local_ and Deliver passes the value
    // on.
    if (IsRetvalParam(frame, index)) return S_OK;
    VARIANTARG* direct = nullptr;
    HRESULT hr = ResolveOutArgument(frame, index, &direct, &variant_target_);
    // From here the method writes straight into the caller's variable. The cast holds because
    // `direct` is set only for a VT_BYREF argument of the parameter's vt, and CheckParam has
    // matched that vt to T.
    if (SUCCEEDED(hr) && direct != nullptr) target_ = static_cast<T*>(direct->byref);
    return hr;
  }
  T* Get() { return target_; }
  void Deliver(DispatchCallFrame& frame, UINT index) {
    // A direct write has already reached the caller, so there is nothing left to hand over.
    if (target_ != &local_) return;
    VARIANT value{};
    WriteScalar<T>(&value, frame.params[index].vt, local_);
    // The variant owns the value now; without this reset the destructor would free a delivered
    // BSTR a second time.
    local_ = T{};
    DeliverOutValue(frame, index, variant_target_, &value);
  }

 private:
  T local_{};
  // Starts on local_ so that the method has somewhere to write even when an optional argument was
  // omitted; DeliverOutValue then frees what it left there.
  T* target_ = &local_;
  VARIANT* variant_target_ = nullptr;
};

// VARIANT*: in/out, out or retval.
class VariantPointerArg {
 public:
  VariantPointerArg() = default;
  // local_ starts as VT_EMPTY, on which VariantClear has nothing to free, so this needs no test of
  // whether local_ was used.
  ~VariantPointerArg() { VariantClear(&local_); }
  VariantPointerArg(const VariantPointerArg&) = delete;  // target_ may point into the object
  VariantPointerArg& operator=(const VariantPointerArg&) = delete;

  HRESULT Load(DispatchCallFrame& frame, UINT index);
  VARIANT* Get() { return target_; }
  void Deliver(DispatchCallFrame& frame, UINT index);

 private:
  VARIANT local_{};
  VARIANT* target_ = &local_;
  bool is_retval_ = false;
};

// I**: out or retval interface pointer.
template <class I>
class OutInterfaceArg {
 public:
  OutInterfaceArg() = default;
  ~OutInterfaceArg() {
    // Releases a pointer the method stored before failing; after Deliver local_ is null.
    if (local_ != nullptr) local_->Release();
  }
  OutInterfaceArg(const OutInterfaceArg&) = delete;  // owns the reference it receives
  OutInterfaceArg& operator=(const OutInterfaceArg&) = delete;

  HRESULT Load(DispatchCallFrame& frame, UINT index) {
    if (IsRetvalParam(frame, index)) return S_OK;
    return ResolveOutArgument(frame, index, &direct_, &variant_target_);
  }
  // The method gets local_ even when direct_ is set: the caller's variable is an IUnknown* or
  // IDispatch*, not an I*, so the pointer must be converted in Deliver before it is stored there.
  I** Get() { return &local_; }
  void Deliver(DispatchCallFrame& frame, UINT index) {
    VARIANT value{};
    value.vt = frame.params[index].vt;
    // The cast to IDispatch* compiles only for interfaces derived from it, hence `if constexpr`.
    // For the others CheckParam has ruled out VT_DISPATCH.
    if constexpr (std::is_base_of_v<IDispatch, I>) {
      if (value.vt == VT_DISPATCH)
        value.pdispVal = static_cast<IDispatch*>(local_);
      else
        value.punkVal = static_cast<IUnknown*>(local_);
    } else {
      value.punkVal = static_cast<IUnknown*>(local_);
    }
    // The method's reference moves into `value` and on to the caller without AddRef or Release, so
    // the destructor must not see it any more.
    local_ = nullptr;
    // The old pointer in the caller's variable is overwritten and not released, since by COM
    // convention an out-parameter need not be initialised.
    if (direct_ != nullptr) {
      if (value.vt == VT_DISPATCH)
        *direct_->ppdispVal = value.pdispVal;
      else
        *direct_->ppunkVal = value.punkVal;
      return;
    }
    DeliverOutValue(frame, index, variant_target_, &value);
  }

 private:
  I* local_ = nullptr;
  VARIANTARG* direct_ = nullptr;
  VARIANT* variant_target_ = nullptr;
};

// Chooses the holder for a C++ parameter type. Each holder offers Load, Get and Deliver, which
// InvokeWith calls in that order. The assertion depends on T, so it fires only when a type without
// a specialization is really used.
template <class T>
struct ArgHolder {
  static_assert(sizeof(T) == 0, "this parameter type cannot be bound to a dispatch table");
};
template <class T>
requires kIsScalar<T>
struct ArgHolder<T> {
  using type = ScalarArg<T>;
};
template <>
struct ArgHolder<VARIANT> {
  using type = VariantArg;
};
template <>
struct ArgHolder<VARIANT*> {
  using type = VariantPointerArg;
};
// IUnknown* and IDispatch* count as scalars, yet pointers to them belong to OutInterfaceArg, so
// pointer scalars are excluded; BSTR is itself a pointer and is let back in by name.
template <class T>
requires(kIsScalar<T> && !std::is_pointer_v<T>) || std::is_same_v<T, BSTR> struct ArgHolder<T*> {
  using type = OutScalarArg<T>;
};
template <class I>
requires kIsInterface<I>
struct ArgHolder<I**> {
  using type = OutInterfaceArg<I>;
};

// Must stay in step with ArgHolder: a type accepted here needs a holder, and an accepted vt must
// be one that holder can read or write. For example, {"pVal", VT_I4, kParamOut | kParamRetval} as
// the last parameter fits LONG*, because ScalarCarries<LONG>(VT_I4) is true; with VT_BSTR the same
// entry stops the compile.
template <class T>
consteval void CheckParam(const DispatchParam& param, bool is_last) {
  const bool out = (param.flags & kParamOut) != 0;
  const bool retval = (param.flags & kParamRetval) != 0;
  // At run time the retval flag is looked for on the last parameter only, and no argument is
  // expected for it. A retval elsewhere would be treated as an ordinary argument.
  if (retval && (!is_last || !out || (param.flags & (kParamIn | kParamOptional)) != 0)) {
    DispatchTableError("a retval must be the last parameter, out and neither in nor optional");
  }
  if constexpr (kIsScalar<T>) {
    if (out) DispatchTableError("a parameter passed by value cannot be out");
    if (!ScalarCarries<T>(param.vt))
      DispatchTableError("the described vt does not fit the C++ type");
  } else if constexpr (std::is_same_v<T, VARIANT>) {
    if (out) DispatchTableError("a VARIANT passed by value cannot be out");
    if (param.vt != VT_VARIANT)
      DispatchTableError("a VARIANT parameter is described as VT_VARIANT");
  } else if constexpr (std::is_same_v<T, VARIANT*>) {
    if (!out) DispatchTableError("a VARIANT* parameter must be out");
    if (param.vt != VT_VARIANT)
      DispatchTableError("a VARIANT* parameter is described as VT_VARIANT");
  } else if constexpr (std::is_pointer_v<T> && kIsScalar<std::remove_pointer_t<T>> &&
                       !std::is_pointer_v<std::remove_pointer_t<T>>) {
    if (!out) DispatchTableError("a pointer parameter must be out");
    if (!ScalarCarries<std::remove_pointer_t<T>>(param.vt)) {
      DispatchTableError("the described vt does not fit the C++ type");
    }
  } else if constexpr (std::is_same_v<T, BSTR*>) {
    // BSTR* has its own branch because the one above excludes scalars that are pointers, which
    // BSTR is.
    if (!out) DispatchTableError("a pointer parameter must be out");
    if (param.vt != VT_BSTR) DispatchTableError("a BSTR* parameter is described as VT_BSTR");
  } else if constexpr (kIsInterfaceOut<T>) {
    using I = std::remove_pointer_t<std::remove_pointer_t<T>>;
    if (!out) DispatchTableError("an interface out-parameter must be out");
    // VT_UNKNOWN suits any interface, including one derived from IDispatch. VT_DISPATCH needs that
    // base because OutInterfaceArg converts the pointer to IDispatch*.
    if (param.vt == VT_DISPATCH) {
      if (!std::is_base_of_v<IDispatch, I>) {
        DispatchTableError("VT_DISPATCH needs an interface derived from IDispatch");
      }
    } else if (param.vt != VT_UNKNOWN) {
      DispatchTableError("an interface out-parameter is VT_UNKNOWN or VT_DISPATCH");
    }
  } else {
    DispatchTableError("this parameter type cannot be bound to a dispatch table");
  }
}

template <class Args, std::size_t... I>
consteval void CheckParams(const DispatchParam* params, DispatchMemberKind kind,
                           std::index_sequence<I...>) {
  constexpr std::size_t kCount = sizeof...(I);
  (CheckParam<std::tuple_element_t<I, Args>>(params[I], I + 1 == kCount), ...);
  // Arguments are matched by position, so a caller can shorten the list only at its end. With a
  // required, b optional and c required, sending fewer arguments could not leave out b alone, so
  // such an order is refused. The retval takes no argument and is skipped.
  bool optional_seen = false;
  bool has_retval = false;
  for (std::size_t i = 0; i < kCount; ++i) {
    if ((params[i].flags & kParamRetval) != 0) {
      has_retval = true;
      continue;
    }
    if ((params[i].flags & kParamOptional) != 0) {
      optional_seen = true;
    } else if (optional_seen) {
      DispatchTableError("optional parameters must come after the required ones");
    }
    // The retval has already been skipped, so it may go without a name; DispatchNameEquals answers
    // false for a null one.
    if (params[i].name == nullptr) DispatchTableError("every parameter needs a name");
  }
  if (kind == DispatchMemberKind::kPropertyPut) {
    if (has_retval) DispatchTableError("a property put has no retval");
    // AssignArguments subtracts one from the parameter count of a put to set its value apart; with
    // no parameters that unsigned count would wrap around.
    if (kCount == 0) DispatchTableError("a property put takes its value as a parameter");
  }
}

// Passes over the parameters twice, loading before the call and delivering after it. For Add(LONG,
// LONG, LONG*) the holders are two ScalarArg and one OutScalarArg; if the method stores 5 through
// the pointer, it lands in local_ and Deliver moves it to frame.result as VT_I4.
template <auto Method, class Traits, std::size_t... I>
HRESULT InvokeWith(IDispatch* self, [[maybe_unused]] DispatchCallFrame& frame,
                   std::index_sequence<I...>) {
  using Class = typename Traits::Class;
  // The holders live until the return, so coerced values outlast the call, and their destructors
  // free whatever was not handed over, also on an early return or when the method throws.
  [[maybe_unused]] std::tuple<
      typename ArgHolder<std::tuple_element_t<I, typename Traits::Args>>::type...>
      holders;
  // The fold below runs from left to right and skips the remaining Loads after a failure, so the
  // code and the reported position are those of the first bad argument.
  HRESULT hr = S_OK;
  ((hr = FAILED(hr) ? hr : std::get<I>(holders).Load(frame, I)), ...);
  if (FAILED(hr)) return hr;
  // The downcast is not checked at run time: `self` must be the IDispatch base of an object that
  // implements Class.
  hr = (static_cast<Class*>(self)->*Method)(std::get<I>(holders).Get()...);
  // After a failure the holders deliver nothing, though the method may already have written
  // through a VT_BYREF argument. Success codes other than S_OK, such as S_FALSE, do deliver.
  if (SUCCEEDED(hr)) (std::get<I>(holders).Deliver(frame, I), ...);
  return hr;
}

// Instantiated once per bound method; its address has the DispatchInvoker type that a table member
// stores.
template <auto Method>
HRESULT Invoke(IDispatch* self, DispatchCallFrame& frame) {
  using Traits = MethodTraits<decltype(Method)>;
  return InvokeWith<Method, Traits>(self, frame, std::make_index_sequence<Traits::kArity>{});
}

template <auto Method, std::size_t N>
consteval DispatchMember MakeMember(const char* name, DISPID dispid, DispatchMemberKind kind,
                                    const char* help, const DispatchParam* params) {
  using Traits = MethodTraits<decltype(Method)>;
  // For an inherited method, &IFoo::Bar has the type of the class that declares it, so Class may
  // be a base of IFoo; that base must itself derive from IDispatch for the downcast in InvokeWith.
  static_assert(std::is_base_of_v<IDispatch, typename Traits::Class>,
                "dispatch members belong to an interface derived from IDispatch");
  static_assert(N == Traits::kArity,
                "the described parameters must be as many as the method's parameters");
  // The frame's args and arg_index arrays have this fixed size, and the limit also keeps the cast
  // to uint8_t below exact.
  static_assert(N <= kMaxDispatchParams, "too many parameters for a dispatch member");
  if (name == nullptr) DispatchTableError("a member needs a name");
  CheckParams<typename Traits::Args>(params, kind, std::make_index_sequence<N>{});
  return DispatchMember{name,           dispid, kind, help, params, static_cast<std::uint8_t>(N),
                        &Invoke<Method>};
}

}  // namespace dispatch_internal

// N is deduced from the array, so the count cannot drift from the description. The member keeps a
// pointer to `params`, not a copy.
template <auto Method, std::size_t N>
consteval DispatchMember DispatchMethod(const char* name, DISPID dispid,
                                        const DispatchParam (&params)[N],
                                        const char* help = nullptr) {
  return dispatch_internal::MakeMember<Method, N>(name, dispid, DispatchMemberKind::kMethod, help,
                                                  params);
}
// An array cannot have zero elements, so a method without parameters needs this overload; its null
// `params` goes with a count of 0 and is not read.
template <auto Method>
consteval DispatchMember DispatchMethod(const char* name, DISPID dispid,
                                        const char* help = nullptr) {
  return dispatch_internal::MakeMember<Method, 0>(name, dispid, DispatchMemberKind::kMethod, help,
                                                  nullptr);
}

// Parameters described before the retval are the indexes of an indexed property and arrive as
// positional arguments.
template <auto Method, std::size_t N>
consteval DispatchMember DispatchPropertyGet(const char* name, DISPID dispid,
                                             const DispatchParam (&params)[N],
                                             const char* help = nullptr) {
  return dispatch_internal::MakeMember<Method, N>(name, dispid, DispatchMemberKind::kPropertyGet,
                                                  help, params);
}

// The last entry of `params` is the new value and any earlier ones are indexes: for {index, value}
// the index is read from rgvarg[1] and the value from rgvarg[0].
template <auto Method, std::size_t N>
consteval DispatchMember DispatchPropertyPut(const char* name, DISPID dispid,
                                             const DispatchParam (&params)[N],
                                             const char* help = nullptr) {
  return dispatch_internal::MakeMember<Method, N>(name, dispid, DispatchMemberKind::kPropertyPut,
                                                  help, params);
}
