// analyze_file: a client of the installed system. It creates the analyzer
// provider by class identifier, asks it for an analyzer, has that analyse
// one text file and prints the chosen template and the advice:
//
//   Template: <name>
//   NextTemplate: <name>                  one line per equally good template
//   BestAdvice: <name> (dictionary|template)
//   NextAdvice: <name> (dictionary|template)
//
// The components must be registered in the installation ($VORLEX_HOME), as
// `vorlex-tmpl install` does.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "idl/identifiers.h"
#include "idl/template_analyzer.h"
#include "idl/template_analyzer_provider.h"
#include "platform/com/bstr_convert.h"
#include "platform/com/co_create.h"
#include "platform/com/com_ptr.h"
#include "platform/com/scoped_bstr.h"
#include "platform/com/scoped_variant.h"

namespace {

enum ExitCode : int {
  kExitTemplateChosen = 0,
  kExitNoTemplate = 1,
  kExitUsage = 2,
  kExitInstallationError = 3,
  kExitAnalysisError = 4,
};

constexpr char kUsage[] =
    "usage: analyze_file [--semi] [--utf8] [--dir DIRID] [--client NAME] FILE\n"
    "  Chooses the subject template for the text in FILE with the automatic analyzer, or the\n"
    "  semi-automatic one with --semi, and prints it with the equally good templates and the\n"
    "  advice. The analyzer reads FILE itself, as text in the ANSI code page ($VORLEX_CODEPAGE,\n"
    "  default 1251); with --utf8 the program reads it as UTF-8 and hands the text over.\n"
    "  --dir: the translation direction (an integer greater than 0; omitted: none given).\n"
    "  --client: the client name (default \"analyze_file\"). The installation is $VORLEX_HOME.\n"
    "  Exit codes: 0 template chosen, 1 no template chosen, 2 usage error, 3 installation\n"
    "  error (components not registered, analyzer not available), 4 the file could not be\n"
    "  analysed.\n";

// The walks over the alternatives stop here even if an analyzer never says
// "no more".
constexpr int kMaxAlternatives = 100;

struct Options {
  bool semi = false;
  bool utf8 = false;
  std::optional<LONG> dir_id;
  std::string client = "analyze_file";
  std::string file;
};

std::optional<LONG> ParseDirId(std::string_view text) {
  LONG value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value <= 0) return std::nullopt;
  return value;
}

// False (with the reason on standard error) for a command line that does not
// parse; *help set for --help.
bool ParseOptions(int argc, char** argv, Options* options, bool* help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *help = true;
      return true;
    }
    if (arg == "--semi") {
      options->semi = true;
    } else if (arg == "--utf8") {
      options->utf8 = true;
    } else if (arg == "--dir" || arg == "--client") {
      if (i + 1 == argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        return false;
      }
      const char* value = argv[++i];
      if (arg == "--client") {
        options->client = value;
        continue;
      }
      options->dir_id = ParseDirId(value);
      if (!options->dir_id) {
        std::fprintf(stderr, "--dir needs a direction id greater than 0, not \"%s\"\n", value);
        return false;
      }
    } else if (arg.starts_with("-") && arg != "-") {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return false;
    } else if (!options->file.empty()) {
      std::fprintf(stderr, "one FILE only\n");
      return false;
    } else {
      options->file = arg;
    }
  }
  if (options->file.empty()) {
    std::fprintf(stderr, "no FILE given\n");
    return false;
  }
  return true;
}

// The HRESULT in hex, with what it usually means for this program.
std::string Explain(HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  std::string text = code;
  if (hr == REGDB_E_CLASSNOTREG) {
    text += ": class not registered (run `vorlex-tmpl install` for this installation)";
  } else if (hr == CO_E_DLLNOTFOUND || hr == CO_E_ERRORINDLL) {
    text += ": the component library is missing or does not load (VORLEX_COM_TRACE=1 explains)";
  } else if (hr == kAnalyzerNotInitializedError) {
    text += ": the analyzer is not initialised";
  } else if (hr == E_FAIL) {
    text += ": failed";
  }
  return text;
}

ScopedBstr Bstr(std::string_view utf8) { return ScopedBstr(BstrFromUtf8(utf8)); }

std::string_view AdviceKind(LONG is_dictionary) {
  return is_dictionary != 0 ? "dictionary" : "template";
}

// The templates as good as the chosen one, one line each.
void PrintNextTemplates(IVorlex5TemplateAnalyzer* analyzer, const ScopedBstr& chosen) {
  ScopedBstr current(SysAllocStringLen(chosen.get(), chosen.length()));
  for (int i = 0; i < kMaxAlternatives; ++i) {
    ScopedBstr next;
    if (analyzer->get_NextTemplate(current.get(), next.out()) != S_OK || next.length() == 0) {
      return;
    }
    std::printf("NextTemplate: %s\n", Utf8FromBstr(next.get()).c_str());
    current = std::move(next);
  }
}

