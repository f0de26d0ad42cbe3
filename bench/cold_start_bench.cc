// The start of `vorlex-tmpl analyze --dir N FILE` in a fresh process: the
// program is started (fork and exec) again and again on one text of about
// 5 KB, and the median wall time from the start to its exit is printed,
// with the demo's direction and with a direction of 50 generated keyword
// sets of 3,000 lines each. Nothing is loaded by this process beforehand
// that the program could profit from; the page cache is warm, as it is for
// a user who runs the program twice.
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

Timing TimeAnalyze(const std::string& program, LONG dir_id, const std::string& file) {
  const std::vector<std::string> args = {program, "analyze", "--dir", std::to_string(dir_id),
                                         file};
  Timing timing;
  RunOnce(args, &timing.exit_code);  // the page cache is filled once
  std::vector<double> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(RunOnce(args, &timing.exit_code));
  std::sort(runs.begin(), runs.end());
  timing.median_ms = runs[runs.size() / 2];
  timing.min_ms = runs.front();
  return timing;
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

// Both cases with `program`; false when an installation cannot be made.
bool Measure(const std::string& program, const KeywordCorpus& corpus) {
  Timing demo, generated;
  {
    TempInstallation installation;
    const std::string text = installation.Path("text.txt");
    std::ofstream(text, std::ios::binary) << DemoText();
    if (!Install(program, " --demo --demo-source '" CHECKOUT_DEMO "'")) return false;
    demo = TimeAnalyze(program, 1, text);
  }
  {
    TempInstallation installation;
    const std::string text = installation.Path("text.txt");
    std::ofstream(text, std::ios::binary) << corpus.text;
    if (!Install(program, "") || !WriteKeywordDirection(installation, corpus, kGeneratedDirId)) {
      return false;
    }
    generated = TimeAnalyze(program, kGeneratedDirId, text);
  }
  std::printf("  %s\n", program.c_str());
  Print("demo (data/)", demo);
  Print("50 sets of 3,000 lines", generated);
  return true;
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
  for (const std::string& program : programs) {
    if (!Measure(program, corpus)) return 1;
  }
  return 0;
}
