/*
 * Fills one keyword set's dictionary from a file or from text in memory. The path's ending decides
 * the route: a compiled file is read straight into the dictionary, while a source file is read as
 * bytes, normalised and compiled by LoadFromText. Read failures become load statuses.
 */
#include "engine/keyword_set.h"

#include "engine/compiled_keyword_file.h"
#include "engine/file_bytes.h"
#include "engine/keyword_source_compiler.h"
#include "engine/normalize_text.h"
#include "platform/codepage/codepage.h"

KeywordSet::KeywordSet(std::int32_t dir_id, std::uint32_t set_index, std::string name_tag)
    : dir_id_(dir_id), name_tag_(std::move(name_tag)) {
  // The matcher fails on entries that name another set, so this index must equal the set's
  // position among the indexed dictionaries.
  dictionary_.SetSetIndex(set_index);
}

bool IsCompiledKeywordPath(std::string_view path) {
  // The size test must come first: for a shorter path, size() - 3 would wrap around.
  return path.size() >= 3 && CompareAnsiNoCase(path.substr(path.size() - 3), "bdb") == 0;
}

KeywordSetLoadStatus KeywordSet::LoadFromFile(std::string_view path) {
  if (IsCompiledKeywordPath(path)) {
    // Whatever stops a compiled file that is there makes it unreadable.
    switch (ReadCompiledKeywordFileStatus(&dictionary_, path)) {
      case FileReadStatus::kOk:
        break;
      case FileReadStatus::kNotAFile:
        return kKeywordSetNoSuchFile;
      case FileReadStatus::kCannotOpen:
      case FileReadStatus::kReadFailed:
        return kKeywordSetUnreadable;
    }
  } else {
    ByteBuffer source;
    switch (ReadFileBytes(path, &source)) {
      case FileReadStatus::kOk:
        break;
      case FileReadStatus::kNotAFile:
        return kKeywordSetNoSuchFile;
      case FileReadStatus::kCannotOpen:
        return kKeywordSetCannotOpen;
      case FileReadStatus::kReadFailed:
        return kKeywordSetUnreadable;
    }
    LoadFromText(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()));
  }
  // Reached only once the file was read, so a failed read leaves path and tag as they were. A tag
  // given at construction wins over the path.
  source_path_ = UpperAnsi(path);
  if (name_tag_.empty()) name_tag_ = source_path_;
  return kKeywordSetLoaded;
}

bool KeywordSet::LoadFromText(std::string_view source) {
  return CompileKeywordSource(&dictionary_, NormalizeText(source, dir_id_, kKeywordSourceForm));
}
