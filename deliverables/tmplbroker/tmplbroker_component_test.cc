// libtmplbroker.so as clients use it, without a display: registered in a
// temporary installation beside the real libtmplguess.so and a recording
// stand-in for the semi-automatic analyzer, created by class identifier and
// driven through its interface, early- and late-bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "idl/identifiers.h"
#include "idl/template_analyzer_provider.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/fs/installation.h"
#include "platform/registry/registry.h"
#include "provider/recording_semi_analyzer_for_testing.h"
#include "tests/support/temp_installation.h"

namespace {

// Before anything asks for the interface (the answer is remembered).
const bool kDisplayHidden = [] {
  // Both variables go, since either one could lead the toolkit to a screen.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The value carries no information; it gives the constant an initializer to run and SetUp
  // something to assert.
  return true;
}();

constexpr const char* kLibraries[] = {TMPLBROKER_LIBRARY, TMPLGUESS_LIBRARY,
                                      RECORDING_SEMI_ANALYZER_LIBRARY};
// Works as a fingerprint: the tests tell which analyzer the provider created by comparing its text
// length with this number or with kRecordingAnalyzerTextLength.
constexpr UINT kAutoTextLength = 10240;  // tmplguess's RecommendedTextLength

// Starts each test with the three libraries registered and a provider at hand. Tests may take
// registrations back or replace them, because SetUp registers everything again for the next one.
class TmplbrokerComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDisplayHidden);
    for (const char* library : kLibraries) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr,
                               CLSCTX_INPROC_SERVER, IID_IVorlex5TemplateAnalyzerProvider,
                               provider_.put_void()),
              S_OK);
  }
  void TearDown() override {
    // The analyzers a test obtained are locals and gone by now, so the count below also checks the
    // references the provider handed out, not just the provider's own.
    provider_ = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  LONG Available(LONG kind) {
    // Neither 0 nor 1, so a call that reports S_OK without writing its answer fails the caller's
    // comparison.
    LONG value = -5;
    EXPECT_EQ(provider_->IsAnalyzerAvailable(static_cast<tagTEMPLANALYZERTYPE>(kind), &value),
              S_OK);
    return value;
  }

  TempInstallation installation_;
  ComPtr<IVorlex5TemplateAnalyzerProvider> provider_;
};

constexpr struct {
  LONG kind;
  // Marks the one kind served by the semi-automatic analyzer. The last row, 7, has no enumerator
  // here and shows that an unknown number is treated like the automatic kind.
  bool semi;
} kKinds[] = {{TEMPLANALYZERTYPE_NONE, false},
              {TEMPLANALYZERTYPE_SEMIANAL, true},
              {TEMPLANALYZERTYPE_AUTOANAL, false},
              {TEMPLANALYZERTYPE_SMARTFLD, false},
              {7, false}};

TEST_F(TmplbrokerComponentTest, EveryKindButSemiCreatesTheAutomaticAnalyzer) {
  for (const auto& row : kKinds) {
    SCOPED_TRACE(row.kind);
    ComPtr<IVorlex5TemplateAnalyzer> analyzer;
    ASSERT_EQ(provider_->GetAnalyzer(static_cast<tagTEMPLANALYZERTYPE>(row.kind), analyzer.put()),
              S_OK);
    ASSERT_TRUE(analyzer);
    UINT length = 0;
    EXPECT_EQ(analyzer->get_RecommendedTextLength(&length), S_OK);
    EXPECT_EQ(length, row.semi ? kRecordingAnalyzerTextLength : kAutoTextLength);
    // A new analyzer on every call.
    ComPtr<IVorlex5TemplateAnalyzer> second;
    // The first analyzer is still held here, so its address cannot be reused; different pointers
    // therefore prove two separate objects.
    ASSERT_EQ(provider_->GetAnalyzer(static_cast<tagTEMPLANALYZERTYPE>(row.kind), second.put()),
              S_OK);
    EXPECT_NE(second.get(), analyzer.get());
  }
}

