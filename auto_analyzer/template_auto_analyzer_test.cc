// TemplateAutoAnalyzer over the real template store and a real information
// file in a temporary installation, with an engine whose ranking the test
// sets (scripted_engine_for_testing.h).
#include "auto_analyzer/template_auto_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "analyzer_base/translation_document.h"
#include "com_frame/module.h"
#include "auto_analyzer/faulty_store_for_testing.h"
#include "auto_analyzer/scripted_engine_for_testing.h"
#include "auto_analyzer/template_info_file.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "template_store/store_database.h"
#include "template_store/translation_document.h"
#include "tests/support/temp_installation.h"

namespace {

// The direction most tests write to the store. Both its id and its folder have to agree between
// the store content and the information file: the store maps id 5 to "en-ru", and the analyzer
// then reads TDX\DATA\en-ru\infobdb.tdx.
constexpr LONG kDirId = 5;
constexpr char kFolder[] = "en-ru";

ScopedBstr Bstr(std::string_view ansi) { return ScopedBstr(BstrFromAnsi(ansi)); }

// Derives from the analyzer only to reach its protected state: tests can plug in an engine and a
// store, and read the candidates and counts that the COM methods do not return.
class InspectableAnalyzer : public TemplateAutoAnalyzer {
 public:
  void UseEngine(IVorlex5TextAnalyzerEngine* engine) {
    engine_ = ComPtr<IVorlex5TextAnalyzerEngine>(engine);
  }
  std::vector<std::pair<std::string, double>> Candidates() const {
    std::vector<std::pair<std::string, double>> result;
    // CDynamicArray counts from 1, so the loop runs up to and including GetSize().
    for (std::int32_t i = 1; i <= candidates_.GetSize(); ++i) {
      result.emplace_back(candidates_.ElementAt(i).name, candidates_.ElementAt(i).score);
    }
    return result;
  }
  // Puts a FaultyStore in front of the store Initialize opened.
  ComObject<FaultyStore>* WrapStore() {
    auto faulty = ComPtr<ComObject<FaultyStore>>(new ComObject<FaultyStore>());
    // The real store moves into the wrapper, so this has to run after Initialize. template_store_
    // then holds the reference that keeps the wrapper alive, and the returned raw pointer is good
    // only as long as the analyzer keeps that store.
    faulty->inner = std::move(template_store_);
    template_store_ = ComPtr<ITemplateStore>(faulty.get());
    return faulty.get();
  }
  std::int32_t RankedTagCount() const { return ranked_name_tags_.GetSize(); }
  std::int32_t EntryCount() const { return template_entries_.GetSize(); }
  // The score of every template of the direction, in store order, for the
  // engine's full ranking (before the choice cut the ranked tags).
  std::vector<double> Scores(const std::vector<std::pair<std::string, LONG>>& ranking) {
    // Only the tags are put back. The weights stay as the last analysis left them, so call this
    // after Analyze and pass the same ranking; otherwise tags and weights no longer belong
    // together. It also overwrites the trimmed list that the advice calls use, so check advice
    // first.
    ranked_name_tags_.SetSize(static_cast<std::int32_t>(ranking.size()));
    for (std::size_t i = 0; i < ranking.size(); ++i) {
      ranked_name_tags_.ElementAt(static_cast<std::int32_t>(i + 1)) = ranking[i].first;
    }
    std::vector<double> scores;
    ScopedVariant key;
    key.SetI4(dir_id_);
    ComPtr<ITemplateList> list;
    if (FAILED(template_store_->GetDirection(*key.get(), list.put()))) return scores;
    SHORT count = 0;
    list->GetTemplateCount(&count);
    for (SHORT p = 0; p < count; ++p) {
      ScopedVariant index;
      // Directions are looked up by an I4 id, templates by an I2 position that starts at 0, unlike
      // the arrays above.
      index.SetI2(p);
      ComPtr<ITemplateItem> item;
      list->GetTemplate(*index.get(), item.put());
      scores.push_back(ScoreOfTemplate(item.get()));
    }
    return scores;
  }
};
using Analyzer = ComObject<InspectableAnalyzer>;

// The middle column is the tag that rankings and template dictionaries refer to; the last is the
// name the advice calls return. A ranked tag missing from this table, such as "XYZ" below, has no
// advice name.
const std::vector<TemplateEntry> kEntries = {
    {"law.bdb", "LAW", "Law"},       {"tax.txt", "TAX", "Taxes"}, {"med.bdb", "MED", "Medicine"},
    {"geo.bdb", "GEO", "Geography"}, {"art.bdb", "ART", "Arts"},
};

class TemplateAutoAnalyzerTest : public ::testing::Test {
 protected:
  // Prepares what Initialize depends on: the registered store library, the TDX folder in the
  // registry and the information file. Templates are left to each test, which has to write them
  // before its first Initialize.
  void SetUp() override {
    std::string error;
    ASSERT_EQ(RegisterServerLibrary(TEMPLATE_STORE_LIBRARY, false, &error), S_OK) << error;
    // The registry gets the Windows form of the path, with a drive and backslashes, while the
    // helpers below write through the host form of the same folder.
    std::string tdx = "Z:" + installation_.Path("TDX");
    std::replace(tdx.begin(), tdx.end(), '/', '\\');
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes its terminating zero, hence the + 1.
    RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>(tdx.c_str()),
                   static_cast<DWORD>(tdx.size() + 1));
    RegCloseKey(key);
    WriteInfoFile(kEntries);
    engine_ = ComPtr<ComObject<ScriptedEngine>>(new ComObject<ScriptedEngine>());
    NewAnalyzer();
  }
  // A fresh analyzer over the scripted engine (the store it opens reads the
  // database as it then is).
  void NewAnalyzer() {
    analyzer_ = ComPtr<Analyzer>(new Analyzer());
    analyzer_->UseEngine(engine_.get());
  }
  void TearDown() override {
    // The COM objects have to go first: CoFreeUnusedLibraries unloads only libraries that report
    // no live objects, and the analyzer holds a store that comes from one.
    analyzer_ = nullptr;
    engine_ = nullptr;
    CoFreeUnusedLibraries();
  }

