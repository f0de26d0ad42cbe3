/*
 * Tests which module state is current and what the string lookups read from it. The first tests
 * cover the process state, nested scopes left by different roads, null scopes and other threads.
 * The last two open a scope on a state with kStrings and check conversion to the ANSI code page
 * and the limits of LoadStringA.
 */
#include "platform/ui/module_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/codepage/codepage.h"

namespace {

// 103 is present but empty, which sets it apart from an id the table lacks: both give an empty
// text, but only 103 is found.
constexpr StringResource kStrings[] = {
    {101, "Plain text"},
    {102, "Ошибка открытия файла"},
    {103, ""},
    {0, nullptr},
};

ModuleState MakeState(const char* title, const StringResource* strings = nullptr) {
  ModuleState state;
  state.app_title = title;
  state.strings = strings;
  return state;
}

// The state current on a fresh thread.
ModuleState* StateOnAnotherThread() {
  // The join comes before the return, so the local captured by reference outlives the thread and
  // its value is complete when read.
  ModuleState* state = nullptr;
  std::thread([&] { state = CurrentModuleState(); }).join();
  return state;
}

TEST(ModuleStateTest, ProcessStateIsTheExecutablesWithoutResources) {
  ModuleState* state = CurrentModuleState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->module, nullptr);
  EXPECT_EQ(state->strings, nullptr);
  // The expected title comes from Linux's link to the running program. It is not converted to ANSI
  // as app_title is, so the two agree for an ASCII program name.
  EXPECT_EQ(state->app_title,
            std::filesystem::read_symlink("/proc/self/exe").stem().string());
  // Filled beforehand, so that a lookup that fails without emptying the text is noticed.
  std::string text = "stale";
  EXPECT_FALSE(LoadResourceString(101, &text));
  EXPECT_EQ(text, "");
}

TEST(ModuleStateTest, ScopesNestAndRestoreOnEveryPath) {
  ModuleState* const process = CurrentModuleState();
  ModuleState outer = MakeState("outer");
  ModuleState inner = MakeState("inner");

  // A method that switches state and leaves by one of several roads.
  enum class Exit { kNormal, kEarlyReturn, kThrow };
  // The state is noted through `seen` rather than returned, because the throwing road has no
  // return value.
  auto method = [&](ModuleState* state, Exit exit, ModuleState** seen) -> int {
    ModuleStateScope scope(state);
    *seen = CurrentModuleState();
    if (exit == Exit::kEarlyReturn) return 1;
    if (exit == Exit::kThrow) throw std::runtime_error("inside");
    return 0;
  };

  for (Exit exit : {Exit::kNormal, Exit::kEarlyReturn, Exit::kThrow}) {
    SCOPED_TRACE(static_cast<int>(exit));
    {
      ModuleStateScope outer_scope(&outer);
      ModuleState* seen = nullptr;
      try {
        method(&inner, exit, &seen);
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(seen, &inner);
      // Each road must lead back to the enclosing scope's state, not to the process state.
      EXPECT_EQ(CurrentModuleState(), &outer) << "the caller's state is back";
      {
        // Entering the state that is already current must work too: the scope saves and restores
        // &outer, so its end changes nothing.
        ModuleStateScope same_again(&outer);
        EXPECT_EQ(CurrentModuleState(), &outer);
      }
      EXPECT_EQ(CurrentModuleState(), &outer);
    }
    EXPECT_EQ(CurrentModuleState(), process);
  }
}

TEST(ModuleStateTest, NullScopeAndOtherThreadsSeeTheProcessState) {
  ModuleState* const process = CurrentModuleState();
  ModuleState library = MakeState("library");
  ModuleStateScope scope(&library);
  // The scope open on this thread does not reach the new one, whose own pointer starts out null.
  EXPECT_EQ(StateOnAnotherThread(), process) << "a scope belongs to its thread";
  {
    // A null scope hides the library's state for its block, and its end brings that state back.
    ModuleStateScope none(nullptr);
    EXPECT_EQ(CurrentModuleState(), process);
  }
  EXPECT_EQ(CurrentModuleState(), &library);
}

TEST(ModuleStateTest, StringsComeFromTheCurrentTableInTheAnsiCodePage) {
  // The expected bytes of string 102 are Cyrillic in code page 1251, so the rows mean nothing
  // under another one.
  ASSERT_EQ(GetACP(), 1251u);
  ModuleState library = MakeState("library", kStrings);
  ModuleStateScope scope(&library);
  struct Row {
    UINT id;
    bool found;
    std::string ansi;
  };
  // Id 0 is the id of the table's end row and must not be found, which holds because the search
  // checks for the null text before it compares ids.
  const Row rows[] = {
      {101, true, "Plain text"},
      {102, true, "\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xF2\xEA\xF0\xFB\xF2\xE8\xFF \xF4\xE0\xE9\xEB\xE0"},
      {103, true, ""},
      {104, false, ""},
      {0, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    std::string text = "stale";
    EXPECT_EQ(LoadResourceString(row.id, &text), row.found);
    EXPECT_EQ(text, row.ansi);
  }
  // A null output is refused even for an id that exists.
  EXPECT_FALSE(LoadResourceString(101, nullptr));
}

TEST(ModuleStateTest, LoadStringCopiesAtMostSizeMinusOne) {
  ModuleState library = MakeState("library", kStrings);
  ModuleStateScope scope(&library);
  struct Row {
    UINT id;
    int size;
    int result;
    const char* text;
  };
  // The sizes surround the 10 bytes of "Plain text": 11 just holds it with its zero, 10 loses the
  // last letter, and 1 has room for the zero alone.
  const Row rows[] = {
      {101, 64, 10, "Plain text"},
      {101, 11, 10, "Plain text"},
      {101, 10, 9, "Plain tex"},
      {101, 1, 0, ""},
      {104, 64, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.id << " into " << row.size);
    char buffer[64];
    // With '#' in every byte, a missing terminator makes the string comparison fail instead of
    // being hidden by zeros already in the buffer.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LoadStringA(nullptr, row.id, buffer, row.size), row.result);
    EXPECT_STREQ(buffer, row.text);
  }
  // With size 0 there is no room even for the zero, so the buffer must keep its contents.
  char untouched[4] = "abc";
  EXPECT_EQ(LoadStringA(nullptr, 101, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(LoadStringA(nullptr, 101, nullptr, 10), 0);
}

}  // namespace