TEST_F(TmplbrokerComponentTest, BothAnalyzersRegisteredAreAvailableForEveryKind) {
  for (const auto& row : kKinds) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(Available(row.kind), 1);
  }
}

TEST_F(TmplbrokerComponentTest, AnUnregisteredSemiAnalyzerIsNotAvailableNorCreated) {
  // The flag `true` takes the registration back, where SetUp passes false to make it.
  ASSERT_EQ(RegisterServerLibrary(RECORDING_SEMI_ANALYZER_LIBRARY, true, nullptr), S_OK);
  for (const auto& row : kKinds) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(Available(row.kind), row.semi ? 0 : 1);
  }
  // Starts as a non-null junk pointer, so the check for null proves that GetAnalyzer clears the
  // output on failure. It has to be a raw pointer: a smart pointer would try to release 0x1 as an
  // object.
  IVorlex5TemplateAnalyzer* analyzer = reinterpret_cast<IVorlex5TemplateAnalyzer*>(0x1);
  EXPECT_EQ(provider_->GetAnalyzer(TEMPLANALYZERTYPE_SEMIANAL, &analyzer), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(analyzer, nullptr);
}

// Every kind but the semi-automatic one stands for tmplguess, also when it
// is the one missing.
TEST_F(TmplbrokerComponentTest, AnUnregisteredAutoAnalyzerFailsEveryKindButSemi) {
  // Mirror image of the case above: with tmplguess gone, the semi-automatic kind has to go on
  // working while the others, 7 included, report the class as missing instead of falling back to
  // the recording analyzer.
  ASSERT_EQ(RegisterServerLibrary(TMPLGUESS_LIBRARY, true, nullptr), S_OK);
  for (const auto& row : kKinds) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(Available(row.kind), row.semi ? 1 : 0);
    IVorlex5TemplateAnalyzer* analyzer = reinterpret_cast<IVorlex5TemplateAnalyzer*>(0x1);
    const HRESULT hr =
        provider_->GetAnalyzer(static_cast<tagTEMPLANALYZERTYPE>(row.kind), &analyzer);
    if (row.semi) {
      EXPECT_EQ(hr, S_OK);
      ASSERT_NE(analyzer, nullptr);
      // The raw pointer owns a reference on success. Without this release the library would stay
      // in use and TearDown's count would not reach zero.
      analyzer->Release();
    } else {
      EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
      EXPECT_EQ(analyzer, nullptr);
    }
  }
}

TEST_F(TmplbrokerComponentTest, AMachineHiveWithoutFullAccessMakesNothingAvailable) {
  // Mode 0444 leaves the hive file readable but not writable. The classes are still registered,
  // yet availability has to drop to 0 for every kind in the table, so a 0 from IsAnalyzerAvailable
  // does not by itself mean that creation would fail.
  ASSERT_EQ(chmod(MachineHivePath().c_str(), 0444), 0);
  for (const auto& row : kKinds) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(Available(row.kind), 0);
  }
  // Creation only reads the registry.
  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  EXPECT_EQ(provider_->GetAnalyzer(TEMPLANALYZERTYPE_AUTOANAL, analyzer.put()), S_OK);
}

// With the real libtmpladvice.so registered in the stand-in's place: its
// late-bound face has the advice queries, tmplguess's has not.
TEST_F(TmplbrokerComponentTest, TheSemiKindCreatesTmpladvicesAnalyzer) {
  std::string error;
  // Comes after SetUp registered the recording analyzer, and the order matters: the later
  // registration is the one that creation has to follow.
  ASSERT_EQ(RegisterServerLibrary(TMPLADVICE_LIBRARY, false, &error), S_OK) << error;
  const struct {
    tagTEMPLANALYZERTYPE kind;
    // What GetIDsOfNames should answer for "NextTemplate". This tells the two real analyzers apart
    // by the names they know, where the other tests go by text length.
    HRESULT next_template;
  } kRows[] = {{TEMPLANALYZERTYPE_SEMIANAL, S_OK},
               {TEMPLANALYZERTYPE_AUTOANAL, DISP_E_UNKNOWNNAME}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.kind);
    ComPtr<IVorlex5TemplateAnalyzer> analyzer;
    ASSERT_EQ(provider_->GetAnalyzer(row.kind, analyzer.put()), S_OK);
    std::u16string name = u"NextTemplate";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(analyzer->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), row.next_template);
    UINT length = 0;
    EXPECT_EQ(analyzer->get_RecommendedTextLength(&length), S_OK);
    // Rules out the recording analyzer for both rows, so the semi-automatic kind really reached
    // the newly registered library.
    EXPECT_NE(length, kRecordingAnalyzerTextLength);
  }
}

