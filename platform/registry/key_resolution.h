// Turning the key handle a caller passes into the key it names: the
// predefined roots (resolved afresh at each call from the installation's
// settings) and the handles of the table; and the access rights rules.
#pragma once

#include "platform/registry/key_handle.h"

// Rights that count as write access.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE |
                                0x00040000 /*WRITE_DAC*/ | 0x00080000 /*WRITE_OWNER*/;

// The generic rights (GENERIC_READ, GENERIC_WRITE, GENERIC_EXECUTE,
// GENERIC_ALL, MAXIMUM_ALLOWED) as the key rights they stand for.
REGSAM MapGenericRights(REGSAM access);
inline bool WantsWrite(REGSAM access) { return (access & kWriteRights) != 0; }

bool IsPredefinedRoot(HKEY key);

// The key of `key`. With for_write, the key's hive must accept writes: a
// predefined root's hive is created when missing (with
// HKEY_CLASSES_ROOT's Software\Classes), and a read-only hive gives
// ERROR_ACCESS_DENIED. A predefined root has KEY_ALL_ACCESS when resolved
// for writing, KEY_READ otherwise. ERROR_INVALID_HANDLE for a handle that
// is neither a root nor live.
LONG ResolveKey(HKEY key, bool for_write, KeyRef* ref);

// ResolveKey for a call that needs the rights `needed` on the key
// (ERROR_ACCESS_DENIED when the handle lacks them); for writing when
// `needed` holds a write right.
LONG ResolveKeyWithRights(HKEY key, REGSAM needed, KeyRef* ref);
