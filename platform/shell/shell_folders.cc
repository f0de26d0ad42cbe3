/*
 * Maps Windows folder numbers to Linux paths through one table and hands the result to callers as
 * an item list. SHGetSpecialFolderLocation looks up the row, works out the path and stores it in a
 * block behind a small header; SHGetPathFromIDListA later reads it from there, and ILFree releases
 * the block. The path is fixed when the block is made, so later changes to the environment do not
 * reach it. ShellFolderHostPath uses the same table without a block.
 */
#include "platform/shell/shell_folders.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/codepage/codepage.h"
#include "platform/com/hresult.h"
#include "platform/shell/path_limits.h"
#include "platform/shell/system_folders.h"
#include "platform/shell/task_memory.h"
#include "platform/shell/xdg_folders.h"

// Layout of the block: this header, then the folder's UTF-8 host path and
// its zero (path_length 0 when the folder has no file-system path).
struct ITEMIDLIST {
  // Set when the block is made and checked by SHGetPathFromIDListA before it relies on the rest of
  // the header.
  std::uint32_t magic;
  // The number from the table row, without any flag bits the caller passed.
  std::int32_t csidl;
  std::uint32_t path_length;
};

namespace {

constexpr std::uint32_t kItemListMagic = 0x4C444970;  // "pIDL"

enum class FolderKind {
  kFileSystem,    // a host folder stands for it
  kNoEquivalent,  // a real folder on Windows with no Linux counterpart
  kVirtual,       // a shell namespace object, never a folder on disk
};

using PathSource = std::string (*)();

// The path is a function rather than a string, so it is worked out at each lookup and the table
// itself can be a compile-time constant.
struct ShellFolderRow {
  int csidl;
  FolderKind kind;
  PathSource path;  // null unless kind is kFileSystem
};

// The lambdas capture nothing and so convert to plain function pointers. Some numbers share a
// folder, such as CSIDL_PROGRAMS and CSIDL_STARTMENU, so a path does not lead back to a single
// number. FindRow stops at the first match, so a second row for the same number would have no
// effect.
constexpr ShellFolderRow kShellFolders[] = {
    {CSIDL_DESKTOP, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kDesktop); }},
    {CSIDL_INTERNET, FolderKind::kVirtual, nullptr},
    {CSIDL_PROGRAMS, FolderKind::kFileSystem, [] { return XdgDataHome() + "/applications"; }},
    {CSIDL_CONTROLS, FolderKind::kVirtual, nullptr},
    {CSIDL_PRINTERS, FolderKind::kVirtual, nullptr},
    {CSIDL_PERSONAL, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kDocuments); }},
    {CSIDL_FAVORITES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_STARTUP, FolderKind::kFileSystem, [] { return XdgConfigHome() + "/autostart"; }},
    {CSIDL_RECENT, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_SENDTO, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_BITBUCKET, FolderKind::kVirtual, nullptr},
    {CSIDL_STARTMENU, FolderKind::kFileSystem, [] { return XdgDataHome() + "/applications"; }},
    {CSIDL_MYDOCUMENTS, FolderKind::kVirtual, nullptr},
    {CSIDL_MYMUSIC, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kMusic); }},
    {CSIDL_MYVIDEO, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kVideos); }},
    {CSIDL_DESKTOPDIRECTORY, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kDesktop); }},
    {CSIDL_DRIVES, FolderKind::kVirtual, nullptr},
    {CSIDL_NETWORK, FolderKind::kVirtual, nullptr},
    {CSIDL_NETHOOD, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_FONTS, FolderKind::kFileSystem, [] { return XdgDataHome() + "/fonts"; }},
    {CSIDL_TEMPLATES, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kTemplates); }},
    {CSIDL_COMMON_STARTMENU, FolderKind::kFileSystem, [] { return std::string("/usr/share/applications"); }},
    {CSIDL_COMMON_PROGRAMS, FolderKind::kFileSystem, [] { return std::string("/usr/share/applications"); }},
    {CSIDL_COMMON_STARTUP, FolderKind::kFileSystem, [] { return std::string("/etc/xdg/autostart"); }},
    {CSIDL_COMMON_DESKTOPDIRECTORY, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_APPDATA, FolderKind::kFileSystem, [] { return XdgConfigHome(); }},
    {CSIDL_PRINTHOOD, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_LOCAL_APPDATA, FolderKind::kFileSystem, [] { return XdgDataHome(); }},
    {CSIDL_ALTSTARTUP, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_ALTSTARTUP, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_FAVORITES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_INTERNET_CACHE, FolderKind::kFileSystem, [] { return XdgCacheHome(); }},
    {CSIDL_COOKIES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_HISTORY, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_APPDATA, FolderKind::kFileSystem, [] { return std::string("/etc/xdg"); }},
    {CSIDL_WINDOWS, FolderKind::kFileSystem, [] { return WindowsFolderHostPath(); }},
    {CSIDL_SYSTEM, FolderKind::kFileSystem, [] { return SystemFolderHostPath(); }},
    {CSIDL_PROGRAM_FILES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_MYPICTURES, FolderKind::kFileSystem, [] { return XdgUserFolderPath(XdgUserFolder::kPictures); }},
    {CSIDL_PROFILE, FolderKind::kFileSystem, [] { return HomeFolder(); }},
    {CSIDL_SYSTEMX86, FolderKind::kFileSystem, [] { return SystemFolderHostPath(); }},
    {CSIDL_PROGRAM_FILESX86, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_PROGRAM_FILES_COMMON, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_PROGRAM_FILES_COMMONX86, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_TEMPLATES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_DOCUMENTS, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_ADMINTOOLS, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_ADMINTOOLS, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_CONNECTIONS, FolderKind::kVirtual, nullptr},
    {CSIDL_COMMON_MUSIC, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_PICTURES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_VIDEO, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_RESOURCES, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_RESOURCES_LOCALIZED, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMMON_OEM_LINKS, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_CDBURN_AREA, FolderKind::kNoEquivalent, nullptr},
    {CSIDL_COMPUTERSNEARME, FolderKind::kVirtual, nullptr},
};

