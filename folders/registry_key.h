// RegistryKey: a non-throwing wrapper around one open registry key.
//
// The object holds the path of its key below a root, the key handle, the
// root it recorded and the last error. A new object is closed (empty path,
// null key, no recorded root, last error 0); the destructor closes the key.
//
// Roots. The first Open or Create of an object records the root it used;
// later ones leave it unchanged. The parent, child, delete operations work
// below the recorded root; an object that never recorded a root fails them
// with ERROR_INVALID_HANDLE. A root of zero (nullptr) passed to Open or
// Create means the application's own settings key: the current user's hive
// and the path "Software\<registry key>\<profile>\<subkey>" from the
// current module state, each part joined by AppendPathComponent.
//
// Last error. Operations that say so record the registry's return code
// (ERROR_SUCCESS = 0); LastError() reads it. Open, Create, Attach,
// OpenParent and OpenSubKey close first, leave the object open on success
// and closed on failure (the path stays prepared). Operations on a closed
// object pass a null key to the registry and fail.
//
// Names and values are ANSI strings. A null or empty value name addresses
// the key's unnamed value.
#pragma once

#include <memory>
#include <string>

#include "platform/com/guid.h"
#include "platform/registry/registry.h"

// What the *ById operations record when the string table has no such
// string (Windows' ERROR_RESOURCE_NAME_NOT_FOUND).
constexpr LONG kErrorResourceNameNotFound = 1814;

