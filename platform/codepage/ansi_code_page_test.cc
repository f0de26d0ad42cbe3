/*
 * Tests the setting in two ways. The parser is called directly over a table of values. GetACP
 * remembers its first answer, so reading the environment needs a new process: the test starts this
 * same program again with the variable set, the child does its own checks and reports by exit
 * status, and the parent also looks at what it wrote to stderr.
 */
#include "platform/codepage/ansi_code_page.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codepage/codepage.h"

namespace {

struct SettingRow {
  const char* value;
  UINT code_page;
  bool recognised;
};

// "1253" parses but has no table, " 1252" and "-1" fail on their first character, and the
// twenty-digit number is stopped by the size bound.
constexpr SettingRow kSettings[] = {
    {nullptr, 1251, true},  {"", 1251, true},      {"1251", 1251, true},
    {"1252", 1252, true},   {"1250", 1250, true},  {"866", 866, true},
    {"65001", 1251, false}, {"1253", 1251, false}, {"cp1252", 1251, false},
    {" 1252", 1251, false}, {"-1", 1251, false},   {"99999999999999999999", 1251, false},
};

TEST(CodePageSetting, Values) {
  for (const SettingRow& row : kSettings) {
    SCOPED_TRACE(row.value == nullptr ? "(null)" : row.value);
    // Starts as the opposite of the expected flag, so a call that does not write it fails the
    // test.
    bool recognised = !row.recognised;
    EXPECT_EQ(CodePageFromSetting(row.value, &recognised), row.code_page);
    EXPECT_EQ(recognised, row.recognised);
  }
}

TEST(CodePageSetting, SupportedCodePages) {
  for (UINT number : {1250u, 1251u, 1252u, 866u}) EXPECT_TRUE(IsSupportedCodePage(number));
  for (UINT number : {CP_ACP, CP_UTF8, 437u}) EXPECT_FALSE(IsSupportedCodePage(number));
}

// Runs in a child process started by the test below, with the setting in
// its environment; it checks what the child itself sees.
TEST(CodePageSettingChild, ReportsTheCodePage) {
  // The variable also marks the process as a child; in an ordinary run of the whole program it is
  // normally unset and the test is skipped.
  const char* expected = std::getenv("VORLEX_TEST_EXPECTED_ACP");
  if (expected == nullptr) GTEST_SKIP() << "only run as a child";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
  if (GetACP() == 1252) {
    // These results tell the two code pages apart: 0xFF upper-cases to 0x9F in 1252 but to 0xDF in
    // 1251.
    EXPECT_EQ(UpperAnsiChar('\xE9'), '\xC9');
    EXPECT_EQ(UpperAnsiChar('\xFF'), '\x9F');
    EXPECT_EQ(AnsiFromUtf16(u"éя"), "\xE9?");
  }
}

// Starts this test program again with VORLEX_CODEPAGE=value, running only
// the child test; returns its exit status and what it printed on stderr.
int RunChild(const char* value, const char* expected, std::string* error_output) {
  // The name is built before the fork, so parent and child agree on it; the process id keeps
  // simultaneous runs apart.
  const std::string error_file =
      testing::TempDir() + "codepage_child_stderr_" + std::to_string(getpid()) + ".txt";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("VORLEX_CODEPAGE", value, 1);
    setenv("VORLEX_TEST_EXPECTED_ACP", expected, 1);
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the parent. The codes 126 and 127 tell a failed redirection from a failed
    // exec.
    if (freopen(error_file.c_str(), "w", stderr) == nullptr) _exit(126);
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    execl("/proc/self/exe", "codepage_test", "--gtest_filter=CodePageSettingChild.*",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // The file may be read only after the child has ended, or its message could be missing or cut
  // short.
  waitpid(pid, &status, 0);
  std::ifstream in(error_file);
  std::stringstream text;
  text << in.rdbuf();
  *error_output = text.str();
  std::remove(error_file.c_str());
  // A child killed by a signal has no exit status; -1 cannot be mistaken for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CodePageSetting, ReadFromTheEnvironment) {
  std::string errors;
  EXPECT_EQ(RunChild("1252", "1252", &errors), 0);
  EXPECT_EQ(errors.find("VORLEX_CODEPAGE"), std::string::npos);
  EXPECT_EQ(RunChild("1253", "1251", &errors), 0);
  EXPECT_NE(errors.find("VORLEX_CODEPAGE=\"1253\""), std::string::npos) << errors;
}

}  // namespace
