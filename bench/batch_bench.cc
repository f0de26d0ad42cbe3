// vorlex-tmpl analyze over a batch: 20,000 texts of about 5 KB generated
// from the demo's keyword vocabulary, analysed by the program with 1, 2, 4,
// 8 and one worker per core it may run on (taskset and a container's
// cpuset leave fewer). Prints the texts per second of each, its
// speed-up over one worker and the machine's load average before and after
// (other work on the machine takes cores from the workers), and the CPU
// time per text with its ratio to one worker's: what each worker costs
// more, whatever the load.
//
//   batch_bench [--rounds N] [PROGRAM...]
//
// Other vorlex-tmpl programs named (another build's) are measured the same
// way in the same run, over the same texts, taking turns with this build's
// at each worker count; the load average before each run is printed
// beside it. Every run is made N times (3 unless told), round after
// round, and the median of each is printed: a virtual machine's speed can
// change by half between one minute and the next. Each program runs as a person runs it, against a temporary
// installation that it made itself with install --demo.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"
#include "tools/vorlex_tmpl/cli/usable_cores.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr int kTexts = 20000;
constexpr int kWordsPerText = 800;
// Out of 100 words of a text, this many come from the keyword vocabulary.
constexpr int kKeywordShare = 20;

using Clock = std::chrono::steady_clock;

const char* const kFiller[] = {"the",   "a",    "of",     "and",    "to",     "in",      "was",
                               "for",   "on",   "with",   "as",     "by",     "at",      "from",
                               "this",  "that", "report", "year",   "people", "work",    "new",
                               "first", "made", "after",  "before", "during", "between", "against",
                               "under", "over", "again",  "there",  "also"};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo whose samples and keywords the bench uses: the checkout's data/
// when it is complete, else the tests' small demo.
fs::path ChooseDemo() {
  const fs::path checkout = CHECKOUT_DEMO;
  for (const char* folder : {"en-ru", "ru-en"}) {
    if (!fs::exists(checkout / folder / "templates.json") ||
        !fs::exists(checkout / folder / "infobdb.list")) {
      return CLI_DEMO_FIXTURE;
    }
  }
  return checkout;
}

