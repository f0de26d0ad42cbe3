// The version resource every component library carries: comment and file
// description "TDX module", product version "5.00".
//
// On this platform it is an ELF note in the library file, in the section
// ".note.vorlex.version" (type SHT_NOTE, loaded with the library), so that
// tools read it from the file without loading it ("readelf -n" shows it):
//
//   4 bytes  name size 7            (little-endian, as the whole note)
//   4 bytes  description size D
//   4 bytes  type 1 (kVersionNoteType)
//   8 bytes  "Vorlex" and its zero, padded to 4 bytes
//   D bytes  "Comments=TDX module\0FileDescription=TDX module\0ProductVersion=5.00\0",
//            padded with zeros to 4 bytes
//
// A library's entry.cc writes VORLEX_VERSION_NOTE() once.
#pragma once

#include <cstdint>

struct ModuleVersionInfo {
  const char* comments;
  const char* file_description;
  const char* product_version;
};

#define VORLEX_VERSION_COMMENTS "TDX module"
#define VORLEX_VERSION_FILE_DESCRIPTION "TDX module"
#define VORLEX_VERSION_PRODUCT_VERSION "5.00"

inline constexpr ModuleVersionInfo kModuleVersionInfo = {
    VORLEX_VERSION_COMMENTS, VORLEX_VERSION_FILE_DESCRIPTION, VORLEX_VERSION_PRODUCT_VERSION};

inline constexpr char kVersionNoteName[] = "Vorlex";
inline constexpr std::uint32_t kVersionNoteType = 1;
// The note's description: key=value strings, each ended by a zero.
inline constexpr char kVersionNoteText[] =
    "Comments=" VORLEX_VERSION_COMMENTS "\0FileDescription=" VORLEX_VERSION_FILE_DESCRIPTION
    "\0ProductVersion=" VORLEX_VERSION_PRODUCT_VERSION;

struct alignas(4) ModuleVersionNote {
  std::uint32_t name_size;
  std::uint32_t description_size;
  std::uint32_t type;
  char name[(sizeof kVersionNoteName + 3) / 4 * 4];
  char description[(sizeof kVersionNoteText + 3) / 4 * 4];
};

constexpr ModuleVersionNote MakeModuleVersionNote() {
  ModuleVersionNote note{
      sizeof kVersionNoteName, sizeof kVersionNoteText, kVersionNoteType, {}, {}};
  for (std::size_t i = 0; i < sizeof kVersionNoteName; ++i) note.name[i] = kVersionNoteName[i];
  for (std::size_t i = 0; i < sizeof kVersionNoteText; ++i)
    note.description[i] = kVersionNoteText[i];
  return note;
}

// The note itself; a section whose name starts with ".note" is given the
// note type by the assembler.
#define VORLEX_VERSION_NOTE()                                                      \
  namespace {                                                                      \
  [[gnu::section(".note.vorlex.version"), gnu::used, gnu::aligned(4)]]            \
  const ModuleVersionNote vorlex_version_note = MakeModuleVersionNote();           \
  }
