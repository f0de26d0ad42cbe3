// KeywordEditorDialog through a scripted window, over the real template
// store in a temporary installation.
#include "semi_analyzer/keyword_editor/keyword_editor_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "semi_analyzer/keyword_editor/editor_settings.h"
#include "semi_analyzer/keyword_editor/keyword_editor.h"
#include "semi_analyzer/keyword_editor/keyword_editor_ids.h"
#include "semi_analyzer/keyword_editor/keyword_editor_strings.h"
#include "semi_analyzer/keyword_editor/scripted_editor_view_for_testing.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

using Rows = std::vector<std::string>;

// The mask lets CoCreateInstance take the store from an in-process server, an in-process handler
// or a local server; a remote server is not accepted.
constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
// English-Russian has the larger id but is stored first, so a direction box ordered by id instead
// of by store order would fail the tests.
constexpr LONG kEnRu = 7;
constexpr LONG kDeRu = 3;

// Store order LAW, MED, TAX, ART; the box sorts them ART, LAW, MED, TAX.
StoreContent SampleContent() {
  StoreContent content;
  // The word lists differ on purpose: MED ends in CR LF, TAX holds two words that differ only in
  // case, and ART has no SDBWORDS stream at all. Several tests below rest on these differences.
  content.directions.push_back({kEnRu,
                                "English-Russian",
                                "en-ru",
                                {{"LAW", {}, {{"SDBWORDS", "court\r\njudge"}}},
                                 {"MED", {}, {{"SDBWORDS", "doctor\r\ncourt\r\n"}}},
                                 {"TAX", {}, {{"SDBWORDS", "court\r\nCOURT"}}},
                                 {"ART", {}, {}}}});
  content.directions.push_back(
      {kDeRu, "German-Russian", "de-ru", {{"TECH", {}, {{"SDBWORDS", "machine"}}}}});
  return content;
}

// Binary mode keeps CR LF and LF apart. A file that cannot be opened gives an empty string, not a
// failure.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Members are destroyed in reverse order, so the dialog goes before the view it points to, and the
// temporary installation outlasts the store. Keep that order when adding members.
class KeywordEditorDialogTest : public ::testing::Test {
 protected:
  // Tests that create a TempInstallation for each table row call this again after creating it. In
  // such a direct call a failed ASSERT leaves this function only, and the test body runs on.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(TEMPLATE_STORE_LIBRARY, false, &error), S_OK) << error;
  }
  // The dialog holds its own reference to the store, so it goes first, then the fixture's
  // reference; only after both are gone can COM unload the server library. Loop tests call this at
  // the end of a row and the framework calls it once more, which is harmless because both pointers
  // are null by then.
  void TearDown() override {
    dialog_.reset();
    store_ = nullptr;
    CoFreeUnusedLibraries();
  }

  // Call this before Open, which creates the store on the database as it stands at that moment.
  void WriteContent(const StoreContent& content) {
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  }
  // Opens the editor over a fresh store on the database as it now is.
  void Open(LONG dir_id) {
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateStore, nullptr, kAnyContext,
                               IID_ITemplateStore, store_.put_void()),
              S_OK);
    ScopedBstr client(BstrFromAnsi("Tests"));
    // The missing variant stands for an optional argument that the caller leaves out.
    ASSERT_EQ(store_->OpenClient(client.get(), *ScopedVariant::Missing().get()), S_OK);
    dialog_ = std::make_unique<KeywordEditorDialog>(store_.get(), dir_id, &view_);
    // The view needs its way back to the dialog before initialisation starts. Loop tests replace
    // view_ with a new one, so the link is made at each opening.
    view_.dialog = dialog_.get();
    dialog_->OnInitDialog();
  }
  void OpenSample(LONG dir_id = kEnRu) {
    WriteContent(SampleContent());
    Open(dir_id);
  }
  // Selects the template box item with this text.
  void ShowTemplate(const std::string& name) {
    // Setting the selection alone does not inform the dialog; the handler is called by hand, as a
    // window would do after the user picks an item. An unknown name records a failure, but the
    // test goes on with the template shown before.
    for (int item = 0; item < view_.TemplateItemCount(); ++item) {
      if (view_.templates[item].text == name) {
        view_.selected_template = item;
        dialog_->OnTemplateChanged();
        return;
      }
    }
    ADD_FAILURE() << "no template " << name;
  }
  // The stored word list of a template; "<none>" without one.
  static std::string StoredWords(LONG dir_id, const std::string& name) {
    // Reads the database file itself and not the dialog or the open store, so words that are still
    // waiting for an apply do not show up here.
    StoreContent content;
    EXPECT_EQ(ReadStoreContent(TemplateStorePath(), &content), StoreStatus::kOk);
    for (const StoreDirection& direction : content.directions) {
      if (direction.dir_id != dir_id) continue;
      for (const StoreTemplate& t : direction.templates) {
        if (t.name != name) continue;
        auto it = t.streams.find("SDBWORDS");
        return it == t.streams.end() ? "<none>" : it->second;
      }
    }
    return "<no template>";
  }
  // Goes through both halves of an insertion: OnInsert adds an empty row at the selected position
  // and starts editing it, then EndEdit hands over the text. The text may still be refused, so
  // callers check the rows.
  void InsertWord(const std::string& word) {
    dialog_->OnInsert();
    ASSERT_TRUE(view_.editing_row.has_value());
    view_.EndEdit(word);
  }

  TempInstallation installation_;
  ComPtr<ITemplateStore> store_;
  ScriptedEditorView view_;
  std::unique_ptr<KeywordEditorDialog> dialog_;
};