  std::string InfoFilePath() const {
    return installation_.Path(std::string("TDX/DATA/") + kFolder + "/infobdb.tdx");
  }
  // A failed ASSERT here leaves only this helper, not the calling test, which then goes on with
  // the file as it was.
  void WriteInfoFile(const std::vector<TemplateEntry>& entries) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(WriteTemplateInfo(entries, &bytes), TemplateInfoWriteStatus::kOk);
    WriteBytes(bytes);
  }
  void WriteBytes(const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(InfoFilePath()).parent_path());
    std::ofstream(InfoFilePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The direction's templates: name, then its dictionaries.
  void WriteTemplates(const std::vector<std::vector<std::string>>& templates) {
    StoreDirection direction{kDirId, "English-Russian", kFolder, {}};
    for (const auto& t : templates) {
      // The first string is the template name and the rest are its dictionaries in order, the main
      // one first. Each inner list therefore needs at least one string.
      direction.templates.push_back({t[0], {t.begin() + 1, t.end()}, {}});
    }
    StoreContent content;
    content.directions = {direction};
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  }
  // The client name is the same on each call, which matters for a second Initialize: a client that
  // is already known keeps its direction, as EachInitializeReadsTheFileOfItsOwnDirection checks.
  HRESULT Initialize() {
    ScopedVariant dir;
    dir.SetI4(kDirId);
    return analyzer_->Initialize(Bstr("test").get(), *dir.get());
  }
  HRESULT Analyze() { return analyzer_->Analyze(Bstr("some text").get(), nullptr); }
  std::string Template() {
    ScopedBstr name;
    EXPECT_EQ(analyzer_->get_Template(name.out()), S_OK);
    return AnsiFromBstr(name.get());
  }
  std::pair<HRESULT, std::string> NextTemplate(const char* current) {
    ScopedBstr next;
    const HRESULT hr = analyzer_->get_NextTemplate(Bstr(current).get(), next.out());
    return {hr, AnsiFromBstr(next.get())};
  }
  std::pair<HRESULT, std::string> BestAdvice() {
    ScopedBstr advice;
    // Starts at 0 so that the check for 1 proves the call wrote the flag, including when it
    // returns S_FALSE with no advice.
    LONG is_dictionary = 0;
    const HRESULT hr = analyzer_->get_BestAdvice(&is_dictionary, advice.out());
    EXPECT_EQ(is_dictionary, 1);
    return {hr, AnsiFromBstr(advice.get())};
  }
  std::pair<HRESULT, std::string> NextAdvice(const char* current) {
    ScopedBstr advice;
    LONG is_dictionary = 0;
    const HRESULT hr =
        analyzer_->get_NextAdvice(0, Bstr(current).get(), &is_dictionary, advice.out());
    EXPECT_EQ(is_dictionary, 1);
    return {hr, AnsiFromBstr(advice.get())};
  }

  // Declared first so that the folder exists before the COM objects and is destroyed after them.
  TempInstallation installation_;
  ComPtr<ComObject<ScriptedEngine>> engine_;
  ComPtr<Analyzer> analyzer_;
};

