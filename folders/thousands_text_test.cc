/*
 * Checks the grouping of numbers from one digit up to the largest DWORD.
 */
#include "folders/thousands_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ThousandsTextTest, GroupsOfThreeFromTheRight) {
  struct Row {
    DWORD number;
    const char* expected;
  };
  // 999 and 1000 lie on either side of the first comma; 100000 must not start with one.
  constexpr Row kRows[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {4294967295u, "4,294,967,295"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(FormatThousands(row.number), row.expected);
  }
}

}  // namespace
