// The user interface calls when no display can be opened: nothing is shown,
// message boxes print to standard error, dialogs count as cancelled.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/file_dialog.h"
#include "platform/ui/gui.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog_host.h"
#include "platform/ui/module_state.h"
#include "platform/ui/xrc_resources.h"

namespace {

// Before any test asks for the interface (EnsureGui remembers its answer).
const bool kDisplayHidden = [] {
  // Both variables have to go, since a value in either one counts as a named display.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  return true;
}();

// Holds copies of the texts, because the hook receives views that need not outlive the call.
struct HookCall {
  std::string text;
  std::string caption;
  UINT type;
};

// Collects the boxes that reach the test hook, for one scope.
class RecordingHook {
 public:
  // The answer is captured by value and returned for each box, whatever its buttons are. The
  // object itself is captured by address, so it must stay where it was built.
  explicit RecordingHook(int answer) {
    SetMessageBoxHookForTesting([this, answer](std::string_view text, std::string_view caption,
                                               UINT type) {
      calls_.push_back({std::string(text), std::string(caption), type});
      return answer;
    });
  }
  // The hook is removed before calls_ is destroyed, so a later box cannot write into a dead vector
  // and is printed again.
  ~RecordingHook() { SetMessageBoxHookForTesting(nullptr); }
  RecordingHook(const RecordingHook&) = delete;  // the hook points at this object
  RecordingHook& operator=(const RecordingHook&) = delete;

  const std::vector<HookCall>& calls() const { return calls_; }

