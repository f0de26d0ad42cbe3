/*
 * Carries out the keyword editor's logic between the template store and a view that does the
 * drawing. entries_ holds the words of all templates of the current direction, while the view's
 * rows hold the working copy of the shown template. Rows go back into entries_ when another
 * template is shown or changes are applied, and applying then writes entries_ to the store.
 * Editing in place runs from OnBeginEdit to OnEndEdit, with a posted OnCleanUp that removes a row
 * left empty.
 */
#include "semi_analyzer/keyword_editor/keyword_editor_dialog.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "idiomkit/idiomkit.h"
#include "platform/codepage/codepage.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/stream.h"
#include "platform/fs/host_path.h"
#include "platform/ui/message_box_style.h"
#include "semi_analyzer/keyword_editor/editor_settings.h"
#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"
#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"
#include "semi_analyzer/keyword_editor/word_list_text.h"
#include "semi_analyzer/word_list_stream.h"

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen is never passed to fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::string& path_ansi, const char* mode) {
  return File(std::fopen(HostPath(path_ansi).c_str(), mode));
}

// Used as a temporary inside a call: the variant lives until the full expression ends, so the
// pointer taken from it is valid throughout the call.
ScopedVariant I2(int value) {
  ScopedVariant variant;
  variant.SetI2(static_cast<SHORT>(value));
  return variant;
}

// An empty prefix matches every text, so without a remembered template name the first item is
// chosen.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         CompareAnsiNoCase(std::string_view(text).substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

KeywordEditorDialog::KeywordEditorDialog(ITemplateStore* store, LONG dir_id,
                                         KeywordEditorView* view)
    : store_(store), view_(view), current_dir_id_(dir_id) {}

// Keeps the low 16 bits of the identifier for the word functions: 0x00010005 gives 5.
std::uint16_t KeywordEditorDialog::LanguageDirection() const {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(current_dir_id_) & 0xFFFFu);
}

ComPtr<ITemplateItem> KeywordEditorDialog::TemplateAt(SHORT position) const {
  ComPtr<ITemplateItem> item;
  if (!direction_ || FAILED(direction_->GetTemplate(*I2(position).get(), item.put()))) {
    return nullptr;
  }
  return item;
}

std::string KeywordEditorDialog::TemplateName(SHORT position) const {
  ComPtr<ITemplateItem> item = TemplateAt(position);
  ScopedBstr name;
  if (!item || FAILED(item->GetName(name.out()))) return {};
  return AnsiFromBstr(name.get());
}

// --- opening and directions ---

void KeywordEditorDialog::OnInitDialog() {
  const EditorSettings settings = ReadEditorSettings();
  last_dir_id_ = settings.last_dir_id;
  last_template_name_ = settings.last_template_name;
  // A positive identifier from the caller wins over the remembered one.
  if (current_dir_id_ <= 0) current_dir_id_ = last_dir_id_;

  SHORT count = 0;
  if (!store_ || FAILED(store_->GetDirectionCount(&count))) count = 0;
  // SelectDirectionAt assigns current_dir_id_, so the loop compares with a copy taken beforehand.
  const LONG wanted_dir_id = current_dir_id_;
  for (SHORT i = 0; i < count; ++i) {
    ScopedBstr name;
    if (FAILED(store_->GetDirectionName(*I2(i).get(), name.out()))) name.reset();
    view_->InsertDirection(i, AnsiFromBstr(name.get()));
    LONG id = 0;
    if (SUCCEEDED(store_->GetDirectionId(i, &id)) && id == wanted_dir_id) SelectDirectionAt(i);
  }
  // No direction had the wanted identifier, for example because the remembered one is gone: the
  // first is shown.
  if (count > 0 && view_->SelectedDirection() < 0) SelectDirectionAt(0);
  view_->SetUpWordColumn(KeywordEditorText(kIdsWordsColumn));
}

void KeywordEditorDialog::SelectDirectionAt(int position) {
  view_->SelectDirection(position);
  LONG id = 0;
  // Set before loading, because the hint updated during the load compares words by the language of
  // current_dir_id_.
  if (SUCCEEDED(store_->GetDirectionId(static_cast<SHORT>(position), &id))) current_dir_id_ = id;
  LoadDirection(position);
}

