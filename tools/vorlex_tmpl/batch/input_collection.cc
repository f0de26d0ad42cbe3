/*
 * Turns the operands and the list file of a batch into one ordered list of inputs. CollectInputs
 * first refuses contradictory sources, before it reads anything, then finds out which operands are
 * folders, on several threads if allowed. It appends the inputs in operand order, replacing a
 * folder by its sorted matching files, and adds the names of the list last. Files are named here
 * but not opened; standard input is the exception, since its text is read on the spot. Inputs are
 * appended to what the caller's vector holds, and those added before an error stay in it.
 */
#include "tools/vorlex_tmpl/batch/input_collection.h"

#include <fnmatch.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>
#include <thread>

#include "tools/vorlex_tmpl/data/host_file.h"

namespace fs = std::filesystem;

namespace {

// Reads to the end of the stream, so a second call would find nothing left; CollectInputs
// therefore lets standard input be used once, as a text or as the list.
std::string ReadStandardInput() {
  return std::string(std::istreambuf_iterator<char>(std::cin), {});
}

// Names of a list: one a line (a CR before the LF belongs to the name), or
// ended by NUL; empty entries are skipped.
std::vector<std::string> SplitList(const std::string& list, char separator) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < list.size()) {
    // A last name without a separator runs to the end of the list: "a\n\nb" gives "a" and "b", the
    // empty entry between them having end equal to start.
    std::size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The regular files below `folder` that match, sorted by path.
bool FilesBelow(const std::string& folder, const std::vector<std::string>& globs,
                std::vector<BatchInput>* inputs, std::string* error) {
  std::vector<std::string> found;
  std::error_code ec;
  // The error_code forms report a failure in `ec` instead of throwing; it ends the loop and is
  // told below. Links to folders are not followed, as that option is not given.
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    // Kept apart from `ec`, so that an entry whose type cannot be read is skipped without ending
    // the walk.
    std::error_code type_ec;
    if (!walk->is_regular_file(type_ec)) continue;
    std::string path = walk->path().string();
    if (MatchesGlobs(path, globs)) found.push_back(std::move(path));
  }
  if (ec) {
    *error = "cannot read the folder " + folder + ": " + ec.message();
    return false;
  }
  // The order in which a folder is walked is unspecified; sorting makes it the same for each run.
  std::sort(found.begin(), found.end());
  for (std::string& path : found) inputs->push_back({path, path, {}});
  return true;
}

// Which operands name folders, looked up side by side: a batch named on
// the command line has one operand per file, and one lookup after the
// other would keep every worker waiting.
std::vector<char> FolderOperands(const std::vector<std::string>& operands, std::size_t workers) {
  constexpr std::size_t kBlock = 256;  // operands a thread looks up at a time
  // char and not bool: the threads write neighbouring elements at once, which std::vector<bool>
  // does not allow because it packs them into shared bits.
  std::vector<char> folder(operands.size(), 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // fetch_add gives each block to one thread; a start past the end tells a thread that nothing
    // is left.
    for (std::size_t start; (start = next.fetch_add(kBlock)) < operands.size();) {
      for (std::size_t i = start; i < std::min(start + kBlock, operands.size()); ++i) {
        std::error_code ec;
        // A failed lookup counts as no folder, so a missing file stays an ordinary input here.
        folder[i] = operands[i] != "-" && fs::is_directory(operands[i], ec);
      }
    }
  };
  std::vector<std::thread> threads;
  try {
    // Rounded up to whole blocks: 1000 operands make 4, so 64 workers start 3 threads and the
    // caller is the fourth. If a thread cannot be started, those running and the caller share the
    // remaining blocks.
    const std::size_t useful = (operands.size() + kBlock - 1) / kBlock;
    for (std::size_t w = 1; w < std::min(workers, useful); ++w) threads.emplace_back(work);
  } catch (const std::system_error&) {
  }
  work();
  for (std::thread& thread : threads) thread.join();
  return folder;
}

}  // namespace

bool MatchesGlobs(const std::string& path, const std::vector<std::string>& globs) {
  if (globs.empty()) return true;
  const std::string name = fs::path(path).filename().string();
  return std::any_of(globs.begin(), globs.end(), [&](const std::string& glob) {
    // Without flags, "*" also matches a leading dot, and case counts.
    return fnmatch(glob.c_str(), name.c_str(), 0) == 0;
  });
}

CollectStatus CollectInputs(const InputSources& sources, std::vector<BatchInput>* inputs,
                            std::string* error, std::size_t workers) {
  const bool list_on_stdin = sources.files_from && *sources.files_from == "-";
  if (std::count(sources.operands.begin(), sources.operands.end(), "-") > (list_on_stdin ? 0 : 1)) {
    *error = list_on_stdin ? "standard input holds the list of files (--files-from -), so it "
                             "cannot also be a text (-)"
                           : "standard input (-) can be named only once";
    return CollectStatus::kUsageError;
  }
  if (!sources.globs.empty() && !sources.recursive) {
    *error = "--glob chooses files in folders; give -r (--recursive) and the folders";
    return CollectStatus::kUsageError;
  }
  if (sources.nul_separated && !sources.files_from) {
    *error = "-0 says how --files-from separates names; give --files-from too";
    return CollectStatus::kUsageError;
  }
  const std::vector<char> folder = FolderOperands(sources.operands, workers);
  inputs->reserve(inputs->size() + sources.operands.size());
  for (std::size_t i = 0; i < sources.operands.size(); ++i) {
    const std::string& operand = sources.operands[i];
    if (operand == "-") {
      inputs->push_back({"-", "", ReadStandardInput()});
    } else if (folder[i]) {
      if (!sources.recursive) {
        *error = operand + " is a folder; give -r (--recursive) to analyse the files below it";
        return CollectStatus::kUsageError;
      }
      if (!FilesBelow(operand, sources.globs, inputs, error)) return CollectStatus::kInputError;
    } else {
      inputs->push_back({operand, operand, {}});
    }
  }
  if (sources.files_from) {
    std::string list;
    if (list_on_stdin) {
      list = ReadStandardInput();
    } else if (!ReadHostFile(*sources.files_from, &list, error)) {
      *error = "cannot read the list of files " + *sources.files_from + ": " + *error;
      return CollectStatus::kInputError;
    }
    // Names from a list are taken as files: they are neither looked up as folders nor filtered by
    // the globs.
    for (std::string& name : SplitList(list, sources.nul_separated ? '\0' : '\n'))
      inputs->push_back({name, name, {}});
  }
  return CollectStatus::kOk;
}