// --- opening ---

TEST_F(KeywordEditorDialogTest, OpensAtTheGivenDirectionElseTheRememberedOne) {
  struct Row {
    const char* label;
    LONG given;
    std::optional<LONG> remembered_dir;
    const char* remembered_template;
    LONG shown_dir;
    int shown_direction_item;
    const char* shown_template;
  };
  // A given direction that exists wins over the remembered one, and the first stored direction is
  // the last resort. For templates, "me" finds MED; without a match the first box item is shown,
  // which is ART although it is stored last.
  const Row rows[] = {
      {"no settings: first direction, first item", 0, std::nullopt, nullptr, kEnRu, 0, "ART"},
      {"remembered direction", 0, kDeRu, nullptr, kDeRu, 1, "TECH"},
      {"the creator's direction wins", kEnRu, kDeRu, nullptr, kEnRu, 0, "ART"},
      {"remembered template by prefix, any case", 0, kEnRu, "me", kEnRu, 0, "MED"},
      {"unknown remembered template", -1, kEnRu, "XYZ", kEnRu, 0, "ART"},
      {"unknown direction: the first one", 99, std::nullopt, nullptr, kEnRu, 0, "ART"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Hides the fixture's installation for this row, so that the row starts from a database of its
    // own. SetUp has to follow it.
    TempInstallation installation;
    SetUp();
    // The settings must be in place before the dialog opens, because they are consulted during its
    // initialisation.
    if (row.remembered_dir) WriteLastDirId(*row.remembered_dir);
    if (row.remembered_template) WriteLastTemplateName(row.remembered_template);
    view_ = ScriptedEditorView();
    OpenSample(row.given);
    EXPECT_EQ(view_.directions, (Rows{"English-Russian", "German-Russian"})) << "store order";
    EXPECT_EQ(view_.selected_direction, row.shown_direction_item);
    EXPECT_EQ(view_.SelectedTemplateText(), row.shown_template);
    EXPECT_EQ(view_.column_title, KeywordEditorText(kIdsWordsColumn));
    EXPECT_FALSE(dialog_->modified());
    EXPECT_FALSE(view_.IsEnabled(kIdcApply));
    EXPECT_EQ(dialog_->current_dir_id(), row.shown_dir);
    TearDown();
  }
}

TEST_F(KeywordEditorDialogTest, TemplateBoxIsSortedAndCarriesStorePositions) {
  OpenSample();
  ASSERT_EQ(view_.templates.size(), 4u);
  const char* names[] = {"ART", "LAW", "MED", "TAX"};
  // Item 0 is ART, the fourth template of the store, hence position 3. The dialog must address
  // templates by this carried position; using the box index would put the words of ART into LAW.
  const int positions[] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view_.templates[i].text, names[i]);
    EXPECT_EQ(view_.templates[i].position, positions[i]);
  }
}

