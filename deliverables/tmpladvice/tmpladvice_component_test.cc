// libtmpladvice.so as clients use it: registered in a temporary installation
// with the real engine and template store, created by class identifier and
// driven through the interface. The word lists are the templates'
// "SDBWORDS" streams in the store.
#include <gtest/gtest.h>

#include <string>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid_text.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "platform/shell/scoped_env_for_testing.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

// Drives the template analyzer through its COM interface and checks its verdicts on sample texts,
// its registry entries, its late-bound identifiers and its dialog call without a screen. The
// fixture registers three libraries, writes a store with a single direction and then creates the
// analyzer, so the store is in place before Initialize names that direction. This constant ties
// the two together: the same number goes into the stored content and into the VARIANT given to
// Initialize. Tear-down gives up the analyzer first and then expects that no library stays loaded.
constexpr LONG kDirId = 5;

ScopedBstr Bstr(std::string_view ansi) { return ScopedBstr(BstrFromAnsi(ansi)); }

std::u16string Wide(const char* ascii) {
  return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

// Reports failures as marker texts instead of failing itself, so a comparison shows whether the
// key or the value was missing. A null `value_name` reads the key's unnamed value.
std::string RegistryText(const std::string& key_path, const char* value_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return "<no key>";
  }
  char buffer[512] = {};
  // One byte is held back, so the zero-filled buffer still ends in a null if the value was stored
  // without one. A value longer than 511 bytes does not fit and comes back as "<no value>".
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LONG rc = RegQueryValueExA(key, value_name, nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

class TmpladviceComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* library : {TOPICORE_LIBRARY, TEMPLATE_STORE_LIBRARY, TMPLADVICE_LIBRARY}) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
    StoreContent content;
    // "Unlisted" has no word stream and "Empty" has one without words, so the matching has to pass
    // over templates that offer nothing. Legal's list ends with a line break and Medical's does
    // not, which covers both endings.
    content.directions = {{kDirId,
                           "English-Russian",
                           "en-ru",
                           {{"Legal", {}, {{"SDBWORDS", "court\r\njudge\r\nverdict\r\n"}}},
                            {"Unlisted", {}, {}},
                            {"Empty", {}, {{"SDBWORDS", ""}}},
                            {"Medical", {}, {{"SDBWORDS", "doctor\r\nnurse\r\npatient"}}}}}};
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateSemiAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IVorlex5TemplateAnalyzer, analyzer_.put_void()),
              S_OK);
  }
  void TearDown() override {
    // The reference has to go before the unload request, because a library with a living object
    // must stay loaded. A count above zero afterwards points to a leaked reference.
    analyzer_ = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }
  // Not part of SetUp, so a test can also use the analyzer before it is initialized, as the
  // DlgSetup case does.
  HRESULT Initialize() {
    ScopedVariant dir;
    dir.SetI4(kDirId);
    return analyzer_->Initialize(Bstr("client").get(), *dir.get());
  }
  std::string Template() {
    ScopedBstr name;
    EXPECT_EQ(analyzer_->get_Template(name.out()), S_OK);
    return AnsiFromBstr(name.get());
  }

  // Members are destroyed in reverse order, so the installation outlives the analyzer pointer.
  TempInstallation installation_;
  ComPtr<IVorlex5TemplateAnalyzer> analyzer_;
};

TEST_F(TmpladviceComponentTest, ReportsTheTemplateWhoseWordListTheTextMatches) {
  ASSERT_EQ(Initialize(), S_OK);
  // "General" is not in the store: it can come back only as the default, which the S_FALSE row
  // relies on.
  ASSERT_EQ(analyzer_->put_DefaultTemplate(Bstr("General").get()), S_OK);
  const struct {
    const char* text;
    HRESULT status;
    const char* chosen;
  } kTexts[] = {
      {"The court heard the judge give the verdict.", S_OK, "Legal"},
      {"The doctor and the nurse saw the patient.", S_OK, "Medical"},
      {"Nothing listed occurs in this sentence.", S_FALSE, "General"},
  };
  // The rows share one analyzer, so order matters: Medical has to replace Legal, and the last row
  // shows that an earlier match does not linger when nothing is found.
  for (const auto& row : kTexts) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(analyzer_->Analyze(Bstr(row.text).get(), nullptr), row.status);
    EXPECT_EQ(Template(), row.chosen);
    EXPECT_EQ(analyzer_->AdjustDocument(Bstr(row.text).get(), nullptr), row.status);
    EXPECT_EQ(Template(), row.chosen);
  }
}

TEST_F(TmpladviceComponentTest, RegistersBothProgIdsWithThreadingModelBoth) {
  const std::string clsid = GuidToString(CLSID_Vorlex5TemplateSemiAnalyzer);
  EXPECT_EQ(RegistryText("Vorlex5.TemplateSemiAnalyzer.1", nullptr),
            "Vorlex5TemplateSemiAnalyzer Class");
  // The version-independent ProgID has to lead to the same class identifier as the constant
  // clients compile in.
  EXPECT_EQ(RegistryText("Vorlex5.TemplateSemiAnalyzer\\CLSID", nullptr), clsid);
  EXPECT_EQ(RegistryText("CLSID\\" + clsid + "\\ProgID", nullptr),
            "Vorlex5.TemplateSemiAnalyzer.1");
  EXPECT_EQ(RegistryText("CLSID\\" + clsid + "\\InprocServer32", nullptr), TMPLADVICE_LIBRARY);
  EXPECT_EQ(RegistryText("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "both");
}

TEST_F(TmpladviceComponentTest, LateBoundCallersSeeAllFourteenMembers) {
  const struct {
    const char* name;
    DISPID id;
  } kNames[] = {{"DirID", 1},          {"Template", 2},        {"RecommendedTextLength", 3},
                {"Initialize", 4},     {"Analyze", 5},         {"AnalyzeFile", 6},
                {"DlgSetup", 7},       {"AdjustDocument", 8},  {"DefaultTemplate", 9},
                {"NextTemplate", 10},  {"BestAdvice", 11},     {"NextAdvice", 12}};
  for (const auto& row : kNames) {
    SCOPED_TRACE(row.name);
    // LPOLESTR points to writable characters, so the name is copied into a string of its own that
    // lives until the call is done.
    std::u16string name = Wide(row.name);
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(analyzer_->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), S_OK);
    EXPECT_EQ(id, row.id);
  }
  // A late-bound read goes to the same member as the slot.
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  ScopedVariant length;
  // Identifier 3 is RecommendedTextLength in the table above; a property read takes no arguments,
  // hence the empty DISPPARAMS.
  ASSERT_EQ(analyzer_->Invoke(3, GUID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, length.get(),
                              nullptr, nullptr),
            S_OK);
  EXPECT_EQ(length.get()->vt, VT_UINT);
  EXPECT_EQ(length.get()->uintVal, 1024u);
}

TEST_F(TmpladviceComponentTest, DlgSetupWithoutADisplayReturnsAtOnce) {
  ScopedEnvForTesting env;
  env.Set("DISPLAY", std::nullopt);
  env.Set("WAYLAND_DISPLAY", std::nullopt);
  // Asked once before and once after Initialize: in both states the call has to succeed without
  // waiting for a user.
  EXPECT_EQ(analyzer_->DlgSetup(), S_OK);
  ASSERT_EQ(Initialize(), S_OK);
  EXPECT_EQ(analyzer_->DlgSetup(), S_OK);
}

}  // namespace
