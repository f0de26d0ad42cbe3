// The component classes an installation's machine hive has registered, as
// HKEY_CLASSES_ROOT\CLSID lists them.
#pragma once

#include <string>
#include <vector>

struct RegisteredClass {
  std::string clsid, progid, description;
  std::string library;  // the InprocServer32 value, as registered
  bool library_exists = false;
};

// Every class with an InprocServer32 entry, in the hive's key order.
std::vector<RegisteredClass> RegisteredClasses();
