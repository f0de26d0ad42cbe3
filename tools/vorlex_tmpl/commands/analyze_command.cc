// vorlex-tmpl analyze: chooses the template of texts the way a client does,
// through the analyzer provider and IVorlex5TemplateAnalyzer.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tools/vorlex_tmpl/report/analysis_report.h"
#include "tools/vorlex_tmpl/batch/analyzer_options.h"
#include "tools/vorlex_tmpl/batch/batch_analysis.h"
#include "tools/vorlex_tmpl/cli/command_line.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"
#include "tools/vorlex_tmpl/data/direction_data.h"

namespace {

constexpr char kUsage[] =
    "usage: vorlex-tmpl analyze [--kind auto|semi] [--dir DIRID|NAME] [--client NAME]\n"
    "                           [--default TEMPLATE] [--ansi] [--explain] [--json] [-j N]\n"
    "                           [--min-confidence DENSITY]\n"
    "                           [--root DIR] FILE...|-\n"
    "  Chooses the template of each text (a file, or standard input for -) with the\n"
    "  automatic analyzer (--kind auto, the default) or the semi-automatic one (semi),\n"
    "  created through the analyzer provider and initialised for the client NAME\n"
    "  (default \"vorlex-tmpl\") and the direction DIRID or NAME (default: the template\n"
    "  store's first; `vorlex-tmpl directions` lists them). Prints the template, the\n"
    "  templates tied with it and the advice (recommended dictionaries). --default\n"
    "  names the template reported when the analyzer chooses none.\n"
    "  Texts are UTF-8 and converted to the ANSI code page; with --ansi they are taken\n"
    "  as ANSI bytes and files are handed to the analyzer by path (AnalyzeFile, which\n"
    "  reads at most the analyzer's recommended text length).\n"
    "  --explain also lists the keyword sets that scored, with their weights and the\n"
    "  words of the text that matched. Every choice comes with its confidence: the\n"
    "  weight of the chosen template's keyword set (auto: its main dictionary; semi:\n"
    "  its word list), the strongest weight of any other set (runner-up) and the\n"
    "  density, the weight per 1000 words of the text. A choice whose density is\n"
    "  below --min-confidence (default 220 for auto, 140 for semi; 0: never) has the\n"
    "  status uncertain: the template is named, but the text is likely about none of\n"
    "  the subjects. Files are analysed by -j N workers (default:\n"
    "  one per core), each with its own analyzer; results come in input order, then a\n"
    "  summary of the templates chosen. --json prints one JSON object per file:\n"
    "  {\"file\",\"status\",\"template\",\"tied\",\"advice\",\"message\",\"confidence\"\n"
    "  [,\"explain\"]}, status one of chosen, uncertain, default, none, input-error,\n"
    "  failed; confidence {\"weight\",\"runner_up\",\"words\",\"density\"} or null; the\n"
    "  summary then goes to standard error.\n"
    "  Exit: 0 every file got a template (uncertain ones too), 1 some got none, 3 a\n"
    "  file could not be read or the installation is not usable (the message says\n"
    "  what to do).\n";

// --min-confidence: a density from 0 up.
bool ParseMinConfidence(const std::optional<std::string>& text, double* density,
                        std::string* error) {
  if (!text) return true;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (text->empty() || *end != '\0' || !(value >= 0) || value > 1e9) {
    *error = "--min-confidence needs a density (weight per 1000 words) of 0 or more";
    return false;
  }
  *density = value;
  return true;
}

// The name tag of the keyword set behind a template: its main dictionary
// (automatic analyzer) or its own word list (semi-automatic).
std::string ChosenSetTag(const StoreDirection& direction, AnalyzerKind kind,
                         const std::string& template_name) {
  if (kind == AnalyzerKind::kSemi) return template_name;
  for (const StoreTemplate& item : direction.templates) {
    if (item.name == template_name && !item.dictionaries.empty()) return item.dictionaries[0];
  }
  return "";
}

bool ParseJobs(const std::string& text, unsigned* jobs) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  if (parsed.ec != std::errc() || parsed.ptr != end || value < 1 || value > 1024) return false;
  *jobs = value;
  return true;
}

}  // namespace

