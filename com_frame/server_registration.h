// Registration of a library's classes: each class's script with %MODULE%
// replaced by the library's full file name, then each type library named by
// the map (once each). Each runs in one registry transaction: a failed
// registration leaves nothing of itself behind.
#pragma once

#include <span>
#include <string>

#include "com_frame/object_map.h"

// The first failure or S_OK; an empty module path is E_UNEXPECTED.
HRESULT RegisterServerObjects(std::span<const ObjectMapEntry> objects,
                              const std::string& module_path);
// Removes what the scripts added (type libraries stay); the first failure
// or S_OK, every script tried.
HRESULT UnregisterServerObjects(std::span<const ObjectMapEntry> objects,
                                const std::string& module_path);
