// RegistryKey: enumeration, deletion and tree copies.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "folders/path_helpers.h"
#include "folders/registry_key.h"
#include "platform/codepage/codepage.h"

namespace {

// Enumeration buffers: 260 characters and the zero.
constexpr DWORD kEnumNameChars = 261;
// Extra room that CopyValue gives the data beyond its queried size.
constexpr DWORD kCopySlack = 32;
// Nesting below which CopyTree does not descend (Windows' registry tree
// limit). It ends a copy whose destination lies inside its own source
// through roots that alias one another.
constexpr int kMaxCopyDepth = 512;

// The key names of a registry path; empty names (repeated or trailing
// backslashes) are dropped, as the registry drops them.
std::vector<std::string> KeyNames(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Whether `inner` lies strictly below `outer` (names compare ignoring case).
bool IsStrictlyBelow(const std::string& inner, const std::string& outer) {
  const std::vector<std::string> inner_names = KeyNames(inner);
  const std::vector<std::string> outer_names = KeyNames(outer);
  if (inner_names.size() <= outer_names.size()) return false;
  for (size_t i = 0; i < outer_names.size(); ++i) {
    if (CompareAnsiNoCase(inner_names[i], outer_names[i]) != 0) return false;
  }
  return true;
}

}  // namespace

std::string RegistryKey::EnumSubKey(DWORD& index) {
  char name[kEnumNameChars];
  DWORD size = kEnumNameChars;
  if (RegEnumKeyExA(key_, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    return {};
  }
  ++index;
  return std::string(name, size);
}

bool RegistryKey::NextSubKey(DWORD& index, std::string* name) {
  std::string found = EnumSubKey(index);
  if (found.empty()) return false;
  if (name != nullptr) *name = std::move(found);
  return true;
}

std::string RegistryKey::EnumValue(DWORD& index, bool include_unnamed) {
  for (;;) {
    char name[kEnumNameChars];
    DWORD size = kEnumNameChars;
    last_error_ = RegEnumValueA(key_, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (last_error_ != ERROR_SUCCESS) return {};
    ++index;
    if (size != 0 || include_unnamed) return std::string(name, size);
  }
}

bool RegistryKey::NextValue(DWORD& index, std::string* name, bool include_unnamed) {
  std::string found = EnumValue(index, include_unnamed);
  if (last_error_ != ERROR_SUCCESS) return false;
  if (name != nullptr) *name = std::move(found);
  return true;
}

bool RegistryKey::DeleteKey(bool recursive) {
  // An empty path names no key below the root: deleting it would delete
  // the root's own key (of an open-key root), not an attached key.
  if (path_.empty()) {
    Close();
    last_error_ = ERROR_INVALID_PARAMETER;
    return false;
  }
  if (recursive) {
    for (;;) {
      // Each deletion shifts the rest, so the next subkey is always at 0.
      DWORD first = 0;
      const std::string name = EnumSubKey(first);
      if (name.empty() || !DeleteSubKey(name.c_str(), true)) break;
    }
  }
  const HKEY root = root_;
  const std::string path = path_;
  Close();
  last_error_ = RegDeleteKeyA(root, path.c_str());
  return last_error_ == ERROR_SUCCESS;
}

bool RegistryKey::DeleteSubKey(const char* name, bool recursive) {
  // Without a name the temporary object would open, and delete, this very
  // key; without a key it would resolve to the application settings key.
  if (name == nullptr || name[0] == '\0' || key_ == nullptr) return false;
  RegistryKey sub_key;
  sub_key.Open(key_, name, KEY_ALL_ACCESS);
  return sub_key.DeleteKey(recursive);
}

int RegistryKey::CopyTree(const char* source_path, HKEY source_root, const char* destination_path,
                          HKEY destination_root, REGSAM source_access) {
  const std::string source = source_path != nullptr ? source_path : "";
  const std::string destination = destination_path != nullptr ? destination_path : source;
  // A destination inside the source would grow with the copy without end.
  if (source_root == destination_root && IsStrictlyBelow(destination, source)) return 0;
  return CopyTreeAtDepth(source, source_root, destination, destination_root, source_access, 0);
}

int RegistryKey::CopyTreeAtDepth(const std::string& source_path, HKEY source_root,
                                 const std::string& destination_path, HKEY destination_root,
                                 REGSAM source_access, int depth) {
  RegistryKey source;
  if (!source.Open(source_root, source_path.c_str(), source_access)) return 0;
  RegistryKey destination;
  if (!destination.Open(destination_root, destination_path.c_str(), KEY_ALL_ACCESS) &&
      !destination.Create(destination_root, destination_path.c_str(), nullptr,
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, nullptr)) {
    return 0;
  }

  int copied = 0;
  DWORD index = 0;
  std::string name;
  while (source.NextValue(index, &name, true)) {
    if (destination.ValueExists(name.c_str())) continue;  // never overwritten
    if (CopyValue(destination, source, name.c_str())) ++copied;
  }

  if (depth + 1 >= kMaxCopyDepth) return copied;
  index = 0;
  while (source.NextSubKey(index, &name)) {
    copied += CopyTreeAtDepth(JoinPath(source_path, name.c_str()), source_root,
                              JoinPath(destination_path, name.c_str()), destination_root,
                              source_access, depth + 1);
  }
  return copied;
}

bool RegistryKey::CopyValue(RegistryKey& destination, RegistryKey& source, const char* name) {
  const DWORD size = source.ValueSize(name);
  const size_t capacity = static_cast<size_t>(size) + kCopySlack;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[capacity]);
  if (buffer == nullptr) return false;
  DWORD type = REG_NONE;
  DWORD length = static_cast<DWORD>(std::min<size_t>(capacity, 0xFFFFFFFFu));
  destination.last_error_ =
      RegQueryValueExA(source.key_, name, nullptr, &type, buffer.get(), &length);
  if (destination.last_error_ != ERROR_SUCCESS) return false;
  destination.last_error_ = RegSetValueExA(destination.key_, name, 0, type, buffer.get(), length);
  return destination.last_error_ == ERROR_SUCCESS;
}
