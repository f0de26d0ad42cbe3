/*
 * Adapts the platform's regular-file reader and atomic writer to one convention: a bool result,
 * with the reason in *error when it is false.
 */
#include "tools/vorlex_tmpl/data/host_file.h"

#include "platform/fs/atomic_file.h"
#include "platform/fs/regular_file.h"

bool ReadHostFile(const std::string& path, std::string* bytes, std::string* error,
                  std::size_t max_bytes) {
  return ReadRegularFile(path, max_bytes, bytes, error);
}

bool WriteHostFile(const std::string& path, const std::string& bytes, std::string* error) {
  const AtomicWriteResult written = WriteFileAtomically(path, bytes);
  if (!written.ok) *error = written.error;
  return written.ok;
}
