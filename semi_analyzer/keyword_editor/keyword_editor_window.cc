/*
 * Runs the keyword editor as a modal wxWidgets dialog and passes traffic both ways between its
 * controls and the logic object. Run loads the dialog resource; OnCreated then finds the controls,
 * binds their events and starts the logic, and OnEnded drops the control pointers, so the view
 * methods that use those pointers work only between the two. User events become handler calls on
 * logic_, which answers through the view methods here. Text is ANSI on the logic's side and
 * wxString on the controls' side. While the logic changes rows or selects one, changing_list_
 * keeps the list's row notifications from coming back to it.
 */
#include "semi_analyzer/keyword_editor/keyword_editor_window.h"

#include <cstdint>
#include <optional>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "platform/codepage/codepage.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/xrc_resources.h"
#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"
#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"
#include "semi_analyzer/keyword_editor/keyword_editor_template.h"
#include "semi_analyzer/module_help.h"

namespace {

// Both conversions go by way of UTF-8. In AnsiFromWx the UTF-8 buffer is a temporary that lives to
// the end of the full expression, so it outlasts the call that reads it.
wxString WxFromAnsi(const std::string& text) { return wxString::FromUTF8(Utf8FromAnsi(text)); }
std::string AnsiFromWx(const wxString& text) { return AnsiFromUtf8(text.utf8_str().data()); }

int XrcId(const char* name) { return wxXmlResource::GetXRCID(wxString::FromUTF8(name)); }

// The list's column is this much narrower than its client area.
constexpr int kColumnMargin = 22;

// Raises a flag for one scope and then puts back the value it had before, not plain false: an
// inner scope that finds the flag already true leaves it true for the outer one.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool* flag) : flag_(flag), old_(*flag) { *flag = true; }
  ~ScopedFlag() { *flag_ = old_; }
  ScopedFlag(const ScopedFlag&) = delete;  // restores one flag once
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool* flag_;
  bool old_;
};

}  // namespace

// The logic can only keep the view pointer at this point: logic_ is constructed before the control
// pointers, which are declared after it, are initialised.
KeywordEditorWindow::KeywordEditorWindow(ITemplateStore* store, LONG dir_id)
    : ModalDialogHost(kKeywordEditorDialogName), logic_(store, dir_id, this) {}

// A failed load returns the same value as Cancel, so a caller sees a dialog that changed nothing.
int KeywordEditorWindow::Run() {
  if (!LoadXrcFromString(kKeywordEditorXrc, kKeywordEditorXrcName)) return wxID_CANCEL;
  return RunModal(nullptr);
}

// The order matters: BindHandlers and the view methods called from OnInitDialog use the control
// pointers without checking them, so all four must be found first.
bool KeywordEditorWindow::OnCreated(wxDialog& dialog) {
  directions_ = dynamic_cast<wxChoice*>(dialog.FindWindow(XrcId(kDirectionsName)));
  templates_ = dynamic_cast<wxChoice*>(dialog.FindWindow(XrcId(kTemplatesName)));
  words_ = dynamic_cast<wxListCtrl*>(dialog.FindWindow(XrcId(kWordsName)));
  hint_ = dynamic_cast<wxStaticText*>(dialog.FindWindow(XrcId(kHintName)));
  // The casts give null for a missing control and for one of another class alike; either way the
  // logic is never started.
  if (directions_ == nullptr || templates_ == nullptr || words_ == nullptr || hint_ == nullptr) {
    return false;
  }
  // The template's size is converted before its own font is set, the
  // controls' places after: measure the client area in that font too.
  dialog.SetClientSize(
      dialog.ConvertDialogToPixels(wxSize(kKeywordEditorWidthDu, kKeywordEditorHeightDu)));
  // A report list holds rows only in columns: the column exists before the
  // logic fills the list and gets its title and width when the logic asks.
  words_->InsertColumn(0, wxString());
  // Binding before the logic fills the controls is harmless: wxChoice sends no event for a
  // selection made by code, and row changes are masked by changing_list_.
  BindHandlers(dialog);
  logic_.OnInitDialog();
  return true;
}

// A null words_ also tells the row-state handler bound in BindHandlers to stop calling the logic.
void KeywordEditorWindow::OnEnded(wxDialog& /*dialog*/, int /*result*/) {
  directions_ = templates_ = nullptr;
  words_ = nullptr;
  hint_ = nullptr;
}

