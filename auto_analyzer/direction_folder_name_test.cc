/*
 * Checks the folder name rule against a table of accepted and refused names, with both separators
 * and with dots inside a longer component.
 */
#include "auto_analyzer/direction_folder_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectionFolderNameTest, OnlyNamesBelowTheDataFolderPass) {
  struct Case {
    const char* name;
    bool below;
  };
  const Case kCases[] = {
      {"en-ru", true},          {"", true},
      {"en\\ru", true},         {"en..ru", true},
      {"..", false},            {"..\\..\\etc", false},
      {"../../etc", false},     {"en-ru\\..\\..\\x", false},
      {"en-ru\\..", false},     {"\\etc", false},
      {"/etc", false},          {"C:\\Windows", false},
      {"c:etc", false},         {"Z:", false},
  };
  // SCOPED_TRACE adds the name to a failure's message, since the cases share one expectation.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDirectionFolderBelowData(c.name), c.below);
  }
}

}  // namespace
