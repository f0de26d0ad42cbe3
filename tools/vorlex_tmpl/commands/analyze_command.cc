// vorlex-tmpl analyze: chooses the template of texts the way a client does,
// through the analyzer provider and IVorlex5TemplateAnalyzer.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/vorlex_tmpl/batch/analyzer_options.h"
#include "tools/vorlex_tmpl/batch/batch_analysis.h"
#include "tools/vorlex_tmpl/batch/direction_choice.h"
#include "tools/vorlex_tmpl/batch/direction_routing.h"
#include "tools/vorlex_tmpl/batch/document_input.h"
#include "tools/vorlex_tmpl/batch/early_sessions.h"
#include "tools/vorlex_tmpl/batch/input_collection.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/usable_cores.h"
#include "tools/vorlex_tmpl/data/demo_content.h"
#include "tools/vorlex_tmpl/data/direction_data.h"
#include "tools/vorlex_tmpl/report/analysis_confidence.h"
#include "tools/vorlex_tmpl/report/analysis_report.h"
#include "tools/vorlex_tmpl/report/result_printer.h"

namespace {

// Collects the texts, routes each to a direction, groups them into one run per direction and turns
// the delivered results into an exit code. The runs are all made ready, with an explainer loaded
// and at least one session open, before the first text is analysed; a failure there ends the
// command with a message and no partial results. The runs then go through RunBatch one after the
// other and share one ResultPrinter, which receives results under their input positions. Routing
// may overlap with getting the first text's direction ready, so the loading step is kept apart
// from the checks that print.
constexpr char kDetails[] =
    "Chooses the template of each text with the automatic analyzer (--kind auto) or\n"
    "the semi-automatic one (semi; default: the kind `vorlex-tmpl setup` chose for the\n"
    "client, else auto), created through the analyzer provider and initialised for the\n"
    "client NAME and a direction. With --dir every text goes to that direction (a DirID,\n"
    "a display name or a folder, as `vorlex-tmpl directions` lists them); without it\n"
    "each text goes to the direction whose source language it is written in (found\n"
    "from its letters and its most common words; the source language is the first\n"
    "part of the direction's folder, \"en\" of \"en-ru\", or of its display name), and a\n"
    "text that no direction fits is reported as no-direction. Prints the template, the\n"
    "direction, the templates tied with it and the advice (recommended dictionaries).\n"
    "--default names the template reported when the analyzer chooses none.\n"
    "\n"
    "The texts are FILEs, - (standard input), the files below FOLDERs with -r (those\n"
    "whose names match a --glob PATTERN, when given) and the files that --files-from\n"
    "lists (one a line, or NUL-separated with -0). Each file's text is extracted (plain\n"
    "text, HTML, XLIFF source segments, PO msgids, DOCX, ODT, PDF) and converted to the\n"
    "ANSI code page; with --ansi files are taken as ANSI bytes and handed to the\n"
    "analyzer by path (AnalyzeFile, which reads at most the analyzer's recommended text\n"
    "length). --explain also lists the keyword sets that scored, with their weights\n"
    "and the words of the text that matched, and what each file was read as.\n"
    "\n"
    "Every choice comes with its confidence: the weight of the chosen template's\n"
    "keyword set (auto: its main dictionary; semi: its word list), the strongest\n"
    "weight of any other set (runner-up) and the density, the weight per 1000 words\n"
    "of the text. A choice whose density is below --min-confidence has the status\n"
    "uncertain: the template is named, but the text is likely about none of the\n"
    "subjects. The default depends on the chosen set: the density of 27 of its words\n"
    "per 1000 words of the text, each at the mean weight of the set's words (phrases\n"
    "not counted), reported as min_density. --min-confidence 0: never uncertain.\n"
    "\n"
    "Files are analysed by -j N workers (default: one per core); results come in input\n"
    "order, on standard output, in the --format: text, tsv (columns file, status,\n"
    "template, direction, tied, advice, message after a header line) or jsonl (JSON\n"
    "Lines, also --json): {\"file\",\"status\",\"template\",\"tied\",\"advice\",\"message\",\n"
    "\"dir_id\",\"direction\",\"format\",\"encoding\",\"characters\"[,\"warnings\"]\n"
    "\"confidence\"[,\"explain\"]}, confidence {\"weight\",\"runner_up\",\"words\",\"density\",\n"
    "\"min_density\"}\n"
    "or null, status one of chosen, uncertain, default, none,\n"
    "input-error, failed, no-direction. Messages go to standard error, and so does the\n"
    "summary of the templates chosen after many files (not with --no-summary or -q).\n"
    "Exit: 0 every text got a template (uncertain ones too), 1 some got none or fit no\n"
    "direction, 3 a text\n"
    "could not be read or the installation is not usable (the message says what to do).\n";

// The command-line parser writes straight into these fields, so their initial values are the
// defaults of options that are not given. The default of jobs is computed when the object is made,
// which is while the commands are registered, not when the analysis starts.
struct AnalyzeOptions {
  AnalyzerChoice choice;
  std::string default_template;
  bool ansi = false;
  bool explain = false;
  bool json = false;
  std::string format = "text";
  unsigned jobs = UsableCoreCount();
  bool no_summary = false;
  InputSources sources;
  DocumentTextOptions document;
  double min_confidence = -1;  // below 0: the analyzer kind's default
};

// The name tag of the keyword set behind a template: its main dictionary
// (automatic analyzer) or its own word list (semi-automatic).
std::string ChosenSetTag(const StoreDirection& direction, AnalyzerKind kind,
                         const std::string& template_name) {
  // A semi-automatic template is its own keyword set, so no lookup is needed.
  if (kind == AnalyzerKind::kSemi) return template_name;
  for (const StoreTemplate& item : direction.templates) {
    // Only the first dictionary counts as the main one: a template with the dictionaries A and B
    // gives the tag A. A template without dictionaries does not match and the search goes on.
    if (item.name == template_name && !item.dictionaries.empty()) return item.dictionaries[0];
  }
  // Reached when the name is none of the direction's templates, or when its template lists no
  // dictionary.
  return "";
}

// What one direction's analyses need, made before any text is analysed so
// that an installation that does not work is told first.
struct DirectionRun {
  // Points into the store that RunAnalyze holds, so a run must not outlive that store.
  const StoreDirection* direction = nullptr;
  std::vector<std::size_t> inputs;
  // Held by pointer so that its address stays the same when the vector of runs grows and when it
  // is taken over from EarlyDirection, whose session opener has captured the raw pointer.
  std::unique_ptr<KeywordExplainer> explainer = std::make_unique<KeywordExplainer>();
  std::vector<AnalyzerSession> sessions;  // opened ahead, the first one first
};

// The silent form of the --default test, for the early start, which must leave the message to
// DefaultIsATemplate. No --default passes, and a name has to match exactly.
bool NamesATemplate(const AnalyzeOptions& options, const StoreDirection& direction) {
  return options.default_template.empty() ||
         std::any_of(
             direction.templates.begin(), direction.templates.end(),
             [&](const StoreTemplate& item) { return item.name == options.default_template; });
}

// --default names a template of the direction, or the analyzer would
// report a name the store does not know; false with *error saying so.
bool DefaultIsATemplate(const AnalyzeOptions& options, const StoreDirection& direction,
                        std::string* error) {
  if (NamesATemplate(options, direction)) return true;
  *error = "analyze: --default " + options.default_template + " is no template of direction " +
           std::to_string(direction.dir_id) + " (" + direction.folder +
           "); `vorlex-tmpl templates --dir " + std::to_string(direction.dir_id) + "` lists them";
  return false;
}

// The checks of a direction that print, in the order the directions are
// first used; false when it has no templates (*error says so).
bool CheckDirection(AnalyzerKind kind, const StoreDirection& direction, std::string* error) {
  // This failing test comes before the note below, so a direction that is refused prints nothing
  // here and the caller alone decides how to report *error.
  if (!DirectionHasTemplates(direction, error)) return false;
  // This is a note and not a failure: the run goes on, and a single template with a word list is
  // enough to keep it from being printed.
  if (kind == AnalyzerKind::kSemi &&
      std::none_of(
          direction.templates.begin(), direction.templates.end(),
          [](const StoreTemplate& item) { return item.streams.count(kWordsStreamName); })) {
    PrintNote("no template of direction " + std::to_string(direction.dir_id) +
              " has a word list (\"" + kWordsStreamName +
              "\"), so the semi-automatic analyzer has nothing to match; write them with "
              "`vorlex-tmpl keywords --dir " +
              std::to_string(direction.dir_id) + "`");
  }
  return true;
}

// Loads the explainer and opens the first session; prints nothing, so that
// it may run ahead on another thread.
bool LoadDirection(const AnalyzeOptions& options, AnalyzerKind kind,
                   const StoreDirection& direction, KeywordExplainer* explainer,
                   AnalyzerSession* first, std::string* error) {
  // Both callers run CheckDirection first, but the test is repeated so that loading does not
  // depend on it.
  if (!DirectionHasTemplates(direction, error)) return false;
  // The explainer's weights give every choice its confidence, so it is
  // loaded with or without --explain.
  DirectionData data;
  // Only the automatic analyzer's explainer needs the direction's data.
  if (kind == AnalyzerKind::kAuto && !ReadDirectionData(direction, &data, error)) return false;
  if (kind == AnalyzerKind::kAuto) {
    if (!explainer->LoadKeywordFiles(direction.dir_id, data, error)) return false;
  } else {
    // The word lists come from the store content itself, which RunAnalyze asked for with the lists
    // because the kind is semi-automatic.
    explainer->LoadWordLists(direction);
  }
  // Opened last, so a true result means that both the explainer and the first session are ready.
  // The arguments are the same as in SessionOpener; they have to stay alike, or the workers of one
  // direction would analyse with different settings.
  return first->Open(kind, options.choice.client, direction.dir_id, options.default_template,
                     error);
}

// Makes the function that opens further sessions for a direction whose explainer is already
// loaded.
OpenSession SessionOpener(const AnalyzeOptions& options, AnalyzerKind kind,
                          const StoreDirection& direction) {
  // The options and the direction are captured by reference and must outlive the returned function
  // and whatever thread calls it. The kind is captured by value because it is a parameter of this
  // function and ends with it.
  return [&options, kind, &direction](AnalyzerSession* session, std::string* why) {
    return session->Open(kind, options.choice.client, direction.dir_id, options.default_template,
                         why);
  };
}

// The direction of the first text routed, got ready while the others are:
// its explainer loaded and as many sessions opened as workers may use.
struct EarlyDirection {
  // Null as long as no early start was made, and again once a run has taken the direction over.
  const StoreDirection* direction = nullptr;
  // Declared before the sessions because members are destroyed in reverse order: the sessions'
  // opener holds a raw pointer to the explainer, so they have to go first when the command returns
  // early.
  std::unique_ptr<KeywordExplainer> explainer;
  std::unique_ptr<EarlySessions> sessions;
};

// --json wins over --format, though the parser refuses the two together. Text is what remains,
// since the parser admits no other names than the three.
ReportFormat FormatOf(const AnalyzeOptions& options) {
  if (options.json || options.format == "jsonl") return ReportFormat::kJsonLines;
  return options.format == "tsv" ? ReportFormat::kTsv : ReportFormat::kText;
}

int RunAnalyze(const AnalyzeOptions& options) {
  std::string error;
  std::vector<BatchInput> inputs;
  // Wrong usage and unreadable input get different exit codes, and only the usage message carries
  // the command's name in front.
  switch (CollectInputs(options.sources, &inputs, &error, options.jobs)) {
    case CollectStatus::kOk:
      break;
    case CollectStatus::kUsageError:
      PrintError("analyze: " + error);
      return kExitUsage;
    case CollectStatus::kInputError:
      PrintError(error);
      return kExitInstallationError;
  }
  if (inputs.empty()) {
    // Naming nothing at all is wrong usage. Folders or lists that were named but turned out empty
    // are a valid request without a result, so that case has its own message and exit code below.
    if (options.sources.operands.empty() && !options.sources.files_from) {
      PrintError("analyze: name the files to analyse, or - for standard input");
      return kExitUsage;
    }
    PrintError("no files to analyse: the folders and lists named hold none");
    return kExitNoResult;
  }

  const AnalyzerKind kind = options.choice.Kind();
  // Only the semi-automatic analyzer's explanation reads the word lists.
  StoreContent store;
  // Stays null without --dir, which tells RouteInputs to find a direction for each text.
  const StoreDirection* fixed = nullptr;
  // Three failures share this branch: the store cannot be read, --dir fits no direction, or there
  // is no --dir and the store has no directions. In the last case ChooseDirection is called for
  // the error text it leaves behind.
  if (!ReadInstalledStoreFor(options.choice.dir, kind == AnalyzerKind::kSemi, &store, &error) ||
      (options.choice.dir &&
       (fixed = ChooseDirection(store, options.choice.dir, &error)) == nullptr) ||
      (!fixed && store.directions.empty() && !ChooseDirection(store, std::nullopt, &error))) {
    PrintError(error);
    return kExitInstallationError;
  }
  // The first text's direction is the first one analysed: its analyzers
  // open while the other texts are routed, unless its checks stop the
  // command (they print below, in their order). What it prints comes
  // first anyway, and the routing prints nothing.
  EarlyDirection early;
  auto start_early = [&](const RoutedInput& first) {
    // The error is dropped here because a refused direction leaves early.direction null, and the
    // loop over the runs then repeats the checks and reports them. When the checks pass, that loop
    // skips CheckDirection for this direction, so its note is printed once.
    std::string unused;
    // One text leaves no routing to overlap: its direction is got ready on
    // this thread, whose heap the start has already warmed.
    if (inputs.size() == 1 || first.direction == nullptr || !NamesATemplate(options, *first.direction) ||
        !CheckDirection(kind, *first.direction, &unused)) {
      return;
    }
    const StoreDirection& direction = *first.direction;
    early.direction = &direction;
    early.explainer = std::make_unique<KeywordExplainer>();
    KeywordExplainer* explainer = early.explainer.get();
    // The first function serves the first session and fills the explainer on the way; the second
    // opens the others. The number is limited by the texts as well as the jobs: 8 jobs and 3 texts
    // ask for 3 sessions.
    early.sessions = std::make_unique<EarlySessions>(
        [&options, kind, &direction, explainer](AnalyzerSession* session, std::string* why) {
          return LoadDirection(options, kind, direction, explainer, session, why);
        },
        SessionOpener(options, kind, direction),
        std::min<std::size_t>(options.jobs, inputs.size()));
  };
  // Under --ansi the document options are passed as null, since such texts are taken as bytes and
  // not extracted.
  const std::vector<RoutedInput> routes = RouteInputs(
      store, fixed, inputs, options.ansi ? nullptr : &options.document, options.jobs, start_early);
  std::vector<DirectionRun> runs;
  // The direction is dereferenced below, so this relies on getting no group for texts without a
  // direction; those are delivered separately, before the batch.
  for (auto& [direction, positions] : GroupByDirection(routes)) {
    DirectionRun& run = runs.emplace_back();
    run.direction = direction;
    run.inputs = std::move(positions);
    // Kept apart from error because a wrong --default is the user's mistake and exits with
    // kExitUsage, while a failed load exits with kExitInstallationError.
    std::string usage_error;
    const bool usable = DefaultIsATemplate(options, *direction, &usage_error);
    bool loaded = false;
    if (usable) {
      // Counts this direction's texts alone, so it can be lower than what the early start asked
      // for: with 8 jobs and 10 texts that start asked for 8 sessions, but if 3 texts belong here,
      // Finish is told 3.
      const std::size_t workers = std::min<std::size_t>(options.jobs, run.inputs.size());
      if (direction == early.direction) {
        loaded = early.sessions->Finish(workers, &run.sessions, &error);
        // Taken over after Finish, because the explainer is filled by the opener of the first
        // early session.
        run.explainer = std::move(early.explainer);
        early.direction = nullptr;
      } else {
        AnalyzerSession first;
        loaded = CheckDirection(kind, *direction, &error) &&
                 LoadDirection(options, kind, *direction, run.explainer.get(), &first, &error);
        // Also pushed when loading failed; that does no harm, as the branch below returns before
        // the run is used.
        run.sessions.push_back(std::move(first));
      }
    }
    if (!loaded) {
      // The store was read only in part: damage elsewhere in it (which the
      // analyzers' own read refuses) is told instead, as the whole read
      // told it before anything else.
      StoreContent whole;
      std::string store_error;
      // Damage to the store is told before the direction's own error and even before a wrong
      // --default, so in that case the exit code is kExitInstallationError and not kExitUsage.
      if (!ReadInstalledStore(&whole, &store_error)) {
        PrintError(store_error);
        return kExitInstallationError;
      }
      PrintError(usable ? error : usage_error);
      return usable ? kExitInstallationError : kExitUsage;
    }
  }

  // One entry per input and in the same order, null where no direction was found.
  std::vector<const StoreDirection*> directions;
  for (const RoutedInput& route : routes) directions.push_back(route.direction);
  ResultPrinter printer(FormatOf(options), options.explain, inputs, directions);
  // No run covers these texts, so their results are made here, with the reason that the routing
  // gave.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (routes[i].direction != nullptr) continue;
    BatchResult none;
    none.outcome.status = AnalysisStatus::kNoDirection;
    none.outcome.message = routes[i].why_none;
    printer.Deliver(i, std::move(none));
  }