// Choice and button events travel up to the dialog and are told apart there by control id. The
// button handlers do not skip the event, so wxDialog's own treatment of OK and Cancel does not run
// and closing is left to the logic, through EndDialog.
void KeywordEditorWindow::BindHandlers(wxDialog& dialog) {
  dialog.Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { logic_.OnDirectionChanged(); },
              directions_->GetId());
  dialog.Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { logic_.OnTemplateChanged(); },
              templates_->GetId());

  struct Button {
    int id;
    void (KeywordEditorDialog::*handler)();
  };
  const Button buttons[] = {
      {XrcId(kEditName), &KeywordEditorDialog::OnEdit},
      {XrcId(kInsertName), &KeywordEditorDialog::OnInsert},
      {XrcId(kDeleteName), &KeywordEditorDialog::OnDelete},
      {XrcId(kSaveName), &KeywordEditorDialog::OnSave},
      {XrcId(kLoadName), &KeywordEditorDialog::OnLoad},
      {wxID_APPLY, &KeywordEditorDialog::OnApply},
      {wxID_OK, &KeywordEditorDialog::OnOk},
      {wxID_CANCEL, &KeywordEditorDialog::OnCancel},
      {wxID_HELP, &KeywordEditorDialog::OnHelp},
  };
  for (const Button& button : buttons) {
    // The member pointer is captured by value because the buttons table is gone by the time a
    // button is pressed.
    dialog.Bind(
        wxEVT_BUTTON, [this, handler = button.handler](wxCommandEvent&) { (logic_.*handler)(); },
        button.id);
  }

  words_->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this](wxListEvent&) { logic_.OnBeginEdit(); });
  words_->Bind(wxEVT_LIST_END_LABEL_EDIT, &KeywordEditorWindow::OnEndLabelEdit, this);
  words_->Bind(wxEVT_LIST_KEY_DOWN, &KeywordEditorWindow::OnListKeyDown, this);
  // One user action can raise several of these events: moving from row 0 to row 2 may report a
  // deselection, a selection and a focus change. OnRowStateChanged therefore has to bear being
  // called repeatedly.
  auto row_state_changed = [this](wxListEvent& event) {
    event.Skip();
    // The list reports its rows' going while the dialog is destroyed too.
    if (words_ != nullptr && !changing_list_) logic_.OnRowStateChanged();
  };
  words_->Bind(wxEVT_LIST_ITEM_SELECTED, row_state_changed);
  words_->Bind(wxEVT_LIST_ITEM_DESELECTED, row_state_changed);
  words_->Bind(wxEVT_LIST_ITEM_FOCUSED, row_state_changed);
}

// The control never takes the text itself: the logic sets the accepted
// (normalised) text. An edit that loses the focus and is vetoed is reported
// a second time, as cancelled: only the first report of an edit counts.
void KeywordEditorWindow::OnEndLabelEdit(wxListEvent& event) {
  event.Veto();
  if (!logic_.editing()) return;
  // No value means the edit was cancelled; an empty string means the user confirmed an emptied
  // word. The logic needs to tell the two apart.
  std::optional<std::string> text;
  if (!event.IsEditCancelled()) text = AnsiFromWx(event.GetLabel());
  logic_.OnEndEdit(static_cast<int>(event.GetIndex()), text);
}

// The three handled keys stop here; the others are skipped so that the list still does its own
// work with them, such as moving by arrow keys.
void KeywordEditorWindow::OnListKeyDown(wxListEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_INSERT:
      logic_.OnListKey(WordListKey::kInsert);
      break;
    case WXK_DELETE:
      logic_.OnListKey(WordListKey::kDelete);
      break;
    case WXK_F2:
      logic_.OnListKey(WordListKey::kF2);
      break;
    default:
      event.Skip();
  }
}

// --- direction and template boxes ---

void KeywordEditorWindow::InsertDirection(int index, const std::string& name) {
  directions_->Insert(WxFromAnsi(name), static_cast<unsigned>(index));
}
void KeywordEditorWindow::SelectDirection(int index) { directions_->SetSelection(index); }
// wxWidgets reports no selection as wxNOT_FOUND, which is -1, the interface's value for "none".
int KeywordEditorWindow::SelectedDirection() const { return directions_->GetSelection(); }

void KeywordEditorWindow::ClearTemplates() { templates_->Clear(); }
// The number itself is stored in the item's data pointer: position 3 becomes the pointer value 3
// and TemplateItemPosition turns it back. Nothing is allocated, so clearing the box has nothing to
// free. The data stays with its item wherever sorting puts it.
void KeywordEditorWindow::AddTemplate(const std::string& name, int template_position) {
  templates_->Append(WxFromAnsi(name),
                     reinterpret_cast<void*>(static_cast<std::intptr_t>(template_position)));
}
int KeywordEditorWindow::TemplateItemCount() const {
  return static_cast<int>(templates_->GetCount());
}
std::string KeywordEditorWindow::TemplateItemText(int item) const {
  return AnsiFromWx(templates_->GetString(static_cast<unsigned>(item)));
}
int KeywordEditorWindow::TemplateItemPosition(int item) const {
  return static_cast<int>(
      reinterpret_cast<std::intptr_t>(templates_->GetClientData(static_cast<unsigned>(item))));
}
void KeywordEditorWindow::SelectTemplateItem(int item) { templates_->SetSelection(item); }
int KeywordEditorWindow::SelectedTemplateItem() const { return templates_->GetSelection(); }

// --- word list ---

