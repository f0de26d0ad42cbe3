// The template store as JSON, the form "vorlex-tmpl store" imports and
// exports:
//
//   {
//     "format": "vorlex-template-store",
//     "version": 1,
//     "directions": [                      in store order
//       {
//         "dir_id": 7,                      1 .. 2^31-1, unique
//         "name": "Английский-Русский",    display name
//         "folder": "en-ru",                folder below the data folder
//         "templates": [                    in store order
//           {
//             "name": "LAW",
//             "dictionaries": ["LAW", "TAX"],           most important first
//             "streams": {                               by name
//               "SDBWORDS": "court\r\njudge",            text (see below)
//               "BLOB": {"base64": "AP8NCg=="}           any other bytes
//             }
//           }
//         ]
//       }
//     ]
//   }
//
// A stream is written as a string when its bytes are text in the ANSI code
// page: every byte maps to a character that is TAB, CR, LF or printable
// (not a C0 or C1 control, not DEL); the string is that text in UTF-8.
// Any other stream is an object with the one member "base64" (RFC 4648,
// with padding). Reading accepts exactly this form: every member required,
// no others, and a text stream may hold only characters of the ANSI code
// page. The writer's output (two-space indentation, members in the order
// above, streams by name) is canonical: reading it and writing again gives
// the same text.
#pragma once

#include <string>
#include <string_view>

#include "template_store/store_content.h"

std::string StoreContentToJson(const StoreContent& content);

// On failure returns false, leaves *content as it was and sets *error to
// "line N: FIELD: what" (FIELD like directions[0].templates[2].name).
bool StoreContentFromJson(std::string_view json, StoreContent* content, std::string* error);
