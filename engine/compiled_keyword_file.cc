#include "engine/compiled_keyword_file.h"

#include <cstring>
#include <new>

#include "engine/file_bytes.h"
#include "engine/keyword_entry.h"

using namespace engine_bytes;

namespace {

// Reads `size` bytes into a buffer; null when they are not all there.
const std::uint8_t* DecodeBytes(const std::uint8_t* p, const std::uint8_t* limit, std::size_t size,
                                ByteBuffer* out) {
  if (!HasBytes(p, limit, size)) return nullptr;
  out->assign(p, p + size);
  return p + size;
}

// Counts the records of a compiled entries area and stamps each with the
// set index, in one walk; false unless they tile it exactly and are no
// more than `entry_count` (the stamps are then partial, and the buffer is
// dropped).
bool CheckAndStampEntries(ByteBuffer* entries, std::int32_t entry_count, std::uint16_t set_index,
                          std::int32_t* records_found) {
  if (entry_count < 0) return false;
  std::uint8_t* p = entries->data();
  std::uint8_t* const limit = entries->data() + entries->size();
  std::int64_t records = 0;
  while (p != limit) {
    if (!HasBytes(p, limit, kEntryFixedSize)) return false;
    const std::size_t length = EntryRecordLength(p);
    const std::uint16_t flags = EntryFlags(p);
    if (length < MinEntryRecordLength(flags, EntryStemLength(p)) || !HasBytes(p, limit, length) ||
        ++records > entry_count) {
      return false;
    }
    StoreU16(p + kEntryFlagsOffset, static_cast<std::uint16_t>((flags & ~kEntrySetIndexMask) | set_index));
    p += length;
  }
  *records_found = static_cast<std::int32_t>(records);
  return true;
}

bool CheckBlocks(const std::vector<std::uint32_t>& offsets, const ByteBuffer& data) {
  for (std::uint32_t offset : offsets) {
    if (offset > data.size() || data.size() - offset < 2) return false;
    if (LoadU16(data.data() + offset) > data.size() - offset) return false;
  }
  return true;
}

// `holder`, when given, is the buffer `file` lies in, taken over as the
// entries' buffer (the entries moved to its front) instead of a copy.
bool Decode(std::span<const std::uint8_t> file, KeywordDictionary* dictionary, ByteBuffer* holder) {
  const std::uint8_t* p = file.data();
  const std::uint8_t* const limit = file.data() + file.size();
  std::uint32_t magic = 0;
  std::uint32_t entry_count = 0;
  std::uint32_t entries_size = 0;
  std::uint32_t block_count = 0;
  std::uint32_t block_data_size = 0;
  std::uint32_t max_ending_length = 0;
  ByteBuffer entries;
  ByteBuffer block_data;

  p = DecodeU32(p, limit, &magic);
  if (p == nullptr || magic != kCompiledKeywordFileMagic) return false;
  p = DecodeU32(p, limit, &entry_count);
  p = DecodeU32(p, limit, &entries_size);
  if (p == nullptr || !HasBytes(p, limit, entries_size)) return false;
  const std::uint8_t* const entries_start = p;
  p += entries_size;
  p = DecodeU32(p, limit, &block_count);
  if (p == nullptr || !HasBytes(p, limit, std::size_t{block_count} * 4)) return false;
  std::vector<std::uint32_t> offsets(block_count);
  for (std::uint32_t& offset : offsets) p = DecodeU32(p, limit, &offset);
  p = DecodeU32(p, limit, &block_data_size);
  p = DecodeBytes(p, limit, block_data_size, &block_data);
  p = DecodeU32(p, limit, &max_ending_length);
  if (p == nullptr) return false;
  if (holder != nullptr) {
    // The rest is read out already; the entries lie after the header.
    std::memmove(holder->data(), entries_start, entries_size);
    holder->resize(entries_size);
    entries = std::move(*holder);
  } else {
    entries.assign(entries_start, entries_start + entries_size);
  }

  std::int32_t records = 0;
  if (!CheckAndStampEntries(&entries, static_cast<std::int32_t>(entry_count), dictionary->set_index(),
                            &records)) {
    return false;
  }
  if (!CheckBlocks(offsets, block_data)) return false;
  // The walk's count stands for the stored one, which may only be larger.
  // The max ending length is kept as stored, negative values too. The
  // matcher takes the greatest of its dictionaries' values starting from 0,
  // so a negative one counts as 0 there. This departs on purpose from a
  // negative greatest value meaning "try no split of a word at all", under
  // which sets loaded only from such files would match nothing, not even
  // their whole words that take no ending: a field that no ending test
  // needs (the blocks carry their own max ending lengths, which bound every
  // test) should not switch matching off.
  dictionary->Assign(std::move(entries), records, std::move(offsets), std::move(block_data),
                     static_cast<std::int32_t>(max_ending_length));
  return true;
}

}  // namespace

bool DecodeCompiledKeywordFile(std::span<const std::uint8_t> file, KeywordDictionary* dictionary) {
  dictionary->Clear();
  try {
    if (Decode(file, dictionary, nullptr)) return true;
  } catch (const std::bad_alloc&) {
  }
  dictionary->Clear();
  return false;
}

ByteBuffer EncodeCompiledKeywordFile(const KeywordDictionary& dictionary) {
  ByteBuffer out;
  const ByteBuffer& entries = dictionary.entries();
  const ByteBuffer& blocks = dictionary.block_data();
  out.reserve(20 + entries.size() + 4 * dictionary.block_count() + blocks.size());
  AppendU32(&out, kCompiledKeywordFileMagic);
  AppendU32(&out, static_cast<std::uint32_t>(dictionary.entry_count()));
  AppendU32(&out, static_cast<std::uint32_t>(entries.size()));
  AppendBytes(&out, entries.data(), entries.size());
  AppendU32(&out, dictionary.block_count());
  for (std::uint32_t offset : dictionary.block_offsets()) AppendU32(&out, offset);
  AppendU32(&out, static_cast<std::uint32_t>(blocks.size()));
  AppendBytes(&out, blocks.data(), blocks.size());
  AppendU32(&out, static_cast<std::uint32_t>(dictionary.max_ending_length()));
  return out;
}

bool ReadCompiledKeywordFile(KeywordDictionary* dictionary, std::string_view path) {
  return ReadCompiledKeywordFileStatus(dictionary, path) == FileReadStatus::kOk;
}

FileReadStatus ReadCompiledKeywordFileStatus(KeywordDictionary* dictionary, std::string_view path) {
  dictionary->Clear();
  ByteBuffer file;
  const FileReadStatus status = ReadFileBytes(path, &file);
  if (status != FileReadStatus::kOk) return status;
  // The file's buffer becomes the entries' buffer: no second copy.
  try {
    const std::span<const std::uint8_t> bytes(file);
    if (Decode(bytes, dictionary, &file)) return FileReadStatus::kOk;
  } catch (const std::bad_alloc&) {
  }
  dictionary->Clear();
  return FileReadStatus::kReadFailed;
}

bool WriteCompiledKeywordFile(const KeywordDictionary& dictionary, std::string_view path) {
  try {
    return WriteFileBytes(path, EncodeCompiledKeywordFile(dictionary));
  } catch (const std::bad_alloc&) {
    return false;
  }
}
