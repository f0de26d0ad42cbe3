// A direction of generated keyword sets written into a temporary
// installation as the automatic analyzer reads it: one compiled keyword file
// per set, the template information file, the TDX folder in the machine
// hive and the template store with one template per set.
#pragma once

#include <string>

#include "bench/keyword_bench_corpus.h"
#include "platform/com/types.h"
#include "tests/support/temp_installation.h"

// The tag of set `set` ("SET07"): its keyword file is "<tag>.bdb", its
// template "T<tag>".
std::string KeywordSetTag(std::size_t set);

// Writes every set of `corpus` as direction `dir_id` ("en-ru"); false when
// a file or the store cannot be written.
bool WriteKeywordDirection(const TempInstallation& installation, const KeywordCorpus& corpus,
                           LONG dir_id);
