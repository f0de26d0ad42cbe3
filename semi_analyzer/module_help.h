// The help of tmpladvice: the compiled HTML help file beside the library
// (the framework's ".HLP" help path with ".chm" in its place), opened
// through HtmlHelpA at a dialog's context number.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/types.h"

// The framework's help command: the identifier of every dialog's Help
// button (ID_HELP), routed to the module's help handling.
inline constexpr UINT kHelpCommandId = 57670;
// The framework's request kinds: a context request (HELP_CONTEXT) carries a
// context number; any other value asks for the help file's default topic.
inline constexpr UINT kHelpContextRequest = 1;

// A dialog's context number: 0x20000 plus its dialog template number.
constexpr DWORD DialogHelpContext(UINT dialog_template) { return 0x20000u + dialog_template; }

// The help path at start-up: every ".HLP" (case counts) becomes ".chm".
std::string ChmHelpPath(std::string_view help_path);

// Opens the current module state's help file: HH_HELP_CONTEXT at `number`
// for a context request, else HH_DISPLAY_TOPIC with 0. Runs inside one of
// the library's interface methods (its module state current). A missing
// help file or viewer shows nothing and says nothing; the caller goes on.
void RequestModuleHelp(DWORD number, UINT framework_command);
