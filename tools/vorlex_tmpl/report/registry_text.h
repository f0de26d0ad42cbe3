// String values of the registry for the tools, by path, in UTF-8.
#pragma once

#include <optional>
#include <string>

#include "platform/registry/registry.h"

// The value (REG_SZ data up to its first zero), or nullopt with the
// registry's error code in *error when the key or value is missing.
std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key_path,
                                            const std::string& value_name, LONG* error = nullptr);
// Creates the key as needed and writes a REG_SZ value; the registry's code.
LONG WriteRegistryText(HKEY root, const std::string& key_path, const std::string& value_name,
                       const std::string& utf8_text);

// What a registry error code means for a hive file, for messages:
// "error 5 (access denied: the hive file or its folder is not writable)".
std::string RegistryErrorText(LONG code);
// For an HRESULT made from a registry code: ": " and RegistryErrorText of
// it; empty for other HRESULTs.
std::string RegistryFailureCause(HRESULT hr);
