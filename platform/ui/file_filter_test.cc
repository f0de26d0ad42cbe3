/*
 * Checks the filter conversion and the default extension with tables of input and expected output;
 * both functions work on strings alone, so no display is needed.
 */
#include "platform/ui/file_filter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilterTest, WindowsFiltersBecomeWxWildcards) {
  struct Row {
    const char* filter;
    const char* wildcard;
  };
  // The closing "||", a single "|" and no bar at all must give the same pair. The dangling
  // description is the third piece and has no partner, so it is dropped. "||" leaves no pieces and
  // a lone description leaves no pair, so both fall back to the default wildcard.
  const Row rows[] = {
      {"Text files (*.txt)|*.txt|All files (*.*)|*.*||",
       "Text files (*.txt)|*.txt|All files (*.*)|*.*"},
      {"Text files (*.txt)|*.txt|", "Text files (*.txt)|*.txt"},
      {"Text files (*.txt)|*.txt", "Text files (*.txt)|*.txt"},
      {"Lists|*.txt;*.lst||", "Lists|*.txt;*.lst"},
      {"Text|*.txt|Dangling description||", "Text|*.txt"},
      {"", "All files (*)|*"},
      {"||", "All files (*)|*"},
      {"Only a description", "All files (*)|*"},
      {"\xD2\xE5\xEA\xF1\xF2|*.txt||", "Текст|*.txt"},  // ANSI in, UTF-8 out
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter);
    EXPECT_EQ(WxWildcardFromWindowsFilter(row.filter), row.wildcard);
  }
}

TEST(FileFilterTest, DefaultExtensionOnlyForNamesWithoutOne) {
  struct Row {
    const char* name;
    const char* ext;
    const char* result;
  };
  // The extension may come with or without its dot. A path ending in "/" has no file name to
  // extend, and an empty name stays empty, so it can still mean that nothing was chosen.
  const Row rows[] = {
      {"/home/u/words", "txt", "/home/u/words.txt"},
      {"/home/u/words", ".txt", "/home/u/words.txt"},
      {"/home/u/words.lst", "txt", "/home/u/words.lst"},
      {"/home/u.d/words", "txt", "/home/u.d/words.txt"},
      {"/home/u/words", "", "/home/u/words"},
      {"/home/u/", "txt", "/home/u/"},
      {"", "txt", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WithDefaultExtension(row.name, row.ext), row.result);
  }
}

}  // namespace
