// A labelled corpus for learning: documents, each of one subject. Either a
// folder with a subfolder per subject (every regular file below it, at any
// depth, is a document of that subject) or a TSV file of lines
// "FILE<TAB>SUBJECT" (FILE relative to the TSV's folder unless absolute;
// empty lines and lines starting with # are skipped).
//
// Subjects are sorted by name and documents by subject, then path, so that
// learning does not depend on the order of a folder listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorpusDocument {
  std::string path;
  std::size_t subject = 0;  // index into LearningCorpus::subjects
  std::uint64_t size = 0;   // bytes, as the folder listing tells
};

struct LearningCorpus {
  std::vector<std::string> subjects;
  std::vector<CorpusDocument> documents;
};

// False with *error on a missing or unreadable folder or TSV, a malformed
// TSV line, or a subject name that cannot name a file.
bool CollectFolderCorpus(const std::string& folder, LearningCorpus* corpus, std::string* error);
bool CollectTsvCorpus(const std::string& tsv_path, LearningCorpus* corpus, std::string* error);

// A subject name usable as a file stem: letters, digits, '_' and '-', at
// most 64 bytes.
bool IsUsableSubjectName(const std::string& name);
