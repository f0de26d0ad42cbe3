// Feeds arbitrary bytes to the database reader as a store file: reading
// and a stream write must end in a status, and a file refused as damaged
// must keep its bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "template_store/store_database.h"

namespace {

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& ScratchPath() {
  static const std::string path = "/tmp/vorlex-store-fuzz-" + std::to_string(getpid()) + ".db";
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
  std::remove((path + "-journal").c_str());
  return 0;
}
