// TemplateSemiAnalyzer over the real template store in a temporary
// installation, with an engine that records the word lists it is given
// (recording_engine_for_testing.h).
#include "semi_analyzer/template_semi_analyzer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/com/stream.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "semi_analyzer/recording_engine_for_testing.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

constexpr LONG kDirId = 5;
// A second direction in the same store, used to show that changing DirID changes which lists are
// loaded.
constexpr LONG kOtherDirId = 7;

// The returned object lives until the end of the full expression, so Bstr(x).get() is valid as an
// argument during a call but must not be kept.
ScopedBstr Bstr(std::string_view ansi) { return ScopedBstr(BstrFromAnsi(ansi)); }

// Derives from the analyzer to reach its inherited engine_ and template_store_ members, which the
// tests replace or use directly.
class InspectableAnalyzer : public TemplateSemiAnalyzer {
 public:
  // Has to run before the first load, or the word lists would go to another engine and the
  // recorder would stay empty.
  void UseEngine(IVorlex5TextAnalyzerEngine* engine) {
    engine_ = ComPtr<IVorlex5TextAnalyzerEngine>(engine);
  }
  // Replaces a template's word list through the analyzer's own store, as the
  // keyword editor does.
  HRESULT PutWordList(LONG dir_id, SHORT position, const std::string& words) {
    ScopedVariant key;
    key.SetI4(dir_id);
    ComPtr<ITemplateList> list;
    HRESULT hr = template_store_->GetDirection(*key.get(), list.put());
    if (FAILED(hr)) return hr;
    ScopedVariant index;
    index.SetI2(position);
    ComPtr<ITemplateItem> item;
    if (FAILED(hr = list->GetTemplate(*index.get(), item.put()))) return hr;
    ComPtr<IStream> stream;
    hr = CreateStreamOnBytes(words.data(), static_cast<ULONG>(words.size()), stream.put());
    if (FAILED(hr)) return hr;
    return item->PutStream(Bstr("SDBWORDS").get(), stream.get());
  }
};
using Analyzer = ComObject<InspectableAnalyzer>;
using Load = RecordingEngine::Load;


// Every test starts with a newly written store of two directions, a new recorder and a new
// analyzer that uses it. The temporary installation is a member, so it exists before SetUp writes
// the store.
class TemplateSemiAnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(TEMPLATE_STORE_LIBRARY, false, &error), S_OK) << error;
    StoreContent content;
    // The four templates of the first direction cover a list ending in CR LF, a template without
    // the exact stream name, an empty list and a list with no separator at its end. Three of them
    // give a set.
    content.directions = {
        {kDirId,
         "English-Russian",
         "en-ru",
         {// Two one-letter words (Cyrillic a and be in windows-1251), each
          // followed by CR LF.
          {"Legal", {}, {{"SDBWORDS", "\xE0\r\n\xE1\r\n"}}},
          // Stream names compare exactly: this template has no list.
          {"Unlisted", {}, {{"sdbwords", "x"}, {"OTHER", "y"}}},
          {"Empty", {}, {{"SDBWORDS", ""}}},
          {"Medical", {}, {{"SDBWORDS", "doctor\r\nnurse"}}}}},
        {kOtherDirId, "Russian-English", "ru-en", {{"Sport", {}, {{"SDBWORDS", "goal"}}}}},
    };
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
    engine_ = ComPtr<ComObject<RecordingEngine>>(new ComObject<RecordingEngine>());
    analyzer_ = ComPtr<Analyzer>(new Analyzer());
    analyzer_->UseEngine(engine_.get());
  }
  void TearDown() override {
    // The objects are released before CoFreeUnusedLibraries, which can unload only libraries that
    // have no live objects left.
    analyzer_ = nullptr;
    engine_ = nullptr;
    CoFreeUnusedLibraries();
  }
  HRESULT Initialize(LONG dir_id = kDirId) {
    ScopedVariant dir;
    dir.SetI4(dir_id);
    return analyzer_->Initialize(Bstr("test").get(), *dir.get());
  }
  HRESULT Analyze(const char* text = "some text") {
    return analyzer_->Analyze(Bstr(text).get(), nullptr);
  }
  // Uses EXPECT_EQ because the fatal ASSERT macros can only stand in functions that return void.
  std::string Template() {
    ScopedBstr name;
    EXPECT_EQ(analyzer_->get_Template(name.out()), S_OK);
    return AnsiFromBstr(name.get());
  }

  // The source is compared as UTF-16: the windows-1251 bytes 0xE0 and 0xE1 arrive as U+0430 and
  // U+0431. "Unlisted" has no entry, while "Empty" has one with an empty source.
  const std::vector<Load> kDirectionLoads = {
      {u"\u0430\r\n\u0431\r\n", "Legal"}, {u"", "Empty"}, {u"doctor\r\nnurse", "Medical"}};
  const std::vector<Load> kOtherDirectionLoads = {{u"goal", "Sport"}};

  TempInstallation installation_;
  ComPtr<ComObject<RecordingEngine>> engine_;
  ComPtr<Analyzer> analyzer_;
};

