/*
 * Searches a dispatch table by scanning its members in order, so the first match wins where
 * several share a name or an id.
 */
#include "platform/com/dispatch_table.h"

namespace {

bool FlagsFit(DispatchMemberKind kind, WORD flags) {
  switch (kind) {
    case DispatchMemberKind::kMethod:
      return (flags & DISPATCH_METHOD) != 0;
    case DispatchMemberKind::kPropertyGet:
      return (flags & DISPATCH_PROPERTYGET) != 0;
    case DispatchMemberKind::kPropertyPut:
      return (flags & DISPATCH_PROPERTYPUT) != 0;
  }
  return false;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

}  // namespace

bool DispatchNameEquals(LPCOLESTR wide, const char* name) {
  if (wide == nullptr || name == nullptr) return false;
  for (;; ++wide, ++name) {
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would be
    // extended to 0xFFE9.
    const char16_t narrow = static_cast<unsigned char>(*name);
    if (AsciiLower(*wide) != AsciiLower(narrow)) return false;
    // The characters have just compared equal, so a zero here ends both names; a shorter name has
    // already differed at its terminator.
    if (*wide == 0) return true;
  }
}

const DispatchMember* FindDispatchMember(const DispatchInterface& table, DISPID dispid,
                                         WORD flags) {
  for (const DispatchMember& member : table.members) {
    if (member.dispid == dispid && FlagsFit(member.kind, flags)) return &member;
  }
  return nullptr;
}

const DispatchMember* FindDispatchMemberByName(const DispatchInterface& table, LPCOLESTR name) {
  for (const DispatchMember& member : table.members) {
    if (DispatchNameEquals(name, member.name)) return &member;
  }
  return nullptr;
}
