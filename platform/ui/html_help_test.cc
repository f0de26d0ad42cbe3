/*
 * Runs HtmlHelpA against a script that records its arguments, and checks the returned handle, the
 * arguments and the outcome kept for HH_GET_LAST_ERROR. The fixture creates a help file and names
 * the script as viewer; single tests then change the viewer setting or PATH. Since the viewer runs
 * detached, its arguments are waited for, while the handle and the outcome can be checked as soon
 * as the call returns. The outcome is kept per thread, so it is read on the thread that made the
 * request.
 */
#include "platform/ui/html_help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/bstr_convert.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "platform/ui/html_help_fake_viewer_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

struct LastError {
  HRESULT hr;
  std::string description;
};

LastError GetLastHelpError() {
  // hr starts as E_UNEXPECTED, a value none of the tests expects, so a report that was not filled
  // in shows up.
  HH_LAST_ERROR report = {sizeof(HH_LAST_ERROR), E_UNEXPECTED, nullptr};
  EXPECT_NE(HtmlHelpA(nullptr, nullptr, HH_GET_LAST_ERROR, reinterpret_cast<DWORD_PTR>(&report)),
            nullptr);
  // The text is copied out first, because the description belongs to the caller and is freed on
  // the next line. After a success it is null, which SysFreeString accepts.
  LastError error = {report.hr, AnsiFromBstr(report.description)};
  SysFreeString(report.description);
  return error;
}

// True when this process has no child left, running or a zombie.
bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

class HtmlHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(help_file_) << "help";
    env_.Set("VORLEX_HELP_VIEWER", viewer_.script());
  }

  // Members are built in this order: the viewer script and the help file both need the folder that
  // installation_ provides.
  TempInstallation installation_;
  FakeHelpViewer viewer_{installation_.root()};
  std::string help_file_ = installation_.Path("libtmpladvice.chm");
  ScopedEnvForTesting env_;
};

TEST_F(HtmlHelpTest, StartsTheViewerDetachedWithTheFileAndTheContext) {
  // The same file written as a Windows path, with a drive and backslashes; the viewer must still
  // receive the host path.
  std::string windows_path = "Z:" + help_file_;
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  struct Case {
    const char* name;
    std::string file;
    UINT command;
    DWORD_PTR data;
    std::string arguments;
  };
  // The largest context must print as 4294967295 rather than -1, which holds because the number is
  // converted as an unsigned DWORD.
  const Case kCases[] = {
      {"context", help_file_, HH_HELP_CONTEXT, 131206, "-c\n131206\n" + help_file_ + "\n"},
      {"largest context", help_file_, HH_HELP_CONTEXT, 0xFFFFFFFFu,
       "-c\n4294967295\n" + help_file_ + "\n"},
      {"default topic", help_file_, HH_DISPLAY_TOPIC, 0, help_file_ + "\n"},
      {"Windows-style path", windows_path, HH_DISPLAY_TOPIC, 0, help_file_ + "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without this, the wait below could return the record of the previous case.
    viewer_.Forget();
    EXPECT_NE(HtmlHelpA(nullptr, c.file.c_str(), c.command, c.data), nullptr);
    // Holds as soon as the call returns: the intermediate process has been reaped, and the viewer
    // was that process's child, not this one's.
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(viewer_.WaitForArguments(), c.arguments);
    const LastError error = GetLastHelpError();
    EXPECT_EQ(error.hr, S_OK);
    EXPECT_EQ(error.description, "");
  }
}

TEST_F(HtmlHelpTest, ARelativeFileThatLooksLikeAnOptionReachesTheViewerAsAFile) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The file name has to be relative to begin with "-", so the test works from inside the folder
  // and goes back at the end.
  std::filesystem::current_path(installation_.root());
  std::ofstream("-c") << "help";
  EXPECT_NE(HtmlHelpA(nullptr, "-c", HH_DISPLAY_TOPIC, 0), nullptr);
  EXPECT_EQ(viewer_.WaitForArguments(), "./-c\n");
  std::filesystem::current_path(previous);
}

TEST_F(HtmlHelpTest, AMissingFileOrViewerShowsNothingAndKeepsTheReason) {
  const std::string missing_file = installation_.Path("missing.chm");
  const std::string not_executable = installation_.Path("plain.sh");
  std::ofstream(not_executable) << "#!/bin/sh\n";
  // Without execute permission the spawn fails with EACCES, which ShowHelp reports as
  // E_ACCESSDENIED.
  chmod(not_executable.c_str(), 0644);
  struct Case {
    const char* name;
    std::string viewer;
    std::string file;
    UINT command;
    HRESULT hr;
    // The viewer messages end in strerror's text, which depends on the system, so only the part
    // before it is compared.
    std::string description;  // its beginning
  };
  // The file is checked before the viewer, so the first two cases fail without a process being
  // started. The two viewer cases get their error through the intermediate's exit status. The
  // unknown command is refused before either check.
  const Case kCases[] = {
      {"missing file", viewer_.script(), missing_file, HH_HELP_CONTEXT, MakeHresult(0x80070002),
       "The help file \"" + missing_file + "\" does not exist."},
      {"a folder is no file", viewer_.script(), installation_.root(), HH_DISPLAY_TOPIC,
       MakeHresult(0x80070002), "The help file \"" + installation_.root() + "\" does not exist."},
      {"missing viewer", "no-such-help-viewer", help_file_, HH_HELP_CONTEXT,
       MakeHresult(0x80070002), "The help viewer \"no-such-help-viewer\" cannot be started: "},
      {"viewer not executable", not_executable, help_file_, HH_DISPLAY_TOPIC, E_ACCESSDENIED,
       "The help viewer \"" + not_executable + "\" cannot be started: "},
      {"unknown command", viewer_.script(), help_file_, 0x0001, E_INVALIDARG,
       "The help command 1 is not supported."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    env_.Set("VORLEX_HELP_VIEWER", c.viewer);
    // 7 serves as the context number for HH_HELP_CONTEXT; the other commands here do not use it.
    EXPECT_EQ(HtmlHelpA(nullptr, c.file.c_str(), c.command, 7), nullptr);
    EXPECT_TRUE(NoChildLeft());
    const LastError error = GetLastHelpError();
    EXPECT_EQ(error.hr, c.hr);
    EXPECT_EQ(error.description.substr(0, c.description.size()), c.description);
  }
  // Only the script creates this file, and the cases that name the script fail before the spawn.
  EXPECT_FALSE(std::filesystem::exists(installation_.Path("args.txt")));
}

TEST_F(HtmlHelpTest, DefaultViewerAndLastErrorReport) {
  env_.Set("VORLEX_HELP_VIEWER", std::nullopt);
  // PATH now holds just the test's folder, so the default viewer is not found even on a machine
  // that has it installed.
  env_.Set("PATH", installation_.root());  // no xchm there
  EXPECT_EQ(HtmlHelpA(nullptr, help_file_.c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins this
  // way.
  EXPECT_EQ(GetLastHelpError().description.rfind("The help viewer \"xchm\" cannot be started", 0),
            0u);
  // A report needs a large enough structure.
  HH_LAST_ERROR small = {sizeof(HH_LAST_ERROR) - 1, S_OK, nullptr};
  // One byte too few is refused before anything is written, so description keeps its null.
  EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_GET_LAST_ERROR, reinterpret_cast<DWORD_PTR>(&small)),
            nullptr);
  EXPECT_EQ(small.description, nullptr);
  EXPECT_EQ(HtmlHelpA(nullptr, nullptr, HH_GET_LAST_ERROR, 0), nullptr);
}

}  // namespace
