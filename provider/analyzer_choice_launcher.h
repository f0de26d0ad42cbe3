// The analyzer choice dialog, in a library of its own
// (libtmplbroker_dialogs.so: the dialog's logic and its wxWidgets view),
// opened only when the dialog is to be shown (platform/ui/ui_library.h).
#pragma once

#include <string>

#include "idl/template_analyzer_provider.h"

// The library's entry: AnalyzerChoiceDialog(client, provider).RunModal on
// the screen, with `selection` as RunModal takes it; IDCANCEL when anything
// inside fails.
inline constexpr char kRunAnalyzerChoiceEntry[] = "VxRunAnalyzerChoice";
using RunAnalyzerChoiceEntry = int(const char* client_ansi,
                                   IVorlex5TemplateAnalyzerProvider* provider, LONG* selection);

// Runs the dialog for `client_ansi`; IDOK (with *selection set) or
// IDCANCEL. Without a display IDCANCEL at once, and nothing is loaded.
int RunAnalyzerChoice(const std::string& client_ansi, IVorlex5TemplateAnalyzerProvider* provider,
                      LONG* selection);
