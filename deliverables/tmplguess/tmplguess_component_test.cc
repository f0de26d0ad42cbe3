// libtmplguess.so as clients use it: registered in a temporary installation
// with the real engine and template store, created by class identifier and
// driven through the interface. The keyword files, one compiled and one
// source text, are listed in a scrambled information file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "auto_analyzer/template_info_file.h"
#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "platform/com/self_registration.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "template_store/store_database.h"
#include "tests/support/temp_installation.h"

namespace {

ScopedBstr Bstr(std::string_view ansi) { return ScopedBstr(BstrFromAnsi(ansi)); }

class TmplguessComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* library : {TOPICORE_LIBRARY, TEMPLATE_STORE_LIBRARY, TMPLGUESS_LIBRARY}) {
      std::string error;
      ASSERT_EQ(RegisterServerLibrary(library, false, &error), S_OK) << error;
    }
    std::string tdx = "Z:" + installation_.Path("TDX");
    std::replace(tdx.begin(), tdx.end(), '/', '\\');
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>(tdx.c_str()),
                   static_cast<DWORD>(tdx.size() + 1));
    RegCloseKey(key);

    const std::filesystem::path data = installation_.Path("TDX/DATA/en-ru");
    std::filesystem::create_directories(data);
    // The law set compiled with the project's tool, the medical one left as
    // keyword source text.
    std::ofstream(data / "law.txt") << "court\njudge\nlawyer\nverdict\n";
    const std::string compile = std::string(VORLEX_TMPL_PATH) + " compile --dir 5 " +
                                (data / "law.txt").string() + " " + (data / "law.bdb").string();
    ASSERT_EQ(std::system(compile.c_str()), 0);
    std::filesystem::remove(data / "law.txt");
    std::ofstream(data / "med.txt") << "doctor\npatient\nclinic\nnurse\n";
    std::vector<std::uint8_t> info;
    ASSERT_EQ(WriteTemplateInfo({{"law.bdb", "LAW", "Law"}, {"med.txt", "MED", "Medicine"}},
                                &info),
              TemplateInfoWriteStatus::kOk);
    std::ofstream(data / "infobdb.tdx", std::ios::binary)
        .write(reinterpret_cast<const char*>(info.data()), info.size());

    StoreContent content;
    content.directions = {{5, "English-Russian", "en-ru",
                           {{"Legal", {"LAW", "MED"}, {}}, {"Medical", {"MED", "LAW"}, {}}}}};
    ASSERT_EQ(WriteStoreContent(TemplateStorePath(), content), StoreStatus::kOk);

    ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAutoAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IVorlex5TemplateAnalyzer, analyzer_.put_void()),
              S_OK);
  }
  void TearDown() override {
    SetMessageBoxHookForTesting(nullptr);
    analyzer_ = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_EQ(CoLoadedLibraryCount(), 0);
  }

  TempInstallation installation_;
  ComPtr<IVorlex5TemplateAnalyzer> analyzer_;
};

TEST_F(TmplguessComponentTest, ChoosesTheTemplateOfTheStrongestSet) {
  ScopedVariant dir;
  dir.SetI4(5);
  ASSERT_EQ(analyzer_->Initialize(Bstr("client").get(), *dir.get()), S_OK);
  const struct {
    const char* text;
    const char* chosen;
  } kTexts[] = {
      {"The court heard the lawyer; the judge gave the verdict.", "Legal"},
      {"The doctor and the nurse saw the patient at the clinic.", "Medical"},
  };
  for (const auto& row : kTexts) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(analyzer_->Analyze(Bstr(row.text).get(), nullptr), S_OK);
    ScopedBstr chosen;
    ASSERT_EQ(analyzer_->get_Template(chosen.out()), S_OK);
    EXPECT_EQ(AnsiFromBstr(chosen.get()), row.chosen);
  }
}

TEST_F(TmplguessComponentTest, DlgSetupSaysCustomizationIsNotSupported) {
  std::string shown;
  SetMessageBoxHookForTesting([&](std::string_view text, std::string_view caption, UINT) {
    shown = std::string(caption) + ": " + std::string(text);
    return IDOK;
  });
  EXPECT_EQ(analyzer_->DlgSetup(), S_OK);
  EXPECT_EQ(shown, "tmplguess: Customization is not supported");
}

TEST_F(TmplguessComponentTest, LateBoundCallersSeeElevenMembers) {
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
