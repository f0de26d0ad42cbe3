/*
 * Converts between template entries and the scrambled bytes of an information file. A file is a
 * row of equal records: a header, one record per entry and a trailer, where header and trailer are
 * recognised by a text in their third field. Reading and writing apply the same UnscrambleRecord
 * step, and one Keystream passes through all records, so both sides have to start at record 0 and
 * go forward without skipping any.
 */
#include "auto_analyzer/template_info_file.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "auto_analyzer/template_info_format.h"
#include "platform/fs/host_path.h"

namespace {

using template_info::kFieldSize;
using template_info::kRecordSize;
using Record = std::array<std::uint8_t, kRecordSize>;

// Record `index` (0-based) of the file, unscrambled; bytes beyond the file
// count as zero bytes.
Record NextRecord(const std::uint8_t* data, std::size_t size, std::size_t index,
                  template_info::Keystream& keys) {
  Record record{};
  const std::size_t begin = index * kRecordSize;
  // An empty file, whose data pointer may be null, is never copied from; its record stays zero and
  // goes on to the signature check.
  if (begin < size) {
    const std::size_t length = std::min(kRecordSize, size - begin);
    std::memcpy(record.data(), data + begin, length);
  }
  template_info::UnscrambleRecord(record, keys);
  return record;
}

std::string FieldText(const Record& record, std::size_t offset) {
  const char* field = reinterpret_cast<const char*>(record.data() + offset);
  // A text that fills the whole field has no terminating zero, so the search has to stop at
  // kFieldSize.
  return std::string(field, strnlen(field, kFieldSize));
}

// The third field begins with `text`, its last character not compared.
template <std::size_t N>
bool BeginsWithCheckText(const Record& record, const char (&text)[N]) {
  // For a text of 5 characters N is 6, and the first 4 are compared.
  const std::size_t compared = N - 2;  // N counts the zero byte
  return std::memcmp(record.data() + template_info::kCheckField, text, compared) == 0;
}

bool PutField(const std::string& text, std::uint8_t* field) {
  if (text.size() > kFieldSize) return false;
  std::memcpy(field, text.data(), text.size());
  return true;
}

}  // namespace

bool ReadTemplateInfo(const std::uint8_t* data, std::size_t size,
                      CDynamicArray<TemplateEntry>* entries) {
  template_info::Keystream keys;
  if (size % kRecordSize != 0) return false;
  const std::size_t records = size / kRecordSize;
  // Cleared only once the size is accepted. A wrong header therefore leaves the list empty, while
  // a wrong trailer leaves the entries already read, so callers have to go by the return value.
  entries->SetSize(0);
  if (!BeginsWithCheckText(NextRecord(data, size, 0, keys), template_info::kHeaderSignature)) {
    return false;
  }
  std::size_t index = 1;
  // Stops before the last record: with 7 records it reads 1 to 5 and leaves 6 for the trailer.
  // Written as index + 1 because records - 1 would wrap around for an empty file.
  for (; index + 1 < records; ++index) {
    const Record record = NextRecord(data, size, index, keys);
    const std::int32_t position = entries->GetSize() + 1;
    if (entries->SetSize(position) != position) return false;
    TemplateEntry& entry = entries->ElementAt(position);
    entry.keyword_file_name = FieldText(record, template_info::kKeywordFileField);
    entry.name_tag = FieldText(record, template_info::kNameTagField);
    entry.advice_name = FieldText(record, template_info::kAdviceNameField);
  }
  return BeginsWithCheckText(NextRecord(data, size, index, keys), template_info::kTrailerCode);
}

bool ReadTemplateInfoFile(const std::string& path, CDynamicArray<TemplateEntry>* entries) {
  std::ifstream file(HostPath(path), std::ios::binary);
  if (!file) return false;
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (file.bad()) return false;
  return ReadTemplateInfo(bytes.data(), bytes.size(), entries);
}

TemplateInfoWriteStatus WriteTemplateInfo(const std::vector<TemplateEntry>& entries,
                                          std::vector<std::uint8_t>* file,
                                          std::size_t* bad_entry) {
  std::vector<std::uint8_t> bytes((entries.size() + 2) * kRecordSize, 0);
  std::memcpy(bytes.data() + template_info::kCheckField, template_info::kHeaderSignature,
              sizeof template_info::kHeaderSignature - 1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* record = bytes.data() + (i + 1) * kRecordSize;
    if (!PutField(entries[i].keyword_file_name, record + template_info::kKeywordFileField) ||
        !PutField(entries[i].name_tag, record + template_info::kNameTagField) ||
        !PutField(entries[i].advice_name, record + template_info::kAdviceNameField)) {
      // The caller's file is still untouched at this point, since the records are built in a local
      // buffer.
      if (bad_entry != nullptr) *bad_entry = i;
      return TemplateInfoWriteStatus::kFieldTooLong;
    }
  }
  std::memcpy(bytes.data() + (entries.size() + 1) * kRecordSize + template_info::kCheckField,
              template_info::kTrailerCode, sizeof template_info::kTrailerCode - 1);
  template_info::Keystream keys;
  // Runs only when all records are complete, in the order in which the reader will undo it.
  for (std::size_t i = 0; i < entries.size() + 2; ++i) {
    template_info::UnscrambleRecord(
        std::span<std::uint8_t, kRecordSize>(bytes.data() + i * kRecordSize, kRecordSize), keys);
  }
  *file = std::move(bytes);
  return TemplateInfoWriteStatus::kOk;
}
