// Installations whose program prefix moves, and no installation at all, as a
// packaged user meets them: a copy of the program and its component
// libraries laid out as a prefix (bin/, lib/ with components.list), an
// installation made by that copy, then the prefix renamed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = std::string(CLI_DEMO_FIXTURE) + "/en-ru/samples/law.txt";

// PREFIX/bin/vorlex-tmpl, PREFIX/lib/<the libraries it links> and
// PREFIX/lib/<every listed component library>.
void LayOutPrefix(const fs::path& prefix) {
  // Two levels up from the program is the build's own prefix: for build/bin/vorlex-tmpl this gives
  // build/lib.
  const fs::path built_lib = fs::path(VORLEX_TMPL_PATH).parent_path().parent_path() / "lib";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "lib");
  fs::copy_file(VORLEX_TMPL_PATH, prefix / "bin" / "vorlex-tmpl");
  // The program finds them beside it, through RPATH $ORIGIN/../lib.
  for (const char* linked : {"libvxplatform.so.5", "libidiomkit.so.5"}) {
    // The source may be a link to a file with a longer version in its name. The real file is
    // copied, but under the short name that the program asks for when it starts.
    fs::copy_file(fs::canonical(built_lib / linked), prefix / "lib" / linked);
  }
  // The list goes along because the copy must find its components from its own prefix, not from
  // the build folder.
  fs::copy_file(built_lib / "components.list", prefix / "lib" / "components.list");
  std::ifstream list(built_lib / "components.list");
  for (std::string name; std::getline(list, name);) {
    // An empty line would name the folder itself, and copying that would throw.
    if (!name.empty()) fs::copy_file(built_lib / name, prefix / "lib" / name);
  }
}

TEST(RelocationTest, AMovedPrefixRegistersItsLibrariesAgainOnceAndAnalyses) {
  TempInstallation installation;
  const fs::path before = installation.Path("prefix-before");
  const fs::path after = installation.Path("prefix-after");
  LayOutPrefix(before);
  // The copy does the installing, so the registered library paths lie below prefix-before and
  // break with the rename.
  const RunResult installed =
      RunCommand((before / "bin/vorlex-tmpl").string() + " install --demo --demo-source '" +
                 CLI_DEMO_FIXTURE + "'");
  ASSERT_EQ(installed.exit_code, 0) << installed.output;
  fs::rename(before, after);

  // Kept as one string so that the second run is the same command and differs only in what the
  // first one left behind.
  const std::string analyze = (after / "bin/vorlex-tmpl").string() + " analyze --dir 1 '" + kSample + "'";
  const RunResult moved = RunCommand(analyze);
  EXPECT_EQ(moved.exit_code, 0) << moved.output;
  EXPECT_NE(moved.output.find("template LAW"), std::string::npos) << moved.output;
  // The notice has to give both full paths, since the old one no longer exists and the user could
  // not otherwise tell what moved.
  EXPECT_NE(moved.output.find("vorlex-tmpl: notice: libtmplbroker.so moved from " +
                              (before / "lib/libtmplbroker.so").string() + " to " +
                              (after / "lib/libtmplbroker.so").string() +
                              "; registered it again"),
            std::string::npos)
      << moved.output;

  // The first run stored the new paths, so this one must find the libraries without a word.
  const RunResult again = RunCommand(analyze);
  EXPECT_EQ(again.exit_code, 0) << again.output;
  EXPECT_EQ(again.output.find("notice"), std::string::npos) << "registered once: " << again.output;
}

TEST(RelocationTest, AMovedPrefixWithAReadOnlyHiveSaysToRunInstall) {
  TempInstallation installation;
  const fs::path before = installation.Path("prefix-before");
  LayOutPrefix(before);
  // The installation must succeed first, while the hive can still be written.
  ASSERT_EQ(RunCommand((before / "bin/vorlex-tmpl").string() + " install --demo --demo-source '" +
                       CLI_DEMO_FIXTURE + "'")
                .exit_code,
            0);
  const fs::path after = installation.Path("prefix-after");
  fs::rename(before, after);
  // Only after the rename is writing taken away, so the program can read the stale paths but not
  // correct them.
  fs::permissions(installation.Path("machine.hive"), fs::perms::owner_read | fs::perms::group_read |
                                                          fs::perms::others_read);
  const RunResult moved =
      RunCommand((after / "bin/vorlex-tmpl").string() + " analyze --dir 1 '" + kSample + "'");
  EXPECT_EQ(moved.exit_code, 3) << moved.output;
  EXPECT_NE(moved.output.find("cannot be registered again"), std::string::npos) << moved.output;
  EXPECT_NE(moved.output.find("run `vorlex-tmpl install`"), std::string::npos) << moved.output;
  // Someone with a packaged program has nothing to build, so the advice must not mention it.
  EXPECT_EQ(moved.output.find("rebuild"), std::string::npos) << moved.output;
}

TEST(RelocationTest, WithoutAnInstallationTheCommandsSayItIsMissingAndHowToMakeOne) {
  // Supplies an empty root and nothing more: no install command is run in this test.
  TempInstallation installation;
  for (const char* command : {" analyze --dir 1 '", " directions", " templates"}) {
    SCOPED_TRACE(command);
    // Only the analyze entry ends in an open quote; it gets the sample path and the closing quote,
    // giving analyze --dir 1 'PATH'. The other two are complete as they stand.
    const std::string line = std::string(VORLEX_TMPL_PATH) + command +
                             (std::string(command).ends_with("'") ? kSample + "'" : "");
    const RunResult result = RunCommand(line);
    EXPECT_EQ(result.exit_code, 3) << result.output;
    EXPECT_NE(result.output.find("there is no installation at " + installation.root()),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("`vorlex-tmpl install --demo`"), std::string::npos)
        << result.output;
    // An absent installation must not be reported as one that exists but is empty, because the
    // remedy differs.
    EXPECT_EQ(result.output.find("holds no directions"), std::string::npos) << result.output;
  }
}

}  // namespace
