// Registry scripts: the text form in which a class says what it writes into
// the registry, parsed into a tree that the registrar applies.
//
// Grammar (keywords and root names compare case-insensitively):
//
//   script  := root*
//   root    := ('HKCR' | 'HKEY_CLASSES_ROOT' | 'HKLM' | 'HKEY_LOCAL_MACHINE'
//               | 'HKCU' | 'HKEY_CURRENT_USER') '{' key* '}'
//   key     := [rule] name ['=' value] ['{' item* '}']
//   item    := key | 'val' name '=' value
//   rule    := 'NoRemove' | 'ForceRemove' | 'Delete'
//   value   := 's' string | 'd' (string | number)
//   name    := bare | string
//   string  := "'" characters, with '' for a quote, "'"
//
// A bare name runs to the next blank, '=', '{', '}' or quote; one that
// starts with '{' followed by a non-blank (a braced GUID) runs to the next
// '}' inclusive, while a '{' followed by a blank opens a block. 'd' values
// are decimal or 0x-hex 32-bit numbers. In names and texts, %NAME% is
// replaced from the replacement map and %% stands for one '%'.
//
// Rules: NoRemove keys stay at unregistration (their listed values and
// subkeys are still removed); ForceRemove keys are deleted with everything
// below them before they are written; Delete keys are deleted at
// registration and stand alone (no value, no block). Root keys are NoRemove.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

struct RegistryScriptValue {
  enum class Type { kString, kDword };
  Type type = Type::kString;
  std::string text;  // kString
  DWORD number = 0;  // kDword
};

struct RegistryScriptNamedValue {
  std::string name;
  RegistryScriptValue value;
};

enum class RegistryKeyRule { kNormal, kNoRemove, kForceRemove, kDelete };

struct RegistryScriptKey {
  std::string name;
  RegistryKeyRule rule = RegistryKeyRule::kNormal;
  std::optional<RegistryScriptValue> default_value;
  std::vector<RegistryScriptNamedValue> values;
  std::vector<RegistryScriptKey> subkeys;
};

struct RegistryScriptRoot {
  HKEY root;
  std::vector<RegistryScriptKey> keys;
};

struct RegistryScript {
  std::vector<RegistryScriptRoot> roots;
};

// Replacement names without their percent signs: {"MODULE", "/lib/x.so"}.
using RegistryReplacements = std::map<std::string, std::string, std::less<>>;

// Parses the whole text. On failure returns false with *error (when given)
// "line N: what is wrong" and *script untouched.
bool ParseRegistryScript(std::string_view text, const RegistryReplacements& replacements,
                         RegistryScript* script, std::string* error);
