#include "tools/vorlex_tmpl/data/demo_install.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/fs/host_path.h"
#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/cli/exit_codes.h"
#include "tools/vorlex_tmpl/cli/messages.h"
#include "tools/vorlex_tmpl/data/host_file.h"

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

}  // namespace

int InstallDemoContent(const DemoContent& demo, const std::string& store_path,
                       const std::string& tdx_folder, bool force) {
  StoreContent current;
  const StoreStatus read = ReadStoreContent(store_path, &current);
  if (read == StoreStatus::kIoError) {
    PrintErrorf("cannot read the template store %s: %s", store_path.c_str(),
                StoreStatusText(read));
    return kExitInstallationError;
  }
  const bool store_same = read == StoreStatus::kOk && current == demo.store;
  const bool store_free = read == StoreStatus::kOk && current.directions.empty();

  std::vector<PlannedFile> files;
  for (const DemoFile& file : demo.files) {
    std::string path = DataFilePath(tdx_folder, file);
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
    const StoreStatus written = WriteStoreContent(store_path, demo.store);
    if (written != StoreStatus::kOk) {
      PrintErrorf("cannot write the template store %s: %s", store_path.c_str(),
                  StoreStatusText(written));
      return kExitInstallationError;
    }
    std::printf("demo store written: %zu directions, %zu templates\n", demo.store.directions.size(),
                templates);
  }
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
  return kExitOk;
}
