/*
 * Hands out shared hives keyed by the path string. AcquireHive holds cache_mutex from the first
 * stat to the insertion, so two threads asking for one path cannot both create or open it.
 */
#include "platform/registry/hive_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/registry/registry.h"

namespace {

std::mutex cache_mutex;
std::map<std::string, std::shared_ptr<Hive>>* cache = nullptr;  // guarded by cache_mutex

// Forgets hives whose file is no longer at their path (handles that still
// hold them keep them alive).
void ForgetReplacedHives(const std::string& keep) {
  for (auto it = cache->begin(); it != cache->end();) {
    struct stat info;
    const bool current = stat(it->first.c_str(), &info) == 0 && it->second->IsFile(info);
    if (it->first != keep && !current) {
      it = cache->erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

LONG AcquireHive(const std::string& path, bool for_write, std::shared_ptr<Hive>* hive) {
  hive->reset();
  std::lock_guard<std::mutex> lock(cache_mutex);
  // Never destroyed: handles may outlive static destruction.
  if (cache == nullptr) cache = new std::map<std::string, std::shared_ptr<Hive>>;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // ENOENT and ENOTDIR both mean that there is no such file; other errors say nothing about
    // whether it exists.
    if (errno != ENOENT && errno != ENOTDIR) {
      return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTOPEN;
    }
    if (!for_write) return ERROR_SUCCESS;
    const LONG created = Hive::CreateFile(path);
    if (created != ERROR_SUCCESS) return created;
    // The new identity is needed below, and the file may be one that another process linked first.
    if (stat(path.c_str(), &info) != 0) return ERROR_CANTOPEN;
  }
  if (!S_ISREG(info.st_mode)) return ERROR_CANTOPEN;
  if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) return ERROR_ACCESS_DENIED;
  const bool writable = HiveFileWritable(path, info);
  if (for_write && !writable) return ERROR_ACCESS_DENIED;

  auto cached = cache->find(path);
  // A hive opened read-only cannot serve a writer even if its file has since become writable, so
  // it is opened again.
  if (cached != cache->end() && cached->second->IsFile(info) &&
      !(for_write && cached->second->read_only())) {
    *hive = cached->second;
    return ERROR_SUCCESS;
  }
  std::shared_ptr<Hive> opened;
  // Opened for writing whenever the file allows it, even for a reader, so that a later writer can
  // share the connection.
  const LONG error = Hive::Open(path, info, /*read_only=*/!writable, &opened);
  if (error != ERROR_SUCCESS) return error;
  (*cache)[path] = opened;
  ForgetReplacedHives(path);
  *hive = opened;
  return ERROR_SUCCESS;
}