void KeywordEditorDialog::LoadDirection(int position) {
  if (FAILED(store_->GetDirection(*I2(position).get(), direction_.put()))) direction_ = nullptr;
  view_->ClearTemplates();
  entries_.clear();

  SHORT count = 0;
  if (!direction_ || FAILED(direction_->GetTemplateCount(&count))) count = 0;
  ScopedBstr stream_name(BstrFromAnsi(kWordListStreamName));
  for (SHORT i = 0; i < count; ++i) {
    ComPtr<ITemplateItem> item = TemplateAt(i);
    // A template that cannot be fetched is left out, so box item and store position can differ: if
    // position 1 fails, item 1 stands for position 2. The position is therefore handed to the view
    // with the name.
    if (!item) continue;
    ScopedBstr name;
    if (FAILED(item->GetName(name.out()))) name.reset();
    view_->AddTemplate(AnsiFromBstr(name.get()), i);
    ComPtr<IUnknown> stream;
    std::string text;
    if (item->GetStream(stream_name.get(), stream.put()) == S_OK &&
        ReadWordListStream(stream.get(), &text)) {
      for (std::string& word : SplitWordList(text)) entries_.push_back({std::move(word), i});
    }
  }
  modified_ = false;
  UpdateButtons();
  // Must precede ShowSelectedTemplate: the rows still belong to the previous direction, and with a
  // valid position CollectRows would put them into the new entries_.
  current_template_ = -1;

  const int items = view_->TemplateItemCount();
  if (items == 0) {
    // The emptied list reports nothing back: no row is selected any more.
    view_->DeleteAllRows();
    UpdateHint();
    UpdateButtons();
    return;
  }
  // Stays at the first item when no name begins with the remembered one. The match is by prefix
  // and ignores case, so a remembered "Tech" finds "technical".
  int chosen = 0;
  for (int item = 0; item < items; ++item) {
    if (StartsWithNoCase(view_->TemplateItemText(item), last_template_name_)) {
      chosen = item;
      break;
    }
  }
  view_->SelectTemplateItem(chosen);
  ShowSelectedTemplate();
}

// Applying also makes the shown template's name the remembered one, so the new direction opens at
// a template whose name begins with it, if it has one.
void KeywordEditorDialog::OnDirectionChanged() {
  OnApply();  // the shown direction's changes go to the direction they belong to
  const int position = view_->SelectedDirection();
  if (position >= 0) SelectDirectionAt(position);
}

// --- templates ---

void KeywordEditorDialog::OnTemplateChanged() { ShowSelectedTemplate(); }

void KeywordEditorDialog::ShowSelectedTemplate() {
  const int item = view_->SelectedTemplateItem();
  if (item < 0) return;
  const SHORT shown = static_cast<SHORT>(view_->TemplateItemPosition(item));
  // The rows are saved under the old position, so this has to happen before current_template_
  // moves on and the rows are deleted.
  if (current_template_ >= 0) CollectRows();
  current_template_ = shown;
  view_->DeleteAllRows();
  for (const WordEntry& entry : entries_) {
    if (entry.template_position == shown) view_->InsertRow(view_->RowCount(), entry.word);
  }
  if (view_->RowCount() > 0) view_->SelectRow(0);
  UpdateHint();
  UpdateButtons();
}

// Replaces the shown template's entries by the rows. Its words move to the end of entries_ but
// keep their order among themselves, which is the order they are written in; empty rows are
// dropped.
void KeywordEditorDialog::CollectRows() {
  std::erase_if(entries_,
                [&](const WordEntry& entry) { return entry.template_position == current_template_; });
  const int rows = view_->RowCount();
  for (int row = 0; row < rows; ++row) {
    std::string word = view_->RowText(row);
    if (!word.empty()) entries_.push_back({std::move(word), current_template_});
  }
}

// --- apply, OK, cancel, help ---

void KeywordEditorDialog::OnApply() {
  // Direction and template are remembered even when no word was changed.
  WriteLastDirId(current_dir_id_);
  const int selected = view_->SelectedTemplateItem();
  last_template_name_ = selected >= 0 ? view_->TemplateItemText(selected) : std::string();
  WriteLastTemplateName(last_template_name_);
  if (modified_) {
    if (current_template_ >= 0) CollectRows();
    WriteTemplateLists();
  }
  modified_ = false;
  UpdateButtons();
}

