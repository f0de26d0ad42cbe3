/*
 * Fills the module state in place; the help path must already be set, because it is rewritten from
 * its old value.
 */
#include "semi_analyzer/module_start.h"

#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"
#include "semi_analyzer/module_help.h"

void StartSemiAnalyzerModule(ModuleState& state) {
  state.app_title = kKeywordEditorCaption;
  state.strings = kKeywordEditorStrings;
  state.registry_key = "Kestrelon\\Vorlex 5\\";
  state.profile_name = "TDX";
  state.help_path = ChmHelpPath(state.help_path);
}
