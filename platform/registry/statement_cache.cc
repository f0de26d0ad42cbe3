#include "platform/registry/statement_cache.h"

namespace {

// More idle statements than the registry has kinds of call are finalized
// instead of kept (SQL whose kept text is not what was asked for would
// otherwise pile up).
constexpr std::size_t kMaxIdle = 64;

thread_local StatementCache* thread_cache = nullptr;

}  // namespace

StatementCache::~StatementCache() {
  for (auto& [sql, statement] : idle_) sqlite3_finalize(statement);
}

sqlite3_stmt* StatementCache::Take(std::string_view sql, int* result) {
  *result = SQLITE_OK;
  const auto found = idle_.find(sql);
  if (found != idle_.end()) {
    sqlite3_stmt* statement = found->second;
    idle_.erase(found);
    return statement;
  }
  sqlite3_stmt* statement = nullptr;
  *result = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (*result != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

void StatementCache::Give(sqlite3_stmt* statement) {
  if (statement == nullptr) return;
  // Reset ends what the statement holds (its read of the database); the
  // code it returns is the last step's, which its user has seen.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (idle_.size() >= kMaxIdle) {
    sqlite3_finalize(statement);
    return;
  }
  idle_.emplace(std::string_view(sqlite3_sql(statement)), statement);
}

int StatementCache::Exec(std::string_view sql) {
  int result = SQLITE_OK;
  sqlite3_stmt* statement = Take(sql, &result);
  if (statement == nullptr) return result;
  do {
    result = sqlite3_step(statement);
  } while (result == SQLITE_ROW);
  Give(statement);
  return result == SQLITE_DONE ? SQLITE_OK : result;
}

StatementCache::InUse::InUse(StatementCache* cache) : previous_(thread_cache) {
  thread_cache = cache;
}

StatementCache::InUse::~InUse() { thread_cache = previous_; }

StatementCache* StatementCache::For(sqlite3* db) {
  return thread_cache != nullptr && thread_cache->db() == db ? thread_cache : nullptr;
}
