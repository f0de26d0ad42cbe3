// The toolkit (wxWidgets and GTK) is loaded only when a dialog is shown:
// no library that the program or a client loads to create and run the
// analyzers needs it, and an analysis through the provider, with both
// analyzers, leaves none of it mapped in the process. Likewise the document
// parsers (libvxdocuments.so over libxml2, libzip and poppler) are loaded
// only for a document that needs them: a plain-text analysis maps none.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "idl/template_analyzer_provider.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

// Under the address sanitizer: its leak check at exit reads the dynamic TLS
// of the components this process opened and closed, and for some layouts
// takes a block of it for an old glibc's header and reads a range that is
// not there (the tracer dies with SIGSEGV after every case has passed).
// This program checks mappings, not leaks, so it leaves dynamic TLS alone.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

using Names = std::vector<std::string>;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsToolkitName(const std::string& name) {
  for (const char* prefix : {"libwx", "libgtk", "libgdk"}) {
    if (name.find(prefix) != std::string::npos) return true;
  }
  return false;
}

// The document parsers' library and the parsers it brings in.
bool IsParserName(const std::string& name) {
  for (const char* prefix : {"libvxdocuments", "libpoppler", "libxml2", "libzip"}) {
    if (name.find(prefix) != std::string::npos) return true;
  }
  return false;
}

// The DT_NEEDED entries of a 64-bit ELF file, from its dynamic section.
Names NeededLibraries(const std::string& path) {
  const std::string file = ReadAll(path);
  Names needed;
  if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
    ADD_FAILURE() << path << " is not an ELF file";
    return needed;
  }
  Elf64_Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  auto section = [&](std::size_t index) {
    Elf64_Shdr found{};
    const std::size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
    if (index < header.e_shnum && at + sizeof found <= file.size()) {
      std::memcpy(&found, file.data() + at, sizeof found);
    }
    return found;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    const std::size_t end = std::min<std::size_t>(dynamic.sh_offset + dynamic.sh_size, file.size());
    for (std::size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= end;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, file.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      const std::size_t name_at = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name_at < file.size()) {
        needed.emplace_back(file.c_str() + name_at);
      }
    }
  }
  return needed;
}

Names ToolkitLibraries(const Names& names) {
  Names toolkit;
  for (const std::string& name : names) {
    if (IsToolkitName(name)) toolkit.push_back(name);
  }
  return toolkit;
}

Names ParserLibraries(const Names& names) {
  Names parsers;
  for (const std::string& name : names) {
    if (IsParserName(name)) parsers.push_back(name);
  }
  return parsers;
}

// The file names of the libraries a program loaded, from what the dynamic
// loader printed for LD_DEBUG=files (at the start and by dlopen).
Names LoadedLibraries(const std::string& output) {
  Names loaded;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("file=");
    if (at == std::string::npos) continue;
    const std::string path = line.substr(at + 5, line.find_first_of(" \t", at) - at - 5);
    loaded.push_back(path.substr(path.rfind('/') + 1));
  }
  return loaded;
}

// The toolkit libraries among the files mapped into this process, each once.
std::set<std::string> MappedToolkitLibraries() {
  std::istringstream maps(ReadAll("/proc/self/maps"));
  std::set<std::string> mapped;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    if (slash != std::string::npos && IsToolkitName(line.substr(slash))) {
      mapped.insert(line.substr(slash + 1));
    }
  }
  return mapped;
}

TEST(ToolkitOnDemandTest, NoLibraryOfTheAnalysisNeedsTheToolkit) {
  Names files = {VORLEX_TMPL_PATH, LIBRARY_FOLDER "/libvxplatform.so",
                 LIBRARY_FOLDER "/libidiomkit.so"};
  std::istringstream components(ReadAll(LIBRARY_FOLDER "/components.list"));
  for (std::string name; std::getline(components, name);) {
    if (!name.empty()) files.push_back(LIBRARY_FOLDER "/" + name);
  }
  ASSERT_GT(files.size(), 3u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Names needed = NeededLibraries(file);
    EXPECT_FALSE(needed.empty());
    EXPECT_EQ(ToolkitLibraries(needed), Names{});
    EXPECT_EQ(ParserLibraries(needed), Names{});
  }
  // The dialogs' own libraries do need it: the reader sees it where it is.
  for (const char* dialogs : {TOOLKIT_LIBRARY, ANALYZER_CHOICE_LIBRARY, KEYWORD_EDITOR_LIBRARY}) {
    SCOPED_TRACE(dialogs);
    EXPECT_NE(ToolkitLibraries(NeededLibraries(dialogs)), Names{});
  }
}

