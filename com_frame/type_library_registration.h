// Registration of a type library (a dispatch table description) under the
// classes root:
//
//   TypeLib\{libid}\<major>.<minor>              = <help string>
//   TypeLib\{libid}\<major>.<minor>\<lcid>\linux = <library file name>
//   TypeLib\{libid}\<major>.<minor>\FLAGS        = "0"
//   TypeLib\{libid}\<major>.<minor>\HELPDIR      = <library's folder>
//   Interface\{iid}                              = <interface name>, for each interface
//   Interface\{iid}\ProxyStubClsid32             = "{00020424-0000-0000-C000-000000000046}"
//   Interface\{iid}\TypeLib                      = "{libid}", value Version = "<major>.<minor>"
//
// (version numbers and the locale in hex, as type libraries are registered:
// locale 0x409 is the subkey "409"). Nothing removes it again: unregistering
// a server leaves its type library.
#pragma once

#include <string>

#include "platform/com/dispatch_table.h"

// The first registry failure as an HRESULT, or S_OK.
HRESULT RegisterTypeLibrary(const TypeLibrary& library, const std::string& module_path);

// The automation marshaller that dual interfaces name as their proxy.
inline constexpr char kAutomationProxyStub[] = "{00020424-0000-0000-C000-000000000046}";
