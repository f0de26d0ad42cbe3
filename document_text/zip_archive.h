// A ZIP archive in memory, read within bounds: at most kMaxArchiveEntries
// entries, an entry expanded to at most kMaxArchiveEntryBytes and all the
// entries read to at most kMaxArchiveReadBytes. The sizes an archive
// declares are checked first and the bytes actually expanded counted as
// they come, so an archive that lies about its sizes stops at the bound
// too (a ZIP bomb is an error, never the memory it asks for).
#pragma once

#include <zip.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZipArchive {
 public:
  ZipArchive() = default;
  ZipArchive(const ZipArchive&) = delete;  // owns the libzip handle
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive over `bytes`, which must outlive this object; false
  // with *error ("damaged ZIP archive: ...") when it is none.
  bool Open(std::string_view bytes, std::string* error);
  // The entry names, in the archive's order.
  std::vector<std::string> Names() const;
  bool Has(const std::string& name) const;
  // The expanded bytes of the entry; false with *error.
  bool Read(const std::string& name, std::string* bytes, std::string* error);

 private:
  struct Close {
    void operator()(zip_t* archive) const { zip_discard(archive); }
  };
  std::unique_ptr<zip_t, Close> archive_;
  std::size_t read_ = 0;  // bytes expanded so far, all entries together
};
