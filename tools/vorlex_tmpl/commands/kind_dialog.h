// The provider's analyzer choice dialog as `vorlex-tmpl setup` shows it: it
// opens with the kind the client uses selected (the one stored for it, else
// automatic), and the kind chosen with OK is stored for the client.
#pragma once

#include <string>

#include "idl/template_analyzer_provider.h"
#include "tools/vorlex_tmpl/batch/analyzer_session.h"

enum class KindDialogResult { kChosen, kCancelled, kFailed };

// *chosen is written for kChosen; *error says what failed for kFailed.
KindDialogResult ChooseAnalyzerKind(IVorlex5TemplateAnalyzerProvider* provider,
                                    const std::string& client, AnalyzerKind* chosen,
                                    std::string* error);

// Whether a dialog can be shown: DISPLAY or WAYLAND_DISPLAY names a display
// whose local socket accepts a connection (a display on another host is
// taken as there).
bool DisplayReachable();
