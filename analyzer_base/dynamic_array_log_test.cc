// CDynamicArray built with the diagnostic log switched on: the exact lines of
// "dyn_err.log" in the current folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer_base/dynamic_array.h"
#include "analyzer_base/dynamic_array_test_support.h"

namespace {

std::vector<std::string> LogLines() {
  std::ifstream file("dyn_err.log", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// ctime form, without its line feed: "Fri Dec  4 09:05:00 2026".
bool IsCtimeDate(const std::string& line) {
  static constexpr std::string_view kDays = "SunMonTueWedThuFriSat";
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (line.size() != 24) return false;
  const auto in_list = [](std::string_view list, std::string_view name) {
    const std::size_t at = list.find(name);
    return at != std::string_view::npos && at % 3 == 0;
  };
  const auto digit = [&](std::size_t i) { return line[i] >= '0' && line[i] <= '9'; };
  const std::string_view view(line);
  return in_list(kDays, view.substr(0, 3)) && line[3] == ' ' &&
         in_list(kMonths, view.substr(4, 3)) && line[7] == ' ' &&
         (line[8] == ' ' || digit(8)) && digit(9) && line[10] == ' ' && digit(11) &&
         digit(12) && line[13] == ':' && digit(14) && digit(15) && line[16] == ':' &&
         digit(17) && digit(18) && line[19] == ' ' && digit(20) && digit(21) && digit(22) &&
         digit(23);
}

// The log's first-entry flag lives as long as the process, so the date line
// and the lines after it are checked in one test.
TEST(DynamicArrayLogTest, DateLineOnceThenOneLinePerEntry) {
  ASSERT_TRUE(ArrayErrorLogEnabled());
  CurrentFolderInTempInstallation folder;
  CDynamicArray<int> array;
  array.SetSize(6);
  array.ElementAt(7);
  array.ElementAt(0);
  array.ElementAt(-3);
  FailingElement::fail_constructions = true;
  CDynamicArray<FailingElement> without_storage;
  FailingElement::fail_constructions = false;
  CDynamicArray<FailingElement> failing_growth;
  FailingElement::fail_constructions = true;
  failing_growth.SetSize(33);
  FailingElement::fail_constructions = false;

  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(IsCtimeDate(lines[0])) << lines[0];
  const char* const kEntries[] = {
      " (CDynamicArray) line 126: Index out of bounds (7)",
      " (CDynamicArray) line 126: Index out of bounds (0)",
      " (CDynamicArray) line 126: Index out of bounds (-3)",
      " (CDynamicArray) line 53: Out of memory",
      " (CDynamicArray) line 88: Out of memory",
  };
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i + 1], kEntries[i]);
  }

  // Appended to, without a second date line.
  array.ElementAt(8);
  const std::vector<std::string> more = LogLines();
  ASSERT_EQ(more.size(), 7u);
  EXPECT_EQ(more[6], " (CDynamicArray) line 126: Index out of bounds (8)");
}

TEST(DynamicArrayLogTest, UnwritableLogIsSkipped) {
  CurrentFolderInTempInstallation folder;
  std::filesystem::create_directory("dyn_err.log");  // a folder cannot be opened for appending
  CDynamicArray<int> array;
  int& fallback = array.ElementAt(1);
  EXPECT_EQ(&fallback, &array.ElementAt(32));
  EXPECT_TRUE(std::filesystem::is_directory("dyn_err.log"));
}

}  // namespace
