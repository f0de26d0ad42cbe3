// The calculator's dispatch table and type library.
#pragma once

#include "platform/com/dispatch_binding.h"
#include "tests/sample_components/calculator.h"

// Same order as the arguments of Add; the retval flag makes sum the result of a dispatched call
// instead of an argument the caller passes.
inline constexpr DispatchParam kAddParams[] = {
    {"a", VT_I4, kParamIn}, {"b", VT_I4, kParamIn}, {"sum", VT_I4, kParamOut | kParamRetval}};
// The optional flag lets a caller pass text alone. Describe still takes a VARIANT in that place,
// so the entry must stay between text and report to match the signature.
inline constexpr DispatchParam kDescribeParams[] = {
    {"text", VT_BSTR, kParamIn},
    {"option", VT_VARIANT, kParamIn | kParamOptional},
    {"report", VT_BSTR, kParamOut | kParamRetval}};
// Reading and writing Memory need separate arrays, because value is the result of the getter and
// an input of the setter.
inline constexpr DispatchParam kMemoryGetParams[] = {{"value", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kMemoryPutParams[] = {{"value", VT_I4, kParamIn}};
inline constexpr DispatchParam kTitleParams[] = {{"title", VT_BSTR, kParamOut | kParamRetval}};

// Memory has two entries with one name and one dispatch id, as automation expects of a read-write
// property; the get or put kind tells them apart. Title has a getter alone, so it is read-only.
inline constexpr DispatchMember kCalculatorMembers[] = {
    DispatchMethod<&ICalculator::Add>("Add", DISPID_CALCULATOR_ADD, kAddParams, "method Add"),
    DispatchMethod<&ICalculator::Describe>("Describe", DISPID_CALCULATOR_DESCRIBE, kDescribeParams,
                                           "method Describe"),
    DispatchPropertyGet<&ICalculator::get_Memory>("Memory", DISPID_CALCULATOR_MEMORY,
                                                  kMemoryGetParams, "property Memory"),
    DispatchPropertyPut<&ICalculator::put_Memory>("Memory", DISPID_CALCULATOR_MEMORY,
                                                  kMemoryPutParams, "property Memory"),
    DispatchPropertyGet<&ICalculator::get_Title>("Title", DISPID_CALCULATOR_TITLE, kTitleParams,
                                                 "property Title"),
};

inline constexpr DispatchInterface kCalculatorInterface = {
    "ICalculator", IID_ICalculator, "ICalculator Interface", kCalculatorMembers};

// Holds pointers, so the coclass and the type library refer to the same description that
// DispatchImpl uses.
inline constexpr const DispatchInterface* kCalculatorInterfaces[] = {&kCalculatorInterface};
inline constexpr DispatchCoclass kCalculatorCoclasses[] = {
    {CLSID_Calculator, "Calculator", "Sample Calculator Class", kCalculatorInterfaces}};
inline constexpr TypeLibrary kCalculatorTypeLibrary = {
    .libid = LIBID_CalculatorLib,
    .name = "CALCULATORLib",
    .help = "Sample Calculator 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kCalculatorInterfaces,
    .coclasses = kCalculatorCoclasses,
};
