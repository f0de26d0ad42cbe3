// Fuzz target: the bytes of a machine hive file. Every Reg* call over it
// must answer an error code or a result, never crash or hang, and leave no
// handle open.
//
// An input that starts with the SQLite file header is the hive file
// itself. Any other input is a list of patches to a small, valid hive made
// once at start (3 bytes each: offset low, offset high, new byte; offsets
// wrap around the file's size), which reaches the record-level readers far
// more often than raw bytes would.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/registry.h"

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3";  // and its zero: 16 bytes
constexpr int kMaxDepth = 4;
constexpr int kMaxKeysPerLevel = 16;

std::string folder;

std::string HivePath() { return folder + "/machine.hive"; }

void WriteHive(const uint8_t* data, size_t size) {
  unlink(HivePath().c_str());  // a new file each time, as a new installation would have
  const int fd = open(HivePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) std::abort();
    data += written;
    size -= static_cast<size_t>(written);
  }
  close(fd);
}

std::string MakeTemplateHive() {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{0}\\InprocServer32", 0, nullptr,
                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const char path[] = "/lib/component.so";
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
  RegSetValueExA(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>("Both"), 5);
  RegCloseKey(key);
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const DWORD number = 42;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegSetValueExA(key, "Root", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\TDX\\"), 8);
  RegCloseKey(key);
  std::ifstream in(HivePath(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Setup() {
  // In memory where there is a tmpfs: every registry write syncs its file.
  char in_memory[] = "/dev/shm/registry-hive-fuzz-XXXXXX";
  char on_disk[] = "/tmp/registry-hive-fuzz-XXXXXX";
  char* pattern = mkdtemp(in_memory) != nullptr ? in_memory : on_disk;
  if (pattern == on_disk && mkdtemp(on_disk) == nullptr) std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  setenv("VORLEX_HOME", folder.c_str(), 1);
  setenv("VORLEX_USER_HIVE", (folder + "/user.hive").c_str(), 1);
}

// Reads every value of `key` with buffers sized by RegQueryInfoKeyA.
void ReadValues(HKEY key) {
  DWORD values = 0, max_name = 0, max_data = 0;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                       &max_name, &max_data, nullptr, nullptr) != ERROR_SUCCESS) {
    return;
  }
  std::string name(std::min<DWORD>(max_name, 1 << 16) + 1, '\0');
  std::string data(std::min<DWORD>(max_data, 1 << 20) + 1, '\0');
  for (DWORD index = 0; index < values + 1 && index < 64; ++index) {
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(key, index, name.data(), &name_size, nullptr, &type,
                      reinterpret_cast<BYTE*>(data.data()), &data_size) != ERROR_SUCCESS) {
      continue;
    }
    DWORD size = 0;
    RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    size = 1;
    RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &size);
  }
}

void Walk(HKEY key, int depth) {
  ReadValues(key);
  if (depth == kMaxDepth) return;
  for (DWORD index = 0; index < kMaxKeysPerLevel; ++index) {
    char name[300];
    char class_name[300];
    DWORD name_size = sizeof name, class_size = sizeof class_name;
    const LONG error =
        RegEnumKeyExA(key, index, name, &name_size, nullptr, class_name, &class_size, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) break;
    if (error != ERROR_SUCCESS) continue;
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
      Walk(child, depth + 1);
      RegCloseKey(child);
    }
  }
}

void Exercise() {
  HKEY root = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &root) == ERROR_SUCCESS) {
    Walk(root, 0);
    RegCloseKey(root);
  }
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{0}\\InprocServer32", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    ReadValues(key);
    RegCloseKey(key);
  }
  // Writes, as an installation would make them.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders\\New", 0, nullptr,
                      0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(key, "TDX", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>("1234"), 4);
    RegDeleteValueA(key, "tdx");
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Kestrelon\\Vorlex 5\\Folders\\New");
  }
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{0}");
  if (RegOpenHandleCount() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string kTemplate = [] {
    Setup();
    return MakeTemplateHive();
  }();
  if (size >= sizeof kSqliteHeader && std::memcmp(data, kSqliteHeader, sizeof kSqliteHeader) == 0) {
    WriteHive(data, size);
  } else {
    std::string hive = kTemplate;
    for (size_t i = 0; i + 3 <= size && !hive.empty(); i += 3) {
      const size_t offset = (data[i] | (size_t{data[i + 1]} << 8)) % hive.size();
      hive[offset] = static_cast<char>(data[i + 2]);
    }
    WriteHive(reinterpret_cast<const uint8_t*>(hive.data()), hive.size());
  }
  Exercise();
  return 0;
}
