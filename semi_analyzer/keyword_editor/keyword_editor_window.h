// The keyword editor's wxWidgets window: the dialog template of
// keyword_editor_template.h run modally, its controls shown and read for
// KeywordEditorDialog, and the user's actions handed to it.
#pragma once

#include <string>

#include "analyzer_base/template_store.h"
#include "platform/ui/modal_dialog_host.h"
#include "semi_analyzer/keyword_editor/keyword_editor_dialog.h"
#include "semi_analyzer/keyword_editor/keyword_editor_view.h"

class wxButton;
class wxChoice;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

// The file chooser's filter and default extension.
inline constexpr char kWordFileFilter[] = "(*.txt)|*.txt|(*.*)|*.*||";
inline constexpr char kWordFileExtension[] = "txt";

class KeywordEditorWindow : public ModalDialogHost, public KeywordEditorView {
 public:
  KeywordEditorWindow(ITemplateStore* store, LONG dir_id);

  // Loads the template (once per process) and runs the dialog; wxID_OK,
  // wxID_CANCEL, or wxID_CANCEL at once when there is no display.
  int Run();

  KeywordEditorDialog& logic() { return logic_; }

  // KeywordEditorView
  void InsertDirection(int index, const std::string& name) override;
  void SelectDirection(int index) override;
  int SelectedDirection() const override;
  void ClearTemplates() override;
  void AddTemplate(const std::string& name, int template_position) override;
  int TemplateItemCount() const override;
  std::string TemplateItemText(int item) const override;
  int TemplateItemPosition(int item) const override;
  void SelectTemplateItem(int item) override;
  int SelectedTemplateItem() const override;
  void SetUpWordColumn(const std::string& title) override;
  int RowCount() const override;
  std::string RowText(int row) const override;
  void SetRowText(int row, const std::string& text) override;
  void InsertRow(int row, const std::string& text) override;
  void DeleteRow(int row) override;
  void DeleteAllRows() override;
  int SelectedRow() const override;
  void SelectRow(int row) override;
  void StartEditing(int row) override;
  void EnableControl(int control_id, bool enabled) override;
  void SetHint(const std::string& text) override;
  int ShowMessage(UINT string_id, UINT type) override;
  bool ChooseTextFile(bool save, std::string* path_ansi) override;
  void PostCleanUp(int row) override;
  void ShowHelp(UINT context) override;
  void EndDialog(int result) override;

 protected:
  bool OnCreated(wxDialog& dialog) override;
  void OnEnded(wxDialog& dialog, int result) override;

 private:
  void BindHandlers(wxDialog& dialog);
  void OnEndLabelEdit(wxListEvent& event);
  void OnListKeyDown(wxListEvent& event);
  wxWindow* ControlById(int control_id) const;

  KeywordEditorDialog logic_;
  wxChoice* directions_ = nullptr;
  wxChoice* templates_ = nullptr;
  wxListCtrl* words_ = nullptr;
  wxStaticText* hint_ = nullptr;
  // Set while this window changes the list itself: its notifications are
  // then not handed on (the logic updates what depends on them).
  bool changing_list_ = false;
};
