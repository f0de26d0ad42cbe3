#include "tools/vorlex_tmpl/data/demo_install.h"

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

bool WriteDataFile(const PlannedFile& planned) {
  std::error_code ec;
  fs::create_directories(fs::path(planned.host_path).parent_path(), ec);
  // What --force replaces is the entry itself: a symbolic link there is
  // removed, never written through to whatever it points at.
  std::error_code missing;
  if (!ec && fs::is_symlink(fs::symlink_status(planned.host_path, missing))) {
    fs::remove(planned.host_path, ec);
  }
  std::string error;
  if (ec || !WriteHostFile(planned.host_path, planned.file->bytes, &error)) {
    PrintErrorf("cannot write %s: %s", planned.host_path.c_str(),
                ec ? ec.message().c_str() : error.c_str());
    return false;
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

bool MarkPending(const std::string& marker) {
  const AtomicWriteResult written =
      WriteFileAtomically(marker, "install --demo --force was interrupted; run it again\n");
  if (!written.ok) PrintError(written.error);
  return written.ok;
}

void ClearPending(const std::string& marker) {
  std::error_code ec;
  if (fs::remove(marker, ec)) SyncParentFolder(marker);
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
    PrintErrorf(
                "the template store %s %s", store_path.c_str(),
                read == StoreStatus::kDamaged ? "is damaged" : "holds content that differs from the demo");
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

  if (conflicts > 0 && !MarkPending(marker)) return kExitInstallationError;

  // The data files first, the store last: until the store names the demo's
  // directions, readers of a fresh installation find nothing to use rather
  // than a direction with half of its files. Each file is replaced whole.
  int written = 0, unchanged = 0;
  for (const PlannedFile& planned : files) {
    if (planned.existing == Existing::kSame) {
      ++unchanged;
      continue;
    }
    if (!WriteDataFile(planned)) return kExitInstallationError;
    ++written;
    std::printf("wrote %s\n", planned.host_path.c_str());
  }
  std::printf("demo data files: %d written, %d unchanged\n", written, unchanged);

  std::size_t templates = 0;
  for (const StoreDirection& direction : demo.store.directions)
    templates += direction.templates.size();
  if (store_same) {
    std::printf("demo store unchanged (%zu directions, %zu templates)\n",
                demo.store.directions.size(), templates);
  } else {
    // A damaged database is never written to: with --force it is moved
    // aside, so that the user can still look at it.
    if (read == StoreStatus::kDamaged) {
      const std::string aside = store_path + ".damaged";
      std::error_code ec;
      fs::rename(store_path, aside, ec);
      if (ec) {
        PrintErrorf("cannot move the damaged store aside to %s: %s", aside.c_str(),
                    ec.message().c_str());
        return kExitInstallationError;
      }
      std::printf("moved the damaged store to %s\n", aside.c_str());
    }
    const StoreStatus stored = WriteStoreContent(store_path, demo.store);
    if (stored != StoreStatus::kOk) {
      PrintErrorf("cannot write the template store %s: %s", store_path.c_str(),
                  StoreStatusText(stored));
      return kExitInstallationError;
    }
    std::printf("demo store written: %zu directions, %zu templates\n", demo.store.directions.size(),
                templates);
  }
  ClearPending(marker);
  return kExitOk;
}
