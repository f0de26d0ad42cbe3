// The keyword editor's user settings: the direction and template that were
// current at its last apply, in
// HKEY_CURRENT_USER\Software\Kestrelon\Vorlex 5\TDX\Settings.
//
//   value              | type      | default
//   -------------------+-----------+--------
//   "LastDirID"        | REG_DWORD | 0
//   "LastTemplateName" | REG_SZ    | ""
//
// The keys are created when the settings are first read or written. A value
// of another type, or one that cannot be read, reads as its default; a
// write that the registry refuses is dropped (false).
#pragma once

#include <string>

#include "platform/com/types.h"

inline constexpr char kEditorSettingsKey[] = "Software\\Kestrelon\\Vorlex 5\\TDX\\Settings";
inline constexpr char kLastDirIdValue[] = "LastDirID";
inline constexpr char kLastTemplateNameValue[] = "LastTemplateName";

struct EditorSettings {
  LONG last_dir_id = 0;
  std::string last_template_name;  // ANSI
};

EditorSettings ReadEditorSettings();
bool WriteLastDirId(LONG dir_id);
bool WriteLastTemplateName(const std::string& name_ansi);
