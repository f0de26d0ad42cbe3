/*
 * Asks the object for IStream, takes the length from Stat, rewinds and reads that length in one
 * call; the caller's string is filled only after the full length has arrived.
 */
#include "semi_analyzer/word_list_stream.h"

#include <limits>

#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

bool ReadWordListStream(IUnknown* object, std::string* bytes) {
  bytes->clear();
  if (object == nullptr) return false;
  ComPtr<IStream> stream;
  if (FAILED(object->QueryInterface(IID_IStream, stream.put_void())) || !stream) return false;
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
  const ULONGLONG size = stat.cbSize.QuadPart;
  // Read takes its count as a ULONG, so a size of 4294967296 would narrow to 0 in the cast below.
  if (size > std::numeric_limits<ULONG>::max()) return false;
  LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
  std::string content(static_cast<std::size_t>(size), '\0');
  ULONG read = 0;
  if (size > 0 &&
      (FAILED(stream->Read(content.data(), static_cast<ULONG>(size), &read)) || read != size)) {
    return false;
  }
  *bytes = std::move(content);
  return true;
}
