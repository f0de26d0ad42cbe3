// The template store's database: one SQLite file in the installation,
// "<installation>/templates.db". See store_database.cc for the schema.
//
// A missing file is an empty store for reading; WriteStoreContent creates
// it. A file that is not a template store of this format, or whose content
// breaks the schema's rules (see the schema), is damaged: every call refuses
// it with kDamaged and never writes to it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "template_store/store_content.h"

enum class StoreStatus {
  kOk,
  kDamaged,         // not a template store, or content that breaks its rules
  kIoError,         // cannot be opened, read or written (busy, read-only, full)
  kNoSuchTemplate,  // WriteStoreStream: no template at that place
  kInvalidContent,  // WriteStoreContent: content the store cannot keep
  kInterrupted,     // a write was cut off and this process may not roll it back
};

// <installation>/templates.db, read from the environment at each call.
std::string TemplateStorePath();

// The whole content, streams included. A missing file gives an empty store.
// A store this process may write is opened for writing, so that SQLite
// rolls back what an interrupted writer left (its hot journal) before
// reading; when it may not, such a store gives kInterrupted.
StoreStatus ReadStoreContent(const std::string& path, StoreContent* content);

// What a reader of part of the store needs (ReadStorePart).
struct StorePart {
  // The directions whose templates are read; empty: every direction's.
  std::function<bool(const StoreDirection&)> wants_templates;
  bool streams = true;  // the templates' streams too
};

// Every direction (DirID, name, folder, in store order) and, for those
// `part` wants, the templates with their dictionaries and, when
// part.streams, their streams; the other directions come without
// templates. For a reader that needs little of a large store: it checks the
// format version and the schema's rules on the rows it reads, and SQLite
// finds damage on the pages it reads, but unlike ReadStoreContent it does
// not check the integrity of the whole file. The missing file and an
// interrupted write are handled as by ReadStoreContent.
StoreStatus ReadStorePart(const std::string& path, const StorePart& part, StoreContent* content);

// Rolls back an interrupted write (needs write access to the file and its
// folder) and checks the result: kOk (also for a missing file or one with
// nothing to roll back), or why not.
StoreStatus RecoverStore(const std::string& path);

// Replaces the whole content in one transaction, creating the file when
// there is none (built in memory and linked into place with
// CreateFileAtomically, so that writers racing to create it each leave a
// whole store and an open store is never replaced). Content with duplicate DirIDs, more than
// kMaxStoreListSize entries in a list, or streams beyond kMaxStreamBytes
// gives kInvalidContent and writes nothing.
StoreStatus WriteStoreContent(const std::string& path, const StoreContent& content);

// Sets (adds or replaces) the stream `name` of the template at
// `template_position` of the direction `dir_id`, in one transaction, after
// checking the whole database.
StoreStatus WriteStoreStream(const std::string& path, std::int32_t dir_id, int template_position,
                             const std::string& name, const std::string& bytes);

// A short English description for messages.
const char* StoreStatusText(StoreStatus status);
