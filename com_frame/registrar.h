// The registrar: applies registry scripts (registry_script.h) to the
// registry.
//
// Registration writes every key with its default value and named values
// (strings as REG_SZ, numbers as REG_DWORD), deleting ForceRemove keys
// first and Delete keys instead. Unregistration undoes it: ForceRemove
// keys go with everything below them; a normal key loses the values and
// subkeys the script lists and then goes too, unless subkeys of someone
// else's remain in it; NoRemove keys (and the roots) stay, losing only what
// the script lists below them. Keys that are already missing are no error.
//
// The text is parsed completely before anything is written, so a bad
// script changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "com_frame/registry_script.h"
#include "platform/com/hresult.h"

// What a script that cannot be parsed gives (the usual registrar's code).
constexpr HRESULT kRegistryScriptSyntaxError = DISP_E_EXCEPTION;

// kRegistryScriptSyntaxError with *error (when given) saying where; or the
// first registry failure as an HRESULT (HRESULT_FROM_WIN32), after which the
// rest of the script is not written; or S_OK.
HRESULT RegisterScript(std::string_view text, const RegistryReplacements& replacements,
                       std::string* error);
// Goes on past failures and returns the first, or S_OK.
HRESULT UnregisterScript(std::string_view text, const RegistryReplacements& replacements,
                         std::string* error);

// The same for a parsed script.
HRESULT ApplyRegistration(const RegistryScript& script);
HRESULT ApplyUnregistration(const RegistryScript& script);

// Deletes `parent`\`name` with all its subkeys; ERROR_SUCCESS when it does
// not exist.
LONG DeleteRegistryTree(HKEY parent, const std::string& name);
