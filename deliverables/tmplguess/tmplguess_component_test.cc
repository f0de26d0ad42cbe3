// libtmplguess.so as clients use it: registered in a temporary installation
// with the real engine and template store, created by class identifier and
// driven through the interface. The installation is made with the project's
// own tool: keyword sets compiled ("vorlex-tmpl compile") or left as source
// text, a scrambled information file ("vorlex-tmpl infofile build") and the
// store's directions ("vorlex-tmpl store import").
//
// Every direction shares the data folder "en-ru" and so the five keyword
// sets; each has templates of its own. The sets' group numbers give each
// text word a chosen weight (a group number from 5 on weighs itself, group 1
// weighs 2), so that the texts below weigh exactly what each case needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "idl/text_analyzer_engine.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "template_store/translation_document.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

namespace {

ScopedBstr Bstr(std::string_view ansi) { return ScopedBstr(BstrFromAnsi(ansi)); }

std::string Repeat(std::string_view words, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += words;
  return text;
}

// The keyword sets, in information file order. Weights per text word:
// court, judge, lawyer, verdict 2 and statute 20 (LAW); levy, levies 30
// (TAX); doctor, patient, clinic, nurse 2 (MED); glacier 50 (GEO); mural,
// murals 5 (ART).
struct KeywordSet {
  const char* file;  // ending in .bdb: compiled from the source by the tool
  const char* name_tag;
  const char* advice_name;
  const char* source;
};
const KeywordSet kKeywordSets[] = {
    {"law.bdb", "LAW", "Law", "court\njudge\nlawyer\nverdict\nstatute|20\n"},
    {"tax.txt", "TAX", "Taxes", "{levy,levies}|30\n"},
    {"med.bdb", "MED", "Medicine", "doctor\npatient\nclinic\nnurse\n"},
    {"geo.bdb", "GEO", "Geography", "glacier|50\n"},
    {"art.txt", "ART", "Arts", "{mural,murals}|5\n"},
};

// The texts of the cases and what the engine weighs them (checked by
// EngineWeighsTheTextsAsTheCasesNeed).
const std::string kLaw40Tax30Med2 = "The statute, the statute's levy and the clinic.";
const std::string kGeo50Art50Law40Tax30 =
    "A glacier; " + Repeat("mural murals ", 5) + "and a statute, a statute, a levy.";
const std::string kGeo50Art45Law40Tax30 =
    "A glacier; " + Repeat("mural murals ", 4) + "mural and a statute, a statute, a levy.";
const std::string kGeo50Law40Art35Tax30Med2 =
    "A glacier; " + Repeat("mural ", 7) + "statute statute levies clinic";
const std::string kLaw40Tax30 = "statute statute levy";
const std::string kGeo50 = "glacier";

// Directions, all in the folder en-ru: templates in store order, each with
// its dictionaries, most important first.
struct TemplateRow {
  const char* name;
  std::vector<const char*> dictionaries;
};
struct DirectionRow {
  int dir_id;
  std::vector<TemplateRow> templates;
};
constexpr int kLegalMedical = 5;
constexpr int kChoiceExample = 6;
constexpr int kAdviceExample = 7;
constexpr int kThreeTied = 8;
constexpr int kSecondPlaceOnly = 9;
const DirectionRow kDirections[] = {
    {kLegalMedical, {{"Legal", {"LAW", "MED"}}, {"Medical", {"MED", "LAW"}}}},
    {kChoiceExample, {{"T0", {"TAX", "LAW"}}, {"T1", {"LAW", "MED"}}, {"T2", {"LAW", "TAX"}}}},
    {kAdviceExample, {{"T0", {"LAW", "TAX"}}, {"T1", {"TAX", "LAW"}}}},
    {kThreeTied, {{"A", {"LAW"}}, {"B", {"LAW"}}, {"C", {"LAW"}}, {"D", {"TAX"}}}},
    {kSecondPlaceOnly, {{"T0", {"LAW", "GEO"}}, {"T1", {"TAX", "GEO"}}}},
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string StoreJson() {
  std::string json = "{\"format\": \"vorlex-template-store\", \"version\": 1, \"directions\": [";
  for (const DirectionRow& direction : kDirections) {
    if (json.back() == '}') json += ",";
    json += "{\"dir_id\": " + std::to_string(direction.dir_id) + ", \"name\": " +
            Quoted("Direction " + std::to_string(direction.dir_id)) +
            ", \"folder\": \"en-ru\", \"templates\": [";
    for (const TemplateRow& t : direction.templates) {
      if (json.back() == '}') json += ",";
      json += "{\"name\": " + Quoted(t.name) + ", \"dictionaries\": [";
      for (const char* dictionary : t.dictionaries) {
        if (json.back() == '"') json += ",";
        json += Quoted(dictionary);
      }
      json += "], \"streams\": {}}";
    }
    json += "]}";
  }
  return json + "]}";
}

using Result = std::pair<HRESULT, std::string>;

class TmplguessComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* library : {TOPICORE_LIBRARY, TEMPLATE_STORE_LIBRARY, TMPLGUESS_LIBRARY}) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
    std::string tdx = "Z:" + installation_.Path("TDX");
    std::replace(tdx.begin(), tdx.end(), '/', '\\');
    data_folder_ = tdx + "\\DATA\\en-ru\\";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>(tdx.c_str()),
                   static_cast<DWORD>(tdx.size() + 1));
    RegCloseKey(key);

    const std::filesystem::path data = installation_.Path("TDX/DATA/en-ru");
    std::filesystem::create_directories(data);
    std::string list;
    for (const KeywordSet& set : kKeywordSets) {
      const std::filesystem::path file = data / set.file;
      list += std::string(set.file) + "\t" + set.name_tag + "\t" + set.advice_name + "\n";
      if (file.extension() != ".bdb") {
        std::ofstream(file) << set.source;
        continue;
      }
      const std::filesystem::path source = data / "source.txt";
      std::ofstream(source) << set.source;
      Tool("compile --dir 5 " + source.string() + " " + file.string());
      std::filesystem::remove(source);
    }
    std::ofstream(data / "list.txt") << list;
    Tool("infofile build " + (data / "list.txt").string() + " " + (data / "infobdb.tdx").string());
    std::filesystem::remove(data / "list.txt");
    std::ofstream(installation_.Path("store.json")) << StoreJson();
    Tool("store import " + installation_.Path("store.json"));
  }
  void TearDown() override {
    SetMessageBoxHookForTesting(nullptr);
    analyzer_ = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  void Tool(const std::string& arguments) {
    const RunResult run = RunCommand(std::string(VORLEX_TMPL_PATH) + " " + arguments);
    ASSERT_EQ(run.exit_code, 0) << arguments << "\n" << run.output;
  }
  void Create() {
    analyzer_ = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAutoAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IVorlex5TemplateAnalyzer, analyzer_.put_void()),
              S_OK);
  }
  // A new analyzer, initialised for `dir_id`.
  void Open(LONG dir_id) {
    ASSERT_NO_FATAL_FAILURE(Create());
    ScopedVariant dir;
    dir.SetI4(dir_id);
    ASSERT_EQ(analyzer_->Initialize(Bstr("client").get(), *dir.get()), S_OK);
  }
  HRESULT Analyze(const std::string& text) {
    return analyzer_->Analyze(Bstr(text).get(), nullptr);
  }
  std::string Template() {
    ScopedBstr name;
    EXPECT_EQ(analyzer_->get_Template(name.out()), S_OK);
    return AnsiFromBstr(name.get());
  }
  Result NextTemplate(const char* current) {
    ScopedBstr next;
    const HRESULT hr = analyzer_->get_NextTemplate(Bstr(current).get(), next.out());
    return {hr, AnsiFromBstr(next.get())};
  }
  Result BestAdvice() {
    ScopedBstr advice;
    LONG is_dictionary = 0;
    const HRESULT hr = analyzer_->get_BestAdvice(&is_dictionary, advice.out());
    EXPECT_EQ(is_dictionary, 1);
    return {hr, AnsiFromBstr(advice.get())};
  }
  Result NextAdvice(const char* current) {
    ScopedBstr advice;
    LONG is_dictionary = 0;
    const HRESULT hr =
        analyzer_->get_NextAdvice(0, Bstr(current).get(), &is_dictionary, advice.out());
    EXPECT_EQ(is_dictionary, 1);
    return {hr, AnsiFromBstr(advice.get())};
  }

  TempInstallation installation_;
  std::string data_folder_;  // Windows-style, ending in a backslash
  ComPtr<IVorlex5TemplateAnalyzer> analyzer_;
};

