/*
 * Edits and splits path strings by plain character search, without touching the file system.
 * AppendPathComponent builds on AddTrailingSeparator, and JoinPath runs it on a copy. The title
 * and extension getters first narrow the path to GetPathFileName's result, so dots in folder names
 * don't reach them.
 */
#include "folders/path_helpers.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void AddTrailingSeparator(std::string& path) {
  if (!path.empty() && !IsSeparator(path.back())) path.push_back('\\');
}

void AppendPathComponent(std::string& path, const char* name) {
  AddTrailingSeparator(path);
  if (name != nullptr) path.append(name);
}

std::string JoinPath(const std::string& path, const char* name) {
  std::string joined = path;
  AppendPathComponent(joined, name);
  return joined;
}

std::string StripTrailingSeparator(const std::string& path) {
  if (path.size() <= 1 || !IsSeparator(path.back())) return path;
  // "C:\" must keep its backslash: "C:" alone means the current directory on that drive.
  if (path.size() == 3 && path[1] == ':') return path;
  return path.substr(0, path.size() - 1);
}

std::string GetPathFolder(const std::string& path) {
  const size_t slash = path.rfind('\\');
  // For "C:\dir\name.txt" the last backslash is at 6, so the first 7 characters are returned.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetPathFileName(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos || slash + 1 == path.size()) return path;
  return path.substr(slash + 1);
}

std::string GetPathFileTitle(const std::string& path) {
  std::string name = GetPathFileName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot + 1 != name.size()) name.resize(dot);
  return name;
}

std::string GetPathExtension(const std::string& path) {
  const std::string name = GetPathFileName(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 == name.size()) return {};
  return name.substr(dot + 1);
}

std::string ReplaceExtension(std::string& path, const char* extension) {
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > 0) path.resize(dot);
  // An empty extension has its terminator at index 0, which is not '.', so it takes this branch as
  // null does.
  if (extension == nullptr || extension[0] != '.') path.push_back('.');
  if (extension != nullptr) path.append(extension);
  return path;
}

std::string SetDefaultExtension(std::string& path, const char* extension) {
  // "name." counts as having no extension; ReplaceExtension cuts the old dot, so "txt" gives
  // "name.txt", not "name..txt".
  if (GetPathExtension(path).empty()) ReplaceExtension(path, extension);
  return path;
}