void PrintAdvice(IVorlex5TemplateAnalyzer* analyzer) {
  LONG is_dictionary = 0;
  ScopedBstr current;
  if (analyzer->get_BestAdvice(&is_dictionary, current.out()) != S_OK || current.length() == 0) {
    return;
  }
  std::printf("BestAdvice: %s (%s)\n", Utf8FromBstr(current.get()).c_str(),
              AdviceKind(is_dictionary).data());
  for (int i = 0; i < kMaxAlternatives; ++i) {
    LONG next_is_dictionary = 0;
    ScopedBstr next;
    if (analyzer->get_NextAdvice(is_dictionary, current.get(), &next_is_dictionary, next.out()) !=
            S_OK ||
        next.length() == 0) {
      return;
    }
    std::printf("NextAdvice: %s (%s)\n", Utf8FromBstr(next.get()).c_str(),
                AdviceKind(next_is_dictionary).data());
    is_dictionary = next_is_dictionary;
    current = std::move(next);
  }
}

// Analyze over the file's text read as UTF-8; E_FAIL when it cannot be read.
HRESULT AnalyzeUtf8File(IVorlex5TemplateAnalyzer* analyzer, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return E_FAIL;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ScopedBstr source = Bstr(text);
  if (source.get() == nullptr) return E_OUTOFMEMORY;
  return analyzer->Analyze(source.get(), nullptr);
}

int Run(const Options& options) {
  const tagTEMPLANALYZERTYPE kind =
      options.semi ? TEMPLANALYZERTYPE_SEMIANAL : TEMPLANALYZERTYPE_AUTOANAL;
  const char* kind_name = options.semi ? "semi-automatic" : "automatic";

  ComPtr<IVorlex5TemplateAnalyzerProvider> provider;
  HRESULT hr = CoCreateInstance(CLSID_Vorlex5TemplateAnalyzerProvider, nullptr, CLSCTX_ALL,
                                IID_IVorlex5TemplateAnalyzerProvider, provider.put_void());
  if (FAILED(hr)) {
    std::fprintf(stderr, "cannot create the analyzer provider: %s\n", Explain(hr).c_str());
    return kExitInstallationError;
  }

  LONG available = 0;
  hr = provider->IsAnalyzerAvailable(kind, &available);
  if (FAILED(hr) || available == 0) {
    std::fprintf(stderr, "the %s analyzer is not installed%s%s\n", kind_name,
                 FAILED(hr) ? ": " : "", FAILED(hr) ? Explain(hr).c_str() : "");
    return kExitInstallationError;
  }

  ComPtr<IVorlex5TemplateAnalyzer> analyzer;
  hr = provider->GetAnalyzer(kind, analyzer.put());
  if (FAILED(hr) || !analyzer) {
    std::fprintf(stderr, "cannot create the %s analyzer: %s\n", kind_name, Explain(hr).c_str());
    return kExitInstallationError;
  }

  ScopedVariant dir = ScopedVariant::Missing();
  if (options.dir_id) dir.SetI4(*options.dir_id);
  hr = analyzer->Initialize(Bstr(options.client).get(), *dir.get());
  if (FAILED(hr)) {
    std::fprintf(stderr, "cannot initialise the %s analyzer: %s%s\n", kind_name,
                 Explain(hr).c_str(), options.dir_id ? "" : " (no direction given: try --dir)");
    return kExitInstallationError;
  }
  // Initialize takes the direction only when the client name changes; an
  // analyzer starts with the empty name, so set it again for --client "".
  if (options.dir_id) analyzer->put_DirID(*options.dir_id);

  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(options.file, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "not a readable file: %s\n", options.file.c_str());
    return kExitAnalysisError;
  }
  hr = options.utf8 ? AnalyzeUtf8File(analyzer.get(), file)
                    : analyzer->AnalyzeFile(Bstr(file.string()).get(), nullptr);
  if (FAILED(hr)) {
    // Without a direction the analyzer has no keyword sets to load.
    std::fprintf(stderr, "cannot analyse %s: %s%s\n", options.file.c_str(), Explain(hr).c_str(),
                 options.dir_id ? "" : " (no direction given: try --dir)");
    return kExitAnalysisError;
  }

  ScopedBstr chosen;
  if (analyzer->get_Template(chosen.out()) != S_OK || chosen.length() == 0) {
    std::fprintf(stderr, "no template chosen for %s\n", options.file.c_str());
    return kExitNoTemplate;
  }
  std::printf("Template: %s\n", Utf8FromBstr(chosen.get()).c_str());
  PrintNextTemplates(analyzer.get(), chosen);
  PrintAdvice(analyzer.get());
  return kExitTemplateChosen;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  if (!ParseOptions(argc, argv, &options, &help) || help) {
    std::fputs(kUsage, help ? stdout : stderr);
    return help ? kExitTemplateChosen : kExitUsage;
  }
  CoInitialize(nullptr);
  const int result = Run(options);
  // Run has released every object by now; the libraries can go.
  CoFreeUnusedLibraries();
  CoUninitialize();
  return result;
}
