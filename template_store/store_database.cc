// Schema of "templates.db" (SQLite, rollback journal). Every column is
// NOT NULL.
//
// | Table        | Columns                                        | Key                   |
// |--------------|------------------------------------------------|-----------------------|
// | store_format | version INTEGER (kFormatVersion), one row      |                       |
// | directions   | position, dir_id INTEGER; name, folder TEXT    | position; dir_id uniq |
// | templates    | dir_id, position INTEGER; name TEXT            | dir_id, position      |
// | dictionaries | dir_id, template_position, position INTEGER;   | dir_id,               |
// |              | name TEXT                                      | template_position,    |
// |              |                                                | position              |
// | streams      | dir_id, template_position INTEGER; name TEXT;  | dir_id,               |
// |              | content BLOB                                   | template_position,    |
// |              |                                                | name                  |
//
// Store order is ascending position; positions need not be contiguous.
// Texts are UTF-8. Rules a reader checks (a break makes the file damaged):
// the quick integrity check passes; store_format holds exactly one row with
// kFormatVersion; every column has its declared storage class; dir_id fits
// in 32 bits; every template names an existing direction, every dictionary
// and stream an existing template; no list is longer than
// kMaxStoreListSize; no stream is longer than kMaxStreamBytes.
#include "template_store/store_database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/fs/installation.h"

namespace {

constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 10000;

constexpr char kCreateSchema[] =
    "CREATE TABLE store_format(version INTEGER NOT NULL);"
    "CREATE TABLE directions(position INTEGER PRIMARY KEY, dir_id INTEGER NOT NULL UNIQUE,"
    " name TEXT NOT NULL, folder TEXT NOT NULL);"
    "CREATE TABLE templates(dir_id INTEGER NOT NULL, position INTEGER NOT NULL,"
    " name TEXT NOT NULL, PRIMARY KEY(dir_id, position));"
    "CREATE TABLE dictionaries(dir_id INTEGER NOT NULL, template_position INTEGER NOT NULL,"
    " position INTEGER NOT NULL, name TEXT NOT NULL,"
    " PRIMARY KEY(dir_id, template_position, position));"
    "CREATE TABLE streams(dir_id INTEGER NOT NULL, template_position INTEGER NOT NULL,"
    " name TEXT NOT NULL, content BLOB NOT NULL,"
    " PRIMARY KEY(dir_id, template_position, name));";

class Database {
 public:
  Database() = default;
  ~Database() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
  }
  Database(const Database&) = delete;  // owns the connection
  Database& operator=(const Database&) = delete;

  bool Open(const std::string& path, int flags) {
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 0);
    return true;
  }
  sqlite3* get() const { return db_; }
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;  // owns the statement
  Statement& operator=(const Statement&) = delete;

  int code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }
  int Step() { return sqlite3_step(stmt_); }

  bool IsInteger(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }
  bool IsText(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_TEXT; }
  bool IsBlob(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_BLOB; }
  sqlite3_int64 Integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Bytes(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) return std::string();
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

// How a failed SQLite call counts: a file that is not a database or is
// corrupt is damaged; the rest are input/output failures.
StoreStatus StatusOfCode(int code) {
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a missing table or column: not our schema
    case SQLITE_MISMATCH:
      return StoreStatus::kDamaged;
    default:
      return StoreStatus::kIoError;
  }
}

