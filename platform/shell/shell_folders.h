// The shell's special folders, named by CSIDL numbers as on Windows.
//
// Each number maps to a host folder where a Linux desktop has one (the XDG
// user folders, the XDG base folders, the Windows and system folders of the
// installation); the folder is not created and need not exist. A folder
// that Windows has but Linux does not (Favorites, Recent, SendTo, ...) and a
// virtual one (Control Panel, Printers, the Recycle Bin, My Computer, the
// Network) is found but has no file-system path.
#pragma once

#include <string>

#include "platform/com/types.h"

// An item identifier list: here an opaque block from the task allocator
// that remembers the folder. Free with ILFree or CoTaskMemFree.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_INTERNET = 0x0001;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_CONTROLS = 0x0003;
constexpr int CSIDL_PRINTERS = 0x0004;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_RECENT = 0x0008;
constexpr int CSIDL_SENDTO = 0x0009;
constexpr int CSIDL_BITBUCKET = 0x000a;
constexpr int CSIDL_STARTMENU = 0x000b;
constexpr int CSIDL_MYDOCUMENTS = 0x000c;
constexpr int CSIDL_MYMUSIC = 0x000d;
constexpr int CSIDL_MYVIDEO = 0x000e;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_DRIVES = 0x0011;
constexpr int CSIDL_NETWORK = 0x0012;
constexpr int CSIDL_NETHOOD = 0x0013;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_COMMON_STARTMENU = 0x0016;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_STARTUP = 0x0018;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_PRINTHOOD = 0x001b;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_ALTSTARTUP = 0x001d;
constexpr int CSIDL_COMMON_ALTSTARTUP = 0x001e;
constexpr int CSIDL_COMMON_FAVORITES = 0x001f;
constexpr int CSIDL_INTERNET_CACHE = 0x0020;
constexpr int CSIDL_COOKIES = 0x0021;
constexpr int CSIDL_HISTORY = 0x0022;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_SYSTEMX86 = 0x0029;
constexpr int CSIDL_PROGRAM_FILESX86 = 0x002a;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002b;
constexpr int CSIDL_PROGRAM_FILES_COMMONX86 = 0x002c;
constexpr int CSIDL_COMMON_TEMPLATES = 0x002d;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002e;
constexpr int CSIDL_COMMON_ADMINTOOLS = 0x002f;
constexpr int CSIDL_ADMINTOOLS = 0x0030;
constexpr int CSIDL_CONNECTIONS = 0x0031;
constexpr int CSIDL_COMMON_MUSIC = 0x0035;
constexpr int CSIDL_COMMON_PICTURES = 0x0036;
constexpr int CSIDL_COMMON_VIDEO = 0x0037;
constexpr int CSIDL_RESOURCES = 0x0038;
constexpr int CSIDL_RESOURCES_LOCALIZED = 0x0039;
constexpr int CSIDL_COMMON_OEM_LINKS = 0x003a;
constexpr int CSIDL_CDBURN_AREA = 0x003b;
constexpr int CSIDL_COMPUTERSNEARME = 0x003d;
// Flag bits that may accompany a number; they are ignored here.
constexpr int CSIDL_FLAG_MASK = 0xff00;

// The item list of folder `csidl` into *out (S_OK). An unknown number:
// E_INVALIDARG; a null out: E_POINTER; *out is null on failure. The owner
// window is accepted for its shape.
HRESULT SHGetSpecialFolderLocation(void* owner, int csidl, LPITEMIDLIST* out);

// The folder's host path in the ANSI code page into `path`, which holds
// MAX_PATH bytes: TRUE. A folder without a file-system path, a null list or
// a path that does not fit: FALSE with `path` emptied (when not null).
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path);

// Frees an item list (null allowed).
void ILFree(LPITEMIDLIST list);

// The UTF-8 host path of a folder; empty for an unknown number or a folder
// without a file-system path.
std::string ShellFolderHostPath(int csidl);