TEST_F(TmplbrokerComponentTest, NullOutPointersAreRefused) {
  // A null output is refused with E_POINTER even though the requested kind is registered and could
  // be created.
  EXPECT_EQ(provider_->GetAnalyzer(TEMPLANALYZERTYPE_AUTOANAL, nullptr), E_POINTER);
  EXPECT_EQ(provider_->IsAnalyzerAvailable(TEMPLANALYZERTYPE_AUTOANAL, nullptr), E_POINTER);
}

TEST_F(TmplbrokerComponentTest, DlgSetupWithoutADisplayLeavesTheChoiceAlone) {
  ScopedBstr client(BstrFromAnsi("client"));
  ScopedVariant chosen;
  chosen.SetI4(TEMPLANALYZERTYPE_AUTOANAL);
  // S_OK alone does not tell a caller that a choice was made; the variant has to keep both its
  // type and its number.
  EXPECT_EQ(provider_->DlgSetup(client.get(), chosen.get()), S_OK);
  EXPECT_EQ(chosen.type(), VT_I4);
  EXPECT_EQ(chosen.get()->lVal, TEMPLANALYZERTYPE_AUTOANAL);

  ScopedVariant empty;
  EXPECT_EQ(provider_->DlgSetup(client.get(), empty.get()), S_OK);
  // The variant must stay empty. On a screen, OK would turn an empty variant into a VT_I4 of -1,
  // so this also shows that no dialog result was written back.
  EXPECT_EQ(empty.type(), VT_EMPTY);
  // Without a display neither the client name nor the variant is required.
  EXPECT_EQ(provider_->DlgSetup(nullptr, nullptr), S_OK);
}

