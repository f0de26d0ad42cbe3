/*
 * Lays generated keyword sets out on disk and registers their folder. Each source is parsed and
 * compiled into its own file, while the loop gathers the matching entries for the information file
 * and the store, which are written once all sets are done. KeywordSetTag ties the three together,
 * so names must come from it.
 */
#include "bench/keyword_installation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "auto_analyzer/template_info_file.h"
#include "engine/compiled_keyword_file.h"
#include "engine/keyword_set.h"
#include "platform/registry/registry.h"
#include "template_store/store_database.h"

// Pads to two digits and grows beyond that: 7 gives "SET07", 123 gives "SET123".
std::string KeywordSetTag(std::size_t set) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "SET%02zu", set);
  return tag;
}

bool WriteKeywordDirection(const TempInstallation& installation, const KeywordCorpus& corpus,
                           LONG dir_id) {
  // The registry value holds a drive-letter path: "/tmp/x/TDX" is stored as "Z:\tmp\x\TDX".
  std::string tdx = "Z:" + installation.Path("TDX");
  std::replace(tdx.begin(), tdx.end(), '/', '\\');
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size of a REG_SZ value includes the closing NUL, hence the plus 1.
  RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>(tdx.c_str()),
                 static_cast<DWORD>(tdx.size() + 1));
  RegCloseKey(key);

  const std::filesystem::path data = installation.Path("TDX/DATA/en-ru");
  std::filesystem::create_directories(data);
  const std::size_t sets = corpus.sources.size();
  std::vector<TemplateEntry> entries;
  StoreDirection direction{dir_id, "English-Russian", "en-ru", {}};
  for (std::size_t s = 0; s < sets; ++s) {
    const std::string tag = KeywordSetTag(s);
    KeywordSet set(dir_id, 0, "");
    set.LoadFromText(corpus.sources[s]);
    const ByteBuffer file = EncodeCompiledKeywordFile(set.dictionary());
    const std::string name = tag + ".bdb";
    std::ofstream(data / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), file.size());
    entries.push_back({name, tag, "Advice " + tag});
    // Each template names its own set and the next two, wrapping at the end: of 300 sets, the last
    // lists SET299, SET00 and SET01.
    direction.templates.push_back(
        {"T" + tag, {tag, KeywordSetTag((s + 1) % sets), KeywordSetTag((s + 2) % sets)}, {}});
  }
  std::vector<std::uint8_t> info;
  if (WriteTemplateInfo(entries, &info) != TemplateInfoWriteStatus::kOk) return false;
  std::ofstream(data / "infobdb.tdx", std::ios::binary)
      .write(reinterpret_cast<const char*>(info.data()), info.size());
  StoreContent content;
  content.directions = {direction};
  return WriteStoreContent(TemplateStorePath(), content) == StoreStatus::kOk;
}
