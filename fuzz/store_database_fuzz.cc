// Feeds arbitrary bytes to the database reader as a store file: reading
// and a stream write must end in a status, and a file refused as damaged
// must keep its bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "template_store/store_database.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The store file, in a folder of its own that goes when the process exits
// (and is emptied after every input, so that even a killed run leaves at
// most one small file behind).
const std::string& ScratchPath() {
  static const std::string path = [] {
    char in_memory[] = "/dev/shm/vorlex-store-fuzz-XXXXXX";
    char on_disk[] = "/tmp/vorlex-store-fuzz-XXXXXX";
    const char* folder = mkdtemp(in_memory) != nullptr ? in_memory : mkdtemp(on_disk);
    if (folder == nullptr) std::abort();
    static std::string made = folder;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made + "/templates.db";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchPath();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  StoreContent content;
  const StoreStatus read = ReadStoreContent(path, &content);
  const StoreStatus written = WriteStoreStream(path, 1, 0, "SDBWORDS", "a\r\nb");
  if ((read == StoreStatus::kDamaged || written == StoreStatus::kDamaged) &&
      FileBytes(path) != bytes) {
    std::abort();
  }
  // The store and whatever the writer left beside it (journal, temporaries).
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
  return 0;
}
