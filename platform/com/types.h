// Fixed-width Windows scalar types as the component interfaces use them.
// LONG and ULONG are 32 bits here as on Win32, not the 64-bit C `long`.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = std::int32_t;
using LCID = DWORD;
using HRESULT = std::int32_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

// A module handle names a loaded library by any address inside it (see
// platform/shell/module_path.h); null stands for the process's executable.
using HMODULE = const void*;
using HINSTANCE = HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
