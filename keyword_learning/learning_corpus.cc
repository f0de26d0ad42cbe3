/*
 * Builds the document list from a folder tree or a TSV list. Both collectors gather documents in a
 * map keyed by subject name and hand it to Finish, which fixes the order and the subject indexes.
 * *corpus is written only there, so a call that returns false leaves it as it was.
 */
#include "keyword_learning/learning_corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void Finish(std::map<std::string, std::vector<CorpusDocument>>& by_subject,
            LearningCorpus* corpus) {
  corpus->subjects.clear();
  corpus->documents.clear();
  for (auto& [name, documents] : by_subject) {
    const std::size_t index = corpus->subjects.size();
    corpus->subjects.push_back(name);
    std::sort(documents.begin(), documents.end(),
              [](const CorpusDocument& a, const CorpusDocument& b) { return a.path < b.path; });
    for (CorpusDocument& document : documents) {
      // Replaces the 0 that the collectors put in: the index is known only once all names are in
      // order.
      document.subject = index;
      corpus->documents.push_back(std::move(document));
    }
  }
}

std::uint64_t SizeOf(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // A file that cannot be measured counts as 0 bytes and stays in the corpus; whether it can be
  // read is not decided here.
  return ec ? 0 : size;
}

}  // namespace

bool IsUsableSubjectName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

bool CollectFolderCorpus(const std::string& folder, LearningCorpus* corpus, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = "the corpus folder " + folder + " does not exist or is not a folder";
    return false;
  }
  std::map<std::string, std::vector<CorpusDocument>> by_subject;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_directory(ec)) continue;
    const std::string name = entry.path().filename().string();
    // Comes before the name check, so that a folder such as .git is passed over and not refused.
    if (name.empty() || name[0] == '.') continue;
    if (!IsUsableSubjectName(name)) {
      *error = "the subject folder \"" + name +
               "\" cannot name a keyword file (use letters, digits, _ and -)";
      return false;
    }
    // Creates the subject even when the folder holds no files, so it still gets an index, with no
    // documents.
    auto& documents = by_subject[name];
    fs::recursive_directory_iterator walk(entry.path(), ec), end;
    for (; !ec && walk != end; walk.increment(ec)) {
      if (walk->is_regular_file(ec))
        documents.push_back({walk->path().string(), 0, SizeOf(walk->path())});
    }
    // On a failed step the walk becomes the end iterator, so ec alone tells an error from a
    // finished walk.
    if (ec) {
      *error = "cannot list " + entry.path().string() + ": " + ec.message();
      return false;
    }
  }
  if (ec) {
    *error = "cannot list " + folder + ": " + ec.message();
    return false;
  }
  Finish(by_subject, corpus);
  return true;
}

bool CollectTsvCorpus(const std::string& tsv_path, LearningCorpus* corpus, std::string* error) {
  std::ifstream in(tsv_path, std::ios::binary);
  if (!in) {
    *error = "cannot read the corpus list " + tsv_path;
    return false;
  }
  const fs::path base = fs::path(tsv_path).parent_path();
  std::map<std::string, std::vector<CorpusDocument>> by_subject;
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    // The file is open in binary mode, where getline leaves the "\r" of a Windows line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    // Exactly one tab, with a file name before it; an empty subject passes here and is refused by
    // IsUsableSubjectName.
    if (tab == std::string::npos || tab == 0 || line.find('\t', tab + 1) != std::string::npos) {
      *error = tsv_path + ":" + std::to_string(number) + ": expected FILE<TAB>SUBJECT";
      return false;
    }
    const std::string subject = line.substr(tab + 1);
    if (!IsUsableSubjectName(subject)) {
      *error = tsv_path + ":" + std::to_string(number) + ": the subject \"" + subject +
               "\" cannot name a keyword file (use letters, digits, _ and -)";
      return false;
    }
    fs::path file = line.substr(0, tab);
    if (file.is_relative()) file = base / file;
    by_subject[subject].push_back({file.string(), 0, SizeOf(file)});
  }
  Finish(by_subject, corpus);
  return true;
}
