// The start of `vorlex-tmpl analyze --dir N FILE` in a fresh process: the
// program is started (fork and exec) again and again on one text of about
// 5 KB, and the median wall time from the start to its exit is printed,
// with the demo's direction and with a direction of 50 generated keyword
// sets of 3,000 lines each, the programs and cases taking turns run by run.
// Nothing is loaded by this process beforehand that the program could
// profit from; the page cache is warm, as it is for a user who runs the
// program twice.
//
//   cold_start_bench [PROGRAM...]
//
// Other vorlex-tmpl programs named (another build's) are measured the same
// way in the same run, each against installations that it made itself.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/keyword_bench_corpus.h"
#include "bench/keyword_installation.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_installation.h"

extern char** environ;

namespace {

constexpr int kRuns = 31;
constexpr std::size_t kTextBytes = 5000;
constexpr LONG kGeneratedDirId = 5;

using Clock = std::chrono::steady_clock;

struct Timing {
  double median_ms = 0;
  double min_ms = 0;
  int exit_code = -1;
};

// One run of the program with its output thrown away; the time includes
// the spawn and the wait.
double RunOnce(const std::vector<std::string>& args, int* exit_code) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  int status = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
      waitpid(child, &status, 0) != child) {
    status = -1;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  *exit_code = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ms;
}

// About 5 KB of the demo's English samples, one after the other.
std::string DemoText() {
  std::vector<std::filesystem::path> samples;
  for (const auto& entry :
       std::filesystem::directory_iterator(CHECKOUT_DEMO "/en-ru/samples")) {
    if (entry.path().extension() == ".txt") samples.push_back(entry.path());
  }
  std::sort(samples.begin(), samples.end());
  std::string text;
  for (const auto& sample : samples) {
    if (text.size() >= kTextBytes) break;
    std::ifstream in(sample, std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), {});
    text += '\n';
  }
  return text;
}

bool Install(const std::string& program, const std::string& extra) {
  const RunResult installed = RunCommand("'" + program + "' install" + extra);
  if (installed.exit_code != 0) std::fprintf(stderr, "install failed:\n%s", installed.output.c_str());
  return installed.exit_code == 0;
}

void Print(const char* label, const Timing& timing) {
  std::printf("    %-26s median %6.1f ms  min %6.1f ms  (exit %d, %d runs)\n", label,
              timing.median_ms, timing.min_ms, timing.exit_code, kRuns);
}

// One case of one program: its installation (made by the program itself),
// the text and the direction, and the times of its runs.
struct Case {
  std::string program;
  const char* label = "";
  std::unique_ptr<TempInstallation> installation;
  std::string text;
  LONG dir_id = 0;
  std::vector<double> runs;
  int exit_code = -1;
};

// A new case with an installation of its own (not made yet) and its text.
Case& AddCase(std::vector<Case>* cases, const std::string& program, const char* label,
              LONG dir_id, const std::string& text) {
  Case& c = cases->emplace_back();
  c.program = program;
  c.label = label;
  c.dir_id = dir_id;
  c.installation = std::make_unique<TempInstallation>();
  c.text = c.installation->Path("text.txt");
  std::ofstream(c.text, std::ios::binary) << text;
  return c;
}

// Both cases of `program` appended to *cases; false when an installation
// cannot be made.
bool Prepare(const std::string& program, const KeywordCorpus& corpus, std::vector<Case>* cases) {
  AddCase(cases, program, "demo (data/)", 1, DemoText());
  if (!Install(program, " --demo --demo-source '" CHECKOUT_DEMO "'")) return false;
  const Case& generated =
      AddCase(cases, program, "50 sets of 3,000 lines", kGeneratedDirId, corpus.text);
  return Install(program, "") && WriteKeywordDirection(*generated.installation, corpus, kGeneratedDirId);
}

// Every case once per round, round after round, so that a change in the
// machine's speed falls on every program alike; the first round only
// fills the page cache.
void Measure(std::vector<Case>& cases) {
  for (int round = 0; round <= kRuns; ++round) {
    for (Case& c : cases) {
      setenv("VORLEX_HOME", c.installation->root().c_str(), 1);
      setenv("VORLEX_USER_HIVE", c.installation->Path("user.hive").c_str(), 1);
      const double ms = RunOnce({c.program, "analyze", "--dir", std::to_string(c.dir_id), c.text},
                                &c.exit_code);
      if (round > 0) c.runs.push_back(ms);
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Case& c = cases[i];
    if (i == 0 || cases[i - 1].program != c.program) std::printf("  %s\n", c.program.c_str());
    std::sort(c.runs.begin(), c.runs.end());
    Print(c.label, Timing{c.runs[c.runs.size() / 2], c.runs.front(), c.exit_code});
  }
}

}  // namespace

int main(int argc, char** argv) {
  CorpusShape shape;
  shape.sets = 50;
  shape.lines_per_set = 3000;
  shape.text_bytes = kTextBytes;
  const KeywordCorpus corpus = GenerateKeywordCorpus(shape);

  std::printf("vorlex-tmpl analyze --dir N FILE in a fresh process, a text of about %zu bytes:\n",
              kTextBytes);
  std::vector<std::string> programs = {VORLEX_TMPL_PATH};
  programs.insert(programs.end(), argv + 1, argv + argc);
  std::vector<Case> cases;
  bool prepared = true;
  for (const std::string& program : programs) prepared = prepared && Prepare(program, corpus, &cases);
  if (prepared) Measure(cases);
  // Each installation puts back the settings it found: the last made goes first.
  while (!cases.empty()) cases.pop_back();
  return prepared ? 0 : 1;
}
