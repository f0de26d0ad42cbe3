// Names that another program wrote into the store reach the terminal only
// escaped, and store import refuses them in the first place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "template_store/store_database.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace {

// Starts the built program at VORLEX_TMPL_PATH. The arguments are appended as they stand, without
// quotes, so each test writes them as it would on a command line.
RunResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
}

TEST(StoreListingTest, ControlCharactersInStoredNamesAreShownEscaped) {
  TempInstallation installation;
  StoreContent content;
  // The literal "D\x9b" "1" is in two pieces because a hex escape takes every hex digit after it:
  // \x9b1 would be read as one escape that does not fit a char.
  content.directions = {
      {1, "Dir\x1b]0;title\x07", "en-ru", {{"\x1b[2J\x1b[31mLAW", {"D\x9b" "1", "TAX"}, {}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);

  const RunResult directions = RunTool("directions");
  EXPECT_EQ(directions.exit_code, 0) << directions.output;
  // The doubled backslash makes this search for the visible text \x1B, four characters with
  // upper-case hex digits, and not for the escape byte.
  EXPECT_NE(directions.output.find("Dir\\x1B]0;title\\x07"), std::string::npos)
      << directions.output;
  const RunResult templates = RunTool("templates");
  EXPECT_EQ(templates.exit_code, 0) << templates.output;
  EXPECT_NE(templates.output.find("\\x1B[2J\\x1B[31mLAW"), std::string::npos) << templates.output;
  // Finding the escaped form does not rule out a raw copy elsewhere in the output, so both
  // listings are also searched for the bytes themselves.
  for (const RunResult* listing : {&directions, &templates}) {
    EXPECT_EQ(listing->output.find('\x1b'), std::string::npos) << listing->output;
    EXPECT_EQ(listing->output.find('\x07'), std::string::npos) << listing->output;
  }
}

TEST(StoreListingTest, ImportRefusesControlCharactersWithTheMemberAndLine) {
  TempInstallation installation;
  const std::string input = installation.Path("in.json");
  std::ofstream(input) << R"({"format": "vorlex-template-store", "version": 1, "directions": [
  {"dir_id": 1, "name": "English", "folder": "en-ru", "templates": [
    {"name": "A\u0000B", "dictionaries": [], "streams": {}}]}]})";
  const RunResult refused = RunTool("store import " + input);
  EXPECT_EQ(refused.exit_code, 3) << refused.output;
  EXPECT_NE(refused.output.find(input + ":3: directions[0].templates[0].name: holds the control "
                                "character U+0000"),
            std::string::npos)
      << refused.output;
}

// A folder name that another program wrote into the store and that leads
// out of the data folder: neither the analyzer nor the program reads there,
// even where a copy of the direction's data lies.
TEST(StoreListingTest, AnalyzeRefusesADirectionFolderOutsideTheDataFolder) {
  TempInstallation installation;
  ASSERT_EQ(RunTool("install --demo").exit_code, 0);
  StoreContent content;
  ASSERT_EQ(ReadStoreContent(TemplateStorePath(), &content), StoreStatus::kOk);
  ASSERT_FALSE(content.directions.empty());
  const std::string folder = content.directions[0].folder;
  // With real data at the outside place, a failure cannot come merely from a missing folder there.
  std::filesystem::copy(installation.Path("TDX/DATA/" + folder), installation.Path("TDX/outside"),
                        std::filesystem::copy_options::recursive);
  // Seen from TDX/DATA, this leads to TDX/outside, where the copy was just put.
  content.directions[0].folder = "..\\outside";
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  const std::string text = installation.Path("text.txt");
  std::ofstream(text) << "court judge law contract";

  const RunResult analyzed =
      RunTool("analyze --explain --dir " + std::to_string(content.directions[0].dir_id) + " " +
              text);
  EXPECT_NE(analyzed.exit_code, 0) << analyzed.output;
  // The exit code alone would also accept an unrelated failure, so the message has to give the
  // reason.
  EXPECT_NE(analyzed.output.find("leads out of the data folder"), std::string::npos)
      << analyzed.output;
}

}  // namespace
