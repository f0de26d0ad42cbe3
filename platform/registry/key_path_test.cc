/*
 * Table test of SplitKeyPath: a row holds an input, the return code wanted and the names wanted on
 * success. One loop runs the rows, each traced under its own name so that a failure tells which
 * input broke.
 */
#include "platform/registry/key_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

struct Row {
  const char* name;
  const char* sub_key;
  LONG expected;
  std::vector<std::string> names;
};

TEST(KeyPath, Split) {
  const std::string longest(kMaxKeyNameLength, 'k');
  // The second name has 255 + 1 = 256 characters, one over the limit.
  const std::string too_long = "a\\" + longest + "k";
  const Row rows[] = {
      {"null", nullptr, ERROR_SUCCESS, {}},
      {"empty", "", ERROR_SUCCESS, {}},
      {"one", "Software", ERROR_SUCCESS, {"Software"}},
      {"three",
       "Software\\Kestrelon\\Vorlex 5",
       ERROR_SUCCESS,
       {"Software", "Kestrelon", "Vorlex 5"}},
      {"repeated", "a\\\\\\b", ERROR_SUCCESS, {"a", "b"}},
      {"trailing", "a\\b\\", ERROR_SUCCESS, {"a", "b"}},
      {"slash is a character", "a/b", ERROR_SUCCESS, {"a/b"}},
      {"leading", "\\a", ERROR_BAD_PATHNAME, {}},
      {"only a backslash", "\\", ERROR_BAD_PATHNAME, {}},
      {"longest name", longest.c_str(), ERROR_SUCCESS, {longest}},
      {"too long", too_long.c_str(), ERROR_INVALID_PARAMETER, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The leftover name makes the null and empty rows fail if SplitKeyPath does not clear the
    // vector first.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(SplitKeyPath(row.sub_key, &names), row.expected);
    if (row.expected == ERROR_SUCCESS) {
      EXPECT_EQ(names, row.names);
    }
  }
}

}  // namespace