bool FitsDirId(sqlite3_int64 value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// SQLite's quick integrity check over every page of the file.
StoreStatus QuickCheck(sqlite3* db) {
  Statement check(db, "PRAGMA quick_check");
  if (check.code() != SQLITE_OK) return StatusOfCode(check.code());
  const int code = check.Step();
  if (code != SQLITE_ROW) return StatusOfCode(code);
  return check.Bytes(0) == "ok" ? StoreStatus::kOk : StoreStatus::kDamaged;
}

// store_format holds exactly one row, kFormatVersion.
StoreStatus CheckVersion(sqlite3* db) {
  Statement format(db, "SELECT version FROM store_format");
  if (format.code() != SQLITE_OK) return StatusOfCode(format.code());
  int rows = 0;
  int code;
  while ((code = format.Step()) == SQLITE_ROW) {
    ++rows;
    if (!format.IsInteger(0) || format.Integer(0) != kFormatVersion) return StoreStatus::kDamaged;
  }
  if (code != SQLITE_DONE) return StatusOfCode(code);
  return rows == 1 ? StoreStatus::kOk : StoreStatus::kDamaged;
}

StoreStatus CheckFormat(sqlite3* db) {
  const StoreStatus status = QuickCheck(db);
  return status == StoreStatus::kOk ? CheckVersion(db) : status;
}

using TemplateKey = std::pair<std::int32_t, sqlite3_int64>;  // (dir_id, position)

// The rows ReadRows takes: every direction, and the templates (with their
// dictionaries and, when `streams`, their streams) of the directions
// `wants` accepts; null `wants` accepts every direction.
struct RowScope {
  const std::function<bool(const StoreDirection&)>* wants = nullptr;
  bool streams = true;
};

// Runs `take` on each row of `select` in the `order` given: once over the
// whole table when every direction is wanted, else once per wanted
// direction (in the order of `wanted`) with its DirID as the filter. The
// first status that is not kOk ends the walk.
template <class Take>
StoreStatus ForEachRow(sqlite3* db, const RowScope& scope,
                       const std::vector<std::int32_t>& wanted, const std::string& select,
                       const std::string& order, Take take) {
  const bool whole = scope.wants == nullptr;
  Statement rows(db, (select + (whole ? "" : " WHERE dir_id = ?1") + order).c_str());
  if (rows.code() != SQLITE_OK) return StatusOfCode(rows.code());
  for (std::size_t i = 0; i < (whole ? 1 : wanted.size()); ++i) {
    if (!whole) {
      sqlite3_reset(rows.get());
      sqlite3_bind_int64(rows.get(), 1, wanted[i]);
    }
    int code;
    while ((code = rows.Step()) == SQLITE_ROW) {
      const StoreStatus status = take(rows);
      if (status != StoreStatus::kOk) return status;
    }
    if (code != SQLITE_DONE) return StatusOfCode(code);
  }
  return StoreStatus::kOk;
}

// Reads and checks the rows `scope` names (the format is checked by the
// caller); `content` is written only on success.
StoreStatus ReadRows(sqlite3* db, const RowScope& scope, StoreContent* content) {
  StoreContent read;
  std::map<std::int32_t, std::size_t> direction_index;
  std::map<TemplateKey, StoreTemplate*> templates;
  // (key, (direction index, template index)) in reading order.
  std::vector<std::pair<TemplateKey, std::pair<std::size_t, std::size_t>>> places;
  int code;
  {
    Statement rows(db, "SELECT position, dir_id, name, folder FROM directions ORDER BY position");
    if (rows.code() != SQLITE_OK) return StatusOfCode(rows.code());
    while ((code = rows.Step()) == SQLITE_ROW) {
      if (!rows.IsInteger(0) || !rows.IsInteger(1) || !rows.IsText(2) || !rows.IsText(3) ||
          !FitsDirId(rows.Integer(1)) || read.directions.size() >= kMaxStoreListSize) {
        return StoreStatus::kDamaged;
      }
      StoreDirection direction;
      direction.dir_id = static_cast<std::int32_t>(rows.Integer(1));
      direction.name = rows.Bytes(2);
      direction.folder = rows.Bytes(3);
      if (!direction_index.emplace(direction.dir_id, read.directions.size()).second) {
        return StoreStatus::kDamaged;
      }
      read.directions.push_back(std::move(direction));
    }
    if (code != SQLITE_DONE) return StatusOfCode(code);
  }
  std::vector<std::int32_t> wanted;  // in store order
  if (scope.wants != nullptr) {
    for (const StoreDirection& direction : read.directions) {
      if ((*scope.wants)(direction)) wanted.push_back(direction.dir_id);
    }
  }
  StoreStatus status = ForEachRow(
      db, scope, wanted, "SELECT dir_id, position, name FROM templates",
      " ORDER BY dir_id, position", [&](const Statement& rows) {
        if (!rows.IsInteger(0) || !rows.IsInteger(1) || !rows.IsText(2) ||
            !FitsDirId(rows.Integer(0))) {
          return StoreStatus::kDamaged;
        }
        const auto dir_id = static_cast<std::int32_t>(rows.Integer(0));
        const auto found = direction_index.find(dir_id);
        if (found == direction_index.end()) return StoreStatus::kDamaged;
        std::vector<StoreTemplate>& list = read.directions[found->second].templates;
        if (list.size() >= kMaxStoreListSize) return StoreStatus::kDamaged;
        places.push_back({{dir_id, rows.Integer(1)}, {found->second, list.size()}});
        list.push_back(StoreTemplate{rows.Bytes(2), {}, {}});
        return StoreStatus::kOk;
      });
  if (status != StoreStatus::kOk) return status;
  // Pointers into the template lists are taken once the lists are complete.
  for (const auto& [key, place] : places) {
    templates[key] = &read.directions[place.first].templates[place.second];
  }
  status = ForEachRow(db, scope, wanted,
                      "SELECT dir_id, template_position, position, name FROM dictionaries",
                      " ORDER BY dir_id, template_position, position", [&](const Statement& rows) {
                        if (!rows.IsInteger(0) || !rows.IsInteger(1) || !rows.IsInteger(2) ||
                            !rows.IsText(3) || !FitsDirId(rows.Integer(0))) {
                          return StoreStatus::kDamaged;
                        }
                        const auto found = templates.find(
                            {static_cast<std::int32_t>(rows.Integer(0)), rows.Integer(1)});
                        if (found == templates.end()) return StoreStatus::kDamaged;
                        std::vector<std::string>& list = found->second->dictionaries;
                        if (list.size() >= kMaxStoreListSize) return StoreStatus::kDamaged;
                        list.push_back(rows.Bytes(3));
                        return StoreStatus::kOk;
                      });
  if (status != StoreStatus::kOk) return status;
  if (scope.streams) {
    status = ForEachRow(
        db, scope, wanted, "SELECT dir_id, template_position, name, content FROM streams", "", [&](const Statement& rows) {
          if (!rows.IsInteger(0) || !rows.IsInteger(1) || !rows.IsText(2) || !rows.IsBlob(3) ||
              !FitsDirId(rows.Integer(0)) ||
              static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 3)) > kMaxStreamBytes) {
            return StoreStatus::kDamaged;
          }
          const auto found =
              templates.find({static_cast<std::int32_t>(rows.Integer(0)), rows.Integer(1)});
          if (found == templates.end()) return StoreStatus::kDamaged;
          found->second->streams[rows.Bytes(2)] = rows.Bytes(3);
          return StoreStatus::kOk;
        });
    if (status != StoreStatus::kOk) return status;
  }
  *content = std::move(read);
  return StoreStatus::kOk;
}

