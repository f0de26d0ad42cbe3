// Writes the seed corpora of the fuzz targets whose inputs are files that
// the system itself makes: machine hives made through the registry
// functions, template store databases made by the store's writer, and
// class registration scripts made by the frame's generator, and small ELF
// files holding the components' version note.
//
//   write_data_seeds SEEDS_DIR
//
// writes SEEDS_DIR/registry_hive_fuzz/, store_database_fuzz/,
// registry_script_fuzz/ and library_version_fuzz/ (each file replaced).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "com_frame/class_registration_script.h"
#include "com_frame/version_info.h"
#include "platform/fs/installation.h"
#include "platform/registry/registry.h"
#include "template_store/store_database.h"

namespace {

namespace fs = std::filesystem;

void WriteSeed(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetString(HKEY root, const char* path, const char* name, const char* text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot create %s\n", path);
    std::exit(1);
  }
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 static_cast<DWORD>(std::string_view(text).size() + 1));
  RegCloseKey(key);
}

// Two hives: the product's folders only, and a registered class beside them
// with a number and binary data.
void WriteHiveSeeds(const fs::path& out) {
  SetString(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", "TDX", "C:\\TDX\\");
  SetString(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", "Root", "C:\\");
  WriteSeed(out / "folders.hive", FileBytes(MachineHivePath()));

  const char* clsid = "Software\\Classes\\CLSID\\{F84B5C51-382D-4B2E-AA8C-8EA4FE9AE832}";
  SetString(HKEY_LOCAL_MACHINE, clsid, nullptr, "Vorlex5TextAnalyzerEngine Class");
  const std::string server = std::string(clsid) + "\\InprocServer32";
  SetString(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, "/opt/vorlex/lib/libtopicore.so");
  SetString(HKEY_LOCAL_MACHINE, server.c_str(), "ThreadingModel", "both");
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Apps", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const DWORD number = 1;
  RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  const BYTE blob[] = {0, 1, 2, 0xFF};
  RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob);
  RegCloseKey(key);
  WriteSeed(out / "class.hive", FileBytes(MachineHivePath()));
  // The target's other form: patches (offset low, offset high, byte) to its
  // own small hive.
  WriteSeed(out / "patches", std::string_view("\x10\x00\x00\x64\x00\xff\x00\x10\x41", 9));
}

// An empty store, and one with two directions, text and binary streams.
void WriteStoreSeeds(const fs::path& out, const fs::path& scratch) {
  const std::string path = (scratch / "templates.db").string();
  const auto write = [&](const char* name, const StoreContent& content) {
    fs::remove(path);
    if (WriteStoreContent(path, content) != StoreStatus::kOk) {
      std::fprintf(stderr, "cannot write the store seed %s\n", name);
      std::exit(1);
    }
    WriteSeed(out / name, FileBytes(path));
  };
  write("empty.db", StoreContent{});
  StoreContent content;
  content.directions = {{1,
                         "English-Russian",
                         "en-ru",
                         {{"Law", {"LAW", "TAX"}, {{"SDBWORDS", "court\r\njudge\r\n"}}},
                          {"Medicine", {"MED"}, {{"BIN", std::string("\x00\xff\x0d\x0a", 4)}}}}},
                        {3, "German-Russian", "de-ru", {}}};
  write("two_directions.db", content);
}

void WriteScriptSeeds(const fs::path& out) {
  const CLSID clsid = {
      0x9D9780FB, 0x82C5, 0x4625, {0x9D, 0xFD, 0x3F, 0x8D, 0x6D, 0x78, 0x7C, 0x06}};
  WriteSeed(out / "class.rgs",
            ClassRegistrationScript(
                clsid, {"Vorlex5.TemplateAutoAnalyzer.1", "Vorlex5.TemplateAutoAnalyzer",
                        "Vorlex5TemplateAutoAnalyzer Class"}));
  WriteSeed(
      out / "rules.rgs",
      "HKLM\n{\n\tNoRemove Software\n\t{\n\t\tDelete Old\n\t\tForceRemove 'Kestrelon''s' = "
      "d 0x10\n\t\t{\n\t\t\tval Count = d 42\n\t\t\tval Path = s '%MODULE%%%'\n\t\t}\n\t}\n}\n"
      "HKEY_CURRENT_USER { Software { Settings = s '' } }\n");
}

void Append(std::string* out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The smallest ELF file a library's version note can stand in: the header,
// the note, and a section table of a null section and the note section.
std::string ElfWithNote(bool wide, std::string_view note) {
  const std::uint64_t header_size = wide ? 64 : 52, section_size = wide ? 64 : 40;
  const std::uint64_t table = header_size + note.size();
  std::string elf =
      "\x7f"
      "ELF";
  elf += static_cast<char>(wide ? 2 : 1);  // class
  elf += '\x01';                           // little-endian
  elf += '\x01';                           // version
  elf.resize(16, '\0');
  Append(&elf, 3, 2);              // ET_DYN
  Append(&elf, wide ? 62 : 3, 2);  // x86-64 or i386
  Append(&elf, 1, 4);
  Append(&elf, 0, wide ? 8 : 4);      // entry
  Append(&elf, 0, wide ? 8 : 4);      // program headers
  Append(&elf, table, wide ? 8 : 4);  // section headers
  Append(&elf, 0, 4);                 // flags
  Append(&elf, header_size, 2);
  Append(&elf, 0, 2);
  Append(&elf, 0, 2);
  Append(&elf, section_size, 2);
  Append(&elf, 2, 2);  // sections
  Append(&elf, 0, 2);  // no section names
  elf.append(note);
  elf.append(section_size, '\0');           // the null section
  Append(&elf, 0, 4);                       // name
  Append(&elf, 7, 4);                       // SHT_NOTE
  Append(&elf, 2, wide ? 8 : 4);            // SHF_ALLOC
  Append(&elf, 0, wide ? 8 : 4);            // address
  Append(&elf, header_size, wide ? 8 : 4);  // offset
  Append(&elf, note.size(), wide ? 8 : 4);  // size
  Append(&elf, 0, 4);
  Append(&elf, 0, 4);
  Append(&elf, 4, wide ? 8 : 4);  // alignment
  Append(&elf, 0, wide ? 8 : 4);
  return elf;
}

void WriteLibrarySeeds(const fs::path& out) {
  const ModuleVersionNote version = MakeModuleVersionNote();
  const std::string_view note(reinterpret_cast<const char*>(&version), sizeof version);
  WriteSeed(out / "elf64_version", ElfWithNote(true, note));
  WriteSeed(out / "elf32_version", ElfWithNote(false, note));
  // Another owner's note first, as a real library has (the build ID).
  std::string build_id;
  Append(&build_id, 4, 4);
  Append(&build_id, 4, 4);
  Append(&build_id, 3, 4);
  build_id += std::string("GNU\0\x01\x02\x03\x04", 8);
  WriteSeed(out / "elf64_two_notes", ElfWithNote(true, build_id + std::string(note)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_data_seeds SEEDS_DIR\n");
    return 2;
  }
  const fs::path seeds = fs::absolute(argv[1]);
  char pattern[] = "/tmp/vorlex-seeds-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path scratch = pattern;
  setenv("VORLEX_HOME", pattern, 1);
  setenv("VORLEX_USER_HIVE", (scratch / "user.hive").c_str(), 1);
  WriteHiveSeeds(seeds / "registry_hive_fuzz");
  WriteStoreSeeds(seeds / "store_database_fuzz", scratch);
  WriteScriptSeeds(seeds / "registry_script_fuzz");
  WriteLibrarySeeds(seeds / "library_version_fuzz");
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