// The engine alone, loaded with the installation's keyword files as the
// analyzer loads them: each text's ranked sets are those its case needs.
TEST_F(TmplguessComponentTest, EngineWeighsTheTextsAsTheCasesNeed) {
  using Ranking = std::vector<std::pair<std::string, LONG>>;
  const struct {
    const std::string& text;
    Ranking ranked;
  } kTexts[] = {
      {kLaw40Tax30Med2, {{"LAW", 40}, {"TAX", 30}, {"MED", 2}}},
      {kGeo50Art50Law40Tax30, {{"GEO", 50}, {"ART", 50}, {"LAW", 40}, {"TAX", 30}}},
      {kGeo50Art45Law40Tax30, {{"GEO", 50}, {"ART", 45}, {"LAW", 40}, {"TAX", 30}}},
      {kGeo50Law40Art35Tax30Med2,
       {{"GEO", 50}, {"LAW", 40}, {"ART", 35}, {"TAX", 30}, {"MED", 2}}},
      {kLaw40Tax30, {{"LAW", 40}, {"TAX", 30}}},
      {kGeo50, {{"GEO", 50}}},
  };
  ComPtr<IVorlex5TextAnalyzerEngine> engine;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TextAnalyzerEngine, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IVorlex5TextAnalyzerEngine, engine.put_void()),
            S_OK);
  ASSERT_EQ(engine->Initialize(kChoiceExample), S_OK);
  for (const KeywordSet& set : kKeywordSets) {
    ScopedVariant tag;
    ASSERT_TRUE(tag.SetBstrFromAnsi(set.name_tag));
    LONG index = -2;
    ASSERT_EQ(engine->LoadFromFile(Bstr(data_folder_ + set.file).get(), *tag.get(),
                                   *ScopedVariant::Missing().get(), &index),
              S_OK);
    EXPECT_GE(index, 0) << set.file;
  }
  for (const auto& row : kTexts) {
    SCOPED_TRACE(row.text);
    ASSERT_EQ(engine->Analyze(Bstr(row.text).get()), S_OK);
    LONG count = -1;
    ASSERT_EQ(engine->GetCountNorm(&count), S_OK);
    Ranking ranked;
    for (LONG r = 0; r < count; ++r) {
      ScopedBstr tag;
      LONG weight = 0;
      ASSERT_EQ(engine->GetNameTagNorm(r, tag.out()), S_OK);
      ASSERT_EQ(engine->GetWeightNorm(r, &weight), S_OK);
      ranked.emplace_back(AnsiFromBstr(tag.get()), weight);
    }
    EXPECT_EQ(ranked, row.ranked);
  }
}

