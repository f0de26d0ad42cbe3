// vorlex-tmpl learn: keyword sources and word lists learned from a labelled
// corpus (keyword_learning/), merged with hand-kept lines, written beside
// each other as a direction folder of the demo source has them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "keyword_learning/keyword_learning.h"
#include "keyword_learning/keyword_source_writer.h"
#include "platform/fs/atomic_file.h"
#include "tools/vorlex_tmpl/cli/commands.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/cli/usable_cores.h"
#include "tools/vorlex_tmpl/data/host_file.h"

namespace fs = std::filesystem;

namespace {

// Gathers a labelled corpus, optional hand-kept lines and optional word forms into one
// LearningRequest, has LearnKeywords work on it, and writes two files per subject. Bad options,
// unreadable input and targets that already exist are refused before the learning starts, and the
// output folders are first touched after it has succeeded. The order of the corpus's subjects ties
// the steps together: target paths, results and the counts of a term are matched by index. Chosen
// terms go to standard output under --explain, while progress, warnings and totals go to standard
// error.
constexpr char kDetails[] =
    "Learns, for one direction, a keyword source per subject and a word list per\n"
    "template from texts of known subject: CORPUS is a folder with a subfolder per\n"
    "subject (its name is the name tag and the template's name), LIST a file of\n"
    "FILE<TAB>SUBJECT lines. Each file's text is read as analyze reads it (plain text\n"
    "in any encoding found, HTML, XLIFF, PO, DOCX, ODT, PDF); files that are none of\n"
    "these are skipped with a warning. --language names the direction's source language (en, the default,\n"
    "or ru): the letters of its words and the Snowball stemmer that groups the\n"
    "inflected forms into one variant list. --forms FILE names the word forms of\n"
    "the language's morphology, one a line (for Russian: `unmunch ru_RU.dic\n"
    "ru_RU.aff` of hunspell-ru): they join the variant list of the chosen word of\n"
    "their stem, so that forms the corpus did not show match too.\n"
    "Terms are chosen by the log-odds ratio with an informative Dirichlet prior\n"
    "against the other subjects (in at least --min-docs documents of the subject,\n"
    "default 3), phrases of two words by their log-likelihood ratio; the strongest\n"
    "weigh 5 (|2), ordinary subject words 2 (|1), words other subjects share 1 (|3),\n"
    "and words common to many subjects are left out. At most --max-terms single\n"
    "words per subject (default 800, and 400 phrases), the strongest --list-terms\n"
    "(default 150) also in the word list.\n"
    "Writes DIR/keywords/SUBJECT.kw and DIR/words/SUBJECT.txt (UTF-8), each\n"
    "starting with the hand-kept lines of --hand DIR (same layout), which win over\n"
    "learned lines for the same word; a word list also takes the hand-kept keyword\n"
    "lines that its own hand-kept lines do not cover. Existing files are replaced\n"
    "only with --force. --explain prints every chosen term with its weight and its\n"
    "counts (documents/occurrences) per subject. -j N counts on N threads (default:\n"
    "one per core); the output does not depend on N.\n"
    "Exit: 0 learned, 2 usage, 3 the corpus cannot be learned from or a file\n"
    "cannot be written.";

// Filled in two steps: the parser sets the plain fields and request.options, then RunLearn adds
// the language, the jobs, the corpus and the contents of the files. That is why RunLearn takes it
// without const.
struct LearnCommandOptions {
  std::string corpus, tsv, out, hand, forms;
  std::string language = "en";
  bool explain = false, force = false;
  unsigned jobs = UsableCoreCount();
  LearningRequest request;
};

// The hand-kept lines of every subject that has a file in `folder`.
bool ReadHandLines(const fs::path& folder, const LearningCorpus& corpus, const char* extension,
                   std::map<std::string, std::string>* lines, std::string* error) {
  // Goes by the corpus's subjects and not by the folder's content, so a hand-kept file for a
  // subject that the corpus lacks is not read.
  for (const std::string& subject : corpus.subjects) {
    const fs::path path = folder / (subject + extension);
    std::error_code ec;
    // A missing file is normal and leaves the subject without an entry in the map.
    if (!fs::exists(path, ec)) continue;
    std::string bytes;
    if (!ReadHostFile(path.string(), &bytes, error)) {
      *error = "cannot read the hand-kept lines " + path.string() + ": " + *error;
      return false;
    }
    // Drops a UTF-8 byte order mark, which would otherwise stick to the first word of the first
    // line. Searching backwards from position 0 tests the start of the text alone.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    (*lines)[subject] = std::move(bytes);
  }
  return true;
}

// Redraws one line in place, with the carriage return and no line end. Expects done to be no
// greater than total, or the bar would outgrow its width.
void DrawProgress(std::uint64_t done, std::uint64_t total) {
  constexpr int kWidth = 40;
  // A total of 0 counts as finished, which also avoids dividing by it. With 30 of 120 done, 10
  // signs and 30 blanks are drawn and the figure is 25%.
  const int filled = total == 0 ? kWidth : static_cast<int>(done * kWidth / total);
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "========================================",
               kWidth - filled, "", total == 0 ? 100 : static_cast<int>(done * 100 / total));
  std::fflush(stderr);
}

