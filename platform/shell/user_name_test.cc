/*
 * Tests the user name query against the password entry of the effective user, so the expectations
 * hold for whichever account runs them. The tests cover the name itself, the size reported for
 * fitting and unfit buffers, and the null size.
 */
#include "platform/shell/user_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/shell/last_error.h"

namespace {

std::string ExpectedName() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : std::getenv("USER");
}

TEST(UserNameTest, GivesTheEffectiveUsersLoginName) {
  const std::string expected = ExpectedName();
  ASSERT_FALSE(expected.empty());
  char buffer[256];
  DWORD size = sizeof buffer;
  ASSERT_EQ(GetUserNameA(buffer, &size), TRUE);
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(size, expected.size() + 1) << "the size counts the zero";
  EXPECT_EQ(UserLoginName(), expected);
}

TEST(UserNameTest, SizingFollowsWindows) {
  const DWORD needed = static_cast<DWORD>(ExpectedName().size()) + 1;
  struct Row {
    const char* name;
    DWORD size;
    bool with_buffer;
    BOOL result;
  };
  // Each row expects `needed` back in the size, on success and on failure alike. The null buffer
  // comes with a size of 256, so that for shorter names only the null can cause the refusal.
  const Row rows[] = {
      {"exact", needed, true, TRUE},
      {"one short", needed - 1, true, FALSE},
      {"zero", 0, true, FALSE},
      {"null buffer", 256, false, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string buffer(256, '#');
    DWORD size = row.size;
    SetLastError(0);
    EXPECT_EQ(GetUserNameA(row.with_buffer ? buffer.data() : nullptr, &size), row.result);
    EXPECT_EQ(size, needed);
    if (row.result == FALSE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      // The first byte still being '#' shows that a refused call did not start copying.
      EXPECT_EQ(buffer[0], '#');
    }
  }
}

TEST(UserNameTest, NullSizeIsAnInvalidParameter) {
  char buffer[64];
  EXPECT_EQ(GetUserNameA(buffer, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
