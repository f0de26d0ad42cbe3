#include "keyword_learning/document_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (c == 0) return false;
      ++p;
      continue;
    }
    int length;
    std::uint32_t code;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (end - p < length) return false;
    for (int k = 1; k < length; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[k] & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    p += length;
  }
  return true;
}

}  // namespace

DocumentReadStatus ReadDocumentText(const std::string& path, std::string* utf8_text,
                                    std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = std::strerror(errno);
    return DocumentReadStatus::kUnreadable;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *why = "not a regular file";
    return DocumentReadStatus::kUnreadable;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxDocumentBytes) {
    close(fd);
    *why = "larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB";
    return DocumentReadStatus::kUnreadable;
  }
  utf8_text->assign(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < utf8_text->size()) {
    const ssize_t got = read(fd, utf8_text->data() + done, utf8_text->size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = std::strerror(errno);
      close(fd);
      return DocumentReadStatus::kUnreadable;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  utf8_text->resize(done);
  if (utf8_text->compare(0, 3, "\xEF\xBB\xBF") == 0) utf8_text->erase(0, 3);
  if (!IsUtf8(*utf8_text)) {
    *why = "not UTF-8 text";
    return DocumentReadStatus::kNotText;
  }
  return DocumentReadStatus::kText;
}
