/*
 * Checks the version reader against the built component libraries and against unusable images made
 * in memory. Most of those are edited or shortened copies of one real library, so that a case
 * differs from a readable image in one respect.
 */
#include "tools/vorlex_tmpl/data/library_version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "com_frame/version_info.h"

namespace {

const LibraryVersion kExpected = {"TDX module", "TDX module", "5.00"};

std::string FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LibraryVersionTest, EveryComponentLibraryCarriesTheVersionNote) {
  for (const char* path : {TOPICORE_LIBRARY, TMPLGUESS_LIBRARY, TMPLADVICE_LIBRARY,
                           TMPLBROKER_LIBRARY}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadLibraryVersion(path), kExpected);
  }
  // The program itself is no component library.
  EXPECT_EQ(ReadLibraryVersion(VORLEX_TMPL_PATH), std::nullopt);
}

TEST(LibraryVersionTest, DamagedImagesGiveNoVersion) {
  const std::string library = FileBytes(TOPICORE_LIBRARY);
  // The edits and the cut below assume a full 64-bit ELF header, which is 0x40 bytes long.
  ASSERT_GT(library.size(), 0x40u);
  std::string no_sections = library;
  no_sections[0x3C] = no_sections[0x3D] = 0;  // e_shnum 0
  std::string table_past_end = library;
  for (int i = 0; i < 8; ++i) table_past_end[0x28 + i] = '\xff';
  std::string big_endian = library;
  // Byte 5 is the ELF data encoding, where 2 means big-endian; the other bytes can stay, as the
  // reader stops at this one.
  big_endian[5] = 2;
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"not ELF", std::string(100, 'x')},
      {"cut after the header", library.substr(0, 0x40)},
      {"cut in half", library.substr(0, library.size() / 2)},
      {"no sections", no_sections},
      {"section table past the end", table_past_end},
      {"big-endian", big_endian},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindLibraryVersion(c.bytes), std::nullopt);
  }
  // The unedited image must still be read, or a reader that finds nothing at all would pass the
  // cases above.
  EXPECT_EQ(FindLibraryVersion(library), kExpected);
}

}  // namespace
