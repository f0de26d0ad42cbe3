/*
 * Turns a GUID into its braced registry text and back. Both directions pass each field through a
 * 64-bit integer, so one hex writer and one hex reader serve fields from two to twelve digits.
 * Parsing checks the length, the braces and the hyphens before it reads any digits, because the
 * digit reader does no bounds check of its own.
 */
#include "platform/com/guid_text.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Byte offsets of the hyphens in the braced form.
constexpr std::size_t kHyphens[] = {9, 14, 19, 24};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendHex(std::uint64_t value, int digits, std::string* out) {
  // Starts at the top digit, so leading zeros are kept: value 0x1A with 4 digits shifts by 12, 8,
  // 4 and 0 and gives 001A.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out->push_back(kHexDigits[(value >> shift) & 0xF]);
  }
}

// Reads `digits` hex digits at `pos`; false on any other character.
bool ReadHex(std::string_view text, std::size_t pos, int digits, std::uint64_t* value) {
  std::uint64_t result = 0;
  for (int i = 0; i < digits; ++i) {
    int digit = HexValue(text[pos + i]);
    if (digit < 0) return false;
    result = (result << 4) | static_cast<std::uint64_t>(digit);
  }
  *value = result;
  return true;
}

}  // namespace

std::string GuidToString(const GUID& guid) {
  std::string out;
  out.reserve(kGuidTextLength);
  out.push_back('{');
  AppendHex(guid.Data1, 8, &out);
  out.push_back('-');
  AppendHex(guid.Data2, 4, &out);
  out.push_back('-');
  AppendHex(guid.Data3, 4, &out);
  out.push_back('-');
  for (int i = 0; i < 8; ++i) {
    // The fourth group holds only the first two bytes of Data4.
    if (i == 2) out.push_back('-');
    AppendHex(guid.Data4[i], 2, &out);
  }
  out.push_back('}');
  return out;
}

bool GuidFromString(std::string_view text, GUID* guid) {
  if (guid == nullptr || text.size() != kGuidTextLength) return false;
  if (text.front() != '{' || text.back() != '}') return false;
  for (std::size_t hyphen : kHyphens) {
    if (text[hyphen] != '-') return false;
  }
  std::uint64_t data1, data2, data3, clock, node;
  if (!ReadHex(text, 1, 8, &data1) || !ReadHex(text, 10, 4, &data2) ||
      !ReadHex(text, 15, 4, &data3) || !ReadHex(text, 20, 4, &clock) ||
      !ReadHex(text, 25, 12, &node)) {
    return false;
  }
  GUID parsed;
  parsed.Data1 = static_cast<std::uint32_t>(data1);
  parsed.Data2 = static_cast<std::uint16_t>(data2);
  parsed.Data3 = static_cast<std::uint16_t>(data3);
  // Data4 is text in byte order, so the first digit pair goes to index 0: 8A3F gives 0x8A, then
  // 0x3F.
  parsed.Data4[0] = static_cast<std::uint8_t>(clock >> 8);
  parsed.Data4[1] = static_cast<std::uint8_t>(clock);
  for (int i = 0; i < 6; ++i) {
    // The shift runs from 40 down to 0, so the leftmost digit pair lands in Data4[2].
    parsed.Data4[2 + i] = static_cast<std::uint8_t>(node >> (40 - 8 * i));
  }
  *guid = parsed;
  return true;
}
