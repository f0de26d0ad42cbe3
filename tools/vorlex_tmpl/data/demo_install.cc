#include "tools/vorlex_tmpl/data/demo_install.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/fs/host_path.h"
#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/cli/exit_codes.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/data/host_file.h"
#include "tools/vorlex_tmpl/data/installation_lock.h"

namespace fs = std::filesystem;

namespace {

enum class Existing { kMissing, kSame, kDifferent };

struct PlannedFile {
  const DemoFile* file;
  std::string host_path;
  Existing existing;
};

std::string DataFilePath(const std::string& tdx_folder, const DemoFile& file) {
  std::string folder = tdx_folder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '\\';
  return HostPath(folder + "DATA\\" + file.folder + "\\" + file.name);
}

Existing CompareWithFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return Existing::kMissing;
  std::string current, error;
  if (!ReadHostFile(path, &current, &error)) return Existing::kDifferent;
  return current == bytes ? Existing::kSame : Existing::kDifferent;
}

struct StagedFile {
  const PlannedFile* planned;
  std::string temporary;  // synced, beside the data file, not yet renamed over it
};

void DiscardStaged(const std::vector<StagedFile>& staged, std::size_t from) {
  for (std::size_t i = from; i < staged.size(); ++i) ::unlink(staged[i].temporary.c_str());
}

// Writes every file that differs to its temporary file; nothing is renamed
// yet, so a failure (a full disk) changes nothing. A symbolic link at a data
// file is replaced by the rename itself, never written through.
bool StageDataFiles(const std::vector<PlannedFile>& files, std::vector<StagedFile>* staged) {
  for (const PlannedFile& planned : files) {
    if (planned.existing == Existing::kSame) continue;
    std::error_code ec;
    fs::create_directories(fs::path(planned.host_path).parent_path(), ec);
    std::string temporary;
    const AtomicWriteResult result =
        ec ? AtomicWriteResult{false, ec.message()}
           : StageFileAtomically(planned.host_path, planned.file->bytes, &temporary);
    if (!result.ok) {
      PrintErrorf("cannot write %s: %s", planned.host_path.c_str(), result.error.c_str());
      DiscardStaged(*staged, 0);
      return false;
    }
    staged->push_back({&planned, temporary});
  }
  return true;
}

// Removes what a killed writer of `path` left: its temporary files
// ".NAME.XXXXXX" (WriteFileAtomically). Only under the exclusive lock, when
// no other install can be writing them.
void RemoveLeftTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = "." + target.filename().string() + ".";
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        entry.is_regular_file(ec)) {
      fs::remove(entry.path(), ec);
    }
  }
}

std::size_t TemplateCount(const StoreContent& store) {
  std::size_t templates = 0;
  for (const StoreDirection& direction : store.directions) templates += direction.templates.size();
  return templates;
}

// Writes the demo's store; a damaged database is never written to: it is
// moved aside, so that the user can still look at it.
bool WriteDemoStore(const StoreContent& store, const std::string& store_path, bool damaged) {
  if (damaged) {
    const std::string aside = store_path + ".damaged";
    std::error_code ec;
    fs::rename(store_path, aside, ec);
    if (ec) {
      PrintErrorf("cannot move the damaged store aside to %s: %s", aside.c_str(),
                  ec.message().c_str());
      return false;
    }
    std::printf("moved the damaged store to %s\n", aside.c_str());
  }
  const StoreStatus stored = WriteStoreContent(store_path, store);
  if (stored != StoreStatus::kOk) {
    PrintErrorf("cannot write the template store %s: %s", store_path.c_str(),
                StoreStatusText(stored));
    return false;
  }
  std::printf("demo store written: %zu directions, %zu templates\n", store.directions.size(),
              TemplateCount(store));
  return true;
}

}  // namespace

int InstallDemoContent(const DemoContent& demo, const std::string& store_path,
                       const std::string& tdx_folder, bool force) {
  InstallationLock lock;
  std::string error;
  if (!lock.Acquire(InstallationLock::Mode::kExclusive, &error)) {
    PrintError(error);
    return kExitInstallationError;
  }
  const std::string marker = InterruptedInstallMarkerPath();
  std::error_code missing;
  if (fs::exists(fs::symlink_status(marker, missing))) {
    std::printf("finishing the demo installation that was interrupted (%s)\n", marker.c_str());
    force = true;
  }
  StoreContent current;
  const StoreStatus read = ReadStoreContent(store_path, &current);
  if (read != StoreStatus::kOk && read != StoreStatus::kDamaged) {
    PrintErrorf("cannot read the template store %s: %s", store_path.c_str(),
                StoreStatusText(read));
    return kExitInstallationError;
  }
  const bool store_same = read == StoreStatus::kOk && current == demo.store;
  const bool store_free = read == StoreStatus::kOk && current.directions.empty();

  RemoveLeftTemporaries(store_path);
  std::vector<PlannedFile> files;
  for (const DemoFile& file : demo.files) {
    std::string path = DataFilePath(tdx_folder, file);
    RemoveLeftTemporaries(path);
    files.push_back({&file, path, CompareWithFile(path, file.bytes)});
  }

  int conflicts = 0;
  if (!store_same && !store_free) {
    ++conflicts;
    PrintErrorf("the template store %s %s", store_path.c_str(),
                read == StoreStatus::kDamaged ? "is damaged"
                                              : "holds content that differs from the demo");
  }
  for (const PlannedFile& planned : files) {
    if (planned.existing != Existing::kDifferent) continue;
    ++conflicts;
    PrintErrorf("%s differs from the demo's", planned.host_path.c_str());
  }
  if (conflicts > 0 && !force) {
    PrintErrorf("nothing of the demo was installed: the %d item%s above would be overwritten; "
                "run again with --force to replace %s with the demo",
                conflicts, conflicts == 1 ? "" : "s", conflicts == 1 ? "it" : "them");
    return kExitInstallationError;
  }

  // The data files are staged first (a full disk changes nothing), then
  // the store is written in one transaction, then the data files are
  // renamed into place: a kill before the store's commit leaves the old
  // state; after it the marker makes readers refuse until the next install
  // finishes. (A fresh installation without a store has no old data to
  // protect: until the store names the demo's directions, readers find
  // nothing to use.)
  std::vector<StagedFile> staged;
  if (!StageDataFiles(files, &staged)) return kExitInstallationError;
  if (conflicts > 0 && !MarkInstallPending(store_same ? nullptr : &demo.store)) {
    DiscardStaged(staged, 0);
    return kExitInstallationError;
  }
  if (!store_same && !WriteDemoStore(demo.store, store_path, read == StoreStatus::kDamaged)) {
    DiscardStaged(staged, 0);
    return kExitInstallationError;
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    const std::string& path = staged[i].planned->host_path;
    const AtomicWriteResult committed = CommitStagedFile(staged[i].temporary, path);
    if (!committed.ok) {
      PrintErrorf("cannot write %s: %s", path.c_str(), committed.error.c_str());
      DiscardStaged(staged, i + 1);
      return kExitInstallationError;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  std::printf("demo data files: %zu written, %zu unchanged\n", staged.size(),
              files.size() - staged.size());

  if (store_same) {
    std::printf("demo store unchanged (%zu directions, %zu templates)\n",
                demo.store.directions.size(), TemplateCount(demo.store));
  }
  ClearInstallPending();
  return kExitOk;
}
