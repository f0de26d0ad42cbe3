// The load statuses of a keyword set, each reached in a way that also holds
// for a test run as root: files that no permission bit can make unreadable
// to root are reached through links into the kernel's file systems.
#include "engine/keyword_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/compiled_keyword_file.h"
#include "engine/keyword_source_compiler.h"
#include "tests/support/temp_installation.h"

namespace {

namespace fs = std::filesystem;

// A regular file that even root cannot open for reading: procfs checks a
// write-only sysctl's owner bits for root too. Empty when there is none.
std::string WriteOnlyKernelFile() {
  for (const char* path : {"/proc/sys/vm/compact_memory", "/proc/sys/vm/drop_caches"}) {
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (std::FILE* file = std::fopen(path, "rb")) {
      std::fclose(file);
      continue;
    }
    return path;
  }
  return {};
}

TEST(KeywordSetTest, LoadStatusesForEveryKindOfPath) {
  TempInstallation install;
  const fs::path folder = install.Path("drive_c/kw");
  fs::create_directories(folder / "folder.txt");
  fs::create_directories(folder / "folder.bdb");
  ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder / "fifo.bdb").c_str(), 0600), 0);
  std::ofstream(folder / "words.txt") << "alpha|2";
  std::ofstream(folder / "badmagic.bdb", std::ios::binary) << std::string("\x01\x02\x03\x04", 4);
  {
    KeywordDictionary empty;
    const ByteBuffer bytes = EncodeCompiledKeywordFile(empty);
    std::ofstream(folder / "good.bdb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Opens, but reading from offset 0 fails (nothing is mapped there).
  fs::create_symlink("/proc/self/mem", folder / "memory.txt");
  fs::create_symlink("/proc/self/mem", folder / "memory.bdb");
  const std::string write_only = WriteOnlyKernelFile();
  if (!write_only.empty()) {
    fs::create_symlink(write_only, folder / "denied.txt");
    fs::create_symlink(write_only, folder / "denied.bdb");
  }

  struct Case {
    const char* path;
    KeywordSetLoadStatus expected;
  };
  const Case kCases[] = {
      {"C:\\KW\\MISSING.TXT", kKeywordSetNoSuchFile},
      {"C:\\KW\\FOLDER.TXT", kKeywordSetNoSuchFile},
      {"C:\\KW\\FIFO.TXT", kKeywordSetNoSuchFile},
      {"C:\\KW\\MISSING.BDB", kKeywordSetNoSuchFile},
      {"C:\\KW\\FOLDER.BDB", kKeywordSetNoSuchFile},
      {"C:\\KW\\FIFO.BDB", kKeywordSetNoSuchFile},
      {"C:\\KW\\BADMAGIC.BDB", kKeywordSetUnreadable},
      {"C:\\KW\\MEMORY.BDB", kKeywordSetUnreadable},
      {"C:\\KW\\MEMORY.TXT", kKeywordSetUnreadable},
      {"C:\\KW\\DENIED.TXT", kKeywordSetCannotOpen},
      {"C:\\KW\\DENIED.BDB", kKeywordSetUnreadable},
      {"C:\\KW\\WORDS.TXT", kKeywordSetLoaded},
      {"C:\\KW\\GOOD.BDB", kKeywordSetLoaded},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    if (std::string_view(c.path).starts_with("C:\\KW\\DENIED") && write_only.empty()) {
      std::cerr << "no write-only kernel file here; -4 is checked below only\n";
      continue;
    }
    KeywordSet set(3, 0, "");
    EXPECT_EQ(set.LoadFromFile(c.path), c.expected);
    EXPECT_EQ(set.source_path().empty(), c.expected != kKeywordSetLoaded);
  }
}

// A source file that exists but cannot be opened because the process has
// no descriptor left (a limit that binds root as well).
TEST(KeywordSetTest, ASourceThatCannotBeOpenedIsMinusFour) {
  TempInstallation install;
  fs::create_directories(install.Path("drive_c/kw"));
  std::ofstream(install.Path("drive_c/kw/words.txt")) << "alpha|2";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  KeywordSet set(3, 0, "");
  // Written as the files are named, so that finding them opens no folder.
  const KeywordSetLoadStatus status = set.LoadFromFile("C:\\kw\\words.txt");
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(status, kKeywordSetCannotOpen);
  EXPECT_EQ(set.LoadFromFile("C:\\KW\\WORDS.TXT"), kKeywordSetLoaded);
}

}  // namespace
