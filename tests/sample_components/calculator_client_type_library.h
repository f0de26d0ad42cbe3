// The client's dispatch table and type library.
#pragma once

#include "platform/com/dispatch_binding.h"
#include "tests/sample_components/calculator_client.h"

// Entries follow the order of the C++ parameters. The result is a LONG* in C++ but is listed as
// plain VT_I4, with the out and retval flags marking it as the return value.
inline constexpr DispatchParam kAddByClsidParams[] = {
    {"a", VT_I4, kParamIn}, {"b", VT_I4, kParamIn}, {"sum", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kAddByProgIdParams[] = {{"progid", VT_BSTR, kParamIn},
                                                       {"a", VT_I4, kParamIn},
                                                       {"b", VT_I4, kParamIn},
                                                       {"sum", VT_I4, kParamOut | kParamRetval}};
inline constexpr DispatchParam kTitlesParams[] = {{"titles", VT_BSTR, kParamOut | kParamRetval}};

// Binds names and dispatch ids to the interface methods. Automation clients may store the ids 1 to
// 3, so a new member should take a new number instead of shifting these.
inline constexpr DispatchMember kCalculatorClientMembers[] = {
    DispatchMethod<&ICalculatorClient::AddByClsid>("AddByClsid", 1, kAddByClsidParams),
    DispatchMethod<&ICalculatorClient::AddByProgId>("AddByProgId", 2, kAddByProgIdParams),
    DispatchPropertyGet<&ICalculatorClient::get_Titles>("Titles", 3, kTitlesParams),
};

// One description serves two users: CalculatorClient hands it to DispatchImpl, and the type
// library below lists it.
inline constexpr DispatchInterface kCalculatorClientInterface = {
    "ICalculatorClient", IID_ICalculatorClient, "ICalculatorClient Interface",
    kCalculatorClientMembers};

inline constexpr const DispatchInterface* kCalculatorClientInterfaces[] = {
    &kCalculatorClientInterface};
inline constexpr DispatchCoclass kCalculatorClientCoclasses[] = {
    {CLSID_CalculatorClient, "CalculatorClient", "Sample CalculatorClient Class",
     kCalculatorClientInterfaces}};
// The object map entry takes this object's address, and the interface array here is the one the
// coclass uses, so the two cannot differ.
inline constexpr TypeLibrary kCalculatorClientTypeLibrary = {
    .libid = LIBID_CalculatorClientLib,
    .name = "CALCULATORCLIENTLib",
    .help = "Sample CalculatorClient 1.0 Type Library",
    .major_version = 1,
    .minor_version = 0,
    .lcid = 0x409,
    .interfaces = kCalculatorClientInterfaces,
    .coclasses = kCalculatorClientCoclasses,
};
