#include "tools/vorlex_tmpl/batch/direction_choice.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>

#include "platform/fs/installation.h"
#include "template_store/store_database.h"
#include "tools/vorlex_tmpl/data/installation_lock.h"

namespace {

// The installation's store as `read` reads it, with the messages of
// ReadInstalledStore.
template <class Read>
bool ReadInstalledStoreWith(Read read, StoreContent* content, std::string* error) {
  // The store and the data files the analyzers load later are read under
  // the installation's lock, so no install replaces them half way.
  if (!HoldInstallationForReading(error)) return false;
  const std::string path = TemplateStorePath();
  // An empty store and no installation at all are different troubles.
  std::error_code ec;
  if (!std::filesystem::exists(MachineHivePath(), ec) && !std::filesystem::exists(path, ec)) {
    *error = "there is no installation at " + InstallationFolder() +
             "; make one with `vorlex-tmpl install --demo` (or name another with --root DIR or "
             "VORLEX_HOME)";
    return false;
  }
  if (!std::filesystem::exists(path, ec)) {
    *error = "the installation at " + InstallationFolder() + " has no template store (" + path +
             "); run `vorlex-tmpl install --demo` or `vorlex-tmpl store import FILE.json`";
    return false;
  }
  const StoreStatus status = read(path, content);
  if (status == StoreStatus::kOk) return CheckNoInterruptedInstall(*content, error);
  *error = "cannot read the template store " + path + ": " + StoreStatusText(status);
  // Advice only where it keeps the user's data: --force moves a damaged
  // store aside; an unreadable or interrupted store needs no new content.
  if (status == StoreStatus::kDamaged) {
    *error += "; `vorlex-tmpl install --demo --force` moves it aside to " + path +
              ".damaged and installs the demo";
  }
  return false;
}

}  // namespace

bool ReadInstalledStore(StoreContent* content, std::string* error) {
  return ReadInstalledStoreWith(ReadStoreContent, content, error);
}

bool ReadInstalledStoreFor(const std::optional<std::string>& choice, bool streams,
                           StoreContent* content, std::string* error) {
  // The check of an interrupted install compares a digest of the whole
  // store; the marker is looked for under the lock, which the whole read
  // keeps holding.
  if (!HoldInstallationForReading(error)) return false;
  struct stat marker {};
  if (::lstat(InterruptedInstallMarkerPath().c_str(), &marker) == 0) {
    return ReadInstalledStore(content, error);
  }
  StorePart part;
  part.streams = streams;
  if (choice) {
    part.wants_templates = [&choice](const StoreDirection& direction) {
      return NamesDirection(*choice, direction);
    };
  }
  return ReadInstalledStoreWith(
      [&part](const std::string& path, StoreContent* read) {
        return ReadStorePart(path, part, read);
      },
      content, error);
}

bool NamesDirection(const std::string& choice, const StoreDirection& direction) {
  std::int32_t dir_id = 0;
  const char* end = choice.data() + choice.size();
  const auto parsed = std::from_chars(choice.data(), end, dir_id);
  const bool numeric = !choice.empty() && parsed.ec == std::errc() && parsed.ptr == end;
  return numeric ? direction.dir_id == dir_id
                 : direction.name == choice || direction.folder == choice;
}

const StoreDirection* ChooseDirection(const StoreContent& content,
                                      const std::optional<std::string>& choice,
                                      std::string* error) {
  if (content.directions.empty()) {
    *error = "the template store " + TemplateStorePath() +
             " holds no directions; run `vorlex-tmpl install --demo` first";
    return nullptr;
  }
  if (!choice) return &content.directions.front();
  for (const StoreDirection& direction : content.directions) {
    if (NamesDirection(*choice, direction)) return &direction;
  }
  *error = "the template store holds no direction \"" + *choice +
           "\"; `vorlex-tmpl directions` lists them";
  return nullptr;
}

bool DirectionHasTemplates(const StoreDirection& direction, std::string* error) {
  if (!direction.templates.empty()) return true;
  *error = "direction " + std::to_string(direction.dir_id) + " (" + direction.name +
           ") holds no templates in the template store " + TemplateStorePath() +
           ", so no template can be chosen; add some with `vorlex-tmpl store import FILE.json` "
           "or `vorlex-tmpl install --demo --force`";
  return false;
}