 private:
  std::vector<HookCall> calls_;
};

TEST(UiWithoutDisplayTest, GuiDoesNotStart) {
  ASSERT_TRUE(kDisplayHidden);
  EXPECT_FALSE(EnsureGui());
  EXPECT_FALSE(EnsureGui()) << "the answer is remembered";
}

TEST(UiWithoutDisplayTest, MessageBoxPrintsOneLineAndAnswersCancelled) {
  struct Row {
    UINT type;
    int answer;
  };
  // The answer depends on the button set: OK alone gives IDOK, a set with Cancel gives IDCANCEL,
  // and Yes/No gives IDNO. The icon and default-button bits do not change it.
  const Row rows[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // The capture starts anew for each row and is ended by GetCapturedStderr, as the framework
    // allows one capture of a stream at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Replace the list?", "Editor", row.type), row.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Editor: Replace the list?\n");
  }
}

TEST(UiWithoutDisplayTest, PrintedLineIsUtf8OnOneLine) {
  struct Row {
    const char* text;
    const char* caption;
    const char* line;
  };
  // Each line-break character becomes one space, so "\r\n" leaves two spaces and "\n" leaves one.
  // A null text prints as empty, while a null caption prints as "Error".
  const Row rows[] = {
      {"\xCE\xF8\xE8\xE1\xEA\xE0", "\xD0\xE5\xE4\xE0\xEA\xF2\xEE\xF0", "Редактор: Ошибка\n"},
      {"first\r\nsecond\nthird", "Caption", "Caption: first  second third\n"},
      {nullptr, "Caption", "Caption: \n"},
      {"Text", nullptr, "Error: Text\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, row.text, row.caption, MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.line);
  }
}

TEST(UiWithoutDisplayTest, UnofferedButtonSetAnswersZeroSilently) {
  testing::internal::CaptureStderr();
  // The 0 tells an unsupported button set apart from a cancelled box, and no line is printed for
  // it.
  EXPECT_EQ(MessageBoxA(nullptr, "Abort?", "Caption", 0x02 /* abort, retry, ignore */), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(UiWithoutDisplayTest, HookReceivesEveryBoxInsteadOfTheScreen) {
  testing::internal::CaptureStderr();
  {
    // The block limits the hook's life, so that the last part of the test runs with the hook
    // removed.
    RecordingHook hook(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "\xC4\xE0?", "Caption", MB_YESNO), IDYES);
    // The OK box is answered with IDYES, which shows that the hook's answer is passed on without
    // being matched to the buttons. The null caption has become "Error" before the hook sees it.
    EXPECT_EQ(MessageBoxA(nullptr, "No caption", nullptr, MB_OK | MB_ICONERROR), IDYES);
    // An assertion and not an expectation, because the lines below index into the vector.
    ASSERT_EQ(hook.calls().size(), 2u);
    EXPECT_EQ(hook.calls()[0].text, "\xC4\xE0?") << "ANSI text as passed";
    EXPECT_EQ(hook.calls()[0].caption, "Caption");
    EXPECT_EQ(hook.calls()[0].type, MB_YESNO);
    EXPECT_EQ(hook.calls()[1].caption, "Error");
    EXPECT_EQ(hook.calls()[1].type, MB_OK | MB_ICONERROR);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing printed while hooked";

  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Back", "Normal", MB_YESNO), IDNO) << "null hook restores";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Normal: Back\n");
}

// The row with id 0 and a null text closes the table. Text 109 is UTF-8 here and is expected in
// the ANSI code page at the hook.
constexpr StringResource kStrings[] = {
    {109, "Ошибка открытия файла"},
    {0, nullptr},
};

TEST(UiWithoutDisplayTest, AfxMessageBoxUsesTheCurrentModuleState) {
  ModuleState library;
  library.app_title = "Semi-Auto Template Analyzer";
  library.strings = kStrings;
  RecordingHook hook(IDOK);
  {
    // While this scope lives, the boxes take their caption and strings from library. It ends
    // before the last AfxMessageBox, which therefore shows the process's own title.
    ModuleStateScope scope(&library);
    AfxMessageBox("Customization is not supported");
    AfxMessageBox(109);
    AfxMessageBox(110, MB_YESNO);  // not in the table: empty text
    AfxMessageBox("With icon", MB_OKCANCEL | MB_ICONINFORMATION);
  }
  AfxMessageBox("Outside any library");

  struct Row {
    std::string text;
    std::string caption;
    UINT type;
  };
  // Read after the scope has ended, so this is the title of the process's state and not the
  // library's.
  const std::string process_title = CurrentModuleState()->app_title;
  // A type without an icon gains one: plain MB_OK becomes a warning and MB_YESNO a question. The
  // MB_OKCANCEL row names its own icon and keeps it.
  const Row expected[] = {
      {"Customization is not supported", "Semi-Auto Template Analyzer", MB_OK | MB_ICONWARNING},
      {"\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xFF \xF4\xE0\xE9\xEB\xE0",
       "Semi-Auto Template Analyzer", MB_OK | MB_ICONWARNING},
      {"", "Semi-Auto Template Analyzer", MB_YESNO | MB_ICONQUESTION},
      {"With icon", "Semi-Auto Template Analyzer", MB_OKCANCEL | MB_ICONINFORMATION},
      {"Outside any library", process_title, MB_OK | MB_ICONWARNING},
  };
  // Stops the test on a size mismatch, which would otherwise let the loop read past the recorded
  // calls.
  ASSERT_EQ(hook.calls().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hook.calls()[i].text, expected[i].text);
    EXPECT_EQ(hook.calls()[i].caption, expected[i].caption);
    EXPECT_EQ(hook.calls()[i].type, expected[i].type);
  }
  EXPECT_EQ(process_title, "ui_test");
}

// Counts creations, so that a dialog built and then cancelled can be told apart from one that was
// not built.
class CountingHost : public ModalDialogHost {
 public:
  CountingHost() : ModalDialogHost("AnyDialog") {}
  int created = 0;

 protected:
  bool OnCreated(wxDialog&) override {
    ++created;
    return true;
  }
};

TEST(UiWithoutDisplayTest, DialogsCountAsCancelled) {
  CountingHost host;
  EXPECT_EQ(host.RunModal(), wxID_CANCEL);
  EXPECT_EQ(host.created, 0) << "nothing is created";

  // The document is well-formed and has the right root, so the refusal comes from the missing
  // interface and not from the text.
  EXPECT_FALSE(LoadXrcFromString("<resource/>", "test/empty"));

  std::string path = "/home/u/words.txt";
  EXPECT_FALSE(ChooseFile(false, "Text files (*.txt)|*.txt||", "txt", &path));
  EXPECT_FALSE(ChooseFile(true, "", "", &path));
  EXPECT_EQ(path, "/home/u/words.txt") << "a cancelled choice leaves the path alone";
  EXPECT_FALSE(ChooseFile(true, "", "", nullptr));
}

TEST(UiWithoutDisplayTest, FileChooserHookAnswersForTheUser) {
  struct Row {
    const char* name;
    bool confirm;
    const char* answer;    // what the "user" chose
    bool result;
    const char* path;      // *path_ansi afterwards
  };
  // With "txt" as the default extension, "/home/u/words" becomes "/home/u/words.txt", while
  // "words.lst" keeps its own. Confirming an empty name counts as cancelling. In both failing rows
  // the caller's path stays "/start/list.txt" although the hook wrote to its argument.
  const Row rows[] = {
      {"typed without extension", true, "/home/u/words", true, "/home/u/words.txt"},
      {"with its own extension", true, "/home/u/words.lst", true, "/home/u/words.lst"},
      {"Cyrillic name", true, "/home/u/\xF1\xEB\xEE\xE2\xE0", true,
       "/home/u/\xF1\xEB\xEE\xE2\xE0.txt"},
      {"cancelled", false, "/ignored", false, "/start/list.txt"},
      {"confirmed with nothing", true, "", false, "/start/list.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool seen_save = false;
    std::string seen_filter, seen_ext, seen_initial;
    // The hook is set again for each row because it refers to variables of this loop pass, which
    // are gone in the next one.
    SetFileChooserHookForTesting([&](bool save, std::string_view filter, std::string_view ext,
                                     std::string* path) {
      seen_save = save;
      seen_filter = filter;
      seen_ext = ext;
      // The initial path has to be saved before the next line overwrites it with the answer.
      seen_initial = *path;
      *path = row.answer;
      return row.confirm;
    });
    std::string path = "/start/list.txt";
    EXPECT_EQ(ChooseFile(true, "Lists|*.txt||", "txt", &path), row.result);
    EXPECT_EQ(path, row.path);
    EXPECT_TRUE(seen_save);
    EXPECT_EQ(seen_filter, "Lists|*.txt||");
    EXPECT_EQ(seen_ext, "txt");
    EXPECT_EQ(seen_initial, "/start/list.txt");
  }
  // The last hook still refers to variables of the finished loop, so it must be removed before
  // ChooseFile is called again.
  SetFileChooserHookForTesting(nullptr);
  std::string path = "/start/list.txt";
  EXPECT_FALSE(ChooseFile(false, "", "", &path)) << "back to the (absent) screen";
}

}  // namespace