void KeywordEditorWindow::SetUpWordColumn(const std::string& title) {
  wxListItem column;
  column.SetText(WxFromAnsi(title));
  column.SetAlign(wxLIST_FORMAT_LEFT);
  // The width is taken once, when the logic asks: a client width of 200 gives a column of 178.
  column.SetWidth(words_->GetClientSize().GetWidth() - kColumnMargin);
  words_->SetColumn(0, column);
}
int KeywordEditorWindow::RowCount() const { return words_->GetItemCount(); }
std::string KeywordEditorWindow::RowText(int row) const {
  return AnsiFromWx(words_->GetItemText(row));
}
void KeywordEditorWindow::SetRowText(int row, const std::string& text) {
  ScopedFlag changing(&changing_list_);
  words_->SetItemText(row, WxFromAnsi(text));
}
void KeywordEditorWindow::InsertRow(int row, const std::string& text) {
  ScopedFlag changing(&changing_list_);
  words_->InsertItem(row, WxFromAnsi(text));
}
// Removing a row can move the selection or focus; the flag keeps that from calling the logic in
// the middle of its own update.
void KeywordEditorWindow::DeleteRow(int row) {
  ScopedFlag changing(&changing_list_);
  words_->DeleteItem(row);
}
void KeywordEditorWindow::DeleteAllRows() {
  ScopedFlag changing(&changing_list_);
  words_->DeleteAllItems();
}
int KeywordEditorWindow::SelectedRow() const {
  // The search starts before row 0 and returns -1 when no row is selected; with single selection
  // the first hit is the only one.
  return static_cast<int>(words_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}
void KeywordEditorWindow::SelectRow(int row) {
  ScopedFlag changing(&changing_list_);
  constexpr long kState = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
  // State and mask are the same, so just these two bits change.
  words_->SetItemState(row, kState, kState);
  words_->EnsureVisible(row);
}
void KeywordEditorWindow::StartEditing(int row) {
  if (row < 0 || row >= RowCount()) return;
  // The focus is set before the edit starts, because a field edited in place ends its edit when it
  // loses the focus.
  words_->SetFocus();
  words_->EditLabel(row);
}

// --- the rest ---

wxWindow* KeywordEditorWindow::ControlById(int control_id) const {
  // Yields null when no dialog is up or the number is unknown, and EnableControl then does
  // nothing. OK, Cancel, Apply and Help go by wxWidgets' stock ids, the other buttons by their
  // resource names.
  wxDialog* shown = dialog();
  if (shown == nullptr) return nullptr;
  switch (control_id) {
    case kIdcDirections: return directions_;
    case kIdcTemplates: return templates_;
    case kIdcWords: return words_;
    case kIdcHint: return hint_;
    case kIdcEdit: return shown->FindWindow(XrcId(kEditName));
    case kIdcInsert: return shown->FindWindow(XrcId(kInsertName));
    case kIdcDelete: return shown->FindWindow(XrcId(kDeleteName));
    case kIdcSave: return shown->FindWindow(XrcId(kSaveName));
    case kIdcLoad: return shown->FindWindow(XrcId(kLoadName));
    case kIdcOk: return shown->FindWindow(wxID_OK);
    case kIdcCancel: return shown->FindWindow(wxID_CANCEL);
    case kIdcApply: return shown->FindWindow(wxID_APPLY);
    case kIdcHelp: return shown->FindWindow(wxID_HELP);
    default: return nullptr;
  }
}

void KeywordEditorWindow::EnableControl(int control_id, bool enabled) {
  if (wxWindow* control = ControlById(control_id)) control->Enable(enabled);
}

void KeywordEditorWindow::SetHint(const std::string& text) {
  // SetLabelText shows an ampersand as it is; SetLabel would take it for a mnemonic mark, so a
  // name like R&D would lose it.
  hint_->SetLabelText(WxFromAnsi(text));
}

int KeywordEditorWindow::ShowMessage(UINT string_id, UINT type) {
  return MessageBoxA(dialog(), KeywordEditorText(string_id).c_str(), kKeywordEditorCaption, type);
}

bool KeywordEditorWindow::ChooseTextFile(bool save, std::string* path_ansi) {
  // Whatever path the caller left in the string is dropped before the chooser runs.
  path_ansi->clear();
  return ChooseFile(save, kWordFileFilter, kWordFileExtension, path_ansi);
}

void KeywordEditorWindow::PostCleanUp(int row) {
  // Queued on the dialog, so the call runs from the event loop and not inside the list's own
  // end-of-edit event. This needs a dialog that is up: unlike EndDialog, there is no null check.
  // The row number is fixed at posting time.
  dialog()->CallAfter([this, row] { logic_.OnCleanUp(row); });
}

void KeywordEditorWindow::ShowHelp(UINT context) {
  RequestModuleHelp(context, kHelpContextRequest);
}

void KeywordEditorWindow::EndDialog(int result) {
  // Every result other than IDOK closes the dialog as a cancel.
  if (wxDialog* shown = dialog()) shown->EndModal(result == IDOK ? wxID_OK : wxID_CANCEL);
}
