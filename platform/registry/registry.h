// The narrow registry functions over hive files, with Windows' behaviour.
//
// Roots: HKEY_LOCAL_MACHINE is the machine hive of the installation
// (<installation>/machine.hive, see platform/fs/installation.h);
// HKEY_CURRENT_USER is the user hive (the file VORLEX_USER_HIVE names, else
// $XDG_CONFIG_HOME/vorlex/user.hive, else ~/.config/vorlex/user.hive);
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes. Hive locations
// are resolved each time a predefined root is opened, so a changed setting
// takes effect at the next open.
//
// Key and value names compare case-insensitively (upper case of the ANSI
// code page) and keep the case they were created with. Subkeys enumerate in
// name order, values in creation order. Value data is kept as bytes with its
// type. All functions return a Win32 error code (ERROR_SUCCESS = 0).
//
// Hive files (format: platform/registry/hive_schema.h):
// - A missing hive reads as empty (opening any subkey gives
//   ERROR_FILE_NOT_FOUND) and is created by the first open for writing.
// - A hive file that this process may not write, or whose mode has no
//   write bit at all (read-only for root too), refuses every open, create
//   or change that needs a write right: ERROR_ACCESS_DENIED. Reading works.
// - A damaged hive gives ERROR_BADDB (or ERROR_CANTREAD) on every call and
//   is never changed.
// - Each change is one transaction (several: registry_transaction.h);
//   several threads and processes may use one hive at once, and a writer
//   waits up to Hive::kBusyTimeoutMs for another. Setting a value to the type
//   and data it has already writes nothing.
// - A handle whose key was deleted answers ERROR_KEY_DELETED.
// - A sub_key starting with a backslash gives ERROR_BAD_PATHNAME; a key
//   name has at most 255 characters, a value name 16383.
#pragma once

#include "platform/com/types.h"

struct RegistryKeyHandle;  // opaque
using HKEY = RegistryKeyHandle*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
struct FILETIME;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;
};

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

// Win32 error codes the registry returns.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_CANTOPEN = 1011;
constexpr LONG ERROR_CANTREAD = 1012;
constexpr LONG ERROR_CANTWRITE = 1013;
constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights. Any right that includes KEY_SET_VALUE, KEY_CREATE_SUB_KEY
// or DELETE counts as write access and is refused (ERROR_ACCESS_DENIED) on
// a read-only hive.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Create options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options,
                     REGSAM access, const SECURITY_ATTRIBUTES* security, PHKEY result,
                     LPDWORD disposition);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD data_size);
LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD data_size);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                   LPSTR class_name, LPDWORD class_size, FILETIME* last_write);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD data_size);
LONG RegDeleteKeyA(HKEY key, LPCSTR sub_key);
LONG RegDeleteValueA(HKEY key, LPCSTR value_name);
LONG RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD reserved,
                      LPDWORD sub_keys, LPDWORD max_sub_key_len, LPDWORD max_class_len,
                      LPDWORD values, LPDWORD max_value_name_len, LPDWORD max_value_len,
                      LPDWORD security_descriptor, FILETIME* last_write);

// Handles opened and not yet closed in this process (predefined roots not
// counted); lets tests show that a call leaves no key open.
int RegOpenHandleCount();
