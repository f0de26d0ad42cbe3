/*
 * Checks the module path functions against real libraries: LoadedCopy copies a small test library
 * to a chosen path, loads it and offers an address inside it as the module handle. Each test then
 * compares the reported names with the path it chose. The executable and an address outside every
 * module cover the two cases that need no copy.
 */
#include "folders/module_paths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/codepage/codepage.h"
#include "tests/support/temp_installation.h"

namespace {

namespace fs = std::filesystem;

// A copy of the test module at `path`, loaded for the object's lifetime.
class LoadedCopy {
 public:
  // When loading fails, marker_ stays null. Tests must assert on module() before using it, because
  // a null handle would silently name the executable instead.
  explicit LoadedCopy(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    // Overwriting is needed because several rows of the sibling test use the same path, P/a.dll,
    // one after another.
    fs::copy_file(FOLDERS_TEST_MODULE_PATH, path, fs::copy_options::overwrite_existing);
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) marker_ = dlsym(handle_, "FoldersTestModuleMarker");
  }
  ~LoadedCopy() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  LoadedCopy(const LoadedCopy&) = delete;  // owns the loaded library
  LoadedCopy& operator=(const LoadedCopy&) = delete;

  // An address inside the copy: its module handle.
  HMODULE module() const { return marker_; }

 private:
  void* handle_ = nullptr;
  void* marker_ = nullptr;
};

// A path of exactly `length` characters below `base`: folders of 200
// characters, then a file name ending in ".so".
std::string PathOfLength(const std::string& base, size_t length) {
  // With a base of 30 characters and length 520, two folders of 201 characters including the '/'
  // give 432; the name then gets 87 characters, 84 of them 'm', and 432 + 1 + 87 is 520. The loop
  // stops with at most 212 characters left, which keeps the file name short enough for the file
  // system.
  std::string path = base;
  while (length - path.size() > 1 + 200 + 1 + 10) path += "/" + std::string(200, 'd');
  const size_t name_length = length - path.size() - 1;
  return path + "/" + std::string(name_length - 3, 'm') + ".so";
}

TEST(ModulePathsTest, LongFileNamesComeBackWhole) {
  TempInstallation installation;
  // Around the buffer sizes 520, 1040 and 2080 that the doubling goes through.
  constexpr size_t kLengths[] = {300, 518, 519, 520, 1039, 1040, 2079, 2500};
  // Names of 519, 1039 and 2079 characters just fit their buffer, but the returned length equals
  // size - 1, which also means a cut name, so the buffer doubles once more. 518 is the longest
  // name accepted at the first request.
  for (const size_t length : kLengths) {
    SCOPED_TRACE(length);
    const std::string path = PathOfLength(installation.Path("m"), length);
    ASSERT_EQ(path.size(), length);
    LoadedCopy copy(path);
    ASSERT_NE(copy.module(), nullptr) << dlerror();
    EXPECT_EQ(GetModuleFilePath(copy.module()), path);
    EXPECT_EQ(GetModuleFolder(copy.module()), path.substr(0, path.rfind('/') + 1));
  }
}

TEST(ModulePathsTest, NullIsTheExecutable) {
  const std::string executable = AnsiFromUtf8(fs::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(GetModuleFilePath(nullptr), executable);
  EXPECT_EQ(GetModuleFolder(nullptr), executable.substr(0, executable.rfind('/') + 1));
}

TEST(ModulePathsTest, AnAddressOutsideEveryModuleHasNoPath) {
  // A heap block belongs to no loaded library, so the lookup yields an empty name, and the sibling
  // path must then be empty too and not a bare ".hlp".
  const auto heap = std::make_unique<char[]>(64);
  EXPECT_EQ(GetModuleFilePath(heap.get()), "");
  EXPECT_EQ(GetModuleFolder(heap.get()), "");
  EXPECT_EQ(GetModuleSiblingPath(".hlp", heap.get()), "");
}

TEST(ModulePathsTest, SiblingPathReplacesTheFileNamesExtension) {
  TempInstallation installation;
  struct Row {
    const char* file;
    const char* extension;
    const char* expected;
  };
  constexpr Row kRows[] = {
      {"P/a.dll", ".hlp", "P/a.hlp"},
      {"P/a.dll", "hlp", "P/a.hlp"},
      {"P/lib.x.so", "chm", "P/lib.x.chm"},
      {"P/a.dll", "", "P/a."},
      {"P/a.dll", nullptr, "P/a."},
      {"dir.d/noext", "hlp", "dir.d/noext.hlp"},  // a folder's dot does not count
      {"dir.d/noext", ".hlp", "dir.d/noext.hlp"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.file) + " " + (row.extension ? row.extension : "<null>"));
    const std::string base = installation.Path("");
    LoadedCopy copy(base + row.file);
    ASSERT_NE(copy.module(), nullptr) << dlerror();
    EXPECT_EQ(GetModuleSiblingPath(row.extension, copy.module()), base + row.expected);
  }
}

}  // namespace
