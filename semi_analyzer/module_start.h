// What tmpladvice's application object sets up at start-up, after the
// framework has filled the module state: the library's application title
// and string table (the keyword editor's), the user settings key
// "Kestrelon\Vorlex 5\" with the profile "TDX" (so the settings live under
// HKEY_CURRENT_USER\Software\Kestrelon\Vorlex 5\TDX), and the help path
// pointed at the ".chm" file (ChmHelpPath).
#pragma once

#include "platform/ui/module_state.h"

void StartSemiAnalyzerModule(ModuleState& state);