TEST_F(TemplateSemiAnalyzerTest, LoadsEveryWordListUnsplitUnderItsTemplatesName) {
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_TRUE(engine_->loads.empty());  // Initialize loads nothing
  // Without a best name the first analysis would load the same lists but return S_FALSE.
  engine_->best = "Legal";
  EXPECT_EQ(Analyze(), S_OK);
  EXPECT_EQ(engine_->dir_ids, std::vector<LONG>{kDirId});
  // The six bytes with the trailing CR LF, the empty list as a set of its
  // own, nothing for the template without a list; in store order.
  EXPECT_EQ(engine_->loads, kDirectionLoads);
}

TEST_F(TemplateSemiAnalyzerTest, TemplateIsTheBestNameTagOrTheDefault) {
  struct Case {
    const char* name;
    const char* default_template;
    const char* best;  // "": no set scored
    HRESULT engine_analysis;
    HRESULT status;
    const char* chosen;
  };
  const Case kCases[] = {
      {"best set named", "General", "Medical", S_OK, S_OK, "Medical"},
      {"no set scored", "General", "", S_OK, S_FALSE, "General"},
      {"no set scored, no default", "", "", S_OK, S_FALSE, ""},
      {"analysis failed", "General", "Medical", E_FAIL, S_FALSE, "General"},
  };
  ASSERT_EQ(Initialize(), S_OK);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(analyzer_->put_DefaultTemplate(Bstr(c.default_template).get()), S_OK);
    engine_->best = c.best;
    // Both engine settings are written in every row because the rows share one engine. In the last
    // row a best name is present but must be ignored, since the analysis itself failed.
    engine_->analyze_status = c.engine_analysis;
    EXPECT_EQ(Analyze("the doctor"), c.status);
    EXPECT_EQ(Template(), c.chosen);
    EXPECT_EQ(engine_->analyzed.back(), "the doctor");
    // AdjustDocument is Analyze.
    EXPECT_EQ(analyzer_->AdjustDocument(Bstr("the doctor").get(), nullptr), c.status);
    EXPECT_EQ(Template(), c.chosen);
  }
  // Four rows with two analyses each make eight runs, yet only the three sets of a single load are
  // recorded.
  EXPECT_EQ(engine_->loads.size(), kDirectionLoads.size());  // loaded once
}

TEST_F(TemplateSemiAnalyzerTest, ReloadsWhenDirIdChangesAndOnlyThen) {
  ASSERT_EQ(Initialize(), S_OK);
  ASSERT_EQ(Analyze(), S_FALSE);
  // Taken as a baseline, so the test does not depend on how many resets the first load needed.
  const int resets = engine_->resets;
  // Putting the same direction again must not count as a change: no reset and no second load
  // follow.
  ASSERT_EQ(analyzer_->put_DirID(kDirId), S_OK);
  EXPECT_EQ(Analyze(), S_FALSE);
  EXPECT_EQ(engine_->resets, resets);
  EXPECT_EQ(engine_->loads, kDirectionLoads);

  ASSERT_EQ(analyzer_->put_DirID(kOtherDirId), S_OK);
  // The reset comes with the new DirID itself, before any analysis; the new lists are loaded only
  // by the next Analyze.
  EXPECT_EQ(engine_->resets, resets + 1);
  EXPECT_EQ(Analyze(), S_FALSE);
  EXPECT_EQ(engine_->dir_ids, (std::vector<LONG>{kDirId, kOtherDirId}));
  // The recorder keeps its entries across a reset, so the expected record is the first three sets
  // followed by the one of the other direction.
  std::vector<Load> expected = kDirectionLoads;
  expected.insert(expected.end(), kOtherDirectionLoads.begin(), kOtherDirectionLoads.end());
  EXPECT_EQ(engine_->loads, expected);
}

TEST_F(TemplateSemiAnalyzerTest, ListsChangedInTheStoreWaitForTheNextLoad) {
  ASSERT_EQ(Initialize(), S_OK);
  ASSERT_EQ(Analyze(), S_FALSE);
  // Position 0 is "Legal", the first template in store order.
  ASSERT_EQ(analyzer_->PutWordList(kDirId, 0, "court\r\njudge"), S_OK);
  EXPECT_EQ(Analyze(), S_FALSE);
  EXPECT_EQ(engine_->loads, kDirectionLoads);  // the running engine keeps the old lists

  // Going to the other direction and back forces a reload. No analysis runs in between, so the
  // other direction's list is never loaded and the total is 2 * 3 = 6.
  ASSERT_EQ(analyzer_->put_DirID(kOtherDirId), S_OK);
  ASSERT_EQ(analyzer_->put_DirID(kDirId), S_OK);
  EXPECT_EQ(Analyze(), S_FALSE);
  ASSERT_EQ(engine_->loads.size(), 2 * kDirectionLoads.size());
  // Index 3 is the first set of the second load, "Legal" with its new words.
  EXPECT_EQ(engine_->loads[kDirectionLoads.size()], (Load{u"court\r\njudge", "Legal"}));
}

