/*
 * Checks module names against two modules: the platform library, reached through the address of
 * one of its functions, and the test program itself. The expected paths and lengths are taken from
 * the running process, so the tests do not depend on where the files are installed.
 */
#include "platform/shell/module_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/shell/last_error.h"

namespace {

// An address inside libvxplatform.so.
HMODULE PlatformLibrary() { return reinterpret_cast<HMODULE>(&GetModuleFileNameA); }

// Only its address is used, as a code address inside the executable.
int FunctionOfTheTestProgram() { return 7; }

std::string TestProgramPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST(ModulePathTest, NamesTheLibraryThatHoldsTheAddress) {
  const std::string path = ModuleFilePath(PlatformLibrary());
  // The library is loaded by its versioned name (its SONAME).
  EXPECT_NE(path.find("/libvxplatform.so"), std::string::npos) << path;
  EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
  EXPECT_TRUE(std::filesystem::exists(path)) << path;

  // Static, so that it lies in the executable's data; a variable on the stack would belong to no
  // module.
  static int variable_of_the_library_user = 0;
  EXPECT_EQ(ModuleFilePath(nullptr), TestProgramPath()) << "null is the executable";
  EXPECT_EQ(ModuleFilePath(reinterpret_cast<HMODULE>(&FunctionOfTheTestProgram)), TestProgramPath());
  EXPECT_EQ(ModuleFilePath(&variable_of_the_library_user), TestProgramPath());
}

TEST(ModulePathTest, TruncatesToSizeMinusOne) {
  const std::string full = ModuleFilePath(PlatformLibrary());
  const DWORD length = static_cast<DWORD>(full.size());
  struct Row {
    DWORD size;
    DWORD result;
    std::string text;
    bool short_buffer;
  };
  // With size equal to length there is no room for the zero, so one character is lost; length + 1
  // is the first size that holds everything.
  const Row rows[] = {
      {1, 0, "", true},
      {5, 4, full.substr(0, 4), true},
      {length, length - 1, full.substr(0, length - 1), true},
      {length + 1, length, full, false},
      {length + 100, length, full, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    // The '#' filling makes a missing zero visible, because the string read back would run on into
    // it.
    std::string buffer(length + 100, '#');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(PlatformLibrary(), buffer.data(), row.size), row.result);
    EXPECT_EQ(std::string(buffer.c_str()), row.text);
    EXPECT_EQ(GetLastError(), row.short_buffer ? static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER) : 0u);
  }
}

TEST(ModulePathTest, DoublingTheBufferWhileTheResultIsSizeMinusOneFindsTheWholeName) {
  const std::string full = ModuleFilePath(PlatformLibrary());
  DWORD size = 4;
  std::string buffer;
  // Starts at size - 1 so that the loop is entered; the sizes tried are then 8, 16, 32 and so on,
  // until a result is below size - 1.
  DWORD length = size - 1;
  while (length == size - 1) {
    size *= 2;
    buffer.assign(size, '\0');
    length = GetModuleFileNameA(PlatformLibrary(), buffer.data(), size);
  }
  EXPECT_EQ(std::string(buffer.c_str()), full);
}

TEST(ModulePathTest, FailuresGiveZero) {
  char buffer[64] = "untouched";
  // With size 0 there is no room even for a zero, so the old contents must survive.
  EXPECT_EQ(GetModuleFileNameA(PlatformLibrary(), buffer, 0), 0u);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(GetModuleFileNameA(PlatformLibrary(), nullptr, 64), 0u);

  // The first page is never mapped: no module holds this address.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x10), buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(ModuleFilePath(reinterpret_cast<HMODULE>(0x10)), "");
}

}  // namespace