TEST_F(TmplguessComponentTest, ChoosesTheTemplateOfTheStrongestSet) {
  Open(kLegalMedical);
  const struct {
    const char* text;
    const char* chosen;
  } kTexts[] = {
      {"The court heard the lawyer; the judge gave the verdict.", "Legal"},
      {"The doctor and the nurse saw the patient at the clinic.", "Medical"},
  };
  for (const auto& row : kTexts) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Analyze(row.text), S_OK);
    EXPECT_EQ(Template(), row.chosen);
  }
}

// LAW 40, TAX 30, MED 2 over T0 (TAX, LAW), T1 (LAW, MED), T2 (LAW, TAX):
// LAW leads T1 and T2, TAX then decides for T2. T2 scores 43, ahead of T1's
// 40.2 and T0's 34, so it is the only candidate; LAW, the strongest set,
// decided the first level, so no set is left to advise.
TEST_F(TmplguessComponentTest, ChoiceExample) {
  Open(kChoiceExample);
  EXPECT_EQ(Analyze(kLaw40Tax30Med2), S_OK);
  EXPECT_EQ(Template(), "T2");
  for (const char* name : {"T2", "T1", "T0"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NextTemplate(name), Result(S_FALSE, ""));
  }
  EXPECT_EQ(BestAdvice(), Result(S_FALSE, ""));
  EXPECT_EQ(NextAdvice("Law"), Result(S_FALSE, ""));
}

