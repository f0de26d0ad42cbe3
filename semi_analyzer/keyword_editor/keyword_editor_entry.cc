// libtmpladvice_dialogs.so's entry (keyword_editor.h).
#include "platform/ui/gui.h"
#include "semi_analyzer/keyword_editor/keyword_editor.h"
#include "semi_analyzer/keyword_editor/keyword_editor_window.h"

extern "C" __attribute__((visibility("default"))) void VxRunKeywordEditor(ITemplateStore* store,
                                                                          LONG dir_id) {
  if (!EnsureGui()) return;
  try {
    KeywordEditorWindow window(store, dir_id);
    window.Run();
  } catch (...) {
    // Out of memory inside the toolkit: the editor closes, the caller goes on.
  }
}

static_assert(std::is_same_v<decltype(VxRunKeywordEditor), RunKeywordEditorEntry>);
