// Names that another program wrote into the store reach the terminal only
// escaped, and store import refuses them in the first place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "template_store/store_database.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace {

RunResult RunTool(const std::string& arguments) {
  return RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
}

TEST(StoreListingTest, ControlCharactersInStoredNamesAreShownEscaped) {
  TempInstallation installation;
  StoreContent content;
  content.directions = {
      {1, "Dir\x1b]0;title\x07", "en-ru", {{"\x1b[2J\x1b[31mLAW", {"D\x9b" "1", "TAX"}, {}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);

  const RunResult directions = RunTool("directions");
  EXPECT_EQ(directions.exit_code, 0) << directions.output;
  EXPECT_NE(directions.output.find("Dir\\x1B]0;title\\x07"), std::string::npos)
      << directions.output;
  const RunResult templates = RunTool("templates");
  EXPECT_EQ(templates.exit_code, 0) << templates.output;
  EXPECT_NE(templates.output.find("\\x1B[2J\\x1B[31mLAW"), std::string::npos) << templates.output;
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

}  // namespace
