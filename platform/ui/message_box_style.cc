/*
 * Decodes a type word into a MessageBoxStyle. The button bits select a row of a table, which
 * supplies the answers; the icon and default button are then read from their own bits.
 */
#include "platform/ui/message_box_style.h"

namespace {

struct ButtonSetRow {
  UINT buttons;
  std::array<int, 3> answers;
  int count;
  int dismiss_answer;
  int unattended_answer;
};

// The count must match the filled answers, because the dialog creates a button for each index
// below it.
constexpr ButtonSetRow kButtonSets[] = {
    {MB_OK, {IDOK, 0, 0}, 1, IDOK, IDOK},
    {MB_OKCANCEL, {IDOK, IDCANCEL, 0}, 2, IDCANCEL, IDCANCEL},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 3, IDCANCEL, IDCANCEL},
    {MB_YESNO, {IDYES, IDNO, 0}, 2, 0, IDNO},
};

// The default case takes both a type without icon bits and an unknown value such as 0x50.
MessageBoxIcon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return MessageBoxIcon::kError;
    case MB_ICONQUESTION: return MessageBoxIcon::kQuestion;
    case MB_ICONWARNING: return MessageBoxIcon::kWarning;
    case MB_ICONINFORMATION: return MessageBoxIcon::kInformation;
    default: return MessageBoxIcon::kNone;
  }
}

}  // namespace

std::optional<MessageBoxStyle> MessageBoxStyleFromType(UINT type) {
  for (const ButtonSetRow& row : kButtonSets) {
    if (row.buttons != (type & MB_TYPEMASK)) continue;
    MessageBoxStyle style;
    style.answers = row.answers;
    style.button_count = row.count;
    // MB_DEFBUTTON2 is 0x100, which shifts down to index 1. MB_DEFBUTTON3 gives 2, which is not
    // below the count of MB_YESNO, so index 0 is used.
    const int default_button = static_cast<int>((type & MB_DEFMASK) >> 8);
    style.default_button = default_button < row.count ? default_button : 0;
    style.icon = IconOf(type);
    style.dismiss_answer = row.dismiss_answer;
    style.unattended_answer = row.unattended_answer;
    return style;
  }
  return std::nullopt;
}
