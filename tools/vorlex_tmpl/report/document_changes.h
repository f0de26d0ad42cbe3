// What an adjustment changed in a translation document, line by line:
//   template: (none) -> LAW
//   moved LAW: 3 -> 1
//   switched on LAW
// Positions count from 1; a move is told for the dictionary that went to
// the front, not for those it passed. Names are printed in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "template_store/translation_document_content.h"

std::vector<std::string> DocumentChanges(const TranslationDocumentContent& before,
                                         const TranslationDocumentContent& after);