using Result = std::pair<HRESULT, std::string>;

// With LAW 40, TAX 30 and MED 2, the second dictionary counts a tenth: T0 is 30 + 4 = 34, T1 is 40
// + 0.2 = 40.2 and T2 is 40 + 3 = 43. T2 alone has the best score, so there is no next template.
// Its main dictionary LAW is also the top of the ranking, so trimming before LAW leaves no tags
// and hence no advice.
TEST_F(TemplateAutoAnalyzerTest, WorkedExampleChoosesT2) {
  WriteTemplates({{"T0", "TAX", "LAW"}, {"T1", "LAW", "MED"}, {"T2", "LAW", "TAX"}});
  engine_->ranking = {{"LAW", 40}, {"TAX", 30}, {"MED", 2}};
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(Analyze(), S_OK);
  EXPECT_EQ(Template(), "T2");
  ASSERT_EQ(analyzer_->Candidates().size(), 1u);
  EXPECT_EQ(analyzer_->Candidates()[0].first, "T2");
  EXPECT_DOUBLE_EQ(analyzer_->Candidates()[0].second, 43.0);
  EXPECT_EQ(analyzer_->RankedTagCount(), 0);
  EXPECT_EQ(BestAdvice(), Result(S_FALSE, ""));
  EXPECT_EQ(NextTemplate("T2"), Result(S_FALSE, ""));
  // Comes last because Scores refills the ranked tags, which would upset the count and advice
  // checks above.
  const std::vector<double> scores = analyzer_->Scores(engine_->ranking);
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_DOUBLE_EQ(scores[0], 34.0);
  EXPECT_DOUBLE_EQ(scores[1], 40.2);
  EXPECT_DOUBLE_EQ(scores[2], 43.0);
}

// T0 scores 40 + 3 = 43 against 30 + 4 = 34 for T1. Trimming the ranking before T0's main
// dictionary LAW leaves GEO and ART, the sets that rank above the chosen template. Geography is
// offered first; Arts follows only while its weight equals Geography's 50, so at 45 the advice
// ends. A name that is not among the advice also ends it.
TEST_F(TemplateAutoAnalyzerTest, AdviceOffersTheStrongestRemainingSetsOfEqualWeight) {
  struct Case {
    LONG art_weight;
    Result after_geography;
  };
  const Case kCases[] = {{50, {S_OK, "Arts"}}, {45, {S_FALSE, ""}}};
  WriteTemplates({{"T0", "LAW", "TAX"}, {"T1", "TAX", "LAW"}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.art_weight);
    engine_->ranking = {{"GEO", 50}, {"ART", c.art_weight}, {"LAW", 40}, {"TAX", 30}};
    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_EQ(Analyze(), S_OK);
    EXPECT_EQ(Template(), "T0");
    EXPECT_EQ(analyzer_->RankedTagCount(), 2);
    EXPECT_EQ(BestAdvice(), Result(S_OK, "Geography"));
    EXPECT_EQ(NextAdvice("Geography"), c.after_geography);
    EXPECT_EQ(NextAdvice("Arts"), Result(S_FALSE, ""));
    EXPECT_EQ(NextAdvice("Nothing"), Result(S_FALSE, ""));
  }
}

// XYZ outranks LAW and survives the trimming, but no information file entry carries that tag.
// Without a name to show, the answer is S_FALSE rather than an empty advice with S_OK.
TEST_F(TemplateAutoAnalyzerTest, BestAdviceNeedsAnAdviceName) {
  WriteTemplates({{"T0", "LAW"}});
  engine_->ranking = {{"XYZ", 60}, {"LAW", 40}};
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(Analyze(), S_OK);
  EXPECT_EQ(BestAdvice(), Result(S_FALSE, ""));
}

