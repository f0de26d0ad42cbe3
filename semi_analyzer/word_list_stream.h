// Reading a template's word-list stream "SDBWORDS" (format in
// template_semi_analyzer.h): the stream's size, then exactly that many
// bytes from its start.
#pragma once

#include <string>

#include "platform/com/unknown.h"

inline constexpr char kWordListStreamName[] = "SDBWORDS";

// The whole content of `object`'s stream into *bytes, unchanged. False (and
// *bytes empty) when `object` is null or answers no IStream, its size cannot
// be had or exceeds what one read can take, or fewer bytes come back than
// it reports.
bool ReadWordListStream(IUnknown* object, std::string* bytes);