  BatchOptions batch;
  batch.raw_ansi = options.ansi;
  batch.document = options.document;
  // Progress needs several texts and a terminal on standard error, and -q turns it off.
  batch.progress = inputs.size() > 1 && isatty(STDERR_FILENO) && !Quiet();
  // One batch object serves the runs in turn; its explainer and finish function belong to one
  // direction and have to be replaced before each RunBatch.
  for (DirectionRun& run : runs) {
    const StoreDirection* direction = run.direction;
    // A direction that takes every input takes them as they stand.
    std::vector<BatchInput> some;
    if (run.inputs.size() != inputs.size()) {
      some.reserve(run.inputs.size());
      for (std::size_t i : run.inputs) some.push_back(inputs[i]);
    }
    // Binds to one of the two vectors without copying it.
    const std::vector<BatchInput>& group = run.inputs.size() == inputs.size() ? inputs : some;
    batch.explainer = run.explainer.get();
    // The confidence is measured on the worker, and the explanation it
    // comes from is dropped there unless it is printed.
    batch.finish = [&options, kind, direction, explainer = batch.explainer](BatchResult& result) {
      // Only a template that the analyzer chose is measured; results with another status keep the
      // confidence they came with. This writes to nothing but its own result, as several workers
      // may be in here at once.
      if (result.outcome.status == AnalysisStatus::kChosen) {
        const std::string tag = ChosenSetTag(*direction, kind, result.outcome.template_name);
        result.confidence = MeasureConfidence(result.explanation, tag, result.words);
        // A negative value means that --min-confidence was not given, so the chosen set's own
        // default applies. The limit is stored with the result even when the density reaches it,
        // because it is reported too.
        result.confidence.min_density = options.min_confidence >= 0
                                            ? options.min_confidence
                                            : DefaultMinDensity(explainer->MeanWordWeight(tag));
        // The comparison is strict: a weight of 54 in 2000 words is a density of 27, which is
        // uncertain under --min-confidence 30 but still chosen under --min-confidence 27. With 0
        // no density is below the limit.
        if (result.confidence.density < result.confidence.min_density)
          result.outcome.status = AnalysisStatus::kUncertain;
      }
      // Has to come last, since the confidence above is measured from the explanation.
      if (!options.explain) result.explanation = {};
    };
    const std::size_t workers = std::min<std::size_t>(options.jobs, group.size());
    // Hands over the sessions opened so far along with the means to open more: a direction that
    // was not started early brings just one, however many workers it gets.
    RunBatch(std::move(run.sessions), workers, SessionOpener(options, kind, *direction), group,
             batch,
             [&](std::size_t k, BatchResult& result) {
               // k counts within this run, while the printer counts over the whole command. For a
               // run that holds the inputs 1 and 4, k = 1 is delivered as input 4.
               printer.Deliver(run.inputs[k], std::move(result));
               if (batch.progress) std::fflush(stdout);
             });
  }
  // Pushes out the buffered results before the summary goes to standard error, so that the summary
  // follows them where both streams share a terminal.
  std::fflush(stdout);
  if (inputs.size() > 1 && !options.no_summary && !Quiet())
    std::fputs(printer.tally().Summary().c_str(), stderr);
  // An unreadable text outweighs one without a template: when both occurred, the exit code is
  // kExitInstallationError.
  if (printer.some_unreadable()) return kExitInstallationError;
  return printer.some_without_template() ? kExitNoResult : kExitOk;
}

}  // namespace

