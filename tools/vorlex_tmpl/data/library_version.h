// The version note of a component library file (com_frame/version_info.h),
// read from the file's ELF section headers without loading the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct LibraryVersion {
  std::string comments, file_description, product_version;
  bool operator==(const LibraryVersion&) const = default;
};

// The version held by the first "Vorlex" note of type 1 in the ELF image
// (64- or 32-bit, little-endian); nullopt when the bytes are no such ELF
// file, hold no such note, or the note is malformed.
std::optional<LibraryVersion> FindLibraryVersion(std::string_view elf_image);

// The same for the library at a host path; nullopt also when it cannot be
// read.
std::optional<LibraryVersion> ReadLibraryVersion(const std::string& host_path);