// Reads and checks everything; `content` is written only on success.
StoreStatus ReadAll(sqlite3* db, StoreContent* content) {
  const StoreStatus status = CheckFormat(db);
  return status == StoreStatus::kOk ? ReadRows(db, RowScope{}, content) : status;
}

bool BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
}
bool BindBlob(sqlite3_stmt* stmt, int index, const std::string& bytes) {
  // A zero-length blob needs a non-null pointer, or SQLite binds NULL.
  static const char kNothing = 0;
  return sqlite3_bind_blob(stmt, index, bytes.empty() ? &kNothing : bytes.data(),
                           static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// Runs a prepared INSERT with its bound values; false on failure.
bool StepOnce(Statement& statement) {
  const bool done = statement.Step() == SQLITE_DONE;
  sqlite3_reset(statement.get());
  sqlite3_clear_bindings(statement.get());
  return done;
}

bool IsStorable(const StoreContent& content) {
  if (content.directions.size() > kMaxStoreListSize) return false;
  std::map<std::int32_t, int> seen;
  for (const StoreDirection& direction : content.directions) {
    if (++seen[direction.dir_id] > 1 || direction.templates.size() > kMaxStoreListSize) {
      return false;
    }
    for (const StoreTemplate& item : direction.templates) {
      if (item.dictionaries.size() > kMaxStoreListSize) return false;
      for (const auto& [name, bytes] : item.streams) {
        if (bytes.size() > kMaxStreamBytes) return false;
      }
    }
  }
  return true;
}

StoreStatus InsertAll(sqlite3* db, const StoreContent& content) {
  Statement direction_row(db,
                          "INSERT INTO directions(position, dir_id, name, folder)"
                          " VALUES(?, ?, ?, ?)");
  Statement template_row(db, "INSERT INTO templates(dir_id, position, name) VALUES(?, ?, ?)");
  Statement dictionary_row(db,
                           "INSERT INTO dictionaries(dir_id, template_position, position, name)"
                           " VALUES(?, ?, ?, ?)");
  Statement stream_row(db,
                       "INSERT INTO streams(dir_id, template_position, name, content)"
                       " VALUES(?, ?, ?, ?)");
  for (const Statement* statement : {&direction_row, &template_row, &dictionary_row, &stream_row}) {
    if (statement->code() != SQLITE_OK) return StatusOfCode(statement->code());
  }
  for (std::size_t d = 0; d < content.directions.size(); ++d) {
    const StoreDirection& direction = content.directions[d];
    sqlite3_bind_int64(direction_row.get(), 1, static_cast<sqlite3_int64>(d));
    sqlite3_bind_int64(direction_row.get(), 2, direction.dir_id);
    if (!BindText(direction_row.get(), 3, direction.name) ||
        !BindText(direction_row.get(), 4, direction.folder) || !StepOnce(direction_row)) {
      return StoreStatus::kIoError;
    }
    for (std::size_t t = 0; t < direction.templates.size(); ++t) {
      const StoreTemplate& item = direction.templates[t];
      sqlite3_bind_int64(template_row.get(), 1, direction.dir_id);
      sqlite3_bind_int64(template_row.get(), 2, static_cast<sqlite3_int64>(t));
      if (!BindText(template_row.get(), 3, item.name) || !StepOnce(template_row)) {
        return StoreStatus::kIoError;
      }
      for (std::size_t k = 0; k < item.dictionaries.size(); ++k) {
        sqlite3_bind_int64(dictionary_row.get(), 1, direction.dir_id);
        sqlite3_bind_int64(dictionary_row.get(), 2, static_cast<sqlite3_int64>(t));
        sqlite3_bind_int64(dictionary_row.get(), 3, static_cast<sqlite3_int64>(k));
        if (!BindText(dictionary_row.get(), 4, item.dictionaries[k]) || !StepOnce(dictionary_row)) {
          return StoreStatus::kIoError;
        }
      }
      for (const auto& [name, bytes] : item.streams) {
        sqlite3_bind_int64(stream_row.get(), 1, direction.dir_id);
        sqlite3_bind_int64(stream_row.get(), 2, static_cast<sqlite3_int64>(t));
        if (!BindText(stream_row.get(), 3, name) || !BindBlob(stream_row.get(), 4, bytes) ||
            !StepOnce(stream_row)) {
          return StoreStatus::kIoError;
        }
      }
    }
  }
  return StoreStatus::kOk;
}

// Runs `change` inside BEGIN IMMEDIATE ... COMMIT on an existing file, after
// checking the whole database inside the transaction; rolls back on any
// failure, so a damaged file is never written.
template <class Change>
StoreStatus ChangeExisting(const std::string& path, Change change) {
  Database db;
  if (!db.Open(path, SQLITE_OPEN_READWRITE)) return StoreStatus::kIoError;
  int code = db.Exec("BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return StatusOfCode(code);
  StoreContent current;
  StoreStatus status = ReadAll(db.get(), &current);
  if (status == StoreStatus::kOk) status = change(db.get(), current);
  if (status == StoreStatus::kOk) {
    code = db.Exec("COMMIT");
    if (code == SQLITE_OK) return StoreStatus::kOk;
    status = StoreStatus::kIoError;
  }
  db.Exec("ROLLBACK");
  return status;
}

// A write bit in the file's mode (clearing them all marks a store
// read-only, for root too), write access to the file and to its folder
// (for the journal).
bool MayWrite(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (info.st_mode & 0222) != 0 &&
         access(path.c_str(), W_OK) == 0 &&
         access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

// What an interrupted writer leaves: a journal that a read-only connection
// cannot roll back.
bool HasHotJournal(sqlite3* db, const std::string& path) {
  const int code = sqlite3_extended_errcode(db);
  if (code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY) return true;
  std::error_code error;
  return std::filesystem::file_size(path + "-journal", error) > 0 && !error;
}

}  // namespace

std::string TemplateStorePath() { return InstallationFolder() + "/templates.db"; }

namespace {

// Runs `read` on the store at `path` in one snapshot (see ReadStoreContent
// for the missing file and an interrupted write).
template <class Read>
StoreStatus ReadSnapshot(const std::string& path, StoreContent* content, Read read) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    if (error) return StoreStatus::kIoError;
    *content = StoreContent();
    return StoreStatus::kOk;
  }
  const bool writable = MayWrite(path);
  Database db;
  if (!db.Open(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY)) {
    return StoreStatus::kIoError;
  }
  const int code = db.Exec("BEGIN");  // one consistent snapshot
  if (code != SQLITE_OK) return StatusOfCode(code);
  StoreStatus status = read(db.get(), content);
  if (status != StoreStatus::kOk && !writable && HasHotJournal(db.get(), path)) {
    status = StoreStatus::kInterrupted;
  }
  db.Exec("ROLLBACK");
  return status;
}

}  // namespace

StoreStatus ReadStoreContent(const std::string& path, StoreContent* content) {
  return ReadSnapshot(path, content, ReadAll);
}

StoreStatus ReadStorePart(const std::string& path, const StorePart& part,
                          StoreContent* content) {
  return ReadSnapshot(path, content, [&part](sqlite3* db, StoreContent* read) {
    const StoreStatus status = CheckVersion(db);
    if (status != StoreStatus::kOk) return status;
    RowScope scope;
    scope.wants = part.wants_templates ? &part.wants_templates : nullptr;
    scope.streams = part.streams;
    return ReadRows(db, scope, read);
  });
}

StoreStatus RecoverStore(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return error ? StoreStatus::kIoError : StoreStatus::kOk;
  }
  if (!MayWrite(path)) return StoreStatus::kInterrupted;
  Database db;
  if (!db.Open(path, SQLITE_OPEN_READWRITE)) return StoreStatus::kIoError;
  // The first lock on a database with a hot journal rolls it back.
  int code = db.Exec("BEGIN IMMEDIATE");
  if (code != SQLITE_OK) return StatusOfCode(code);
  StoreContent content;
  const StoreStatus status = ReadAll(db.get(), &content);
  db.Exec("ROLLBACK");
  return status;
}

