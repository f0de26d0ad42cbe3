/*
 * Turns bytes of a named or unknown encoding into UTF-8. DecodeText settles on a name first,
 * trying the cheap and certain signs before the statistical guess, and then converts once. Bytes
 * that are already valid UTF-8 are copied; the rest goes through iconv, which stops at the first
 * bad byte instead of replacing it. The detection helpers look at a bounded sample, while
 * validation and conversion read the whole input.
 */
#include "document_text/text_encoding.h"

#include <errno.h>
#include <iconv.h>
#include <strings.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

// uchardet sees at most this much: enough for a sure guess, and bounded.
constexpr std::size_t kDetectionSample = 256 * 1024;

struct Bom {
  std::string_view bytes;
  const char* encoding;
};
constexpr std::array<Bom, 3> kByteOrderMarks = {{{"\xEF\xBB\xBF", "UTF-8"},
                                                 {"\xFF\xFE", "UTF-16LE"},
                                                 {"\xFE\xFF", "UTF-16BE"}}};

// Text in UTF-16 without a mark: in one of the two byte positions nearly
// every byte is the high byte of a script (0x00 for ASCII, 0x04 for
// Cyrillic ...) and zero bytes stand for spaces and punctuation, while the
// other position holds the letters. Returns "UTF-16LE", "UTF-16BE" or null.
const char* UnmarkedUtf16(std::string_view bytes) {
  // An odd last byte belongs to no pair and is ignored.
  const std::size_t pairs = std::min(bytes.size(), kDetectionSample) / 2;
  if (pairs < 2) return nullptr;
  // high is the place of the high byte within a pair: 0 tests big-endian, 1 little-endian.
  for (int high = 0; high < 2; ++high) {
    std::array<std::size_t, 256> counts{};
    std::size_t zeros_in_low = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
      ++counts[static_cast<unsigned char>(bytes[2 * i + high])];
      zeros_in_low += bytes[2 * i + 1 - high] == '\0';
    }
    std::array<std::size_t, 256> sorted = counts;
    std::partial_sort(sorted.begin(), sorted.begin() + 2, sorted.end(), std::greater<>());
    // The two commonest high bytes must cover 90% of the pairs, zero must be at least 5% of the
    // high bytes and less than 5% of the low ones. "Hi there" in UTF-16LE has 8 pairs: with high 0
    // the two commonest letters cover only 3, which fails; with high 1 all 8 are zero and no low
    // byte is, so it is little-endian.
    const bool script_in_high = (sorted[0] + sorted[1]) * 10 >= pairs * 9;
    const bool ascii_in_high = counts[0] * 20 >= pairs;
    if (script_in_high && ascii_in_high && zeros_in_low * 20 < pairs)
      return high == 1 ? "UTF-16LE" : "UTF-16BE";
  }
  return nullptr;
}

// Returns "" when uchardet fails or has no guess. The name is put in capitals because DecodeText
// compares it with "ASCII" and "UTF" by case.
std::string DetectedSingleByte(std::string_view bytes) {
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
      uchardet_new(), uchardet_delete);
  if (!detector) return "";
  const std::string_view sample = bytes.substr(0, kDetectionSample);
  if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) return "";
  uchardet_data_end(detector.get());
  std::string name = uchardet_get_charset(detector.get());
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// iconv from `encoding` to UTF-8, strictly: no byte is replaced or dropped.
bool ConvertToUtf8(std::string_view bytes, const std::string& encoding, std::string* utf8,
                   std::string* error) {
  iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *error = "unknown encoding \"" + encoding + "\"";
    return false;
  }
  utf8->clear();
  std::array<char, 16384> buffer;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  bool ok = true;
  while (true) {
    char* out = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t done =
        in_left == 0 ? iconv(cd, nullptr, nullptr, &out, &out_left) : iconv(cd, &in, &in_left, &out, &out_left);
    // Appended before the result is looked at, because iconv may have written output even when it
    // reports an error.
    utf8->append(buffer.data(), buffer.size() - out_left);
    if (done != static_cast<std::size_t>(-1)) {
      if (in_left == 0) break;
      continue;
    }
    // Only the output buffer was full. iconv has moved in and in_left past what it converted, so
    // the next round goes on from there.
    if (errno == E2BIG) continue;
    // iconv stops at the start of the sequence it cannot convert, so the bytes used up give its
    // offset. EINVAL means that the sequence is cut off by the end of the input.
    const std::size_t offset = bytes.size() - in_left;
    *error = (errno == EINVAL ? "the text ends inside a character of " : "the text is not valid ") +
             encoding + " at byte " + std::to_string(offset) +
             "; name its encoding with --encoding";
    // Leaves by break, not return, so that the descriptor is closed below.
    ok = false;
    break;
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int length;
    std::uint32_t code;
    if ((*p & 0xE0) == 0xC0) {
      length = 2, code = *p & 0x1F;
    } else if ((*p & 0xF0) == 0xE0) {
      length = 3, code = *p & 0x0F;
    } else if ((*p & 0xF8) == 0xF0) {
      length = 4, code = *p & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end is refused
    // without reading past it.
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. C0 AF decodes to 0x2F,
    // below the 0x80 of a two-byte form, and is refused as overlong. Surrogates and codes above
    // 0x10FFFF are refused too.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    p += length;
  }
  return true;
}

bool DecodeText(std::string_view bytes, const std::string& encoding, std::string* utf8,
                std::string* encoding_found, std::string* error) {
  std::string name = encoding;
  for (const Bom& bom : kByteOrderMarks) {
    if (bytes.substr(0, bom.bytes.size()) != bom.bytes) continue;
    // A mark that contradicts the encoding named is the user's call: the
    // bytes are converted as named, mark and all.
    if (name.empty() || strcasecmp(name.c_str(), bom.encoding) == 0) {
      // Also gives a name such as "utf-8" the table's spelling, which the comparison with "UTF-8"
      // below relies on.
      name = bom.encoding;
      bytes.remove_prefix(bom.bytes.size());
    }
    break;
  }
  if (name.empty()) {
    // Tried before UTF-8, because ASCII text in UTF-16 is valid UTF-8 as well, with a zero byte
    // beside every letter. Without a zero byte the test is not run.
    if (const char* utf16 = bytes.find('\0') != std::string_view::npos ? UnmarkedUtf16(bytes) : nullptr) {
      name = utf16;
    } else if (IsValidUtf8(bytes)) {
      name = "UTF-8";
    } else {
      name = DetectedSingleByte(bytes);
      // The bytes have already failed as UTF-8, so a guess of ASCII or of a UTF encoding is not
      // taken.
      if (name.empty() || name == "ASCII" || name.rfind("UTF", 0) == 0) {
        *error = "the text is not UTF-8, UTF-16 or a single-byte encoding that could be "
                 "recognised; name its encoding with --encoding";
        return false;
      }
    }
  }
  *encoding_found = name;
  if (name == "UTF-8") {
    // Invalid bytes still go to iconv, whose error names the offset that IsValidUtf8 does not
    // give.
    if (!IsValidUtf8(bytes)) return ConvertToUtf8(bytes, name, utf8, error);
    utf8->assign(bytes);
    return true;
  }
  return ConvertToUtf8(bytes, name, utf8, error);
}
