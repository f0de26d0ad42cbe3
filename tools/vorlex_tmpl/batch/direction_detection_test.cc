// The direction found from a text's letters and words.
#include "tools/vorlex_tmpl/batch/direction_detection.h"

#include <gtest/gtest.h>

namespace {

StoreContent DemoStore() {
  StoreContent store;
  store.directions = {{1, "Английский-Русский", "en-ru", {}},
                      {2, "Русский-Английский", "ru-en", {}}};
  return store;
}

TEST(DirectionDetectionTest, SourceLanguageFromTheFolderOrTheName) {
  struct Case {
    StoreDirection direction;
    const char* language;
  };
  // The name "X" shows that a known folder code is enough by itself. The later cases have folders
  // that start with no known code, so the name decides, whichever language it is spelled in.
  const Case cases[] = {
      {{1, "X", "en-ru", {}}, "en"},
      {{1, "X", "DE_en", {}}, "de"},
      {{1, "Английский-Русский", "eng2rus", {}}, "en"},
      {{1, "Русский → Английский", "data7", {}}, "ru"},
      {{1, "German-English", "g", {}}, "de"},
      {{1, "Немецкий-Русский", "", {}}, "de"},
      {{1, "Sonstiges", "misc", {}}, ""},
      {{1, "E", "xx-ru", {}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction.name + " / " + c.direction.folder);
    EXPECT_EQ(DirectionSourceLanguage(c.direction), c.language);
  }
}

TEST(DirectionDetectionTest, TextsGoToTheDirectionOfTheirLanguage) {
  StoreContent store = DemoStore();
  // A second Latin source language, so that Latin script alone no longer decides.
  store.directions.push_back({3, "Deutsch-Russisch", "de-ru", {}});
  struct Case {
    const char* what;
    std::string text;
    std::int32_t dir_id;  // 0: none fits
  };
  // The two Russian texts score 2 for both Russian and Bulgarian ("и" and "по", then "и" and "в"),
  // so they reach direction 2 by their script. The German text wins by its words: 7 for German
  // against 1 for French, from "des". The Ukrainian one scores 3 from "і", "що" and "є", and its
  // language is not in the store.
  const Case cases[] = {
      {"English", "The court heard the claim of the plaintiff and the verdict was read.", 1},
      {"Russian", "Суд рассмотрел иск, и судья огласил приговор по делу.", 2},
      {"Russian in capitals", "СУД И СУДЬЯ В ЗАЛЕ", 2},
      {"German", "Das Gericht hat die Klage des Klägers abgewiesen, und der Richter ist gegangen.",
       3},
      {"Latin words without common ones: the script is shared", "Court judge verdict", 0},
      {"Cyrillic without common words: the only Cyrillic direction", "Суд судья приговор", 2},
      {"Ukrainian: no direction takes it",
       "Суд розглянув позов, і суддя виніс вирок, що є остаточним.", 0},
      {"no letters", "12345 --- 678", 0},
      {"Greek letters only", "Το δικαστήριο", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DirectionDetection detection = DetectDirection(store, c.text);
    if (c.dir_id == 0) {
      EXPECT_EQ(detection.direction, nullptr);
      // The store has directions, so each refusal must begin with this reason and not the one for
      // an empty store.
      EXPECT_NE(detection.why_none.find("no direction fits"), std::string::npos)
          << detection.why_none;
    } else {
      ASSERT_NE(detection.direction, nullptr) << detection.why_none;
      EXPECT_EQ(detection.direction->dir_id, c.dir_id);
    }
  }
}

TEST(DirectionDetectionTest, TheScriptAloneDecidesWhenOneDirectionHasIt) {
  // The demo's store: words of no known language still go by their letters.
  const StoreContent store = DemoStore();
  // The same text fits no direction in the test above, where German shares the script; here
  // English is the one Latin source language.
  const DirectionDetection detection = DetectDirection(store, "Court judge verdict");
  ASSERT_NE(detection.direction, nullptr) << detection.why_none;
  EXPECT_EQ(detection.direction->dir_id, 1);
  // Greek letters belong to neither script, so there is nothing to fall back on.
  EXPECT_EQ(DetectDirection(store, "Λέξεις").direction, nullptr);
}

TEST(DirectionDetectionTest, AStoreThatNamesNoLanguageGivesItsFirstDirection) {
  StoreContent store;
  store.directions = {{5, "Eins", "one", {}}, {6, "Zwei", "two", {}}};
  // The text is Russian, but neither "one" nor "Eins" names a language, so it plays no part in the
  // choice.
  const DirectionDetection detection = DetectDirection(store, "Суд и судья");
  ASSERT_NE(detection.direction, nullptr);
  EXPECT_EQ(detection.direction->dir_id, 5);
  // An empty store has no first direction to give.
  EXPECT_EQ(DetectDirection(StoreContent{}, "text").direction, nullptr);
}

TEST(DirectionDetectionTest, ATextInALanguageNoDirectionTakesIsNamed) {
  const DirectionDetection detection =
      DetectDirection(DemoStore(), "Der Richter und das Gericht haben sich mit der Klage befasst.");
  EXPECT_EQ(detection.direction, nullptr);
  EXPECT_NE(detection.why_none.find("German (de)"), std::string::npos) << detection.why_none;
  // The message also lists the source languages the store does take, in store order.
  EXPECT_NE(detection.why_none.find("en, ru"), std::string::npos) << detection.why_none;
}

}  // namespace