void PrintExplanation(const SubjectResult& subject, const std::vector<std::string>& names) {
  for (const LearnedTerm& term : subject.terms) {
    std::string counts;
    // A term's counts are indexed like names, so the caller has to pass the corpus's own subject
    // list. A subject with 3 documents and 7 occurrences of the term shows as its name and 3/7.
    for (std::size_t s = 0; s < names.size(); ++s) {
      counts += " " + names[s] + " " + std::to_string(term.counts[s].documents) + "/" +
                std::to_string(term.counts[s].occurrences);
    }
    // The + 1 skips the blank that the loop put in front of the first name.
    std::printf("%s\t%s\tweight %d\tz %.1f\t%s\n", subject.name.c_str(),
                KeywordLineOf(term).c_str(), GroupWeight(term.group), term.z, counts.c_str() + 1);
  }
}

int RunLearn(LearnCommandOptions& command) {
  LearningRequest& request = command.request;
  // The parser takes any text for --language, so a wrong name is caught here.
  const auto language = ParseLearningLanguage(command.language);
  if (!language) {
    PrintError("learn: --language takes en or ru, not \"" + command.language + "\"");
    return kExitUsage;
  }
  // True when both sources are named as well as when neither is: exactly one is required.
  if (command.corpus.empty() == command.tsv.empty()) {
    PrintError("learn: name the corpus: a folder with a subfolder per subject, or --tsv LIST");
    return kExitUsage;
  }
  request.language = *language;
  request.jobs = command.jobs;

  std::string error;
  // The first step that fails ends the chain and leaves its message in error. The corpus has to
  // come first, since ReadHandLines goes through its subjects. The comma expression puts the
  // file's name in front of the message and still yields true, so that the failure counts.
  if (!(command.tsv.empty() ? CollectFolderCorpus(command.corpus, &request.corpus, &error)
                            : CollectTsvCorpus(command.tsv, &request.corpus, &error)) ||
      (!command.hand.empty() &&
       (!ReadHandLines(fs::path(command.hand) / "keywords", request.corpus, ".kw",
                       &request.hand_keywords, &error) ||
        !ReadHandLines(fs::path(command.hand) / "words", request.corpus, ".txt",
                       &request.hand_words, &error))) ||
      (!command.forms.empty() &&
       !ReadHostFile(command.forms, &request.morphology_forms, &error) &&
       (error = "cannot read the word forms " + command.forms + ": " + error, true)) ||
      !HasSubjectsToLearn(request.corpus, &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  // What would be written, checked before any work.
  const fs::path out(command.out);
  // In the order of the corpus's subjects; the writing loop below uses the same index for the
  // results.
  std::vector<std::pair<fs::path, fs::path>> targets;  // keyword source, word list
  for (const std::string& subject : request.corpus.subjects) {
    targets.push_back({out / "keywords" / (subject + ".kw"), out / "words" / (subject + ".txt")});
    for (const fs::path& path : {targets.back().first, targets.back().second}) {
      std::error_code ec;
      // One existing file stops the command, even if the other targets are free.
      if (!command.force && fs::exists(path, ec)) {
        PrintErrorf("%s exists; give --force to replace it", path.c_str());
        return kExitInstallationError;
      }
    }
  }

  const bool progress = isatty(STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  LearningResult result;
  // Without a terminal on standard error no progress function is passed, so a log gets no redrawn
  // lines.
  const bool learned = LearnKeywords(request, progress ? LearningProgress(DrawProgress) : nullptr,
                                     &result, &error);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Wipes the progress bar, which ended without a line end, before a warning or an error is
  // printed over it.
  if (progress) std::fputs("\r\x1b[K", stderr);
  // Told before the result is tested, as the skipped files may explain why the learning failed.
  for (const SkippedDocument& skipped : result.skipped)
    PrintErrorf("warning: skipped %s: %s", skipped.path.c_str(), skipped.why.c_str());
  if (!learned) {
    PrintError(error);
    return kExitInstallationError;
  }

  std::error_code ec;
  // Folders that exist already are no error. The outcome is not tested here; a folder that could
  // not be made shows up when a file in it is written.
  fs::create_directories(out / "keywords", ec);
  fs::create_directories(out / "words", ec);
  for (std::size_t s = 0; s < result.subjects.size(); ++s) {
    const SubjectResult& subject = result.subjects[s];
    // Pairs each path with a pointer to its text, so the learned texts are not copied.
    for (const auto& [path, content] :
         {std::pair{targets[s].first, &subject.keyword_source},
          std::pair{targets[s].second, &subject.word_list}}) {
      // Each file is replaced as a whole, but the set is not: when one write fails, the files
      // written before it stay.
      const AtomicWriteResult written = WriteFileAtomically(path.string(), *content);
      if (!written.ok) {
        PrintError(written.error);
        return kExitInstallationError;
      }
    }
  }
  // Printed after the files are written, so a failed write gives no explanation.
  if (command.explain) {
    for (const SubjectResult& subject : result.subjects)
      PrintExplanation(subject, request.corpus.subjects);
  }
  std::size_t documents = 0;
  for (const SubjectResult& subject : result.subjects) {
    documents += subject.documents;
    // PrintErrorf ignores -q, so these notes have to test it themselves.
    if (!Quiet()) {
      PrintErrorf("%s: %u documents, %llu words: %zu learned lines, %zu in the word list",
                  subject.name.c_str(), subject.documents,
                  static_cast<unsigned long long>(subject.words), subject.learned_keyword_lines,
                  subject.learned_list_lines);
    }
  }
  // Decimal megabytes: 50,000,000 bytes read in 2 seconds are reported as 50.0 MB and 25.0 MB/s.
  // The rate falls back to 0 when no time was measured.
  const double megabytes = static_cast<double>(result.bytes_read) / 1e6;
  if (!Quiet()) {
    PrintErrorf("learned %zu subjects from %zu documents (%.1f MB in %.2f s, %.1f MB/s); "
                "%zu skipped",
                result.subjects.size(), documents, megabytes, seconds,
                seconds > 0 ? megabytes / seconds : 0.0, result.skipped.size());
  }
  return kExitOk;
}

}  // namespace

void AddLearnCommand(CommandSet& commands) {
  auto options = std::make_shared<LearnCommandOptions>();
  // Refers into the shared options, which the command's function keeps alive, so the parser can
  // still write through it after this function has returned.
  LearningOptions& learning = options->request.options;
  CLI::App* command = commands.Add(
      "learn", "learn keyword sources and word lists from texts sorted by subject", kDetails,
      [options] { return RunLearn(*options); });
  // Neither this nor --tsv is marked as required, because either will do; RunLearn checks that
  // exactly one is given.
  command->add_option("CORPUS", options->corpus, "a folder with a subfolder per subject")
      ->type_name("CORPUS");
  command->add_option("--tsv", options->tsv, "a list of FILE<TAB>SUBJECT lines instead")
      ->type_name("LIST");
  command->add_option("--out", options->out, "where to write keywords/ and words/")
      ->type_name("DIR")
      ->required();
  command->add_option("--hand", options->hand, "hand-kept lines (keywords/, words/)")
      ->type_name("DIR");
  command->add_option("--forms", options->forms, "word forms of the language's morphology")
      ->type_name("FILE");
  command->add_option("--language", options->language, "the source language: en or ru")
      ->type_name("en|ru");
  // The limits here and below start at 1, so the learning is not asked for zero documents, words
  // or threads.
  command->add_option("--min-docs", learning.min_documents, "documents a term needs (default 3)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1000000u).description(""));
  command->add_option("--max-terms", learning.max_words, "single words per subject")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100000}).description(""));
  command->add_option("--list-terms", learning.max_list_terms, "terms also in the word list")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100000}).description(""));
  command->add_flag("--explain", options->explain, "print every chosen term and its counts");
  command->add_flag("--force", options->force, "replace existing files");
  command->add_option("-j,--jobs", options->jobs, "threads (default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u).description(""));
}
