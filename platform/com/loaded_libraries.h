// The component libraries that CoGetClassObject has loaded: a process-wide
// table, each library loaded once (dlopen RTLD_NOW | RTLD_LOCAL) and keyed
// by its canonical host path (realpath), so that two spellings of one file
// share an entry.
#pragma once

#include <string>

#include "platform/com/guid.h"

namespace loaded_libraries {

// Loads the library at `host_path` unless it is loaded already, and asks
// its DllGetClassObject for (clsid, riid); that answer is returned as it
// is. CO_E_DLLNOTFOUND when the file is missing or dlopen fails,
// CO_E_ERRORINDLL when the library exports no DllGetClassObject (it is then
// closed again). With the environment setting VORLEX_COM_TRACE set, a load
// failure is explained on stderr.
//
// The table's lock is held while DllGetClassObject runs, so that the
// library cannot be unloaded under it; the lock is recursive, so the call
// may create objects in turn.
HRESULT GetClassObject(const std::string& host_path, REFCLSID clsid, REFIID riid, void** ppv);

// Closes every library whose DllCanUnloadNow answers S_OK; one without that
// entry point stays loaded.
void FreeUnused();

// Holds the table's lock for its lifetime, so that no library is unloaded
// meanwhile; CoCreateInstance keeps it from getting the class factory until
// the object exists (the factory itself need not count as a lock).
class TableLock {
 public:
  TableLock();
  ~TableLock();
  TableLock(const TableLock&) = delete;  // tied to one scope
  TableLock& operator=(const TableLock&) = delete;
};

int Count();

}  // namespace loaded_libraries
