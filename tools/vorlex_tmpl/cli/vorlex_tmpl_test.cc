// Runs the built vorlex-tmpl program against a temporary installation.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "folders/product_registry.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/fs/installation.h"
#include "tests/sample_components/calculator.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"
#include "tools/vorlex_tmpl/report/registry_text.h"

namespace {

RunResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
}

// Reads the registry in the test's own process, so the tests see what the program stored and not
// what it claims to have stored. An absent value becomes "(missing)", which shows up in the failed
// comparison.
std::string Folder(const char* name) {
  return ReadRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, name).value_or("(missing)");
}

TEST(VorlexTmplTest, InstallWritesTheProductFoldersAndIsRepeatable) {
  TempInstallation installation;
  RunResult first = RunTool("install");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_EQ(Folder(kFolderRoot), installation.root() + "/");
  EXPECT_EQ(Folder(kFolderRootLocal), installation.root() + "/");
  EXPECT_EQ(Folder(kFolderTdx), installation.root() + "/TDX/");

  RunResult second = RunTool("install");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  // A repeated install has nothing left to record, so its output may not hold a single line about
  // a folder.
  EXPECT_EQ(second.output.find("folder \""), std::string::npos) << second.output;
}

TEST(VorlexTmplTest, InstallKeepsAChangedFolderUnlessForced) {
  TempInstallation installation;
  ASSERT_EQ(RunTool("install").exit_code, 0);
  // Stands for a user's own setting, made behind the program's back; the two installs that follow
  // must treat it differently.
  ASSERT_EQ(WriteRegistryText(HKEY_LOCAL_MACHINE, kProductFoldersKey, kFolderTdx, "/data/tdx/"),
            ERROR_SUCCESS);

  RunResult kept = RunTool("install");
  // Keeping the changed folder is no failure: the exit code stays 0 and the output points to
  // --force.
  EXPECT_EQ(kept.exit_code, 0);
  EXPECT_NE(kept.output.find("--force"), std::string::npos) << kept.output;
  EXPECT_EQ(Folder(kFolderTdx), "/data/tdx/");

  ASSERT_EQ(RunTool("install --force").exit_code, 0);
  EXPECT_EQ(Folder(kFolderTdx), installation.root() + "/TDX/");
}

TEST(VorlexTmplTest, InstallUnderRootOption) {
  TempInstallation installation;
  // This folder differs from the installation the test set up, so the listing below can show it
  // only when both commands follow --root.
  const std::string other = installation.Path("other");
  ASSERT_EQ(RunTool("install --root " + other).exit_code, 0);
  RunResult listed = RunTool("components --json --root " + other);
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  EXPECT_NE(listed.output.find("\"TDX\":\"" + other + "/TDX/\""), std::string::npos)
      << listed.output;
}

TEST(VorlexTmplTest, RegsvrRegistersAClassThatCanThenBeCreated) {
  TempInstallation installation;
  const std::string library = CALCULATOR_LIBRARY;
  RunResult registered = RunTool("regsvr " + library);
  ASSERT_EQ(registered.exit_code, 0) << registered.output;

  CLSID clsid;
  // The lookup runs in the test process, while the registration was written by the tool's process:
  // it has to be stored, not just held in memory.
  ASSERT_EQ(CLSIDFromProgID(kCalculatorProgId, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_Calculator);
  ComPtr<ICalculator> calculator;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ICalculator, calculator.put_void()),
            S_OK);
  LONG sum = 0;
  EXPECT_EQ(calculator->Add(2, 3, &sum), S_OK);
  EXPECT_EQ(sum, 5);
  // The test gives up its reference before the class it came from is unregistered.
  calculator.reset();

  RunResult unregistered = RunTool("regsvr /u " + library);
  ASSERT_EQ(unregistered.exit_code, 0) << unregistered.output;
  // The same ProgID that resolved above must now be unknown, which shows that /u removed the
  // entry.
  EXPECT_EQ(CLSIDFromProgID(kCalculatorProgId, &clsid), CO_E_CLASSSTRING);
}

TEST(VorlexTmplTest, ExitCodes) {
  TempInstallation installation;
  struct Row {
    const char* arguments;
    int exit_code;
  };
  // The rows run in order in one installation, and `components` expects to find nothing, so no row
  // before it may install anything. Code 2 marks a command line that is wrong in itself, 3 one
  // that is well formed but cannot be carried out.
  const Row rows[] = {
      {"", 2},
      {"frobnicate", 2},
      {"--help", 0},
      {"install --help", 0},
      {"install --bogus", 2},
      {"install --root", 2},
      {"components", 3},  // nothing installed yet
      {"regsvr", 2},
      {"regsvr /no/such/library.so", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    RunResult result = RunTool(row.arguments);
    EXPECT_EQ(result.exit_code, row.exit_code) << result.output;
  }
  // The folders are recorded in the ANSI code page, which holds Cyrillic
  // but no Japanese.
  RunResult refused = RunTool("install --root " + installation.Path("日本"));
  EXPECT_EQ(refused.exit_code, 3) << refused.output;
  EXPECT_NE(refused.output.find("cannot hold"), std::string::npos) << refused.output;
  // The refusal has to come before the folder is made, so that a failed install leaves nothing
  // behind.
  EXPECT_FALSE(std::filesystem::exists(installation.Path("日本")));
  EXPECT_EQ(RunTool("install --root " + installation.Path("Юрист")).exit_code, 0);
}

TEST(VorlexTmplTest, ComponentsShowsTheVersionOfEachComponentLibrary) {
  TempInstallation installation;
  ASSERT_EQ(RunTool("install").exit_code, 0);
  const RunResult listed = RunTool("components --json");
  ASSERT_EQ(listed.exit_code, 0) << listed.output;
  const std::string version =
      "\"version\":{\"comments\":\"TDX module\",\"file_description\":\"TDX module\","
      "\"product_version\":\"5.00\"}";
  for (const char* library : {"libtopicore", "libtmplguess", "libtmpladvice", "libtmplbroker"}) {
    SCOPED_TRACE(library);
    const std::size_t at = listed.output.find(std::string(library) + ".so\"");
    ASSERT_NE(at, std::string::npos) << listed.output;
    // Both searches start at the library's name. The expected text must begin where the next
    // "version" key does, so a match further down, at another library, does not count.
    EXPECT_EQ(listed.output.find(version, at), listed.output.find("\"version\":", at));
  }
  EXPECT_NE(RunTool("components").output.find("version 5.00, TDX module (TDX module)"),
            std::string::npos);
}

TEST(VorlexTmplTest, ComponentsReportsADamagedHive) {
  TempInstallation installation;
  ASSERT_EQ(RunTool("install").exit_code, 0);
  {
    // Opening with "wb" cuts the installed hive to nothing before the text goes in, and the file
    // is closed before the tool runs, so the tool reads the finished content.
    std::FILE* hive = std::fopen(MachineHivePath().c_str(), "wb");
    ASSERT_NE(hive, nullptr);
    std::fputs("this is no registry hive", hive);
    std::fclose(hive);
  }
  for (const char* arguments : {"components", "components --json"}) {
    SCOPED_TRACE(arguments);
    RunResult result = RunTool(arguments);
    EXPECT_EQ(result.exit_code, 3) << result.output;
    EXPECT_NE(result.output.find("is damaged"), std::string::npos) << result.output;
    // Damage must be told as damage: values shown as missing would suggest that a fresh install is
    // all that is needed.
    EXPECT_EQ(result.output.find("(missing)"), std::string::npos) << result.output;
  }
}

}  // namespace
