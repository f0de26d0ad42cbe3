// The compiled keyword file (".bdb"): a KeywordDictionary as stored.
//
//   offset           width  field
//   ---------------  -----  ------------------------------------------------
//   0                  4    magic number 0x13473849 (bytes 49 38 47 13)
//   4                  4    entry count (signed 32-bit)
//   8                  4    entries size S in bytes
//   12                 S    the KeywordEntry records (keyword_entry.h)
//   12 + S             4    block count B
//   16 + S           4 B    block offsets, u32 each, from the block data start
//   16 + S + 4B        4    block data size T
//   20 + S + 4B        T    the EndingBlock data (ending_block.h)
//   20 + S + 4B + T    4    max ending length (signed 32-bit)
//
// The set index bits of the stored entry flags mean nothing: the reader
// replaces them with the dictionary's set index.
//
// The reader refuses (and leaves the dictionary empty) a file that is
// shorter than its counts announce (bytes after the last field are
// ignored); records
// that do not tile S exactly (a record shorter than its fixed part, stem
// and, with bit 15, own group number, or one that runs past S); more
// records than the entry count (a negative count included); a block offset
// or a block's own length field that lies past T.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/byte_coding.h"
#include "engine/file_bytes.h"
#include "engine/keyword_dictionary.h"

constexpr std::uint32_t kCompiledKeywordFileMagic = 0x13473849;

// Parses a whole file's bytes into `dictionary` (cleared first; its set
// index is kept and stamped into every entry). False on any fault above.
bool DecodeCompiledKeywordFile(std::span<const std::uint8_t> file, KeywordDictionary* dictionary);

// The file bytes of `dictionary`, entries as they stand.
ByteBuffer EncodeCompiledKeywordFile(const KeywordDictionary& dictionary);

// Reads the file a Windows-style path names (through HostPath) and decodes
// it. False when it cannot be opened or read, or does not decode.
bool ReadCompiledKeywordFile(KeywordDictionary* dictionary, std::string_view path);
// The same, telling why: kNotAFile when there is no regular file, kReadFailed
// also when the bytes do not decode.
FileReadStatus ReadCompiledKeywordFileStatus(KeywordDictionary* dictionary, std::string_view path);

// Writes EncodeCompiledKeywordFile's bytes to the file `path` names
// (through HostPath), replacing it. False when it cannot be written. For the
// tools; the engine itself writes no files.
bool WriteCompiledKeywordFile(const KeywordDictionary& dictionary, std::string_view path);
