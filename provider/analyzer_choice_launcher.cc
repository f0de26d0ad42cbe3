/*
 * Passes the call on through a plain C signature, so no std::string crosses the library boundary;
 * a failed entry lookup gives the same IDCANCEL as a cancelled dialog.
 */
#include "provider/analyzer_choice_launcher.h"

#include "platform/ui/message_box_style.h"
#include "platform/ui/ui_library.h"

int RunAnalyzerChoice(const std::string& client_ansi, IVorlex5TemplateAnalyzerProvider* provider,
                      LONG* selection) {
  if (!DisplayNamed()) return IDCANCEL;
  auto* run = UiLibraryEntry<RunAnalyzerChoiceEntry>(VORLEX_ANALYZER_CHOICE_LIBRARY,
                                                     kRunAnalyzerChoiceEntry);
  return run != nullptr ? run(client_ansi.c_str(), provider, selection) : IDCANCEL;
}
