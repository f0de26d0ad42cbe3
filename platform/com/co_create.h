// Object creation by class identifier through the registry.
//
// CoCreateInstance reads HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 (its
// unnamed value is the library's file path), loads that library with dlopen
// (once per process; later calls reuse it), asks its exported
// DllGetClassObject for the class factory and creates the object. Only
// in-process servers exist: a context without CLSCTX_INPROC_SERVER, or a
// class without an InprocServer32 entry, gives REGDB_E_CLASSNOTREG.
#pragma once

#include "platform/com/unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// The entry points every component library exports with C linkage.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Apartments do not exist here; these only count calls per thread so that
// pairs match: S_OK for the first CoInitialize(Ex) on a thread, S_FALSE
// while it is initialised already; E_INVALIDARG for a non-null `reserved`.
// The model argument is accepted and ignored. Creation works without them.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
void CoUninitialize();

// Errors: E_POINTER for a null ppv (otherwise *ppv is null on every
// failure); REGDB_E_CLASSNOTREG for a context without CLSCTX_INPROC_SERVER,
// an unregistered class, or an InprocServer32 key whose unnamed value is
// missing, empty or not a string; REGDB_E_READREGDB when the registry
// cannot be read; CO_E_DLLNOTFOUND when the library file is missing or
// will not load; CO_E_ERRORINDLL when it exports no DllGetClassObject.
// The value is a Windows-style path (optionally in double quotes) mapped
// with HostPath; `server_info` is ignored. What DllGetClassObject answers
// is returned as it is.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID riid, void** ppv);
// CoGetClassObject for IID_IClassFactory, then CreateInstance(outer, riid)
// on the factory, whose answer (CLASS_E_NOAGGREGATION for an aggregate the
// class refuses, ...) is returned as it is.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** ppv);

// Unloads every library loaded by CoGetClassObject whose DllCanUnloadNow
// answers S_OK.
void CoFreeUnusedLibraries();

// How many component libraries CoGetClassObject holds loaded; for tests.
int CoLoadedLibraryCount();