// GEO 50, ART 50 or 45, LAW 40, TAX 30 over T0 (LAW, TAX), T1 (TAX, LAW):
// T0 wins at LAW, leaving GEO and ART to advise; ART is offered after GEO
// only while it weighs as much.
TEST_F(TmplguessComponentTest, AdviceExample) {
  const struct {
    const char* name;
    const std::string& text;
    Result after_geography;
  } kCases[] = {
      {"ART 50", kGeo50Art50Law40Tax30, {S_OK, "Arts"}},
      {"ART 45", kGeo50Art45Law40Tax30, {S_FALSE, ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Open(kAdviceExample);
    EXPECT_EQ(Analyze(c.text), S_OK);
    EXPECT_EQ(Template(), "T0");
    EXPECT_EQ(NextTemplate("T0"), Result(S_FALSE, ""));
    EXPECT_EQ(BestAdvice(), Result(S_OK, "Geography"));
    EXPECT_EQ(NextAdvice("Geography"), c.after_geography);
    EXPECT_EQ(NextAdvice("Arts"), Result(S_FALSE, ""));
    EXPECT_EQ(NextAdvice("Law"), Result(S_FALSE, ""));  // cut from the advice
  }
}

// LAW 40, TAX 30 over A, B, C (LAW) and D (TAX): the levels run out among
// A, B and C, so the first wins; all three score 40 and are walked in store
// order.
TEST_F(TmplguessComponentTest, ThreeTiedCandidatesAreWalkedInStoreOrder) {
  Open(kThreeTied);
  EXPECT_EQ(Analyze(kLaw40Tax30), S_OK);
  EXPECT_EQ(Template(), "A");
  const struct {
    const char* current;
    Result next;
  } kWalk[] = {{"A", {S_OK, "B"}}, {"B", {S_OK, "C"}}, {"C", {S_FALSE, ""}},
               {"D", {S_FALSE, ""}}, {"X", {S_FALSE, ""}}};
  for (const auto& step : kWalk) {
    SCOPED_TRACE(step.current);
    EXPECT_EQ(NextTemplate(step.current), step.next);
  }
}

// GEO 50 alone, listed second by T0 (LAW, GEO) and T1 (TAX, GEO): no template
// is chosen, though both score 5 and stand as candidates.
TEST_F(TmplguessComponentTest, NoTemplateWhenTheRankedSetsAreNobodysMainDictionary) {
  Open(kSecondPlaceOnly);
  ASSERT_EQ(analyzer_->put_DefaultTemplate(Bstr("Default").get()), S_OK);
  EXPECT_EQ(Analyze(kGeo50), S_FALSE);
  EXPECT_EQ(Template(), "Default");
  EXPECT_EQ(NextTemplate("T0"), Result(S_OK, "T1"));
  EXPECT_EQ(BestAdvice(), Result(S_OK, "Geography"));  // nothing cut the ranking
}

// GEO 50, LAW 40, ART 35, TAX 30, MED 2 and a document without GEO: LAW and
// ART, ranked second and third, go to positions 1 and 2 and are switched on;
// position 0 keeps what the reset left; TAX and MED are not looked up.
TEST_F(TmplguessComponentTest, AdjustDocumentArrangesTheThreeStrongestSets) {
  Open(kAdviceExample);
  TranslationDocumentContent start;
  start.template_name = "Before";
  for (const char* name : {"MED", "TAX", "LAW", "ART"}) start.dictionaries.push_back({name, false});
  ComPtr<ITranslationDocument> document;
  ASSERT_EQ(CreateTranslationDocument(start, document.put()), S_OK);

  EXPECT_EQ(analyzer_->AdjustDocument(Bstr(kGeo50Law40Art35Tax30Med2).get(), document.get()),
            S_OK);
  TranslationDocumentContent content;
  ASSERT_EQ(ReadTranslationDocument(document.get(), &content), S_OK);
  const std::vector<DocumentDictionary> expected = {
      {"MED", false}, {"LAW", true}, {"ART", true}, {"TAX", false}};
  EXPECT_EQ(content.dictionaries, expected);
  EXPECT_EQ(content.template_name, "Before");  // the template is not written
  EXPECT_EQ(Template(), "T0");
}

TEST_F(TmplguessComponentTest, DlgSetupSaysCustomizationIsNotSupported) {
  Create();
  std::string shown;
  SetMessageBoxHookForTesting([&](std::string_view text, std::string_view caption, UINT) {
    shown = std::string(caption) + ": " + std::string(text);
    return IDOK;
  });
  EXPECT_EQ(analyzer_->DlgSetup(), S_OK);
  EXPECT_EQ(shown, "tmplguess: Customization is not supported");
}

TEST_F(TmplguessComponentTest, LateBoundCallersSeeElevenMembers) {
  Create();
  const struct {
    const char* name;
    HRESULT result;
  } kNames[] = {{"DefaultTemplate", S_OK},
                {"DlgSetup", S_OK},
                {"NextTemplate", DISP_E_UNKNOWNNAME},
                {"BestAdvice", DISP_E_UNKNOWNNAME},
                {"NextAdvice", DISP_E_UNKNOWNNAME}};
  for (const auto& row : kNames) {
    SCOPED_TRACE(row.name);
    std::u16string name(row.name, row.name + std::char_traits<char>::length(row.name));
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(analyzer_->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), row.result);
  }
}

}  // namespace