TEST_F(TemplateSemiAnalyzerTest, AFailedLoadEndsWithItsStatusAndRunsAgainNextTime) {
  // A status that differs from the common error codes, so equality shows that the engine's own
  // value is passed on unchanged.
  constexpr HRESULT kEngineRefuses = MakeHresult(0x80041234);
  struct Case {
    const char* name;
    LONG dir_id;
    HRESULT initialize_status;
    HRESULT load_status;
    HRESULT status;
  };
  const Case kCases[] = {
      {"unknown direction", 9, S_OK, S_OK, kStoreUnknownDirectionError},
      {"engine refuses the direction", kDirId, kEngineRefuses, S_OK, kEngineRefuses},
      {"engine refuses a word list", kDirId, S_OK, kEngineRefuses, kEngineRefuses},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Called again by hand to give each row a new engine and analyzer; otherwise the statuses and
    // recorded directions of the row before would carry over.
    SetUp();
    // Initialize succeeds even for direction 9, which the store does not have: the failure appears
    // only when the first analysis loads the lists.
    ASSERT_EQ(Initialize(c.dir_id), S_OK);
    engine_->initialize_status = c.initialize_status;
    engine_->load_status = c.load_status;
    EXPECT_EQ(Analyze(), c.status);
    EXPECT_EQ(Analyze(), c.status);
    // A failed load stops the call before the text reaches the engine.
    EXPECT_TRUE(engine_->analyzed.empty());
    // The second Analyze starts the load over from the engine's Initialize. The unknown direction
    // is recorded twice as well, because the engine is initialized before the store is searched.
    EXPECT_EQ(engine_->dir_ids, (std::vector<LONG>{c.dir_id, c.dir_id}));  // loaded twice
  }
}

TEST_F(TemplateSemiAnalyzerTest, RecommendedLengthAndAdviceDefaultsInEveryState) {
  // One analyzer goes through both states, so the uninitialised one has to come first.
  for (bool initialized : {false, true}) {
    SCOPED_TRACE(initialized ? "initialised" : "new");
    if (initialized) {
      ASSERT_EQ(Initialize(), S_OK);
    }
    UINT length = 0;
    EXPECT_EQ(analyzer_->get_RecommendedTextLength(&length), S_OK);
    EXPECT_EQ(length, 1024u);

    ScopedBstr next;
    EXPECT_EQ(analyzer_->get_NextTemplate(Bstr("Legal").get(), next.out()), S_FALSE);
    // S_FALSE still comes with an allocated empty string, not a null one, so callers can read it
    // without checking the status.
    ASSERT_NE(next.get(), nullptr);
    EXPECT_EQ(AnsiFromBstr(next.get()), "");
    for (LONG current : {0, 1}) {
      LONG is_dictionary = 0;
      ScopedBstr best;
      EXPECT_EQ(analyzer_->get_BestAdvice(&is_dictionary, best.out()), S_FALSE);
      EXPECT_EQ(is_dictionary, 1);
      ASSERT_NE(best.get(), nullptr);
      EXPECT_EQ(AnsiFromBstr(best.get()), "");
      // Cleared again so that the 1 expected below must come from this call and not from the one
      // before.
      is_dictionary = 0;
      ScopedBstr advice;
      EXPECT_EQ(analyzer_->get_NextAdvice(current, Bstr("Legal").get(), &is_dictionary,
                                          advice.out()),
                S_FALSE);
      EXPECT_EQ(is_dictionary, 1);
      ASSERT_NE(advice.get(), nullptr);
      EXPECT_EQ(AnsiFromBstr(advice.get()), "");
    }
  }
}

TEST_F(TemplateSemiAnalyzerTest, AnalyzeFileReadsAtMostTheRecommendedLength) {
  // The 1024-byte limit falls among the b's: the engine should get 1000 a's and 24 b's, so a cut
  // at the wrong place changes the text.
  const std::string text = std::string(1000, 'a') + std::string(2000, 'b');
  const std::string path = installation_.Path("text.txt");
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_EQ(Initialize(), S_OK);
  // S_FALSE is expected because the recorder names no best set; the file itself was read.
  EXPECT_EQ(analyzer_->AnalyzeFile(Bstr(path).get(), nullptr), S_FALSE);
  ASSERT_EQ(engine_->analyzed.size(), 1u);
  EXPECT_EQ(engine_->analyzed[0], text.substr(0, 1024));
}

TEST_F(TemplateSemiAnalyzerTest, DlgSetupWithoutADisplayReturnsOk) {
  ScopedEnvForTesting env;
  // Both display variables are unset, so the editor has no display to open on under either X11 or
  // Wayland.
  env.Set("DISPLAY", std::nullopt);
  env.Set("WAYLAND_DISPLAY", std::nullopt);
  EXPECT_EQ(analyzer_->DlgSetup(), S_OK);
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(analyzer_->DlgSetup(), S_OK);
  // Running the editor does not load the lists; that waits for an analysis.
  EXPECT_TRUE(engine_->loads.empty());
}

}  // namespace