class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;  // owns its key handle
  RegistryKey& operator=(const RegistryKey&) = delete;

  // --- Opening and closing: true on success ---------------------------

  // Close, prepare the path, RegOpenKeyExA; records the result.
  bool Open(HKEY root, const char* sub_key, REGSAM access);
  // Open with the subkey path from the current module's string table. A
  // missing string records kErrorResourceNameNotFound and leaves the
  // object as it was.
  bool OpenById(HKEY root, UINT string_id, REGSAM access);
  // Close, prepare the path, RegCreateKeyExA with every argument passed
  // through (`disposition` may be null); records the result.
  bool Create(HKEY root, const char* sub_key, const char* class_name, DWORD options, REGSAM access,
              const SECURITY_ATTRIBUTES* security, DWORD* disposition);
  bool CreateById(HKEY root, UINT string_id, const char* class_name, DWORD options, REGSAM access,
                  const SECURITY_ATTRIBUTES* security, DWORD* disposition);
  // Empties the path; closes an open key and records the result (with no
  // key open the last error stays). Returns whether the last error is 0.
  bool Close();
  // Close, then own `key` (the path is left empty by Close, the recorded
  // root unchanged). Always true.
  bool Attach(HKEY key);
  // Opens the path up to its last backslash below the recorded root with
  // KEY_ALL_ACCESS; false when the path has no backslash after its first
  // character.
  bool OpenParent();
  // Opens path\name below the recorded root with KEY_ALL_ACCESS; when that
  // fails and `create` is set, creates it.
  bool OpenSubKey(const char* name, bool create);
  // A missing string: as OpenById.
  bool OpenSubKeyById(UINT string_id, bool create);
  // A new object at the parent path below the recorded root, opened with
  // KEY_ALL_ACCESS; null when there is no parent path or the open fails.
  std::unique_ptr<RegistryKey> NewParentKey() const;
  // A new object at path\name below the recorded root, opened (or, with
  // `create`, created) with KEY_ALL_ACCESS; null when neither succeeds.
  std::unique_ptr<RegistryKey> NewChildKey(const char* name, bool create) const;
  // A missing string gives null.
  std::unique_ptr<RegistryKey> NewChildKeyById(UINT string_id, bool create) const;

  // --- Values (all record the last error unless noted) ----------------

  bool ValueExists(const char* name);
  // The registry type (REG_SZ, REG_BINARY, ...); 0 when the query fails.
  DWORD ValueType(const char* name);
  // The data size in bytes; 0 when the query fails.
  DWORD ValueSize(const char* name);
  // The data up to its first zero byte, whatever the type (no environment
  // expansion). `default_text` (null reads as "") when the value is
  // missing, has no data or cannot be read.
  std::string ReadString(const char* name, const char* default_text);
  // REG_SZ of the text and its zero (a null text writes "").
  bool WriteString(const char* name, const char* text);
  std::string ReadDefaultString(const char* default_text);
  // The unnamed value read as text ("0" when missing) and converted like
  // atoi: blanks, an optional sign, decimal digits up to the first other
  // character; 0 without digits; clamped to the 32-bit range.
  int ReadDefaultInt();
  bool WriteDefaultString(const char* text);
  // The unnamed value as the decimal text of `number`.
  bool WriteDefaultUInt(DWORD number);
  // A REG_BINARY of at most 4 bytes is read as a little-endian number
  // (missing high-order bytes are zero; this branch records no error of
  // its own). Any other type: at most 4 bytes of its data, the same way.
  // `default_value` on any failure or when the data is longer than 4 bytes.
  int ReadInt(const char* name, int default_value);
  // REG_DWORD, four bytes.
  bool WriteInt(const char* name, int value);
  // Copies the data into `buffer` (`size` bytes); the number of bytes read,
  // 0 when the query fails or the buffer is too small or null. Records no
  // error.
  DWORD ReadBinary(const char* name, void* buffer, DWORD size);
  // REG_BINARY. Records no error.
  bool WriteBinary(const char* name, const void* data, DWORD size);
  // Parses the value's text as a braced GUID into *guid. On any failure
  // stores *default_guid and returns true when one is given, else false.
  // The error recorded is ReadString's.
  bool ReadGuid(const char* name, GUID* guid, const GUID* default_guid);
  // Writes the braced text form with WriteString.
  bool WriteGuid(const char* name, const GUID& guid);
  bool DeleteValue(const char* name);

  // --- Enumeration: `index` starts at 0 and advances on each success ---

  // The subkey name at `index`; empty at the end of the list (or for a name
  // over 260 characters). Records no error.
  std::string EnumSubKey(DWORD& index);
  bool NextSubKey(DWORD& index, std::string* name);
  // The value name at `index`, recording the result; with
  // `include_unnamed` clear the unnamed value is skipped. Empty when the
  // enumeration has ended (then LastError() is not 0).
  std::string EnumValue(DWORD& index, bool include_unnamed);
  // False when EnumValue recorded an error; else *name is stored (it may be
  // empty for the unnamed value) and true returned.
  bool NextValue(DWORD& index, std::string* name, bool include_unnamed);

  // --- Deletion and copying -------------------------------------------

  // With `recursive`, deletes every subkey first (stopping at the first one
  // that cannot be deleted). Then closes the object and deletes its path
  // below the recorded root; records the result and returns whether the
  // key was deleted. An empty path (a closed or attached object) deletes
  // nothing: ERROR_INVALID_PARAMETER.
  bool DeleteKey(bool recursive);
  // Opens `name` below this object's key with KEY_ALL_ACCESS in a temporary
  // object and returns that object's DeleteKey. A null or empty name, or a
  // closed object, gives false.
  bool DeleteSubKey(const char* name, bool recursive);
  // Copies the values and subkeys of source_root\source_path into
  // destination_root\destination_path (null: the source path), creating
  // keys as needed. Values that the destination already has are kept.
  // Returns the number of values copied. The source is opened with
  // `source_access` (the destination always with KEY_ALL_ACCESS). A
  // destination inside the source's own tree is refused (0).
  static int CopyTree(const char* source_path, HKEY source_root, const char* destination_path,
                      HKEY destination_root, REGSAM source_access = KEY_ALL_ACCESS);
  // Copies one value with its type; records the results in `destination`.
  static bool CopyValue(RegistryKey& destination, RegistryKey& source, const char* name);

  LONG LastError() const { return last_error_; }
  // The path of the open key below Root(); empty while closed.
  const std::string& Path() const { return path_; }
  // The open key; null while closed.
  HKEY Key() const { return key_; }
  // The recorded root; null until the first Open or Create.
  HKEY Root() const { return root_; }

 private:
  // The first steps of Open and Create: Close, resolve a zero root, build
  // the path, record the root. Returns the root to open below.
  HKEY PreparePath(HKEY root, const char* sub_key);
  // The parent path below the recorded root; false when there is none.
  bool ParentPath(std::string* parent) const;
  static int CopyTreeAtDepth(const std::string& source_path, HKEY source_root,
                             const std::string& destination_path, HKEY destination_root,
                             REGSAM source_access, int depth);

  std::string path_;
  HKEY key_ = nullptr;
  HKEY root_ = nullptr;
  LONG last_error_ = ERROR_SUCCESS;
};
