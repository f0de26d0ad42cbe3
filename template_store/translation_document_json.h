// The translation document's content as JSON text (UTF-8), for the tools
// and the tests:
//
//   {
//     "template": "Law",
//     "dictionaries": [
//       {"name": "Common", "enabled": true},
//       {"name": "Law", "enabled": false}
//     ]
//   }
//
// Both members of the object are optional ("" and an empty list); in a
// dictionary "name" is required and "enabled" optional (false). No other
// member is allowed, nor a repeated member, nor two dictionaries of one
// name, nor more than kMaxDocumentDictionaries. Names are converted between
// UTF-8 and the ANSI code page; a name the code page cannot hold is refused.
// The writer produces exactly the layout above, which the reader accepts.
#pragma once

#include <string>
#include <string_view>

#include "template_store/translation_document_content.h"

// False with a message ("line N: what") in *error when the text is not a
// valid document; a UTF-8 byte-order mark is accepted; *content is written
// only on success.
bool ParseTranslationDocumentJson(std::string_view json, TranslationDocumentContent* content,
                                  std::string* error);

std::string TranslationDocumentJson(const TranslationDocumentContent& content);

// The same through files named by Windows-style paths (HostPath). False
// with a message when the file cannot be read or written or does not parse.
bool LoadTranslationDocumentFile(std::string_view path, TranslationDocumentContent* content,
                                 std::string* error);
bool SaveTranslationDocumentFile(std::string_view path, const TranslationDocumentContent& content,
                                 std::string* error);