// A, B and C all score 40 and D scores 30, so the candidates are A, B and C. NextTemplate walks
// the candidates, not the whole store: D exists there but is treated like the unknown X, and the
// last candidate C has no successor.
TEST_F(TemplateAutoAnalyzerTest, ThreeTiedCandidatesAreWalkedInStoreOrder) {
  WriteTemplates({{"A", "LAW"}, {"B", "LAW"}, {"C", "LAW"}, {"D", "TAX"}});
  engine_->ranking = {{"LAW", 40}, {"TAX", 30}};
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(Analyze(), S_OK);
  EXPECT_EQ(Template(), "A");  // the levels ran out: the first in store order
  const struct {
    const char* current;
    Result next;
  } kWalk[] = {{"A", {S_OK, "B"}}, {"B", {S_OK, "C"}}, {"C", {S_FALSE, ""}}, {"X", {S_FALSE, ""}},
               {"D", {S_FALSE, ""}}};
  for (const auto& step : kWalk) {
    SCOPED_TRACE(step.current);
    EXPECT_EQ(NextTemplate(step.current), step.next);
  }
}

// Being a candidate is not enough to be chosen. In the first case GEO gives both templates 50 / 10
// = 5.0, so both are candidates, yet neither has a ranked dictionary in first place. The analysis
// then ends with S_FALSE and the default template, while the candidates remain.
TEST_F(TemplateAutoAnalyzerTest, NoTemplateWithoutARankedMainDictionary) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> templates;
    std::vector<std::pair<std::string, LONG>> ranking;
    std::size_t candidates;
  };
  const Case kCases[] = {
      {"ranked sets only in second place", {{"T0", "LAW", "GEO"}, {"T1", "TAX", "GEO"}},
       {{"GEO", 50}}, 2},
      {"no templates", {}, {{"GEO", 50}}, 0},
      {"nothing ranked", {{"T0", "LAW"}}, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteTemplates(c.templates);
    // A new analyzer for each case, because an opened store would go on showing the templates of
    // the case before. It also drops the default template, which is why that is set again below.
    NewAnalyzer();
    engine_->ranking = c.ranking;
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_EQ(analyzer_->put_DefaultTemplate(Bstr("Default").get()), S_OK);
    EXPECT_EQ(Analyze(), S_FALSE);
    EXPECT_EQ(Template(), "Default");
    EXPECT_EQ(analyzer_->Candidates().size(), c.candidates);
  }
}

// GEO stands second in T0 and LAW is not ranked, so the score is a tenth of GEO's weight: 10 gives
// 1.0 and just qualifies, 9 gives 0.9 and does not. The result is S_FALSE both times; only the
// candidate count tells the two apart.
TEST_F(TemplateAutoAnalyzerTest, CandidatesNeedAScoreOfAtLeastOne) {
  const struct {
    LONG weight;
    std::size_t candidates;
  } kCases[] = {{10, 1}, {9, 0}};
  WriteTemplates({{"T0", "LAW", "GEO"}});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.weight);
    engine_->ranking = {{"GEO", c.weight}};
    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_EQ(Analyze(), S_FALSE);  // nobody's main dictionary is ranked
    EXPECT_EQ(analyzer_->Candidates().size(), c.candidates);
  }
}