TEST_F(KeywordEditorDialogTest, StoredTextsBecomeRowsAndEmptyRowsAreNeverWrittenBack) {
  struct Row {
    const char* label;
    std::string stored;
    Rows rows;
    std::string written;  // after inserting "new" at the top and applying
  };
  // Splitting at CR LF gives an empty last row when the text ends in a separator, and a single
  // empty row for an empty stream. Collecting the rows drops them again: "new", "court", "judge",
  // "" is written as three words without a final CR LF.
  const Row rows[] = {
      {"two words", "court\r\njudge", {"court", "judge"}, "new\r\ncourt\r\njudge"},
      {"trailing CR LF", "court\r\njudge\r\n", {"court", "judge", ""}, "new\r\ncourt\r\njudge"},
      {"empty stream", "", {""}, "new"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempInstallation installation;
    SetUp();
    view_ = ScriptedEditorView();
    StoreContent content;
    content.directions.push_back(
        {kEnRu, "English-Russian", "en-ru", {{"LAW", {}, {{"SDBWORDS", row.stored}}}}});
    WriteContent(content);
    Open(kEnRu);
    EXPECT_EQ(view_.rows, row.rows);
    // The insertion below goes in at the selected row, so this is what puts "new" at the top.
    EXPECT_EQ(view_.selected_row, 0);
    InsertWord("new");
    dialog_->OnApply();
    EXPECT_EQ(StoredWords(kEnRu, "LAW"), row.written);
    TearDown();
  }
}

TEST_F(KeywordEditorDialogTest, StoreWithoutDirectionsShowsNothingAndApplyWritesOnlySettings) {
  WriteContent(StoreContent());
  Open(kEnRu);
  EXPECT_TRUE(view_.directions.empty());
  EXPECT_TRUE(view_.templates.empty());
  EXPECT_TRUE(view_.rows.empty());
  EXPECT_TRUE(view_.enabled.empty()) << "every button keeps its initial state";
  // Written after the opening so that the apply has something to overwrite: with no template
  // shown, the remembered name becomes empty. The direction id passed to the dialog is recorded
  // even though the store has no such direction.
  WriteLastTemplateName("LAW");
  dialog_->OnApply();
  const EditorSettings settings = ReadEditorSettings();
  EXPECT_EQ(settings.last_dir_id, kEnRu);
  EXPECT_EQ(settings.last_template_name, "");
}

TEST_F(KeywordEditorDialogTest, RowsOfADirectionWithoutTemplatesAreNeverStored) {
  StoreContent content;
  content.directions.push_back({kEnRu, "English-Russian", "en-ru", {}});
  WriteContent(content);
  Open(0);
  EXPECT_TRUE(view_.templates.empty());
  // The list accepts words even when no template is shown. Such a row has no template position to
  // be stored under, so comparing the whole content after the apply must find no difference.
  InsertWord("word");
  EXPECT_EQ(view_.rows, Rows{"word"});
  dialog_->OnApply();
  StoreContent stored;
  ASSERT_EQ(ReadStoreContent(TemplateStorePath(), &stored), StoreStatus::kOk);
  EXPECT_EQ(stored, content);
}

// --- editing ---

TEST_F(KeywordEditorDialogTest, EditedWordIsNormalisedAndEnablesApply) {
  OpenSample();
  ShowTemplate("LAW");
  view_.selected_row = 1;
  dialog_->OnEdit();
  ASSERT_EQ(view_.editing_row, 1);
  EXPECT_TRUE(dialog_->editing());
  // While a row is being edited, neither another row action nor closing the dialog is offered; the
  // end of the edit gives these buttons back.
  for (int id : {kIdcEdit, kIdcDelete, kIdcInsert, kIdcOk, kIdcCancel}) {
    EXPECT_FALSE(view_.IsEnabled(id)) << id;
  }
  // Normalising trims the ends, shrinks the inner run of three blanks to one and lowers the case.
  // The bytes D1 D3 C4 come back as F1 F3 E4, so lowering covers ANSI letters beyond ASCII.
  EXPECT_TRUE(view_.EndEdit("  High   \xD1\xD3\xC4  "));
  EXPECT_EQ(view_.rows, (Rows{"court", "high \xF1\xF3\xE4"}));
  EXPECT_FALSE(dialog_->editing());
  EXPECT_TRUE(dialog_->modified());
  for (int id : {kIdcApply, kIdcEdit, kIdcDelete, kIdcInsert, kIdcOk, kIdcCancel}) {
    EXPECT_TRUE(view_.IsEnabled(id)) << id;
  }
}

TEST_F(KeywordEditorDialogTest, DuplicateWordIsRefusedWithMessage108) {
  OpenSample();
  ShowTemplate("LAW");  // court, judge
  view_.selected_row = 0;
  dialog_->OnEdit();
  // The text is normalised before it is compared, so " JUDGE " becomes "judge" and collides with
  // row 1.
  EXPECT_FALSE(view_.EndEdit(" JUDGE "));
  EXPECT_EQ(view_.messages, std::vector<UINT>{kIdsDuplicateWord});
  EXPECT_EQ(view_.rows, (Rows{"court", "judge"})) << "the row keeps its text";
  EXPECT_FALSE(dialog_->modified());

  // A fresh row whose first text is refused goes again.
  view_.messages.clear();
  InsertWord("Court");
  EXPECT_EQ(view_.messages, std::vector<UINT>{kIdsDuplicateWord});
  EXPECT_EQ(view_.rows, (Rows{"court", "judge"}));
  // Neither adding the fresh row nor taking it away counts as a change, so a refused insertion
  // leaves nothing to apply.
  EXPECT_FALSE(dialog_->modified());
  EXPECT_FALSE(dialog_->editing());
}

TEST_F(KeywordEditorDialogTest, EmptiedWordIsRemovedOnlyAfterYes) {
  struct Row {
    int answer;
    Rows rows;
    bool modified;
  };
  // After No the row shows its former text, not the empty one, and the dialog remains unmodified.
  const Row rows[] = {
      {IDYES, {"court"}, true},
      {IDNO, {"court", "judge"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    TempInstallation installation;
    SetUp();
    view_ = ScriptedEditorView();
    OpenSample();
    ShowTemplate("LAW");
    view_.selected_row = 1;
    dialog_->OnEdit();
    // The answer is queued first because the question is asked while the edit is ending.
    view_.answers = {row.answer};
    view_.EndEdit("");
    EXPECT_EQ(view_.messages, std::vector<UINT>{kIdsConfirmDeleteWord});
    EXPECT_EQ(view_.rows, row.rows);
    EXPECT_EQ(dialog_->modified(), row.modified);
    EXPECT_EQ(view_.IsEnabled(kIdcApply), row.modified);
    TearDown();
  }
}

TEST_F(KeywordEditorDialogTest, FreshRowGoesOnEscapeAndAnEmptyOneIsNeverStored) {
  OpenSample();
  ShowTemplate("LAW");
  view_.selected_row = 1;
  dialog_->OnInsert();
  EXPECT_EQ(view_.rows, (Rows{"court", "", "judge"}));
  EXPECT_EQ(view_.editing_row, 1);
  // No text means that the edit was cancelled. The fresh row disappears without a question, and
  // the selection stays on index 1, which is "judge" again.
  view_.EndEdit(std::nullopt);
  EXPECT_EQ(view_.rows, (Rows{"court", "judge"}));
  EXPECT_EQ(view_.selected_row, 1);
  EXPECT_FALSE(dialog_->modified());
  EXPECT_TRUE(view_.messages.empty());

  // Confirmed while empty: No leaves the empty row, which is never stored.
  dialog_->OnInsert();
  view_.answers = {IDNO};
  view_.EndEdit("");
  EXPECT_EQ(view_.rows, (Rows{"court", "", "judge"}));
  // The empty row is still in the list when "bench" is added, so the apply sees four rows and
  // stores three words.
  InsertWord("bench");
  dialog_->OnApply();
  EXPECT_EQ(StoredWords(kEnRu, "LAW"), "court\r\nbench\r\njudge");
}

TEST_F(KeywordEditorDialogTest, DeleteSelectsTheNextRowOrTheNewLastOne) {
  struct Row {
    const char* label;
    std::string stored;
    int selected;
    Rows rows;
    int selected_after;
  };
  // The selection keeps its index where possible: after removing "b" at 1, index 1 is "c".
  // Removing the last row at 2 moves it to 1, and an emptied list leaves -1.
  const Row rows[] = {
      {"middle row", "a\r\nb\r\nc", 1, {"a", "c"}, 1},
      {"last row", "a\r\nb\r\nc", 2, {"a", "b"}, 1},
      {"only row", "a", 0, {}, -1},
      {"nothing selected", "a\r\nb", -1, {"a", "b"}, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempInstallation installation;
    SetUp();
    view_ = ScriptedEditorView();
    StoreContent content;
    content.directions.push_back(
        {kEnRu, "English-Russian", "en-ru", {{"LAW", {}, {{"SDBWORDS", row.stored}}}}});
    WriteContent(content);
    Open(kEnRu);
    view_.selected_row = row.selected;
    dialog_->OnDelete();
    EXPECT_EQ(view_.rows, row.rows);
    EXPECT_EQ(view_.selected_row, row.selected_after);
    EXPECT_EQ(dialog_->modified(), row.selected >= 0);
    EXPECT_TRUE(view_.messages.empty()) << "no question is asked";
    // Without a selection nothing is deleted, and assigning selected_row does not tell the dialog,
    // so the button's state says nothing about this case.
    if (row.selected >= 0) {
      EXPECT_EQ(view_.IsEnabled(kIdcDelete), row.selected_after >= 0);
    }
    TearDown();
  }
}

TEST_F(KeywordEditorDialogTest, ListKeysActOnlyWhileTheirButtonsWould) {
  OpenSample();
  ShowTemplate("LAW");
  // The dialog is not told of this change, so the keys must go by the selection at the moment of
  // the key press and not by an earlier state.
  view_.selected_row = -1;
  dialog_->OnListKey(WordListKey::kDelete);  // nothing selected
  dialog_->OnListKey(WordListKey::kF2);
  EXPECT_EQ(view_.rows, (Rows{"court", "judge"}));
  EXPECT_FALSE(view_.editing_row);

  view_.selected_row = 0;
  dialog_->OnListKey(WordListKey::kF2);
  EXPECT_EQ(view_.editing_row, 0);
  // Accepting Insert here would start a second edit while the first is open, and Delete would
  // remove the row under the edit.
  dialog_->OnListKey(WordListKey::kInsert);  // refused while editing
  dialog_->OnListKey(WordListKey::kDelete);
  EXPECT_EQ(view_.rows, (Rows{"court", "judge"}));
  view_.EndEdit(std::nullopt);

  // The cancelled edit left row 0 selected, so this removes "court".
  dialog_->OnListKey(WordListKey::kDelete);
  EXPECT_EQ(view_.rows, Rows{"judge"});
  dialog_->OnListKey(WordListKey::kInsert);
  EXPECT_EQ(view_.editing_row, 0);
}

// --- hint ---

TEST_F(KeywordEditorDialogTest, HintNamesTheOtherTemplatesInFirstFoundOrder) {
  OpenSample();
  // Showing MED and then LAW again moves the entries to TAX, LAW, MED.
  ShowTemplate("LAW");
  // Leaving a template drops its old entries and appends its rows at the end. LAW, MED, TAX
  // becomes MED, TAX, LAW when LAW is left, and TAX, LAW, MED when MED is left.
  ShowTemplate("MED");
  ShowTemplate("LAW");
  view_.selected_row = 0;  // "court", also in TAX (twice) and MED
  dialog_->OnRowStateChanged();
  std::string expected = KeywordEditorText(kIdsWordInOtherTemplates);
  // The number counts templates and not occurrences: TAX has the word twice, in two spellings, but
  // adds one, and MED adds the other.
  expected.replace(expected.find("%d"), 2, "2");
  EXPECT_EQ(view_.hint, expected + "TAX, MED");

  view_.selected_row = 1;  // "judge"
  dialog_->OnRowStateChanged();
  EXPECT_EQ(view_.hint, KeywordEditorText(kIdsWordInNoOtherTemplate));

  view_.selected_row = -1;
  dialog_->OnRowStateChanged();
  EXPECT_EQ(view_.hint, KeywordEditorText(kIdsNoWordSelected));

  // The fresh row takes the place of "court" as the selected row, and its empty text counts as no
  // word.
  view_.selected_row = 0;
  dialog_->OnInsert();  // the selected row is empty while it is edited
  EXPECT_EQ(view_.hint, KeywordEditorText(kIdsNoWordSelected));
}

TEST_F(KeywordEditorDialogTest, HintFollowsWordsNotYetApplied) {
  OpenSample();
  ShowTemplate("ART");
  // No row notification is sent after this insertion; ending the edit has to refresh the hint
  // itself. The word is stored in lower case, which is how it meets "doctor" in MED.
  InsertWord("DOCTOR");
  std::string expected = KeywordEditorText(kIdsWordInOtherTemplates);
  expected.replace(expected.find("%d"), 2, "1");
  EXPECT_EQ(view_.hint, expected + "MED");
  // Leaving ART collects its row into the entries. The search runs over those and not over the
  // database, so ART is named before anything has been applied.
  ShowTemplate("MED");
  view_.selected_row = 0;
  dialog_->OnRowStateChanged();
  EXPECT_EQ(view_.hint, expected + "ART");
}

// --- apply, OK, cancel, help ---

TEST_F(KeywordEditorDialogTest, ApplyWritesEveryTemplateAndTheSettings) {
  OpenSample();
  ShowTemplate("TAX");
  InsertWord("levy");
  ShowTemplate("LAW");  // TAX's rows stay unwritten until the apply
  EXPECT_EQ(StoredWords(kEnRu, "TAX"), "court\r\nCOURT");
  dialog_->OnApply();
  EXPECT_FALSE(dialog_->modified());
  EXPECT_FALSE(view_.IsEnabled(kIdcApply));
  EXPECT_EQ(StoredWords(kEnRu, "TAX"), "levy\r\ncourt\r\nCOURT");
  EXPECT_EQ(StoredWords(kEnRu, "LAW"), "court\r\njudge");
  // A template that was not shown keeps its empty last word among the entries, so joining
  // "doctor", "court" and "" restores the final CR LF. Showing it once would drop that word, as
  // the next test demonstrates.
  EXPECT_EQ(StoredWords(kEnRu, "MED"), "doctor\r\ncourt\r\n") << "never shown: kept as it was";
  EXPECT_EQ(StoredWords(kEnRu, "ART"), "") << "a template without a list gets one";
  const EditorSettings settings = ReadEditorSettings();
  EXPECT_EQ(settings.last_dir_id, kEnRu);
  // The remembered name is that of the template shown at the time of the apply, not that of the
  // edited one.
  EXPECT_EQ(settings.last_template_name, "LAW");
}

TEST_F(KeywordEditorDialogTest, ChangingTheDirectionAppliesToTheOldOneFirst) {
  OpenSample();
  ShowTemplate("MED");
  InsertWord("nurse");
  view_.selected_direction = 1;
  dialog_->OnDirectionChanged();
  EXPECT_EQ(StoredWords(kEnRu, "MED"), "nurse\r\ndoctor\r\ncourt") << "shown: no empty word";
  EXPECT_EQ(dialog_->current_dir_id(), kDeRu);
  EXPECT_EQ(view_.SelectedTemplateText(), "TECH");
  EXPECT_EQ(view_.rows, Rows{"machine"});
  EXPECT_FALSE(dialog_->modified());
  const EditorSettings settings = ReadEditorSettings();
  // The apply runs before the switch, so the settings name the direction and template being left,
  // although German-Russian is already on display.
  EXPECT_EQ(settings.last_dir_id, kEnRu);
  EXPECT_EQ(settings.last_template_name, "MED");
}

TEST_F(KeywordEditorDialogTest, ADirectionWithoutTemplatesLeavesNoRowToolsOrHint) {
  StoreContent content = SampleContent();
  content.directions.push_back({11, "French-Russian", "fr-ru", {}});
  WriteContent(content);
  Open(kEnRu);
  ShowTemplate("LAW");
  // These two checks make sure that there is a selected row and an enabled button to lose;
  // otherwise the checks after the switch could pass without any update.
  ASSERT_EQ(view_.selected_row, 0);
  ASSERT_TRUE(view_.IsEnabled(kIdcEdit));
  view_.selected_direction = 2;
  dialog_->OnDirectionChanged();
  EXPECT_TRUE(view_.templates.empty());
  EXPECT_TRUE(view_.rows.empty());
  EXPECT_FALSE(view_.IsEnabled(kIdcEdit));
  EXPECT_FALSE(view_.IsEnabled(kIdcDelete));
  EXPECT_TRUE(view_.IsEnabled(kIdcInsert));
  EXPECT_EQ(view_.hint, KeywordEditorText(kIdsNoWordSelected));
}

TEST_F(KeywordEditorDialogTest, CancelAfterApplyKeepsWhatApplyWrote) {
  OpenSample();
  ShowTemplate("LAW");
  InsertWord("bench");
  dialog_->OnApply();
  // This word is pending when the dialog is cancelled and is lost, while "bench" was written by
  // the apply and is not rolled back.
  InsertWord("verdict");
  dialog_->OnCancel();
  EXPECT_EQ(view_.ended_with, IDCANCEL);
  EXPECT_EQ(StoredWords(kEnRu, "LAW"), "bench\r\ncourt\r\njudge");
}

TEST_F(KeywordEditorDialogTest, OkAppliesAndClosesAndHelpAsksForTheEditorsContext) {
  OpenSample();
  ShowTemplate("LAW");
  InsertWord("bench");
  dialog_->OnHelp();
  // The number is the help base 0x20000, or 131072, plus the dialog template number 134.
  EXPECT_EQ(view_.help_contexts, std::vector<UINT>{131206});
  dialog_->OnOk();
  EXPECT_EQ(view_.ended_with, IDOK);
  EXPECT_EQ(StoredWords(kEnRu, "LAW"), "bench\r\ncourt\r\njudge");
}

// --- files ---

TEST_F(KeywordEditorDialogTest, LoadedFileReplacesTheRowsAndSaveWritesSingleLineFeeds) {
  OpenSample();
  ShowTemplate("LAW");
  const std::string path = installation_.Path("words.txt");
  // The file covers the line rules: CR LF endings, outer blanks that are trimmed, an empty line
  // and a line of 1024 characters that are both skipped. "third" shows that reading picks up again
  // after the overlong line.
  std::ofstream(path, std::ios::binary) << "word\r\n  second word \r\n\r\n"
                                        << std::string(1024, 'x') << "\r\nthird\r\n";
  view_.chosen_file = path;
  dialog_->OnLoad();
  EXPECT_EQ(view_.rows, (Rows{"word", "second word", "third"}));
  EXPECT_TRUE(dialog_->modified());
  EXPECT_TRUE(view_.IsEnabled(kIdcApply));

  const std::string saved = installation_.Path("saved.txt");
  view_.chosen_file = saved;
  dialog_->OnSave();
  // Each word ends in a lone LF, the last one included, unlike the store's text, which puts CR LF
  // between words.
  EXPECT_EQ(FileBytes(saved), "word\nsecond word\nthird\n");
  EXPECT_EQ(view_.chooser_saves, (std::vector<bool>{false, true}));
  // Saving to a file does not count as applying, so the loaded words are still pending.
  EXPECT_TRUE(dialog_->modified());
  EXPECT_EQ(StoredWords(kEnRu, "LAW"), "court\r\njudge") << "only apply writes the store";
}

TEST_F(KeywordEditorDialogTest, FileFailuresShowMessage109AndChangeNothing) {
  OpenSample();
  ShowTemplate("LAW");
  const std::string empty = installation_.Path("empty.txt");
  std::ofstream(empty, std::ios::binary).flush();
  struct Row {
    const char* label;
    bool save;
    std::optional<std::string> chosen;
    bool message;
  };
  // An empty file opens without trouble, so it brings no message, yet it does not clear the list
  // either. Saving does not create missing folders.
  const Row rows[] = {
      {"load cancelled", false, std::nullopt, false},
      {"load empty path", false, "", false},
      {"load missing file", false, installation_.Path("missing.txt"), true},
      {"load empty file", false, empty, false},
      {"save cancelled", true, std::nullopt, false},
      {"save into a missing folder", true, installation_.Path("no/such/saved.txt"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // One dialog serves the whole table, so messages of an earlier row must go. The rows and the
    // modified flag are not reset, and each case has to leave them intact for the next.
    view_.messages.clear();
    view_.chosen_file = row.chosen;
    if (row.save) {
      dialog_->OnSave();
    } else {
      dialog_->OnLoad();
    }
    EXPECT_EQ(view_.messages,
              row.message ? std::vector<UINT>{kIdsFileOpenError} : std::vector<UINT>{});
    EXPECT_EQ(view_.rows, (Rows{"court", "judge"}));
    EXPECT_FALSE(dialog_->modified());
  }
}

TEST_F(KeywordEditorDialogTest, WithoutADisplayTheEditorReturnsAtOnceAndWritesNothing) {
  ScopedEnvForTesting env;
  // With both variables unset there is no display to connect to, so the entry function returns
  // before it builds a window.
  env.Set("DISPLAY", std::nullopt);
  env.Set("WAYLAND_DISPLAY", std::nullopt);
  OpenSample();
  RunKeywordEditor(store_.get(), kEnRu);
  StoreContent stored;
  ASSERT_EQ(ReadStoreContent(TemplateStorePath(), &stored), StoreStatus::kOk);
  EXPECT_EQ(stored, SampleContent());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kEditorSettingsKey, 0, KEY_READ, &key),
            ERROR_SUCCESS);  // created when OpenSample read the settings
  // With null for the output pointers the call just tells whether the value exists. An apply would
  // have written it, so its absence shows that none took place.
  EXPECT_EQ(RegQueryValueExA(key, kLastDirIdValue, nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// Runs outside the fixture because a null store needs no registered server. Editing the list does
// not depend on a store: the inserted word stays in its row, and applying and closing go through
// with nowhere to put it.
TEST(KeywordEditorDialogWithoutStoreTest, ShowsNothingAndDoesNotFail) {
  TempInstallation installation;
  ScriptedEditorView view;
  KeywordEditorDialog dialog(nullptr, 0, &view);
  view.dialog = &dialog;
  dialog.OnInitDialog();
  dialog.OnInsert();
  view.EndEdit("word");
  dialog.OnApply();
  dialog.OnOk();
  EXPECT_TRUE(view.directions.empty());
  EXPECT_EQ(view.rows, Rows{"word"});
  EXPECT_EQ(view.ended_with, IDOK);
}

}  // namespace
