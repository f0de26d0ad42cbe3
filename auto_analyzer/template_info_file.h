// Reading and writing the template information file (layout and keystream
// in template_info_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analyzer_base/dynamic_array.h"
#include "analyzer_base/template_entry.h"

// Reads the file's bytes [data, data + size) into `entries` (emptied first
// unless the size is not a multiple of 384). True when the size is a
// multiple of 384, the header begins with the signature and the trailer with
// the trailer code; the entries read stay even when the trailer check fails.
// A file of one record has no trailer: zero bytes are unscrambled in its
// place, so the trailer check fails.
bool ReadTemplateInfo(const std::uint8_t* data, std::size_t size,
                      CDynamicArray<TemplateEntry>* entries);

// The same for the file at the Windows-style `path`; false when it cannot be
// opened or read.
bool ReadTemplateInfoFile(const std::string& path, CDynamicArray<TemplateEntry>* entries);

enum class TemplateInfoWriteStatus { kOk, kFieldTooLong };

// The scrambled file for `entries`. A field of more than 128 bytes is
// refused (kFieldTooLong, `bad_entry` its 0-based index); one of exactly 128
// bytes is written without its zero byte.
TemplateInfoWriteStatus WriteTemplateInfo(const std::vector<TemplateEntry>& entries,
                                          std::vector<std::uint8_t>* file,
                                          std::size_t* bad_entry = nullptr);
