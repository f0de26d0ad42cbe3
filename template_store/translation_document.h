// A small translation document for the tools and the tests: one object that
// answers ITranslationDocument, ITranslationSettings and IDictionaryList
// (analyzer_base/translation_document.h) over a TranslationDocumentContent.
//
// ResetDictionaries brings the list back to the order and switches it had
// when the document was created; MoveDictionary takes the dictionary out of
// its place and inserts it at the new one. The template name is whatever
// PutTemplateName last stored.
#pragma once

#include "analyzer_base/translation_document.h"
#include "template_store/translation_document_content.h"

// A new document holding `content` (its starting state); *document takes
// the one reference. E_POINTER for a null out-pointer, E_INVALIDARG for
// more than kMaxDocumentDictionaries dictionaries, E_OUTOFMEMORY.
HRESULT CreateTranslationDocument(const TranslationDocumentContent& content,
                                  ITranslationDocument** document);

// The current content of any document, read through its interfaces
// (GetTranslationSettings, GetTemplateName, the list's readers). The first
// failing call's status; *content is written only on success.
HRESULT ReadTranslationDocument(ITranslationDocument* document,
                                TranslationDocumentContent* content);
