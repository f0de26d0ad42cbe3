/*
 * Forwards to the editor's library, loading it on demand; without a display or an entry nothing
 * happens.
 */
#include "semi_analyzer/keyword_editor/keyword_editor.h"

#include "platform/ui/ui_library.h"

void RunKeywordEditor(ITemplateStore* store, LONG dir_id) {
  if (!DisplayNamed()) return;
  auto* run =
      UiLibraryEntry<RunKeywordEditorEntry>(VORLEX_KEYWORD_EDITOR_LIBRARY, kRunKeywordEditorEntry);
  if (run != nullptr) run(store, dir_id);
}