TEST(ToolkitOnDemandTest, AnAnalysisThroughTheProviderMapsNoToolkit) {
  TempInstallation installation;
  const RunResult installed = RunCommand(std::string(VORLEX_TMPL_PATH) +
                                         " install --demo --demo-source '" CHECKOUT_DEMO "'");
  ASSERT_EQ(installed.exit_code, 0) << installed.output;
  const std::string text = ReadAll(CHECKOUT_DEMO "/en-ru/samples/comp_database_server.txt");
  ASSERT_FALSE(text.empty());

  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  ASSERT_EQ(CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr, CLSCTX_ALL,
                             IID_IVorlex5TemplateAnalyzerProvider, provider.put_void()),
            S_OK);
  for (tagTEMPLANALYZERTYPE kind : {TEMPLANALYZERTYPE_AUTOANAL, TEMPLANALYZERTYPE_SEMIANAL}) {
    SCOPED_TRACE(kind);
    ComPtr<IVorlex5TemplateAnalyzer> analyzer;
    ASSERT_EQ(provider->GetAnalyzer(kind, analyzer.put()), S_OK);
    ScopedVariant direction;
    direction.SetI4(1);
    ASSERT_TRUE(SUCCEEDED(analyzer->Initialize(ScopedBstr(BstrFromUtf8("test")).get(),
                                               *direction.get())));
    ASSERT_EQ(analyzer->put_DirID(1), S_OK);
    EXPECT_TRUE(SUCCEEDED(analyzer->Analyze(ScopedBstr(BstrFromUtf8(text)).get(), nullptr)));
    ScopedBstr chosen;
    EXPECT_TRUE(SUCCEEDED(analyzer->get_Template(chosen.out())));
  }
  EXPECT_EQ(MappedToolkitLibraries(), std::set<std::string>{});
}

class ParsersOnDemandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult installed = RunCommand(std::string(VORLEX_TMPL_PATH) +
                                           " install --demo --demo-source '" CHECKOUT_DEMO "'");
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
  }

  // `analyze` of one fixture in the demo's first direction, with what the
  // loader loaded in `*loaded`.
  RunResult Analyze(const std::string& file, Names* loaded, const std::string& environment = "") {
    const RunResult result = RunCommand(environment + " LD_DEBUG=files " VORLEX_TMPL_PATH
                                        " analyze --dir en-ru '" DOCUMENT_FIXTURES "/" + file + "'");
    *loaded = LoadedLibraries(result.output);
    return result;
  }

  TempInstallation installation_;
};

TEST_F(ParsersOnDemandTest, APlainTextAnalysisMapsNoParser) {
  Names loaded;
  const RunResult result = Analyze("law.txt", &loaded);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(std::find_if(loaded.begin(), loaded.end(),
                         [](const std::string& name) { return name.starts_with("libvxplatform.so"); }),
            loaded.end())
      << "the loader reported nothing:\n" << result.output;
  EXPECT_EQ(ParserLibraries(loaded), Names{});
}

TEST_F(ParsersOnDemandTest, ADocumentLoadsTheParsersItNeeds) {
  for (const char* file : {"law.docx", "law.pdf", "law.html"}) {
    SCOPED_TRACE(file);
    Names loaded;
    const RunResult result = Analyze(file, &loaded);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const Names parsers = ParserLibraries(loaded);
    EXPECT_NE(std::find_if(parsers.begin(), parsers.end(),
                           [](const std::string& name) { return name.starts_with("libvxdocuments"); }),
              parsers.end());
  }
}

// A libvxplatform.so in a folder without libvxdocuments.so (an installation
// that lost it): documents are input errors that name the library, plain
// text is read as ever.
TEST_F(ParsersOnDemandTest, AMissingParsersLibraryIsAnInputError) {
  const std::filesystem::path folder = installation_.Path("lib-without-parsers");
  std::filesystem::create_directories(folder);
  const std::filesystem::path platform = std::filesystem::canonical(LIBRARY_FOLDER "/libvxplatform.so");
  const std::string file_name = platform.filename().string();  // libvxplatform.so.5.0.0
  const std::string soname = file_name.substr(0, file_name.find('.', file_name.find(".so.") + 4));
  std::filesystem::copy_file(platform, folder / file_name);
  std::filesystem::create_symlink(file_name, folder / soname);
  const std::string environment = "LD_LIBRARY_PATH='" + folder.string() + "'";
  Names loaded;
  const RunResult document = Analyze("law.docx", &loaded, environment);
  EXPECT_EQ(document.exit_code, 3) << document.output;  // an input error
  EXPECT_NE(document.output.find("law.docx: reading docx documents needs the document parsers' library, "
                                 "which did not load: " + folder.string() + "/libvxdocuments.so"),
            std::string::npos)
      << document.output;
  EXPECT_EQ(Analyze("law.txt", &loaded, environment).exit_code, 0);
}

}  // namespace
