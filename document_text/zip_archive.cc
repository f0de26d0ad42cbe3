/*
 * Opens a ZIP archive held in memory through libzip and expands its entries by name, under limits
 * on entry count, entry size and total size. Open has to succeed before the other methods are
 * used, since they all work on the handle it stores. Read adds each entry it completes to a
 * running total, so earlier reads reduce what later ones may expand.
 */
#include "document_text/zip_archive.h"

#include <array>

#include "document_text/extraction_limits.h"

namespace {

// Shifting by 20 drops the fraction: 1572864 bytes print as "1 MiB".
std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

bool ZipArchive::Open(std::string_view bytes, std::string* error) {
  zip_error_t source_error;
  zip_error_init(&source_error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &source_error);
  if (source == nullptr) {
    *error = std::string("cannot read the ZIP archive: ") + zip_error_strerror(&source_error);
    zip_error_fini(&source_error);
    return false;
  }
  zip_error_fini(&source_error);
  zip_error_t open_error;
  zip_error_init(&open_error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &open_error);
  if (archive == nullptr) {
    *error = std::string("damaged ZIP archive: ") + zip_error_strerror(&open_error);
    zip_error_fini(&open_error);
    // A successful open hands the source to the archive, but a failed one leaves it with the
    // caller, so it is freed here.
    zip_source_free(source);
    return false;
  }
  zip_error_fini(&open_error);
  archive_.reset(archive);
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  if (entries > kMaxArchiveEntries) {
    *error = "the ZIP archive has " + std::to_string(entries) + " entries, more than the " +
             std::to_string(kMaxArchiveEntries) + " a document may have";
    return false;
  }
  return true;
}

std::vector<std::string> ZipArchive::Names() const {
  std::vector<std::string> names;
  const zip_int64_t entries = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < entries; ++i)
    if (const char* name = zip_get_name(archive_.get(), i, 0)) names.emplace_back(name);
  return names;
}

bool ZipArchive::Has(const std::string& name) const {
  // Index 0 is a valid entry; a name that is not found gives a negative number.
  return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0;
}

bool ZipArchive::Read(const std::string& name, std::string* bytes, std::string* error) {
  const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
  zip_stat_t stat;
  if (index < 0 || zip_stat_index(archive_.get(), index, 0, &stat) != 0) {
    *error = "the archive has no entry " + name;
    return false;
  }
  // Takes the size of the current entry alone and adds read_ for the total, so both limits are
  // tested from one number. A size exactly at a limit passes.
  const auto too_large = [&](std::uint64_t size) {
    if (size > kMaxArchiveEntryBytes) {
      *error = "the archive entry " + name + " expands to more than " + MiB(kMaxArchiveEntryBytes) +
               " (a ZIP bomb?)";
      return true;
    }
    if (read_ + size > kMaxArchiveReadBytes) {
      *error = "the archive's entries expand to more than " + MiB(kMaxArchiveReadBytes) +
               " (a ZIP bomb?)";
      return true;
    }
    return false;
  };
  if ((stat.valid & ZIP_STAT_SIZE) && too_large(stat.size)) return false;
  zip_file_t* file = zip_fopen_index(archive_.get(), index, 0);
  if (file == nullptr) {
    *error = "cannot open the archive entry " + name + ": " + zip_strerror(archive_.get());
    return false;
  }
  bytes->clear();
  std::array<char, 65536> buffer;
  bool ok = true;
  while (true) {
    const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
    if (got < 0) {
      *error = "damaged ZIP archive: the entry " + name + ": " + zip_file_strerror(file);
      ok = false;
      break;
    }
    if (got == 0) break;
    // Tested before the append, so *bytes never grows past a limit. Leaving by break, not return,
    // lets zip_fclose run.
    if (too_large(bytes->size() + static_cast<std::size_t>(got))) {
      ok = false;
      break;
    }
    bytes->append(buffer.data(), static_cast<std::size_t>(got));
  }
  zip_fclose(file);
  // Added once the entry is whole: too_large already adds the entry's size so far to read_, so
  // counting chunk by chunk would count them twice.
  if (ok) read_ += bytes->size();
  return ok;
}
