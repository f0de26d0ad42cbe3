// What the keyword editor's logic asks of its window: the controls of its
// template, message boxes, the file choosers, a message posted to itself,
// help and closing. Texts are ANSI; rows and items count from 0 and -1
// stands for "none". Programmatic changes (selecting, inserting, deleting)
// call no handler back; the logic updates what depends on them itself.
#pragma once

#include <string>

#include "platform/com/types.h"

class KeywordEditorView {
 public:
  // Direction box (210): items in the order inserted.
  virtual void InsertDirection(int index, const std::string& name) = 0;
  virtual void SelectDirection(int index) = 0;
  virtual int SelectedDirection() const = 0;

  // Template box (201): sorted by its text; each item carries its template
  // position as item data.
  virtual void ClearTemplates() = 0;
  virtual void AddTemplate(const std::string& name, int template_position) = 0;
  virtual int TemplateItemCount() const = 0;
  virtual std::string TemplateItemText(int item) const = 0;
  virtual int TemplateItemPosition(int item) const = 0;
  virtual void SelectTemplateItem(int item) = 0;
  virtual int SelectedTemplateItem() const = 0;

  // Word list (207): one column of rows, single selection.
  virtual void SetUpWordColumn(const std::string& title) = 0;
  virtual int RowCount() const = 0;
  virtual std::string RowText(int row) const = 0;
  virtual void SetRowText(int row, const std::string& text) = 0;
  // Rows from `row` on move down.
  virtual void InsertRow(int row, const std::string& text) = 0;
  virtual void DeleteRow(int row) = 0;
  virtual void DeleteAllRows() = 0;
  virtual int SelectedRow() const = 0;
  // Selects `row` and gives it the focus.
  virtual void SelectRow(int row) = 0;
  // Focuses the list and starts editing `row` in place; the begin and the
  // end of the edit come back as OnBeginEdit and OnEndEdit. Nothing for a
  // row that does not exist.
  virtual void StartEditing(int row) = 0;

  virtual void EnableControl(int control_id, bool enabled) = 0;
  virtual void SetHint(const std::string& text) = 0;

  // A message box owned by the editor, captioned with the application
  // title, showing string `string_id`; returns the answer (IDOK, IDYES, ...).
  virtual int ShowMessage(UINT string_id, UINT type) = 0;
  // The system's save (`save`) or open file chooser with the editor's
  // filter and default extension; true with the chosen path in *path_ansi.
  virtual bool ChooseTextFile(bool save, std::string* path_ansi) = 0;
  // Calls OnCleanUp(row) once the current handler has returned.
  virtual void PostCleanUp(int row) = 0;
  virtual void ShowHelp(UINT context) = 0;
  // Ends the modal dialog with IDOK or IDCANCEL.
  virtual void EndDialog(int result) = 0;

 protected:
  ~KeywordEditorView() = default;
};