// Replaces the content of the existing store in one transaction.
StoreStatus ReplaceContent(const std::string& path, const StoreContent& content) {
  return ChangeExisting(path, [&content](sqlite3* db, const StoreContent&) {
    const int code = sqlite3_exec(db,
                                  "DELETE FROM streams; DELETE FROM dictionaries;"
                                  " DELETE FROM templates; DELETE FROM directions;",
                                  nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return StatusOfCode(code);
    return InsertAll(db, content);
  });
}

StoreStatus WriteStoreContent(const std::string& path, const StoreContent& content) {
  if (!IsStorable(content)) return StoreStatus::kInvalidContent;
  std::error_code error;
  if (std::filesystem::exists(path, error)) return ReplaceContent(path, content);
  if (error) return StoreStatus::kIoError;
  // A new store is made in memory and its bytes linked into place through a
  // uniquely named temporary file: no process ever sees a half-made store,
  // and a store another process made meanwhile (and may have open) is
  // never replaced under it but changed in a transaction.
  Database db;
  if (!db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) ||
      db.Exec("BEGIN") != SQLITE_OK || db.Exec(kCreateSchema) != SQLITE_OK) {
    return StoreStatus::kIoError;
  }
  StoreStatus status = StoreStatus::kIoError;
  {
    Statement format(db.get(), "INSERT INTO store_format(version) VALUES(?)");
    sqlite3_bind_int(format.get(), 1, kFormatVersion);
    if (format.code() == SQLITE_OK && format.Step() == SQLITE_DONE) {
      status = InsertAll(db.get(), content);
    }
  }
  if (status != StoreStatus::kOk) return status;
  if (db.Exec("COMMIT") != SQLITE_OK) return StoreStatus::kIoError;
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db.get(), "main", &size, 0);
  if (bytes == nullptr) return StoreStatus::kIoError;
  bool existed = false;
  const AtomicWriteResult created = CreateFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)),
      &existed);
  sqlite3_free(bytes);
  if (existed) return ReplaceContent(path, content);
  return created.ok ? StoreStatus::kOk : StoreStatus::kIoError;
}

