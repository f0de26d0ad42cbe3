// KeywordEditorDialog: the state and the handlers of the keyword editor,
// the dialog in which the user edits the word list ("SDBWORDS" stream) of
// every template of a direction. The window (KeywordEditorView) shows the
// state and calls the handlers; the dialog reads and writes the template
// store and the editor's settings (editor_settings.h).
//
// Word entries hold the words of all templates of the current direction in
// insertion order; the entries of one template keep its word order. While a
// template is shown, the list's rows are the live copy of its words: its
// entries stay as they were and are replaced by the rows whenever the rows
// are collected (showing another template, apply).
//
// Failures of the store while opening, loading, hinting or applying are
// taken as "nothing there" (no directions, no templates, no name); nothing
// is reported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyzer_base/template_store.h"
#include "platform/com/com_ptr.h"
#include "semi_analyzer/keyword_editor/keyword_editor_view.h"

struct WordEntry {
  std::string word;            // ANSI
  SHORT template_position;     // 0-based, in the current direction
  bool operator==(const WordEntry&) const = default;
};

enum class WordListKey { kInsert, kDelete, kF2 };

class KeywordEditorDialog {
 public:
  // Holds a reference to `store` (which may be null: then there is nothing
  // to show) for its lifetime; `view` must outlive the dialog.
  KeywordEditorDialog(ITemplateStore* store, LONG dir_id, KeywordEditorView* view);
  KeywordEditorDialog(const KeywordEditorDialog&) = delete;  // tied to one window
  KeywordEditorDialog& operator=(const KeywordEditorDialog&) = delete;

  // Dialog initialisation.
  void OnInitDialog();
  // Selection changes of the direction box and of the template box.
  void OnDirectionChanged();
  void OnTemplateChanged();

  void OnEdit();
  void OnInsert();
  void OnDelete();
  void OnSave();
  void OnLoad();
  void OnApply();
  void OnOk();
  void OnCancel();
  void OnHelp();

  // In-place editing of a row: the begin (always allowed) and the end, with
  // the new text or none when the user cancelled. True when the row takes
  // the (normalised) text, which the dialog then sets itself.
  bool OnBeginEdit();
  bool OnEndEdit(int row, const std::optional<std::string>& text);
  // Selection or item state of the list changed.
  void OnRowStateChanged();
  // A key pressed in the list; acts only while its button is enabled.
  void OnListKey(WordListKey key);
  // The clean-up request that an end of edit posted for `row`.
  void OnCleanUp(int row);

  // State, for tests and the window.
  LONG current_dir_id() const { return current_dir_id_; }
  SHORT current_template() const { return current_template_; }
  bool modified() const { return modified_; }
  bool editing() const { return editing_; }
  const std::vector<WordEntry>& entries() const { return entries_; }

 private:
  void SelectDirectionAt(int position);
  void LoadDirection(int position);
  void ShowSelectedTemplate();
  void CollectRows();
  void WriteTemplateLists();
  void UpdateButtons();
  void UpdateHint();
  void SetModified();

  bool CanEditOrDelete() const;
  // The direction argument of idiomkit's word functions.
  std::uint16_t LanguageDirection() const;
  ComPtr<ITemplateItem> TemplateAt(SHORT position) const;
  std::string TemplateName(SHORT position) const;

  ComPtr<ITemplateStore> store_;
  KeywordEditorView* view_;
  ComPtr<ITemplateList> direction_;
  LONG current_dir_id_;
  LONG last_dir_id_ = 0;
  std::string last_template_name_;
  std::vector<WordEntry> entries_;
  bool modified_ = false;
  SHORT current_template_ = -1;
  bool editing_ = false;
};
