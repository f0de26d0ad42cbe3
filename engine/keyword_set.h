// KeywordSet: one loaded keyword set of the engine, with its compiled
// dictionary, its name tag and where it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/keyword_dictionary.h"

// Statuses of KeywordSet::LoadFromFile.
enum KeywordSetLoadStatus : std::int16_t {
  kKeywordSetLoaded = 0,
  kKeywordSetNoSuchFile = -1,    // not an existing file (a folder does not count)
  kKeywordSetUnreadable = -3,    // a compiled file that does not read, or a source read error
  kKeywordSetCannotOpen = -4,    // a source file that cannot be opened
};

class KeywordSet {
 public:
  // The dictionary takes set_index modulo 16384.
  KeywordSet(std::int32_t dir_id, std::uint32_t set_index, std::string name_tag);
  KeywordSet(const KeywordSet&) = delete;  // owns its dictionary
  KeywordSet& operator=(const KeywordSet&) = delete;

  // Loads the file a Windows-style path names: a compiled keyword file when
  // the path's last three characters are "bdb" in any case (with or without
  // a dot before them), keyword source text otherwise. On success the source
  // path becomes the path upper-cased, and an empty name tag becomes that
  // source path. The file is opened under the path as given (HostPath finds
  // it in any case); only the record is upper-cased.
  KeywordSetLoadStatus LoadFromFile(std::string_view path);

  // Normalises `source` in keyword-source form with the set's DirID and
  // compiles it; returns the compiler's outcome, which the engine ignores:
  // whatever compiled stays.
  bool LoadFromText(std::string_view source);

  const KeywordDictionary& dictionary() const { return dictionary_; }
  KeywordDictionary& dictionary() { return dictionary_; }
  std::uint16_t set_index() const { return dictionary_.set_index(); }
  std::int32_t dir_id() const { return dir_id_; }
  const std::string& name_tag() const { return name_tag_; }
  const std::string& source_path() const { return source_path_; }

 private:
  KeywordDictionary dictionary_;
  std::int32_t dir_id_;
  std::string name_tag_;
  std::string source_path_;
};

// Whether a path names a compiled keyword file: its last three characters
// are "bdb", compared case-insensitively.
bool IsCompiledKeywordPath(std::string_view path);