// The two directions have files of different length, five entries and one, so the entry count
// shows which file was read. The second Initialize reads the file of direction 7, although the
// known client still reports direction 5 afterwards.
TEST_F(TemplateAutoAnalyzerTest, EachInitializeReadsTheFileOfItsOwnDirection) {
  StoreContent content;
  content.directions = {{kDirId, "English-Russian", kFolder, {{"T0", {"LAW"}, {}}}},
                        {7, "German-Russian", "de-ru", {{"D0", {"LAW"}, {}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  std::vector<std::uint8_t> one_entry;
  ASSERT_EQ(WriteTemplateInfo({{"x.bdb", "LAW", "Law"}}, &one_entry),
            TemplateInfoWriteStatus::kOk);
  const std::filesystem::path german = installation_.Path("TDX/DATA/de-ru");
  std::filesystem::create_directories(german);
  std::ofstream(german / "infobdb.tdx", std::ios::binary)
      .write(reinterpret_cast<const char*>(one_entry.data()), one_entry.size());

  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(analyzer_->EntryCount(), 5);
  ScopedVariant dir;
  dir.SetI4(7);
  ASSERT_EQ(analyzer_->Initialize(Bstr("test").get(), *dir.get()), S_OK);
  EXPECT_EQ(analyzer_->EntryCount(), 1);
  LONG dir_id = 0;
  EXPECT_EQ(analyzer_->get_DirID(&dir_id), S_OK);
  EXPECT_EQ(dir_id, kDirId);  // the same client keeps its direction
}

// Seen from TDX\DATA, "..\outside" is TDX\outside. A well-formed information file is placed there,
// so the E_FAIL and the zero entries come from refusing the folder, not from a missing file.
TEST_F(TemplateAutoAnalyzerTest, DirectionFoldersOutsideTheDataFolderAreRefused) {
  StoreContent content;
  content.directions = {{kDirId, "English-Russian", kFolder, {{"T0", {"LAW"}, {}}}},
                        {8, "Elsewhere", "..\\outside", {{"E0", {"LAW"}, {}}}}};
  ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
  std::vector<std::uint8_t> one_entry;
  ASSERT_EQ(WriteTemplateInfo({{"x.bdb", "LAW", "Law"}}, &one_entry),
            TemplateInfoWriteStatus::kOk);
  const std::filesystem::path outside = installation_.Path("TDX/outside");
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "infobdb.tdx", std::ios::binary)
      .write(reinterpret_cast<const char*>(one_entry.data()), one_entry.size());

  ScopedVariant dir;
  dir.SetI4(8);
  EXPECT_EQ(analyzer_->Initialize(Bstr("test").get(), *dir.get()), E_FAIL);
  EXPECT_EQ(analyzer_->EntryCount(), 0);

  // A folder that turns bad after Initialize: the load reads nothing from it.
  NewAnalyzer();
  ASSERT_EQ(Initialize(), S_OK);
  // From here on the store reports another folder for the direction, after Initialize has already
  // accepted the proper one. The folder therefore has to be checked again when the keyword sets
  // are loaded.
  analyzer_->WrapStore()->folder_name = "..\\..\\etc";
  // Cleared so that the check below sees only loads made by this Analyze. With no ranking set,
  // S_FALSE would come back in either case, so the empty load list is the result that counts.
  engine_->loads.clear();
  EXPECT_EQ(Analyze(), S_FALSE);
  EXPECT_TRUE(engine_->loads.empty());
}

TEST_F(TemplateAutoAnalyzerTest, LoadsOneSetPerEntryBelowTheDirectionFolder) {
  WriteTemplates({{"T0", "LAW"}});
  ASSERT_EQ(Initialize(), S_OK);
  // S_FALSE because the engine ranks nothing here; the sets are loaded all the same, which is what
  // this test looks at.
  EXPECT_EQ(Analyze(), S_FALSE);
  ASSERT_EQ(engine_->loads.size(), kEntries.size());
  std::string tdx = "Z:" + installation_.Path("TDX");
  std::replace(tdx.begin(), tdx.end(), '/', '\\');
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(engine_->loads[i].path, tdx + "\\DATA\\en-ru\\" + kEntries[i].keyword_file_name);
    EXPECT_EQ(engine_->loads[i].name_tag, kEntries[i].name_tag);
    // VT_ERROR is the usual COM form of an omitted optional argument.
    EXPECT_EQ(engine_->loads[i].reload_type, VT_ERROR);
  }
  EXPECT_EQ(engine_->dir_ids, std::vector<LONG>{kDirId});
}

TEST_F(TemplateAutoAnalyzerTest, InitializeChecksTheInformationFile) {
  std::vector<std::uint8_t> good;
  ASSERT_EQ(WriteTemplateInfo(kEntries, &good), TemplateInfoWriteStatus::kOk);
  std::vector<std::uint8_t> bad_trailer = good;
  // Five entries make 7 records of 384 bytes, 2688 in all. 2688 - 128 = 2560 = 6 * 384 + 256, the
  // start of the third field in the last record.
  bad_trailer[good.size() - 128] ^= 0x01;  // first character of the trailer code
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool present;
    HRESULT result;
    std::int32_t entries;
  };
  // The entry count follows from when the reader gives up. The trailer is checked last, so its
  // five entries are already stored when Initialize fails; the missing and the cut file fail
  // before any entry is read. Those two come right after cases that leave five entries, so
  // leftovers would show up as a count other than 0.
  const Case kCases[] = {
      {"correct", good, true, S_OK, 5},
      {"missing", {}, false, E_FAIL, 0},
      {"trailer differs", bad_trailer, true, E_FAIL, 5},
      {"not a multiple of 384", std::vector<std::uint8_t>(good.begin(), good.end() - 1), true,
       E_FAIL, 0},
  };
  WriteTemplates({{"T0", "LAW"}});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Needed for the missing case, since SetUp and the cases before it have left a file in place.
    std::filesystem::remove(InfoFilePath());
    if (c.present) WriteBytes(c.bytes);
    EXPECT_EQ(Initialize(), c.result);
    EXPECT_EQ(analyzer_->EntryCount(), c.entries);
  }
}

