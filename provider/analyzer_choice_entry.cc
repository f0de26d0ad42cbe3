// libtmplbroker_dialogs.so's entry (analyzer_choice_launcher.h).
#include "platform/ui/message_box_style.h"
#include "provider/analyzer_choice_dialog.h"
#include "provider/analyzer_choice_launcher.h"
#include "provider/analyzer_choice_wx_view.h"

extern "C" __attribute__((visibility("default"))) int VxRunAnalyzerChoice(
    const char* client_ansi, IVorlex5TemplateAnalyzerProvider* provider, LONG* selection) {
  // No exception leaves the library: the dialog then ends as cancelled.
  try {
    AnalyzerChoiceDialog dialog(client_ansi, provider);
    AnalyzerChoiceWxView view;
    return dialog.RunModal(view, selection);
  } catch (...) {
    return IDCANCEL;
  }
}

static_assert(std::is_same_v<decltype(VxRunAnalyzerChoice), RunAnalyzerChoiceEntry>);