// The first words of every keyword source line of the direction (variant
// lists give their first form).
std::vector<std::vector<std::string>> KeywordVocabulary(const fs::path& direction) {
  std::vector<std::vector<std::string>> subjects;
  for (const auto& entry : fs::directory_iterator(direction / "keywords")) {
    std::vector<std::string> words;
    std::istringstream lines(ReadAll(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      line = line.substr(0, line.find('|'));
      if (!line.empty() && line[0] == '{') line = line.substr(1, line.find_first_of(",}") - 1);
      line = line.substr(0, line.find_first_of(" \r"));
      if (!line.empty()) words.push_back(line);
    }
    if (!words.empty()) subjects.push_back(std::move(words));
  }
  return subjects;
}

// Writes the texts t0.txt, t1.txt, ... into `folder`.
void WriteTexts(const fs::path& folder, const std::vector<std::vector<std::string>>& subjects) {
  std::mt19937 random(20261218);
  fs::create_directories(folder);
  for (int i = 0; i < kTexts; ++i) {
    const auto& subject = subjects[random() % subjects.size()];
    std::string text;
    for (int w = 0; w < kWordsPerText; ++w) {
      text += static_cast<int>(random() % 100) < kKeywordShare
                  ? subject[random() % subject.size()]
                  : kFiller[random() % std::size(kFiller)];
      text += w % 15 == 14 ? ".\n" : " ";
    }
    const fs::path file = folder / ("t" + std::to_string(i) + ".txt");
    std::ofstream(file, std::ios::binary) << text;
  }
}

struct Run {
  double seconds;
  double cpu_seconds;  // user and system time of the program, all its threads
  int lines;
  int exit_code;
};

// Runs the program in `folder` on every text by its relative name (one
// argument each, no shell), its output into a file there.
Run Analyze(const std::string& program, const std::string& jobs, const fs::path& folder) {
  std::vector<std::string> args = {program, "analyze", "--json", "-j", jobs};
  for (int i = 0; i < kTexts; ++i) args.push_back("t" + std::to_string(i) + ".txt");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path output = folder / "output.jsonl";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  int status = -1;
  rusage usage{};
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
      wait4(child, &status, 0, &usage) != child) {
    status = -1;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  auto as_seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec * 1e-6; };
  int lines = 0;
  for (char c : ReadAll(output)) lines += c == '\n';
  return {seconds, as_seconds(usage.ru_utime) + as_seconds(usage.ru_stime), lines,
          status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The first three fields of /proc/loadavg and a line break.
std::string LoadAverage() {
  std::istringstream fields(ReadAll("/proc/loadavg"));
  std::string one, five, fifteen;
  fields >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen + "\n";
}

// The first field of /proc/loadavg.
std::string LoadNow() {
  std::istringstream fields(ReadAll("/proc/loadavg"));
  std::string one;
  fields >> one;
  return one;
}

// One program under measurement, with the installation that it made itself.
struct Program {
  std::string path;
  std::unique_ptr<TempInstallation> installation;
};

// Makes the program's installation; false when it cannot.
bool Install(Program* program, const fs::path& demo) {
  program->installation = std::make_unique<TempInstallation>();
  const RunResult installed =
      RunCommand("'" + program->path + "' install --demo --demo-source '" + demo.string() + "'");
  if (installed.exit_code != 0) {
    std::fprintf(stderr, "install --demo failed:\n%s", installed.output.c_str());
    return false;
  }
  return true;
}

// Every worker count with every program, `rounds` times over, the programs
// taking turns at each count and the rounds following one another, so that
// a change in the machine's speed between runs falls on all of them alike;
// each figure is the median of its rounds.
void Measure(std::vector<Program>& programs, const fs::path& texts, int rounds) {
  const unsigned cores = UsableCoreCount();
  std::vector<unsigned> worker_counts = {1, 2, 4, 8};
  if (cores != 1 && cores != 2 && cores != 4 && cores != 8) worker_counts.push_back(cores);
  const std::string load_before = LoadAverage();
  // runs[p][w]: the rounds of program p at worker count w.
  std::vector<std::vector<std::vector<Run>>> runs(
      programs.size(), std::vector<std::vector<Run>>(worker_counts.size()));
  std::vector<std::vector<std::string>> loads(programs.size(),
                                              std::vector<std::string>(worker_counts.size()));
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t w = 0; w < worker_counts.size(); ++w) {
      for (std::size_t p = 0; p < programs.size(); ++p) {
        Program& program = programs[p];
        setenv("VORLEX_HOME", program.installation->root().c_str(), 1);
        setenv("VORLEX_USER_HIVE", program.installation->Path("user.hive").c_str(), 1);
        loads[p][w] += (round > 0 ? "/" : "") + LoadNow();
        runs[p][w].push_back(Analyze(program.path, std::to_string(worker_counts[w]), texts));
      }
    }
  }
  const auto median = [](std::vector<Run> list) {
    std::sort(list.begin(), list.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return list[list.size() / 2];
  };
  const std::string load_after = LoadAverage();
  std::printf("  (each figure the median of %d rounds)\n", rounds);
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::printf("  %s\n", programs[p].path.c_str());
    std::printf("    load average before: %s", load_before.c_str());
    const Run one = median(runs[p][0]);
    for (std::size_t w = 0; w < worker_counts.size(); ++w) {
      const Run run = median(runs[p][w]);
      std::printf("    -j %-3u %6.2f s  %7.0f texts/s  %5.2fx  CPU %5.1f us/text (%4.2fx)  "
                  "load %s  (exit %d, %d lines)\n",
                  worker_counts[w], run.seconds, kTexts / run.seconds, one.seconds / run.seconds,
                  run.cpu_seconds / kTexts * 1e6, run.cpu_seconds / one.cpu_seconds,
                  loads[p][w].c_str(), run.exit_code, run.lines);
    }
    std::printf("    load average after:  %s", load_after.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path demo = ChooseDemo();
  const auto subjects = KeywordVocabulary(demo / "en-ru");
  if (subjects.empty()) {
    std::fprintf(stderr, "no keyword vocabulary in %s\n", (demo / "en-ru").c_str());
    return 1;
  }
  TempInstallation scratch;  // holds the texts
  const fs::path texts = scratch.Path("texts");
  WriteTexts(texts, subjects);
  std::printf("vorlex-tmpl analyze: %d texts of %d words from %s (%zu subjects), %u cores\n",
              kTexts, kWordsPerText, demo.c_str(), subjects.size(), UsableCoreCount());
  int rounds = 3;
  std::vector<Program> programs(1);
  programs[0].path = VORLEX_TMPL_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.emplace_back().path = argv[i];
    }
  }
  for (Program& program : programs) {
    if (!Install(&program, demo)) return 1;
  }
  Measure(programs, texts, rounds);
  // Each installation puts back the settings it found: the last made goes first.
  while (!programs.empty()) programs.pop_back();
  return 0;
}