StoreStatus WriteStoreStream(const std::string& path, std::int32_t dir_id, int template_position,
                             const std::string& name, const std::string& bytes) {
  if (bytes.size() > kMaxStreamBytes) return StoreStatus::kInvalidContent;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return StoreStatus::kNoSuchTemplate;
  return ChangeExisting(path, [&](sqlite3* db, const StoreContent&) {
    // The template_position-th template of the direction in store order.
    Statement find(db,
                   "SELECT position FROM templates WHERE dir_id = ? ORDER BY position"
                   " LIMIT 1 OFFSET ?");
    if (find.code() != SQLITE_OK) return StatusOfCode(find.code());
    sqlite3_bind_int64(find.get(), 1, dir_id);
    sqlite3_bind_int64(find.get(), 2, template_position);
    const int found = find.Step();
    if (found == SQLITE_DONE || template_position < 0) return StoreStatus::kNoSuchTemplate;
    if (found != SQLITE_ROW) return StatusOfCode(found);
    Statement put(db,
                  "INSERT OR REPLACE INTO streams(dir_id, template_position, name, content)"
                  " VALUES(?, ?, ?, ?)");
    if (put.code() != SQLITE_OK) return StatusOfCode(put.code());
    sqlite3_bind_int64(put.get(), 1, dir_id);
    sqlite3_bind_int64(put.get(), 2, find.Integer(0));
    if (!BindText(put.get(), 3, name) || !BindBlob(put.get(), 4, bytes)) {
      return StoreStatus::kIoError;
    }
    const int code = put.Step();
    return code == SQLITE_DONE ? StoreStatus::kOk : StatusOfCode(code);
  });
}

const char* StoreStatusText(StoreStatus status) {
  switch (status) {
    case StoreStatus::kOk:
      return "ok";
    case StoreStatus::kDamaged:
      return "the template store's database is damaged or is not a template store";
    case StoreStatus::kIoError:
      return "the template store's database cannot be read or written";
    case StoreStatus::kNoSuchTemplate:
      return "no such template";
    case StoreStatus::kInvalidContent:
      return "content the template store cannot keep";
    case StoreStatus::kInterrupted:
      return "interrupted write: run `vorlex-tmpl store recover`";
  }
  return "unknown status";
}