const ShellFolderRow* FindRow(int csidl) {
  // Callers may combine the number with flag bits; unless they are masked off, no row would match.
  const int number = csidl & ~CSIDL_FLAG_MASK;
  for (const ShellFolderRow& row : kShellFolders) {
    if (row.csidl == number) return &row;
  }
  // Null means an unknown number, which is different from a known row that has no path.
  return nullptr;
}

// `list + 1` is the first byte after the header, where SHGetSpecialFolderLocation put the path.
const char* PathOf(LPCITEMIDLIST list) { return reinterpret_cast<const char*>(list + 1); }

}  // namespace

std::string ShellFolderHostPath(int csidl) {
  const ShellFolderRow* row = FindRow(csidl);
  // An unknown number and a folder without a path both give an empty string here;
  // SHGetSpecialFolderLocation keeps them apart.
  if (row == nullptr || row->path == nullptr) return {};
  return row->path();
}

HRESULT SHGetSpecialFolderLocation(void* /*owner*/, int csidl, LPITEMIDLIST* out) {
  // Once this test is passed, *out is cleared before any other step can fail, so an error leaves
  // null there and not an old pointer.
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const ShellFolderRow* row = FindRow(csidl);
  if (row == nullptr) return E_INVALIDARG;
  // A known folder without a path still succeeds and gets a block with an empty path; the caller
  // learns of it when SHGetPathFromIDListA returns FALSE.
  const std::string path = row->path != nullptr ? row->path() : std::string();
  // Header and path share one allocation, so a single free releases both. For "/etc/xdg" that is
  // 12 + 8 + 1 = 21 bytes.
  void* block = CoTaskMemAlloc(sizeof(ITEMIDLIST) + path.size() + 1);
  if (block == nullptr) return E_OUTOFMEMORY;
  auto* list = new (block) ITEMIDLIST{kItemListMagic, row->csidl,
                                      static_cast<std::uint32_t>(path.size())};
  // The extra byte copies the zero, which the reader needs because it takes the path as a C
  // string.
  std::memcpy(reinterpret_cast<char*>(list + 1), path.c_str(), path.size() + 1);
  *out = list;
  return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) {
  // Cleared first, so each failure below leaves the caller an empty string.
  if (path != nullptr) path[0] = '\0';
  if (list == nullptr || path == nullptr || list->magic != kItemListMagic ||
      list->path_length == 0) {
    return FALSE;
  }
  const std::string ansi = AnsiFromUtf8(PathOf(list));
  // The limit applies to the converted text, whose length can differ: a Cyrillic letter takes two
  // bytes in UTF-8 but one in windows-1251. At most 259 bytes and the zero fit, and the caller's
  // buffer must have MAX_PATH bytes, as no size is passed.
  if (ansi.size() + 1 > MAX_PATH) return FALSE;
  std::memcpy(path, ansi.c_str(), ansi.size() + 1);
  return TRUE;
}

// Pairs with the CoTaskMemAlloc in SHGetSpecialFolderLocation; the header has no destructor, so
// freeing the memory is enough.
void ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }
