// Registry key handles: heap objects that name a key of a hive, and the
// process-wide table of the live ones, against which every handle a caller
// passes is checked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

// What a handle refers to. A copy is taken under the table's lock, so a
// call keeps working on it while another thread closes the handle.
struct KeyRef {
  std::shared_ptr<Hive> hive;  // null: the hive file does not exist (an empty hive)
  std::int64_t id = 0;         // 0: the key does not exist yet (an empty root)
  REGSAM access = 0;           // the rights the handle was opened with
  std::string path;            // e.g. "HKEY_LOCAL_MACHINE\\Software", for diagnostics
};

struct RegistryKeyHandle {
  KeyRef ref;
};

HKEY NewKeyHandle(KeyRef ref);
// False when `key` is not a live handle of this table.
bool CopyKeyHandle(HKEY key, KeyRef* ref);
bool CloseKeyHandle(HKEY key);
int LiveKeyHandleCount();
