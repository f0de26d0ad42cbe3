/*
 * Runs RegisterServerLibrary on real files and libraries. Environment variables tell the
 * registering library where to record its calls and what to return, so the tests can check both
 * the result and which entry points ran.
 */
#include "platform/com/self_registration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_installation.h"

namespace {

// Gives each test its own probe file. installation_ is constructed before the constructor body
// runs, so probe_path() can be used there.
class SelfRegistrationTest : public ::testing::Test {
 protected:
  SelfRegistrationTest() {
    setenv("SELFREG_PROBE_FILE", probe_path().c_str(), 1);
    unsetenv("SELFREG_RESULT");
  }
  ~SelfRegistrationTest() override {
    // The environment belongs to the whole process and would otherwise carry over into later
    // tests.
    unsetenv("SELFREG_PROBE_FILE");
    unsetenv("SELFREG_RESULT");
  }

  std::string probe_path() const { return installation_.Path("probe.txt"); }
  // A probe file that was never created reads as "", which stands for no recorded call.
  std::string Probe() const {
    std::ifstream in(probe_path());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempInstallation installation_;
};

TEST_F(SelfRegistrationTest, FilesThatAreNoComponentLibraryFailWithTheirOwnCode) {
  const std::string text_file = installation_.Path("not-a-library.so");
  std::ofstream(text_file) << "just text\n";
  struct Row {
    std::string path;
    HRESULT expected;
    const char* error_part;
  };
  // The rows go from an empty path through a missing file, a folder and a text file to a library
  // that loads but has no entry point.
  const Row rows[] = {
      {"", E_INVALIDARG, "no library"},
      {installation_.Path("missing.so"), kServerLibraryMissing, "does not exist"},
      {installation_.root(), kServerLibraryMissing, "does not exist"},
      {text_file, kServerLibraryUnloadable, "does not load"},
      {PLAIN_LIBRARY, kServerEntryPointMissing, "not a component library"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    for (bool unregister : {false, true}) {
      std::string error;
      EXPECT_EQ(RegisterServerLibrary(row.path, unregister, &error), row.expected);
      EXPECT_NE(error.find(row.error_part), std::string::npos) << error;
    }
  }
  EXPECT_EQ(Probe(), "");
}

TEST_F(SelfRegistrationTest, CallsTheEntryPointAndPassesItsResult) {
  // Starts non-empty to show that success clears the text.
  std::string error = "stale";
  EXPECT_EQ(RegisterServerLibrary(REGISTERING_LIBRARY, false, &error), S_OK);
  EXPECT_EQ(error, "");
  EXPECT_EQ(RegisterServerLibrary(REGISTERING_LIBRARY, true, nullptr), S_OK);
  // Calls are appended, so this checks their order and that each ran once.
  EXPECT_EQ(Probe(), "register\nunregister\n");

  setenv("SELFREG_RESULT", "0x80004005", 1);
  EXPECT_EQ(RegisterServerLibrary(REGISTERING_LIBRARY, false, &error), E_FAIL);
  EXPECT_EQ(error, "DllRegisterServer failed with 0x80004005");
  setenv("SELFREG_RESULT", "1", 1);  // S_FALSE is a success, passed on as it is
  EXPECT_EQ(RegisterServerLibrary(REGISTERING_LIBRARY, true, &error), S_FALSE);
  EXPECT_EQ(error, "");
}

TEST_F(SelfRegistrationTest, RelativePathIsTakenFromTheCurrentFolder) {
  const std::filesystem::path library(REGISTERING_LIBRARY);
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current folder is shared by the process, so it is restored before the expectations run.
  std::filesystem::current_path(library.parent_path());
  // Passes a bare file name, which dlopen by itself would look up on its search path and not in
  // the current folder.
  const HRESULT hr = RegisterServerLibrary(library.filename().string(), false, nullptr);
  std::filesystem::current_path(previous);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Probe(), "register\n");
}

}  // namespace
