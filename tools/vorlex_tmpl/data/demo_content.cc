/*
 * Turns a demo source tree into store content and data files held in memory; nothing is written to
 * disk here. FindDemoSource picks the tree, then LoadDemoContent walks directions.json and, for
 * each direction, reads the templates first and the data files second. Names taken from the JSON
 * files and the list are checked before they become part of a path. The first problem ends the
 * load with a message that names the file.
 */
#include "tools/vorlex_tmpl/data/demo_content.h"

#include <filesystem>
#include <set>

#include "auto_analyzer/template_info_file.h"
#include "engine/compiled_keyword_file.h"
#include "engine/keyword_set.h"
#include "platform/codepage/codepage.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "json/json_value.h"
#include "tools/vorlex_tmpl/data/template_info_list.h"

using vxjson::JsonValue;
using vxjson::ParseJson;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
    text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

// No control character: a zero byte would end the path early (a folder
// name "x\0" would make the folder's files one file named "x").
bool HasNoControlCharacter(std::string_view name) {
  // The bytes are taken as unsigned: with a signed char, the UTF-8 bytes from 0x80 up would be
  // negative and count as control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// A plain file or folder name: not empty, no separator, not "." or "..",
// no control character.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && HasNoControlCharacter(name);
}

// A relative path below the current folder: no leading separator, no ".."
// component, no backslash, no control character.
bool IsInsideTree(std::string_view path) {
  // A leading slash has to be refused because joining an absolute path to a folder with fs::path
  // drops the folder: "demo" / "/etc/x" is "/etc/x".
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      !HasNoControlCharacter(path))
    return false;
  // Whole components are compared, so "w/a..b.txt" passes while "w/../a.txt" is refused.
  for (const fs::path& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

bool ReadJsonFile(const fs::path& path, JsonValue* value, std::string* error) {
  std::string text;
  // *error carries the reason up: the callee fills it, and the path is then put in front. The
  // other readers here do the same.
  if (!ReadHostFile(path.string(), &text, error)) {
    *error = "cannot read " + path.string() + ": " + *error;
    return false;
  }
  if (!ParseJson(text, value, error)) {  // a byte-order mark is skipped there
    *error = path.string() + ": " + *error;
    return false;
  }
  return true;
}

// Names a member of a demo file for messages: "FILE: line N: what".
std::string Problem(const fs::path& file, const JsonValue& at, const std::string& what) {
  return file.string() + ": line " + std::to_string(at.line) + ": " + what;
}

// A value that is no object, a missing member and a member of another kind all give null, so
// callers need one test for the three cases.
const JsonValue* Member(const JsonValue& object, std::string_view key, JsonValue::Kind kind) {
  if (object.kind != JsonValue::Kind::kObject) return nullptr;
  const JsonValue* member = object.Find(key);
  return member != nullptr && member->kind == kind ? member : nullptr;
}

// Appends to the direction as it goes, so after a failure the direction may hold the templates
// read so far. LoadDemoContent then drops it.
bool ReadTemplates(const fs::path& direction_folder, StoreDirection* direction,
                   std::string* error) {
  const fs::path file = direction_folder / "templates.json";
  JsonValue root;
  if (!ReadJsonFile(file, &root, error)) return false;
  const JsonValue* list = Member(root, "templates", JsonValue::Kind::kArray);
  if (list == nullptr) {
    *error = Problem(file, root, "expected an object with a \"templates\" array");
    return false;
  }
  for (const JsonValue& item : list->items) {
    const JsonValue* name = Member(item, "name", JsonValue::Kind::kString);
    const JsonValue* dictionaries = Member(item, "dictionaries", JsonValue::Kind::kArray);
    if (name == nullptr || name->text.empty() || dictionaries == nullptr) {
      *error = Problem(file, item, "a template needs a \"name\" and a \"dictionaries\" array");
      return false;
    }
    StoreTemplate entry;
    entry.name = name->text;
    for (const JsonValue& dictionary : dictionaries->items) {
      if (dictionary.kind != JsonValue::Kind::kString || dictionary.text.empty()) {
        *error = Problem(file, dictionary, "a dictionary is a non-empty string");
        return false;
      }
      entry.dictionaries.push_back(dictionary.text);
    }
    // Looked up with Find and not with Member, so that "words" of the wrong kind is reported and
    // not taken for absent. Without the member the template simply gets no words stream.
    if (const JsonValue* words = item.Find("words")) {
      if (words->kind != JsonValue::Kind::kString || !IsInsideTree(words->text)) {
        *error = Problem(file, *words,
                         "\"words\" is a relative path inside " + direction_folder.string());
        return false;
      }
      std::string text;
      const fs::path words_file = direction_folder / words->text;
      if (!ReadHostFile(words_file.string(), &text, error)) {
        *error = "cannot read " + words_file.string() + " (template " + entry.name + "): " + *error;
        return false;
      }
      entry.streams[kWordsStreamName] = AnsiLinesFromUtf8(text);
    }
    direction->templates.push_back(std::move(entry));
  }
  return true;
}

// The compiled keyword file of the source `source_file` for `dir_id`.
bool CompileKeywordSource(const fs::path& source_file, std::int32_t dir_id, std::string* bytes,
                          std::string* error) {
  std::string source;
  if (!ReadHostFile(source_file.string(), &source, error)) {
    *error = "cannot read the keyword source " + source_file.string() + ": " + *error;
    return false;
  }
  KeywordSet set(dir_id, /*set_index=*/0, /*name_tag=*/"");
  // The byte order mark has to go before the conversion: it is recognized by its UTF-8 bytes, and
  // left in place it would become part of the first line.
  set.LoadFromText(AnsiFromUtf8(WithoutByteOrderMark(source)));
  const ByteBuffer file = EncodeCompiledKeywordFile(set.dictionary());
  bytes->assign(file.begin(), file.end());
  return true;
}

// Adds one compiled file for each distinct keyword file name, in the order of first mention, then
// the information file. The direction's dir_id and folder must be set before the call, as both go
// into the results.
bool ReadDataFiles(const fs::path& direction_folder, const StoreDirection& direction,
                   std::vector<DemoFile>* files, std::string* error) {
  const fs::path list_file = direction_folder / "infobdb.list";
  std::string text;
  if (!ReadHostFile(list_file.string(), &text, error)) {
    *error = "cannot read " + list_file.string() + ": " + *error;
    return false;
  }
  std::vector<TemplateEntry> entries;
  if (!ParseTemplateInfoList(text, &entries, error)) {
    *error = list_file.string() + ": " + *error;
    return false;
  }
  std::set<std::string> compiled;
  for (const TemplateEntry& entry : entries) {
    const std::string name = Utf8FromAnsi(entry.keyword_file_name);
    // The information file's own name is refused too, because that file is added below and two
    // files would then claim the same path.
    if (!IsPlainName(name) || name == kTemplateInfoFileName) {
      *error = list_file.string() + ": \"" + name + "\" is not a keyword file name";
      return false;
    }
    // Several entries may share a keyword file. With A.bdb, B.bdb, A.bdb only two files are
    // compiled, but all three entries still go into the information file.
    if (!compiled.insert(name).second) continue;
    // "A.bdb" has the stem "A", so its source is keywords/A.kw.
    const std::string stem = fs::path(name).stem().string();
    DemoFile file{direction.folder, name, {}};
    if (!CompileKeywordSource(direction_folder / "keywords" / (stem + ".kw"), direction.dir_id,
                              &file.bytes, error)) {
      return false;
    }
    files->push_back(std::move(file));
  }
  std::vector<std::uint8_t> info;
  if (WriteTemplateInfo(entries, &info) != TemplateInfoWriteStatus::kOk) {
    *error = list_file.string() + ": a field is longer than 128 bytes";
    return false;
  }
  files->push_back(
      {direction.folder, kTemplateInfoFileName, std::string(info.begin(), info.end())});
  return true;
}

}  // namespace

