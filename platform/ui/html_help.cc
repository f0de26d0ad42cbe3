#include "platform/ui/html_help.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/bstr_convert.h"
#include "platform/com/hresult.h"
#include "platform/fs/host_path.h"

extern char** environ;

namespace {

constexpr HRESULT kFileNotFound = MakeHresult(0x80070002);

struct HelpOutcome {
  HRESULT hr = S_OK;
  std::string description;  // ANSI; empty for S_OK
};
thread_local HelpOutcome last_outcome;

// What a started viewer's "window" handle points at.
char viewer_window_token;

HWND Started() {
  last_outcome = {};
  return &viewer_window_token;
}

HWND Failed(HRESULT hr, std::string description) {
  last_outcome = {hr, std::move(description)};
  return nullptr;
}

std::string ViewerProgram() {
  const char* setting = std::getenv(kHelpViewerSetting);
  return setting != nullptr && *setting != '\0' ? setting : kDefaultHelpViewer;
}

// Starts the program args[0] (looked up in PATH) with args, detached: a
// forked intermediate process spawns it and exits at once with
// posix_spawnp's result, which this process reaps. 0 or an errno value.
int SpawnDetached(const std::vector<std::string>& args) {
  // Everything the intermediate needs is built before the fork, so that it
  // only spawns and exits.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The viewer gets the standard streams and none of the caller's other
  // files (hives, databases, the display connection).
  posix_spawn_file_actions_t actions;
  if (const int rc = posix_spawn_file_actions_init(&actions); rc != 0) return rc;
  if (const int rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3); rc != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return rc;
  }
  const pid_t intermediate = fork();
  if (intermediate == 0) {
    pid_t viewer = 0;
    const int rc = posix_spawnp(&viewer, argv[0], &actions, nullptr, argv.data(), environ);
    _exit(rc > 0 && rc < 256 ? rc : (rc == 0 ? 0 : 255));
  }
  const int fork_error = intermediate < 0 ? errno : 0;
  posix_spawn_file_actions_destroy(&actions);
  if (intermediate < 0) return fork_error;
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(intermediate, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // Reaped by someone else (SIGCHLD ignored): the outcome is unknown, taken
  // as started.
  if (waited < 0) return 0;
  if (!WIFEXITED(status)) return ECHILD;
  return WEXITSTATUS(status);
}

HWND ShowHelp(const char* file, UINT command, DWORD_PTR data) {
  const std::string path = HostPath(file != nullptr ? file : "");
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Failed(kFileNotFound, std::string("The help file \"") + (file != nullptr ? file : "") +
                                     "\" does not exist.");
  }
  const std::string viewer = ViewerProgram();
  std::vector<std::string> args = {viewer};
  if (command == HH_HELP_CONTEXT) {
    args.push_back("-c");
    args.push_back(std::to_string(static_cast<DWORD>(data)));
  }
  // A relative name that begins with '-' would read as an option.
  args.push_back(path.front() == '-' ? "./" + path : path);
  const int error = SpawnDetached(args);
  if (error == 0) return Started();
  const HRESULT hr = error == ENOENT ? kFileNotFound : error == EACCES ? E_ACCESSDENIED : E_FAIL;
  return Failed(hr, "The help viewer \"" + viewer + "\" cannot be started: " +
                        std::strerror(error) + ".");
}

HWND ReportLastError(DWORD_PTR data) {
  auto* report = reinterpret_cast<HH_LAST_ERROR*>(data);
  if (report == nullptr || report->cbStruct < static_cast<int>(sizeof(HH_LAST_ERROR))) {
    return nullptr;
  }
  report->hr = last_outcome.hr;
  report->description =
      last_outcome.description.empty() ? nullptr : BstrFromAnsi(last_outcome.description);
  return &viewer_window_token;
}

}  // namespace

HWND HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR data) {
  try {
    switch (command) {
      case HH_DISPLAY_TOPIC:
      case HH_HELP_CONTEXT:
        return ShowHelp(file, command, data);
      case HH_GET_LAST_ERROR:
        return ReportLastError(data);
      default:
        return Failed(E_INVALIDARG,
                      "The help command " + std::to_string(command) + " is not supported.");
    }
  } catch (...) {  // out of memory: nothing shown, nothing to report
    return nullptr;
  }
}