// Every template of the box is written, changed or not.
void KeywordEditorDialog::WriteTemplateLists() {
  ScopedBstr stream_name(BstrFromAnsi(kWordListStreamName));
  const int items = view_->TemplateItemCount();
  for (int item = 0; item < items; ++item) {
    const SHORT position = static_cast<SHORT>(view_->TemplateItemPosition(item));
    std::vector<std::string> words;
    for (const WordEntry& entry : entries_) {
      if (entry.template_position == position) words.push_back(entry.word);
    }
    const std::string text = JoinWordList(words);
    ComPtr<ITemplateItem> target = TemplateAt(position);
    if (!target) continue;
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnMemory(stream.put()))) continue;
    ULONG written = 0;
    // An emptied list skips the write but still reaches PutStream, as a stream of no bytes, so
    // that the template receives its empty list.
    if (!text.empty() &&
        FAILED(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written))) {
      continue;
    }
    // Writing left the position at the end; a reader starting there would find nothing.
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    target->PutStream(stream_name.get(), stream.get());  // the status is not looked at
  }
}

void KeywordEditorDialog::OnOk() {
  OnApply();
  view_->EndDialog(IDOK);
}

void KeywordEditorDialog::OnCancel() { view_->EndDialog(IDCANCEL); }

void KeywordEditorDialog::OnHelp() { view_->ShowHelp(kKeywordEditorHelpContext); }

// --- rows ---

void KeywordEditorDialog::OnEdit() {
  const int selected = view_->SelectedRow();
  view_->StartEditing(selected >= 0 ? selected : 0);
}

// The new row goes in front of the selected one: with row 2 selected it becomes row 2 and the old
// one row 3. The list does not count as modified until a word is accepted in OnEndEdit.
void KeywordEditorDialog::OnInsert() {
  const int selected = view_->SelectedRow();
  const int row = selected >= 0 ? selected : 0;
  view_->InsertRow(row, std::string());
  view_->SelectRow(row);
  OnRowStateChanged();
  OnEdit();
}

void KeywordEditorDialog::OnDelete() {
  int row = view_->SelectedRow();
  if (row < 0) return;
  view_->DeleteRow(row);
  SetModified();
  // After deleting row 2 of three, two rows remain and row 1 is selected. Deleting the only row
  // gives -1, and nothing is selected.
  if (row == view_->RowCount()) --row;  // it was the last row
  if (row >= 0) view_->SelectRow(row);
  OnRowStateChanged();
}

bool KeywordEditorDialog::OnBeginEdit() {
  editing_ = true;
  UpdateButtons();
  return true;
}

