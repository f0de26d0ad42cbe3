// The calling thread's open RegistryTransaction, as the hives see it.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/types.h"

class Hive;

struct RegistryTransactionState {
  int depth = 0;             // nesting of live RegistryTransaction objects
  LONG failure = 0;          // first failure that dooms the transaction (ERROR_SUCCESS: none)
  std::vector<std::shared_ptr<Hive>> hives;  // joined, in joining order

  // Dooms the transaction with `error` (the first one is kept); returns it.
  LONG Fail(LONG error) {
    if (failure == 0) failure = error;
    return error;
  }
};

RegistryTransactionState& ThreadRegistryTransaction();
