/*
 * Walks an ELF image from the file header through the section header table to the note sections
 * and turns the matching note's text into a LibraryVersion. Offsets and sizes come from the file
 * itself, so they are checked against the image before data is read through them, and a bad one
 * ends in nullopt. FindLibraryVersion chooses the field positions for the 32- or 64-bit layout,
 * FindInNotes steps through one section, and ParseDescription splits the text.
 */
#include "tools/vorlex_tmpl/data/library_version.h"

#include <cstdint>
#include <cstring>

#include "com_frame/version_info.h"
#include "tools/vorlex_tmpl/data/host_file.h"

namespace {

constexpr std::uint32_t kSectionTypeNote = 7;  // SHT_NOTE

// Little-endian numbers read with bounds checks: false past the end.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  bool Read(std::uint64_t at, unsigned width, std::uint64_t* value) const {
    // Written as a subtraction because `at + width` could wrap for an offset near 2^64; after the
    // first test `size() - at` cannot.
    if (at > data_.size() || width > data_.size() - at) return false;
    *value = 0;
    for (unsigned i = 0; i < width; ++i) {
      *value |= std::uint64_t{static_cast<unsigned char>(data_[at + i])} << (8 * i);
    }
    return true;
  }
  std::string_view data() const { return data_; }

 private:
  std::string_view data_;
};

// Rounds up to a multiple of 4, as note fields are padded: 5 gives 8, and 8 stays 8.
std::uint64_t Padded(std::uint64_t size) { return (size + 3) / 4 * 4; }

// The description's "Key=value\0" strings.
std::optional<LibraryVersion> ParseDescription(std::string_view text) {
  LibraryVersion version;
  // The flags tell an empty value, which is accepted, from an absent key, which makes the note
  // malformed. When a key is repeated, its last value stays.
  bool comments = false, description = false, product = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\0');
    const std::string_view item = text.substr(0, end);
    const std::size_t equals = item.find('=');
    if (equals != std::string_view::npos) {
      const std::string_view key = item.substr(0, equals);
      const std::string value(item.substr(equals + 1));
      if (key == "Comments") version.comments = value, comments = true;
      if (key == "FileDescription") version.file_description = value, description = true;
      if (key == "ProductVersion") version.product_version = value, product = true;
    }
    // Text after the last NUL still counts as an item; it has been handled above, and nothing
    // follows it.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!comments || !description || !product) return std::nullopt;
  return version;
}

// The version note among the notes of one section, if any.
std::optional<LibraryVersion> FindInNotes(const Bytes& file, std::uint64_t offset,
                                          std::uint64_t size) {
  if (offset > file.data().size() || size > file.data().size() - offset) return std::nullopt;
  const Bytes notes(file.data().substr(offset, size));
  std::uint64_t at = 0;
  // A note header is three 4-byte numbers: name size, description size and type. A tail shorter
  // than 12 bytes is ignored.
  while (at + 12 <= size) {
    std::uint64_t name_size, description_size, type;
    if (!notes.Read(at, 4, &name_size) || !notes.Read(at + 4, 4, &description_size) ||
        !notes.Read(at + 8, 4, &type)) {
      return std::nullopt;
    }
    const std::uint64_t name_at = at + 12;
    const std::uint64_t description_at = name_at + Padded(name_size);
    const std::uint64_t next = description_at + Padded(description_size);
    // Checked before either field is cut out. The sizes are 32-bit values held in 64 bits, so the
    // sums above cannot wrap.
    if (next > size) return std::nullopt;
    const std::string_view name = notes.data().substr(name_at, name_size);
    if (type == kVersionNoteType &&
        name == std::string_view(kVersionNoteName, sizeof kVersionNoteName)) {
      return ParseDescription(notes.data().substr(description_at, description_size));
    }
    at = next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<LibraryVersion> FindLibraryVersion(std::string_view elf_image) {
  const Bytes file(elf_image);
  // 0x34 bytes is the length of a 32-bit ELF header, so the direct byte tests stay inside the
  // image; Read checks the fields beyond.
  if (elf_image.size() < 0x34 ||
      elf_image.substr(0, 4) !=
          "\x7f"
          "ELF" ||
      elf_image[5] != 1) {
    return std::nullopt;  // not ELF, or not little-endian
  }
  const bool wide = elf_image[4] == 2;  // ELFCLASS64
  if (!wide && elf_image[4] != 1) return std::nullopt;
  std::uint64_t table, entry_size, count;
  if (!file.Read(wide ? 0x28 : 0x20, wide ? 8 : 4, &table) ||
      !file.Read(wide ? 0x3A : 0x2E, 2, &entry_size) || !file.Read(wide ? 0x3C : 0x30, 2, &count)) {
    return std::nullopt;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    // With a table at 0x1000 and entries of 0x40 bytes, section 2 starts at 0x1080 and its type is
    // read at 0x1084.
    const std::uint64_t header = table + i * entry_size;
    std::uint64_t type, offset, size;
    if (!file.Read(header + 4, 4, &type) ||
        !file.Read(header + (wide ? 0x18 : 0x10), wide ? 8 : 4, &offset) ||
        !file.Read(header + (wide ? 0x20 : 0x14), wide ? 8 : 4, &size)) {
      return std::nullopt;
    }
    if (type != kSectionTypeNote) continue;
    if (auto version = FindInNotes(file, offset, size)) return version;
  }
  return std::nullopt;
}

std::optional<LibraryVersion> ReadLibraryVersion(const std::string& host_path) {
  std::string bytes, error;
  if (!ReadHostFile(host_path, &bytes, &error)) return std::nullopt;
  return FindLibraryVersion(bytes);
}
