#include "keyword_learning/document_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "document_text/document_text.h"
#include "document_text/extraction_limits.h"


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
  DocumentText document;
  if (!ExtractDocumentText(*utf8_text, {}, &document, why)) return DocumentReadStatus::kNotText;
  *utf8_text = std::move(document.text);
  return DocumentReadStatus::kText;
}
