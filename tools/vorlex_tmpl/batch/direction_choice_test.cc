// Which direction --dir names.
#include "tools/vorlex_tmpl/batch/direction_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectionChoiceTest, ByDirIdDisplayNameOrFolder) {
  StoreContent content;
  content.directions = {{1, "Английский-Русский", "en-ru", {}},
                        {2, "Русский-Английский", "ru-en", {}},
                        {12, "12", "twelve", {}}};
  struct Case {
    std::optional<std::string> choice;
    std::int32_t dir_id;  // 0: none
  };
  // The empty string and std::nullopt differ: nullopt takes the first direction, while "" is a
  // choice that names none. "2x" must fail too: a DirID followed by other characters does not
  // count as that DirID.
  const Case cases[] = {
      {std::nullopt, 1},  // the first
      {"2", 2},          {"ru-en", 2}, {"Русский-Английский", 2},
      {"12", 12},                                     // a number is a DirID
      {"twelve", 12},    {"3", 0},     {"RU-EN", 0},  // names compare exactly
      {"2x", 0},         {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.value_or("(none)"));
    std::string error;
    const StoreDirection* direction = ChooseDirection(content, c.choice, &error);
    if (c.dir_id == 0) {
      EXPECT_EQ(direction, nullptr);
      // The message must mention this command; the rest of its wording is free to change.
      EXPECT_NE(error.find("vorlex-tmpl directions"), std::string::npos) << error;
    } else {
      // ASSERT, because the next line dereferences the pointer; a failure here ends the test, so
      // the cases after it do not run.
      ASSERT_NE(direction, nullptr) << error;
      EXPECT_EQ(direction->dir_id, c.dir_id);
    }
  }
}

TEST(DirectionChoiceTest, AnEmptyStoreSaysWhatToDo) {
  std::string error;
  EXPECT_EQ(ChooseDirection(StoreContent{}, std::nullopt, &error), nullptr);
  EXPECT_NE(error.find("install --demo"), std::string::npos) << error;
}

TEST(DirectionChoiceTest, ADirectionWithoutTemplatesSaysWhatToDo) {
  StoreDirection direction{4, "Пусто", "empty", {}};
  std::string error;
  EXPECT_FALSE(DirectionHasTemplates(direction, &error));
  EXPECT_NE(error.find("direction 4 (Пусто) holds no templates"), std::string::npos) << error;
  EXPECT_NE(error.find("store import"), std::string::npos) << error;
  // A single template is enough to make the same direction pass.
  direction.templates.push_back({"LAW", {"LAW"}, {}});
  // The failed call left its message here; once cleared, the string shows that a successful call
  // writes none.
  error.clear();
  EXPECT_TRUE(DirectionHasTemplates(direction, &error));
  EXPECT_TRUE(error.empty());
}

}  // namespace