// The result tells the view whether the edit is accepted. A cancelled edit, a declined deletion
// and a duplicate are refused; a new word is stored in its normal form.
bool KeywordEditorDialog::OnEndEdit(int row, const std::optional<std::string>& text) {
  if (row < 0 || row >= view_->RowCount()) {  // the row went while it was edited
    editing_ = false;
    UpdateButtons();
    return false;
  }
  bool accept = true;
  std::string word;
  if (!text) {
    // The clean-up deletes the row only if it is empty: a row just inserted disappears, while a
    // cancelled edit of an existing word leaves that word in place.
    view_->PostCleanUp(row);
    accept = false;  // nothing to take
  } else if (text->empty()) {
    if (view_->ShowMessage(kIdsConfirmDeleteWord, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // The edit counts as accepted with an empty word, so the row is blanked below and the posted
      // clean-up then finds it empty and deletes it.
      view_->PostCleanUp(row);
    } else {
      accept = false;
    }
  } else {
    // The normal form stays valid only until idiomkit's next call.
    word = NormalizeWord(LanguageDirection(), text->c_str());
    const int rows = view_->RowCount();
    for (int other = 0; other < rows; ++other) {
      // Without this, confirming a word unchanged would report it as a duplicate of itself.
      if (other == row) continue;
      if (CompareWords(LanguageDirection(), view_->RowText(other).c_str(), word.c_str()) == 0) {
        view_->ShowMessage(kIdsDuplicateWord, MB_OK | MB_ICONWARNING);
        view_->PostCleanUp(row);
        accept = false;
        break;
      }
    }
  }
  if (accept) {
    view_->SetRowText(row, word);
    UpdateHint();
    SetModified();
  }
  // SetModified has already updated the buttons, but with editing_ still true, so they are updated
  // once more after the flag falls.
  editing_ = false;
  UpdateButtons();
  return accept;
}

// Runs later than the edit that posted it, so the row is checked again: it may be gone or hold a
// word by now. When the last of three rows is removed, the selection goes to row 1.
void KeywordEditorDialog::OnCleanUp(int row) {
  if (row < 0) return;
  if (row < view_->RowCount() && view_->RowText(row).empty()) {
    view_->DeleteRow(row);
    const int rows = view_->RowCount();
    if (rows > 0) view_->SelectRow(std::min(row, rows - 1));
    UpdateButtons();
  }
  UpdateHint();
}

void KeywordEditorDialog::OnRowStateChanged() {
  UpdateButtons();
  UpdateHint();
}

// Keys do not pass through the buttons, so the conditions that enable those are tested again here.
void KeywordEditorDialog::OnListKey(WordListKey key) {
  switch (key) {
    case WordListKey::kInsert:
      if (!editing_) OnInsert();
      break;
    case WordListKey::kDelete:
      if (CanEditOrDelete()) OnDelete();
      break;
    case WordListKey::kF2:
      if (CanEditOrDelete()) OnEdit();
      break;
  }
}

// --- files ---

void KeywordEditorDialog::OnSave() {
  std::string path;
  if (!view_->ChooseTextFile(true, &path) || path.empty()) return;
  // Binary mode keeps the line ends exactly as FormatWordFile made them.
  File file = OpenFile(path, "wb");
  if (!file) {
    view_->ShowMessage(kIdsFileOpenError, MB_OK);
    return;
  }
  std::vector<std::string> words;
  const int rows = view_->RowCount();
  for (int row = 0; row < rows; ++row) words.push_back(view_->RowText(row));
  const std::string text = FormatWordFile(words);
  std::fwrite(text.data(), 1, text.size(), file.get());
}

void KeywordEditorDialog::OnLoad() {
  std::string path;
  if (!view_->ChooseTextFile(false, &path) || path.empty()) return;
  File file = OpenFile(path, "rb");
  if (!file) {
    view_->ShowMessage(kIdsFileOpenError, MB_OK);
    return;
  }
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, got);
  }
  // An empty file leaves the rows as they are.
  if (text.empty()) return;
  // Only the rows change here; entries_ takes the loaded words over at the next CollectRows.
  view_->DeleteAllRows();
  for (const std::string& word : ParseWordFile(text)) {
    view_->InsertRow(view_->RowCount(), word);
    modified_ = true;
  }
  UpdateButtons();
  UpdateHint();  // the list lost its selection
}

// --- buttons and hint ---

void KeywordEditorDialog::SetModified() {
  modified_ = true;
  UpdateButtons();
}

bool KeywordEditorDialog::CanEditOrDelete() const {
  return view_->SelectedRow() >= 0 && !editing_;
}

// Apply depends on modified_ alone. Edit and Delete need a selected row and no running edit;
// Insert, OK and Cancel need only the latter.
void KeywordEditorDialog::UpdateButtons() {
  view_->EnableControl(kIdcApply, modified_);
  const bool row_tools = CanEditOrDelete();
  view_->EnableControl(kIdcEdit, row_tools);
  view_->EnableControl(kIdcDelete, row_tools);
  for (int id : {kIdcInsert, kIdcOk, kIdcCancel}) view_->EnableControl(id, !editing_);
}

void KeywordEditorDialog::UpdateHint() {
  const int row = view_->SelectedRow();
  const std::string word = row >= 0 ? view_->RowText(row) : std::string();
  if (word.empty()) {
    view_->SetHint(KeywordEditorText(kIdsNoWordSelected));
    return;
  }
  std::vector<SHORT> holders;  // first-found order
  for (const WordEntry& entry : entries_) {
    // The shown template is not an "other" one, and its entries may lag behind the rows.
    if (entry.template_position == current_template_) continue;
    // A template counts once, however many of its words match.
    if (std::find(holders.begin(), holders.end(), entry.template_position) != holders.end()) {
      continue;
    }
    if (CompareWords(LanguageDirection(), word.c_str(), entry.word.c_str()) == 0) {
      holders.push_back(entry.template_position);
    }
  }
  if (holders.empty()) {
    view_->SetHint(KeywordEditorText(kIdsWordInNoOtherTemplate));
    return;
  }
  std::string hint = KeywordEditorText(kIdsWordInOtherTemplates);
  // With two holders "%d" becomes "2"; a text without the placeholder is used as it stands.
  if (const std::size_t at = hint.find("%d"); at != std::string::npos) {
    hint.replace(at, 2, std::to_string(holders.size()));
  }
  for (std::size_t i = 0; i < holders.size(); ++i) {
    if (i > 0) hint += ", ";
    hint += TemplateName(holders[i]);
  }
  view_->SetHint(hint);
}