int RunAnalyze(const std::vector<std::string>& args) {
  std::string error;
  auto parsed =
      ParsedArguments::Parse(args,
                             {{"--help", "--ansi", "--explain", "--json"},
                              {"--kind", "--dir", "--client", "--default", "-j", "--root",
                               "--min-confidence"}},
                             &error);
  if (parsed && parsed->Has("--help")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  AnalyzerKind kind = AnalyzerKind::kAuto;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  double min_confidence = -1;
  if (parsed) {
    const auto jobs_text = parsed->Value("-j");
    if (!ParseAnalyzerKind(parsed->Value("--kind"), &kind, &error) ||
        !ParseMinConfidence(parsed->Value("--min-confidence"), &min_confidence, &error) ||
        (jobs_text && !ParseJobs(*jobs_text, &jobs))) {
      if (error.empty()) error = "-j needs a number of workers from 1 to 1024";
      parsed.reset();
    }
  }
  if (!parsed || parsed->positional().empty()) {
    if (!error.empty())
      std::fprintf(stderr, "%s\n", error.c_str());
    else
      std::fputs("name the files to analyse, or - for standard input\n", stderr);
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (min_confidence < 0)
    min_confidence =
        kind == AnalyzerKind::kAuto ? kDefaultMinConfidenceAuto : kDefaultMinConfidenceSemi;
  if (auto root = parsed->Value("--root")) UseInstallationRoot(*root);
  const bool json = parsed->Has("--json");
  const bool explain = parsed->Has("--explain");

  std::vector<BatchInput> inputs;
  bool read_stdin = false;
  for (const std::string& word : parsed->positional()) {
    if (word != "-") {
      inputs.push_back({word, word, {}});
      continue;
    }
    if (read_stdin) {
      std::fputs("standard input (-) can be named only once\n", stderr);
      return kExitUsage;
    }
    read_stdin = true;
    std::string text(std::istreambuf_iterator<char>(std::cin), {});
    inputs.push_back({"-", "", std::move(text)});
  }

  StoreContent store;
  const StoreDirection* direction = nullptr;
  if (!ReadInstalledStore(&store, &error) ||
      (direction = ChooseDirection(store, parsed->Value("--dir"), &error)) == nullptr ||
      !DirectionHasTemplates(*direction, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitInstallationError;
  }
  if (kind == AnalyzerKind::kSemi &&
      std::none_of(direction->templates.begin(), direction->templates.end(),
                   [](const StoreTemplate& item) { return item.streams.count(kWordsStreamName); })) {
    std::fprintf(stderr,
                 "note: no template of direction %d has a word list (\"%s\"), so the "
                 "semi-automatic analyzer has nothing to match; write them with `vorlex-tmpl "
                 "keywords --dir %d`\n",
                 direction->dir_id, kWordsStreamName, direction->dir_id);
  }
  // The explainer's weights give every choice its confidence, so it is
  // loaded with or without --explain.
  KeywordExplainer explainer;
  {
    DirectionData data;
    if (kind == AnalyzerKind::kAuto && !ReadDirectionData(*direction, &data, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitInstallationError;
    }
    if (!(kind == AnalyzerKind::kAuto ? explainer.LoadKeywordFiles(direction->dir_id, data, &error)
                                      : explainer.LoadWordLists(*direction, &error))) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return kExitInstallationError;
    }
  }

  const std::string client = parsed->Value("--client").value_or("vorlex-tmpl");
  const std::string default_template = parsed->Value("--default").value_or("");
  // The first analyzer is opened here, so that an installation that does
  // not work is told before any text.
  auto open = [&](AnalyzerSession* session, std::string* why) {
    return session->Open(kind, client, direction->dir_id, default_template, why);
  };
  AnalyzerSession first;
  if (!open(&first, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitInstallationError;
  }

  BatchOptions options;
  options.raw_ansi = parsed->Has("--ansi");
  options.explainer = &explainer;
  options.progress = inputs.size() > 1 && isatty(STDERR_FILENO);
  TemplateTally tally;
  bool some_without_template = false, some_unreadable = false;
  const std::size_t workers = std::min<std::size_t>(jobs, inputs.size());
  RunBatch(std::move(first), workers, open, inputs, options,
           [&](std::size_t i, BatchResult result) {
             if (result.outcome.status == AnalysisStatus::kChosen) {
               result.confidence = MeasureConfidence(
                   result.explanation,
                   ChosenSetTag(*direction, kind, result.outcome.template_name), result.words);
               if (result.confidence.density < min_confidence)
                 result.outcome.status = AnalysisStatus::kUncertain;
             }
             const std::string& label = inputs[i].label;
             const std::string out = json ? ResultJsonLine(label, result, explain)
                                          : ResultText(label, result, explain, inputs.size() > 1);
             std::fwrite(out.data(), 1, out.size(), stdout);
             if (options.progress) std::fflush(stdout);
             if (result.outcome.status == AnalysisStatus::kInputError ||
                 result.outcome.status == AnalysisStatus::kFailed) {
               // Standard output first, so that with 2>&1 the message never
               // lands inside a JSON line.
               if (json) {
                 std::fflush(stdout);
                 std::fprintf(stderr, "%s\n", result.outcome.message.c_str());
               }
               some_unreadable = true;
             }
             some_without_template |= result.outcome.status == AnalysisStatus::kNone;
             tally.Add(result.outcome);
           });
  std::fflush(stdout);
  if (json || inputs.size() > 1) std::fputs(tally.Summary().c_str(), json ? stderr : stdout);
  if (some_unreadable) return kExitInstallationError;
  return some_without_template ? kExitNoResult : kExitOk;
}