// Late-bound callers: the names and dispatch identifiers of the table, a
// kind passed as VT_I4, DlgSetup without its optional argument.
TEST_F(TmplbrokerComponentTest, LateBoundCallersReachTheThreeMethods) {
  const struct {
    const char16_t* name;
    DISPID id;
  } kNames[] = {{u"GetAnalyzer", 1}, {u"IsAnalyzerAvailable", 2}, {u"DlgSetup", 3}};
  for (const auto& row : kNames) {
    std::u16string name(row.name);
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(provider_->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), S_OK);
    EXPECT_EQ(id, row.id);
  }

  ScopedVariant kind;
  kind.SetI4(TEMPLANALYZERTYPE_SEMIANAL);
  // One positional argument and no named ones. The same block serves both calls below, because the
  // kind is the only input of either method; their output pointers come back as the result of
  // Invoke.
  DISPPARAMS params = {kind.get(), nullptr, 1, 0};
  ScopedVariant result;
  ASSERT_EQ(provider_->Invoke(2, GUID_NULL, 0x409, DISPATCH_METHOD, &params, result.out(),
                              nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.type(), VT_I4);
  EXPECT_EQ(result.get()->lVal, 1);

  // Reuses `result`, which now changes from a VT_I4 to a VT_DISPATCH holding the new analyzer.
  ASSERT_EQ(provider_->Invoke(1, GUID_NULL, 0x409, DISPATCH_METHOD, &params, result.out(),
                              nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.type(), VT_DISPATCH);
  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  // The variant holds a plain dispatch pointer, so the analyzer interface has to be asked for; the
  // reference gained here belongs to `analyzer`, apart from the one in `result`.
  ASSERT_EQ(result.get()->pdispVal->QueryInterface(IID_IVorlex5TemplateAnalyzer,
                                                   analyzer.put_void()),
            S_OK);
  UINT length = 0;
  EXPECT_EQ(analyzer->get_RecommendedTextLength(&length), S_OK);
  EXPECT_EQ(length, kRecordingAnalyzerTextLength);

  ScopedVariant client;
  ASSERT_TRUE(client.SetBstrFromAnsi("client"));
  // Passes the client name alone. Invoke has to accept the missing second argument, and the null
  // result pointer, instead of reporting a wrong parameter count.
  DISPPARAMS only_client = {client.get(), nullptr, 1, 0};
  EXPECT_EQ(provider_->Invoke(3, GUID_NULL, 0x409, DISPATCH_METHOD, &only_client, nullptr,
                              nullptr, nullptr),
            S_OK);
}

TEST_F(TmplbrokerComponentTest, RegistersItsProgIdsAndTypeLibrary) {
  // Kept as a named string because the table below stores its c_str() pointer, which has to stay
  // valid until the loop ends.
  const std::string library = TMPLBROKER_LIBRARY;
  const struct {
    const char* key;
    const char* name;  // null: the key's unnamed value
    const char* value;
  } kValues[] = {
      {"Vorlex5.TemplateAnalyzerProvider.1", nullptr, "Vorlex5TemplateAnalyzerProvider Class"},
      {"Vorlex5.TemplateAnalyzerProvider.1\\CLSID", nullptr,
       "{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}"},
      {"Vorlex5.TemplateAnalyzerProvider", nullptr, "Vorlex5TemplateAnalyzerProvider Class"},
      {"Vorlex5.TemplateAnalyzerProvider\\CLSID", nullptr,
       "{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}"},
      {"CLSID\\{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}", nullptr,
       "Vorlex5TemplateAnalyzerProvider Class"},
      {"CLSID\\{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}\\ProgID", nullptr,
       "Vorlex5.TemplateAnalyzerProvider.1"},
      {"CLSID\\{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}\\VersionIndependentProgID", nullptr,
       "Vorlex5.TemplateAnalyzerProvider"},
      {"CLSID\\{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}\\InprocServer32", nullptr,
       library.c_str()},
      {"CLSID\\{9CDC4DB0-89A1-4DDD-AB0F-C04EBE54E58D}\\InprocServer32", "ThreadingModel",
       "both"},
      {"TypeLib\\{16EE7DFF-5BA7-4152-8602-8B0F5C92434E}\\1.0", nullptr,
       "Vorlex5TemplateAnalyzerProvider 1.0 Type Library"},
      {"Interface\\{86F358A1-B9E7-45A8-BC98-CAE5245D58F4}", nullptr,
       "IVorlex5TemplateAnalyzerProvider"},
      // The type library also describes the analyzer interface it hands out.
      {"Interface\\{42A7D0DC-8A2D-4CF8-B455-A23BE8ECF581}", nullptr, "IVorlex5TemplateAnalyzer"},
  };
  for (const auto& row : kValues) {
    SCOPED_TRACE(std::string(row.key) + " " + (row.name != nullptr ? row.name : "(unnamed)"));
    HKEY key = nullptr;
    // An assertion, not an expectation: without an open key the query and the close below would
    // work on a null handle.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, row.key, 0, KEY_READ, &key), ERROR_SUCCESS);
    char value[1024] = {};
    // Leaves the last zero byte untouched, so EXPECT_STREQ finds an end even if the stored text
    // has none.
    DWORD size = sizeof value - 1;
    EXPECT_EQ(RegQueryValueExA(key, row.name, nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                               &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_STREQ(value, row.value);
  }
  // No CurVer below the version-independent ProgID.
  HKEY cur_ver = nullptr;
  // Opening is expected to fail, so there is no key to close afterwards.
  EXPECT_NE(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Vorlex5.TemplateAnalyzerProvider\\CurVer", 0,
                          KEY_READ, &cur_ver),
            ERROR_SUCCESS);
}

}  // namespace
