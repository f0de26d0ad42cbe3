// Several writers at once: processes sharing a hive file, threads sharing
// the process's connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/child_process_test_util.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_test_fixture.h"

namespace {

constexpr int kValuesPerWriter = 200;
constexpr char kSharedKey[] = "Software\\Shared";

// Writes kValuesPerWriter values "w<writer>_<i>" = i, each in its own call.
void WriteValues(const std::string& writer) {
  for (int i = 0; i < kValuesPerWriter; ++i) {
    HKEY key = RegistryTest::CreateKey(kSharedKey);
    const DWORD data = static_cast<DWORD>(i);
    const std::string name = "w" + writer + "_" + std::to_string(i);
    ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                             sizeof data),
              ERROR_SUCCESS)
        << name;
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
}

// Every value of every writer is there with its data.
void ExpectAllValues(const std::vector<std::string>& writers) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, writers.size() * kValuesPerWriter);
  for (const std::string& writer : writers) {
    for (int i = 0; i < kValuesPerWriter; ++i) {
      const std::string name = "w" + writer + "_" + std::to_string(i);
      DWORD data = 0, size = sizeof data;
      ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&data), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(data, static_cast<DWORD>(i));
    }
  }
  RegCloseKey(key);
}

// Runs in the child processes of the test below.
TEST(RegistryConcurrencyChild, Writer) {
  const char* writer = std::getenv("VORLEX_TEST_WRITER");
  if (writer == nullptr) GTEST_SKIP() << "only run as a child";
  WriteValues(writer);
}

using RegistryConcurrency = RegistryTest;

TEST_F(RegistryConcurrency, TwoProcessesWriteOneHive) {
  // Neither the hive file nor the key exists yet: both writers race to make them.
  const pid_t first = StartSelf("RegistryConcurrencyChild.Writer", {{"VORLEX_TEST_WRITER", "1"}});
  const pid_t second = StartSelf("RegistryConcurrencyChild.Writer", {{"VORLEX_TEST_WRITER", "2"}});
  EXPECT_EQ(WaitForChild(first), 0);
  EXPECT_EQ(WaitForChild(second), 0);
  ExpectAllValues({"1", "2"});
}

TEST_F(RegistryConcurrency, ThreadsShareTheHive) {
  constexpr int kThreads = 6;
  std::vector<std::thread> threads;
  std::vector<std::string> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.push_back("t" + std::to_string(t));
    threads.emplace_back([name = writers.back()] {
      WriteValues(name);
      // Meanwhile other keys come and go beside the shared one.
      for (int i = 0; i < 20; ++i) {
        HKEY key = CreateKey("Software\\Churn\\" + name);
        RegCloseKey(key);
        EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ("Software\\Churn\\" + name).c_str()),
                  ERROR_SUCCESS);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ExpectAllValues(writers);
}

}  // namespace