// The parser keeps references to the fields of the options, and the command's function holds a
// shared pointer to them, so they live on after this function returns.
void AddAnalyzeCommand(CommandSet& commands) {
  auto options = std::make_shared<AnalyzeOptions>();
  CLI::App* command =
      commands.Add("analyze", "choose the template of texts through the analyzer provider",
                   kDetails + DocumentOptionsHelp(), [options] { return RunAnalyze(*options); });
  AddAnalyzerChoiceOptions(command, &options->choice,
                           "the direction of every text (default: found from each text)");
  command
      ->add_option("--default", options->default_template,
                   "the template reported when the analyzer chooses none")
      ->type_name("TEMPLATE");
  command->add_flag("--ansi", options->ansi, "texts are ANSI bytes; files go by path");
  AddDocumentOptions(command, &options->document);
  command->add_flag("--explain", options->explain, "list the keyword sets that scored");
  // The range starts at 0, so the negative value that stands for "not given" cannot be typed in.
  command
      ->add_option("--min-confidence", options->min_confidence,
                   "a choice below this density is uncertain (default: the chosen set's, above)")
      ->type_name("DENSITY")
      ->check(CLI::Range(0.0, 1e9).description(""));
  CLI::Option* format = command->add_option("--format", options->format, "the form of the results")
                            ->type_name("text|tsv|jsonl")
                            ->check(OneOf({"text", "tsv", "jsonl"}));
  command->add_flag("--json", options->json, "JSON Lines, as --format jsonl")->excludes(format);
  // At least 1, which together with a group that is not empty keeps the worker counts in
  // RunAnalyze above zero.
  command->add_option("-j,--jobs", options->jobs, "workers (default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u).description(""));
  command
      ->add_option("--files-from", options->sources.files_from,
                   "also the files FILE lists (- for standard input)")
      ->type_name("FILE|-");
  command->add_flag("-0,--null", options->sources.nul_separated,
                    "the --files-from list separates names with NUL");
  command->add_flag("-r,--recursive", options->sources.recursive,
                    "a FOLDER stands for the files below it");
  // One value per --glob: otherwise the option would also swallow the FILE operands that follow
  // it, as the folder in `--glob '*.txt' folder`.
  command
      ->add_option("--glob", options->sources.globs,
                   "with -r, only files whose names match (repeatable)")
      ->type_name("PATTERN")
      ->allow_extra_args(false);
  command->add_flag("--no-summary", options->no_summary, "no summary after many files");
  // Not marked as required, because --files-from alone is enough; RunAnalyze reports the case
  // where both are absent.
  command
      ->add_option("FILE", options->sources.operands, "texts: files, folders, - (standard input)")
      ->type_name("FILE|FOLDER|-");
}
