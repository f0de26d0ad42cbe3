/*
 * Checks the decoding of type words without showing a box. One test runs through the button sets
 * with their answers and the sets that are refused; the other combines buttons with icon, default
 * button and unrelated bits.
 */
#include "platform/ui/message_box_style.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxStyleTest, ButtonSets) {
  struct Row {
    UINT type;
    int count;
    std::array<int, 3> answers;
    int dismiss;
    int unattended;
  };
  const Row rows[] = {
      {MB_OK, 1, {IDOK, 0, 0}, IDOK, IDOK},
      {MB_OKCANCEL, 2, {IDOK, IDCANCEL, 0}, IDCANCEL, IDCANCEL},
      {MB_YESNOCANCEL, 3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_YESNO, 2, {IDYES, IDNO, 0}, 0, IDNO},
  };
  for (const Row& row : rows) {
    // Names the type in a failure message, since all rows share the same checks.
    SCOPED_TRACE(row.type);
    const auto style = MessageBoxStyleFromType(row.type);
    // Stops the test here on an empty optional, which the lines below would otherwise dereference.
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->button_count, row.count);
    EXPECT_EQ(style->answers, row.answers);
    EXPECT_EQ(style->dismiss_answer, row.dismiss);
    EXPECT_EQ(style->unattended_answer, row.unattended);
    // The rows carry button bits only, so the first button and no icon are expected throughout.
    EXPECT_EQ(style->default_button, 0);
    EXPECT_EQ(style->icon, MessageBoxIcon::kNone);
  }
  // These values lie inside MB_TYPEMASK but have no row. 0xF has all four bits set and would slip
  // through if bits were tested singly instead of comparing the whole masked value.
  for (UINT unoffered : {2u, 5u, 6u, 7u, 0xFu}) {
    SCOPED_TRACE(unoffered);
    EXPECT_FALSE(MessageBoxStyleFromType(unoffered).has_value());
  }
}

TEST(MessageBoxStyleTest, IconsAndDefaultButton) {
  struct Row {
    UINT type;
    MessageBoxIcon icon;
    int default_button;
  };
  // 0x50 is 0x40 and 0x10 together: a bitwise test would take it for information or error, while
  // the comparison of the masked value finds no icon.
  const Row rows[] = {
      {MB_OK | MB_ICONERROR, MessageBoxIcon::kError, 0},
      {MB_YESNO | MB_ICONQUESTION, MessageBoxIcon::kQuestion, 0},
      {MB_OKCANCEL | MB_ICONWARNING, MessageBoxIcon::kWarning, 0},
      {MB_OK | MB_ICONINFORMATION, MessageBoxIcon::kInformation, 0},
      {MB_OK | 0x50, MessageBoxIcon::kNone, 0},
      {MB_YESNO | MB_DEFBUTTON2, MessageBoxIcon::kNone, 1},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, MessageBoxIcon::kNone, 2},
      {MB_YESNO | MB_DEFBUTTON3, MessageBoxIcon::kNone, 0},  // no third button
      {MB_OK | 0x00040000, MessageBoxIcon::kNone, 0},        // other bits are ignored
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const auto style = MessageBoxStyleFromType(row.type);
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->icon, row.icon);
    EXPECT_EQ(style->default_button, row.default_button);
  }
}

}  // namespace
