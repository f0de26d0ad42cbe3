// The process's open hives, one connection per hive file.
#pragma once

#include <memory>
#include <string>

#include "platform/com/types.h"
#include "platform/registry/hive.h"

// The hive at `path`. A cached connection is reused while the file at the
// path is the same file (device and inode; the connection keeps the old
// file open, so a new file at the path never has the same pair).
//
// for_write: the hive must accept writes; a missing hive file is created,
// and a read-only one gives ERROR_ACCESS_DENIED. Otherwise a missing hive
// file gives ERROR_SUCCESS with a null *hive: an empty hive, nothing
// created. A damaged file gives ERROR_BADDB on every call (failures are
// not cached).
LONG AcquireHive(const std::string& path, bool for_write, std::shared_ptr<Hive>* hive);
