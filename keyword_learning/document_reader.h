// The one place where learning reads a document: a file's bytes to UTF-8
// text. Plain UTF-8 text only (a leading byte order mark is skipped); a
// file with a zero byte or ill-formed UTF-8 is not text.
#pragma once

#include <string>

enum class DocumentReadStatus { kText, kUnreadable, kNotText };

// Files above this size are refused as unreadable.
constexpr std::uint64_t kMaxDocumentBytes = 256u << 20;

DocumentReadStatus ReadDocumentText(const std::string& path, std::string* utf8_text,
                                    std::string* why);