std::string AnsiLinesFromUtf8(std::string_view utf8) {
  utf8 = WithoutByteOrderMark(utf8);
  std::string lines;
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t end = utf8.find('\n', begin);
    // Remembers whether the line really ended, so that a last line without a line end does not
    // gain one.
    const bool has_end = end != std::string_view::npos;
    if (!has_end) end = utf8.size();
    std::string_view line = utf8.substr(begin, end - begin);
    // A CR already there is dropped first; otherwise "one\r\n" would come out with two.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines += line;
    if (has_end) lines += "\r\n";
    // After a last line without a line end this is one past the size, which ends the loop. For
    // "a\nb" begin goes 0, 2, 4.
    begin = end + 1;
  }
  return AnsiFromUtf8(lines);
}

std::string FindDemoSource(const std::optional<std::string>& chosen, std::string* error) {
  std::vector<fs::path> places;
  if (chosen) {
    // A chosen folder is the only place tried: if it holds no demo, the search fails and does not
    // fall back to another.
    places.push_back(*chosen);
  } else {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back(program.parent_path().parent_path() / "share" / "vorlex" / "demo");
#ifdef VORLEX_CHECKOUT_DEMO_DIR
    places.push_back(VORLEX_CHECKOUT_DEMO_DIR);
#endif
  }
  std::string looked;
  for (const fs::path& place : places) {
    std::error_code ec;
    // The first place with a directions.json wins. Only its presence is tested here; its content
    // is left to LoadDemoContent.
    if (fs::is_regular_file(place / "directions.json", ec)) return place.string();
    looked += (looked.empty() ? "" : ", ") + place.string();
  }
  *error = "no demo source (a folder with directions.json) at " + looked +
           "; name one with --demo-source DIR";
  return "";
}