TEST_F(TemplateAutoAnalyzerTest, UnknownDirectionFolderFails) {
  WriteTemplates({{"T0", "LAW"}});
  ScopedVariant dir;
  dir.SetI4(99);
  EXPECT_TRUE(FAILED(analyzer_->Initialize(Bstr("test").get(), *dir.get())));
  EXPECT_EQ(analyzer_->EntryCount(), 0);
}

TEST_F(TemplateAutoAnalyzerTest, RecommendedTextLengthIsAlways10240) {
  UINT length = 0;
  EXPECT_EQ(analyzer_->get_RecommendedTextLength(&length), S_OK);
  EXPECT_EQ(length, 10240u);
  WriteTemplates({{"T0", "LAW"}});
  ASSERT_EQ(Initialize(), S_OK);
  // Reset so that the second call has to write the value itself; the length is the same before and
  // after Initialize.
  length = 0;
  EXPECT_EQ(analyzer_->get_RecommendedTextLength(&length), S_OK);
  EXPECT_EQ(length, 10240u);
}

// Each failure after the analysis has started ends it with S_FALSE and the
// default template, whichever call it is in.
TEST_F(TemplateAutoAnalyzerTest, FailuresInScoringAndChoiceGiveTheDefaultTemplate) {
  struct Case {
    const char* name;
    // The list fetched by call 1 is used again by the choice, which runs after the scoring. That
    // is why null templates from call 1 hit the choice and those from call 2 hit the scoring.
    int failing_direction_call;  // of the analysis: 1 = its own list, 2 = the scoring's
    int null_items_call;
    int failing_count_norm_call;  // 1 = the ranking's, 2 = the choice's
  };
  const Case kCases[] = {
      {"no failure", 0, 0, 0},
      {"the scoring's GetDirection fails", 2, 0, 0},
      {"the scoring gets a null template", 0, 2, 0},
      {"the choice gets a null template", 0, 1, 0},
      {"the choice's GetCountNorm fails", 0, 0, 2},
  };
  WriteTemplates({{"T0", "TAX", "LAW"}, {"T1", "LAW", "MED"}, {"T2", "LAW", "TAX"}});
  engine_->ranking = {{"LAW", 40}, {"TAX", 30}, {"MED", 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NewAnalyzer();
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_EQ(analyzer_->put_DefaultTemplate(Bstr("DEFAULT").get()), S_OK);
    ASSERT_EQ(Analyze(), S_OK);  // loads the sets, so that the next one only analyses
    // Wrapped only after the loading run, so that the store's call numbers start with the analysis
    // under test. The engine has been counting since the first run, so its counter is set back by
    // hand below.
    ComObject<FaultyStore>* store = analyzer_->WrapStore();
    store->failing_direction_call = c.failing_direction_call;
    store->null_items_call = c.null_items_call;
    engine_->count_norm_calls = 0;
    engine_->failing_count_norm_call = c.failing_count_norm_call;
    const bool fails = c.failing_direction_call + c.null_items_call +
                           c.failing_count_norm_call != 0;
    EXPECT_EQ(Analyze(), fails ? S_FALSE : S_OK);
    EXPECT_EQ(Template(), fails ? "DEFAULT" : "T2");
    // The engine is shared by all cases, unlike the store wrapper. Left armed, it could fail the
    // loading run of the next case.
    engine_->failing_count_norm_call = 0;
  }
}

// Members that call nothing else still switch to the library's module state.
TEST_F(TemplateAutoAnalyzerTest, MembersSwitchModuleStateOnEveryPath) {
  // Returns how many times the call entered the library's state, as a difference, so entries made
  // earlier on this thread do not count. The checks ask for at least 1 because a member may enter
  // it again through nested calls. The members' own results do not matter here.
  const auto switches = [](const std::function<void()>& call) {
    const unsigned long before = LibraryStateScope::EntriesOnThisThread();
    call();
    return LibraryStateScope::EntriesOnThisThread() - before;
  };
  UINT length = 0;
  UINT type_infos = 0;
  ITypeInfo* type_info = nullptr;
  EXPECT_GE(switches([&] { analyzer_->get_RecommendedTextLength(&length); }), 1u);
  EXPECT_GE(switches([&] { analyzer_->GetTypeInfoCount(&type_infos); }), 1u);
  EXPECT_GE(switches([&] { analyzer_->GetTypeInfo(0, 0, &type_info); }), 1u);
  // AdjustDocument's early returns: not initialised, then no document.
  EXPECT_GE(switches([&] { analyzer_->AdjustDocument(Bstr("text").get(), nullptr); }), 1u);
  WriteTemplates({{"T0", "LAW"}});
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_GE(switches([&] { analyzer_->AdjustDocument(Bstr("text").get(), nullptr); }), 1u);
}

class AdjustDocumentTest : public TemplateAutoAnalyzerTest {
 protected:
  ComPtr<ITranslationDocument> Document(std::vector<std::string> names) {
    TranslationDocumentContent content;
    // All dictionaries start disabled, so an enabled one in a result was switched on by
    // AdjustDocument.
    for (const auto& name : names) content.dictionaries.push_back({name, false});
    ComPtr<ITranslationDocument> document;
    EXPECT_EQ(CreateTranslationDocument(content, document.put()), S_OK);
    return document;
  }
  static TranslationDocumentContent Content(ITranslationDocument* document) {
    TranslationDocumentContent content;
    EXPECT_EQ(ReadTranslationDocument(document, &content), S_OK);
    return content;
  }
};

// The three strongest sets are GEO, LAW and TAX, with ranks 1 to 3. GEO is absent, but the others
// keep their ranks: LAW moves to place 2, giving ART, LAW, MED, TAX, and then TAX to place 3,
// giving ART, LAW, TAX, MED. Only the moved ones become enabled, and ART stays first because
// nothing claims that place.
TEST_F(AdjustDocumentTest, MovesTheThreeStrongestPresentSetsToTheirRanks) {
  WriteTemplates({{"T0", "LAW", "TAX"}});
  // GEO, the strongest, is not in the document; MED and ART are ranked too
  // low to be looked up.
  engine_->ranking = {{"GEO", 60}, {"LAW", 50}, {"TAX", 40}, {"MED", 30}, {"ART", 20}};
  ASSERT_EQ(Initialize(), S_OK);
  ComPtr<ITranslationDocument> document = Document({"ART", "MED", "TAX", "LAW"});
  EXPECT_EQ(analyzer_->AdjustDocument(Bstr("text").get(), document.get()), S_OK);
  const TranslationDocumentContent content = Content(document.get());
  const std::vector<DocumentDictionary> expected = {
      {"ART", false}, {"LAW", true}, {"TAX", true}, {"MED", false}};
  EXPECT_EQ(content.dictionaries, expected);
  EXPECT_EQ(content.template_name, "");  // the template is not written
  EXPECT_EQ(Template(), "T0");
}

TEST_F(AdjustDocumentTest, Errors) {
  ComPtr<ITranslationDocument> document = Document({"LAW"});
  // The document is valid here, so the error can only come from the missing Initialize.
  EXPECT_EQ(analyzer_->AdjustDocument(Bstr("text").get(), document.get()),
            kAnalyzerNotInitializedError);
  WriteTemplates({{"T0", "LAW"}});
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(analyzer_->AdjustDocument(Bstr("text").get(), nullptr), E_INVALIDARG);
  // An object that is no document: the analysis runs, then E_FAIL.
  ComPtr<ComObject<ScriptedEngine>> not_a_document(new ComObject<ScriptedEngine>());
  EXPECT_EQ(analyzer_->AdjustDocument(Bstr("text").get(),
                                      static_cast<IDispatch*>(not_a_document.get())),
            E_FAIL);
  // A load that fails on an engine call leaves the document untouched.
  ASSERT_EQ(analyzer_->put_DirID(kDirId + 1), S_OK);
  ASSERT_EQ(analyzer_->put_DirID(kDirId), S_OK);
  engine_->load_status = E_UNEXPECTED;
  // LAW is both ranked and in the document, so it would be enabled if the analysis went on after
  // the failed load.
  engine_->ranking = {{"LAW", 40}};
  EXPECT_EQ(analyzer_->AdjustDocument(Bstr("text").get(), document.get()), E_FAIL);
  EXPECT_FALSE(Content(document.get()).dictionaries[0].enabled);
}

}  // namespace
