// Several registry changes as one: while a RegistryTransaction lives, every
// registry call of the creating thread runs inside one transaction per hive
// it touches, so other threads and processes see either all of the changes
// or none of them. Other writers wait (each hive's busy time-out,
// Hive::kBusyTimeoutMs) instead of interleaving their changes; readers see
// the state before the transaction until it commits.
//
// Transactions nest: an inner one commits into the outer one; an inner one
// that ends without Commit dooms the outer, which then rolls back and
// reports the failure from its Commit. A transaction belongs to the thread
// that made it and must end on it. Changes of several hives commit one
// hive after the other (each hive on its own is all or nothing).
#pragma once

#include "platform/registry/registry.h"

class RegistryTransaction {
 public:
  RegistryTransaction();
  // Rolls back unless Commit was called.
  ~RegistryTransaction();
  RegistryTransaction(const RegistryTransaction&) = delete;  // ends once, on its thread
  RegistryTransaction& operator=(const RegistryTransaction&) = delete;

  // ERROR_SUCCESS when every change is kept (for an inner transaction: handed
  // to the outer one); otherwise the first failure inside the transaction or
  // of its commit, and nothing of it is kept.
  LONG Commit();

 private:
  bool ended_ = false;
};