bool LoadDemoContent(const std::string& source, DemoContent* content, std::string* error) {
  const fs::path file = fs::path(source) / "directions.json";
  JsonValue root;
  if (!ReadJsonFile(file, &root, error)) return false;
  const JsonValue* list = Member(root, "directions", JsonValue::Kind::kArray);
  if (list == nullptr) {
    *error = Problem(file, root, "expected an object with a \"directions\" array");
    return false;
  }
  // Built up apart from *content and moved there only at the end, so a failed load leaves the
  // caller's content as it was.
  DemoContent loaded;
  for (const JsonValue& item : list->items) {
    const JsonValue* dir_id = Member(item, "dir_id", JsonValue::Kind::kNumber);
    const JsonValue* name = Member(item, "name", JsonValue::Kind::kString);
    const JsonValue* folder = Member(item, "folder", JsonValue::Kind::kString);
    const std::optional<std::int64_t> id = dir_id ? dir_id->Integer() : std::nullopt;
    // The range is tested on the 64-bit value, before the cast below: 2147483648 is refused here
    // and never narrowed.
    if (!id || *id <= 0 || *id > INT32_MAX || name == nullptr || folder == nullptr ||
        !IsPlainName(folder->text)) {
      *error = Problem(file, item,
                       "a direction needs \"dir_id\" (1 to 2147483647), \"name\" and a plain "
                       "\"folder\" name");
      return false;
    }
    StoreDirection direction;
    direction.dir_id = static_cast<std::int32_t>(*id);
    direction.name = name->text;
    direction.folder = folder->text;
    const fs::path direction_folder = fs::path(source) / direction.folder;
    // The order matters only for which problem is reported first; a failure in either abandons the
    // whole demo, including directions already read.
    if (!ReadTemplates(direction_folder, &direction, error) ||
        !ReadDataFiles(direction_folder, direction, &loaded.files, error)) {
      return false;
    }
    loaded.store.directions.push_back(std::move(direction));
  }
  *content = std::move(loaded);
  return true;
}
