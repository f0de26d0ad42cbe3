// A keyword editor window without a screen: plain lists stand for the
// controls, the test answers message boxes and file choosers in advance,
// and posted clean-up requests wait until the test delivers them.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/ui/message_box_style.h"
#include "semi_analyzer/keyword_editor/keyword_editor_dialog.h"
#include "semi_analyzer/keyword_editor/keyword_editor_view.h"

// The members are public so that a test can prepare answers and read results directly. Selections
// and row changes made through the interface are just recorded; the logic is called back only from
// StartEditing, EndEdit and DeliverPosted.
class ScriptedEditorView : public KeywordEditorView {
 public:
  struct TemplateItem {
    std::string text;
    int position;
  };

  // Set by the test once the logic exists, since the logic takes its view at construction. It is
  // used without a null check.
  KeywordEditorDialog* dialog = nullptr;  // receives OnBeginEdit

  std::vector<std::string> directions;
  int selected_direction = -1;
  std::vector<TemplateItem> templates;
  int selected_template = -1;
  std::string column_title;
  std::vector<std::string> rows;
  int selected_row = -1;
  // Holds a row only while an edit is running.
  std::optional<int> editing_row;
  std::map<int, bool> enabled;
  std::string hint;
  std::vector<UINT> messages;
  std::deque<int> answers;  // for the next message boxes; IDOK when none is left
  std::optional<std::string> chosen_file;  // nullopt: the chooser is cancelled
  // One entry for each time a chooser was opened, true for saving.
  std::vector<bool> chooser_saves;
  std::deque<int> posted;
  std::vector<UINT> help_contexts;
  // Stays 0, which is neither IDOK nor IDCANCEL, until the logic closes the dialog.
  int ended_with = 0;

  // The user ends the running in-place edit (nullopt: Escape); the posted
  // clean-up requests are then handled, as the message loop would.
  bool EndEdit(const std::optional<std::string>& text) {
    // False here means that no edit was running; further down it is the logic's own answer.
    if (!editing_row) return false;
    const int row = *editing_row;
    // Cleared before the logic is called, so an edit that the handler starts anew is not wiped out
    // afterwards.
    editing_row.reset();
    const bool accepted = dialog->OnEndEdit(row, text);
    DeliverPosted();
    return accepted;
  }
  void DeliverPosted() {
    while (!posted.empty()) {
      const int row = posted.front();
      // Taken off the queue before the call: a request posted by the handler itself joins the end
      // and is handled in the same loop.
      posted.pop_front();
      dialog->OnCleanUp(row);
    }
  }
  bool IsEnabled(int id) const {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;  // controls start enabled
  }
  std::string SelectedTemplateText() const {
    return selected_template >= 0 ? templates[selected_template].text : std::string();
  }

  void InsertDirection(int index, const std::string& name) override {
    directions.insert(directions.begin() + index, name);
  }
  void SelectDirection(int index) override { selected_direction = index; }
  int SelectedDirection() const override { return selected_direction; }

  void ClearTemplates() override {
    templates.clear();
    selected_template = -1;
  }
  void AddTemplate(const std::string& name, int template_position) override {
    // Keeps the list sorted without regard to case, equal names in order of arrival: "b" added to
    // "A", "B", "c" lands at item 2. The item number therefore differs from the template position
    // stored with it.
    auto at = templates.begin();
    while (at != templates.end() && CompareAnsiNoCase(at->text, name) <= 0) ++at;
    templates.insert(at, {name, template_position});
  }
  int TemplateItemCount() const override { return static_cast<int>(templates.size()); }
  std::string TemplateItemText(int item) const override { return templates.at(item).text; }
  int TemplateItemPosition(int item) const override { return templates.at(item).position; }
  void SelectTemplateItem(int item) override { selected_template = item; }
  int SelectedTemplateItem() const override { return selected_template; }

  void SetUpWordColumn(const std::string& title) override { column_title = title; }
  int RowCount() const override { return static_cast<int>(rows.size()); }
  std::string RowText(int row) const override { return rows.at(row); }
  void SetRowText(int row, const std::string& text) override { rows.at(row) = text; }
  void InsertRow(int row, const std::string& text) override {
    rows.insert(rows.begin() + row, text);
    // The selection stays with its word: with row 1 selected, inserting at 0 or 1 makes it 2,
    // while inserting at 2 leaves it.
    if (selected_row >= row) ++selected_row;
  }
  void DeleteRow(int row) override {
    rows.erase(rows.begin() + row);
    // Deleting the selected row leaves none selected; deleting row 0 while row 2 is selected makes
    // it 1.
    if (selected_row == row) {
      selected_row = -1;
    } else if (selected_row > row) {
      --selected_row;
    }
  }
  void DeleteAllRows() override {
    rows.clear();
    selected_row = -1;
  }
  int SelectedRow() const override { return selected_row; }
  void SelectRow(int row) override { selected_row = row; }
  void StartEditing(int row) override {
    if (row < 0 || row >= RowCount()) return;
    // Recorded before the logic is told, so the edit already counts as running inside OnBeginEdit.
    editing_row = row;
    dialog->OnBeginEdit();
  }

  void EnableControl(int control_id, bool on) override { enabled[control_id] = on; }
  void SetHint(const std::string& text) override { hint = text; }

  int ShowMessage(UINT string_id, UINT /*type*/) override {
    // Recorded even when no answer was prepared, so a test can check which messages appeared and
    // in what order.
    messages.push_back(string_id);
    if (answers.empty()) return IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool ChooseTextFile(bool save, std::string* path_ansi) override {
    chooser_saves.push_back(save);
    // A cancelled chooser is still counted above and leaves the caller's path untouched.
    if (!chosen_file) return false;
    *path_ansi = *chosen_file;
    return true;
  }
  void PostCleanUp(int row) override { posted.push_back(row); }
  void ShowHelp(UINT context) override { help_contexts.push_back(context); }
  // Only noted: nothing is closed, and the test can go on calling the logic.
  void EndDialog(int result) override { ended_with = result; }
};
