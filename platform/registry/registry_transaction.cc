#include "platform/registry/registry_transaction.h"

#include "platform/registry/hive.h"
#include "platform/registry/registry_transaction_state.h"

namespace {

// Ends the outermost transaction: commits every joined hive while nothing
// failed, rolls back the rest.
LONG EndOutermost(RegistryTransactionState& state, bool commit) {
  LONG result = commit ? state.failure : ERROR_SUCCESS;
  for (const std::shared_ptr<Hive>& hive : state.hives) {
    const LONG ended = hive->EndJoinedTransaction(commit && result == ERROR_SUCCESS);
    if (result == ERROR_SUCCESS) result = ended;
  }
  state = RegistryTransactionState();
  return result;
}

}  // namespace

RegistryTransactionState& ThreadRegistryTransaction() {
  thread_local RegistryTransactionState state;
  return state;
}

RegistryTransaction::RegistryTransaction() { ++ThreadRegistryTransaction().depth; }

RegistryTransaction::~RegistryTransaction() {
  if (ended_) return;
  RegistryTransactionState& state = ThreadRegistryTransaction();
  if (state.depth > 1) {
    state.Fail(ERROR_CANTWRITE);  // an inner part gave up: the whole is void
    --state.depth;
    return;
  }
  EndOutermost(state, /*commit=*/false);
}

LONG RegistryTransaction::Commit() {
  if (ended_) return ERROR_INVALID_HANDLE;
  ended_ = true;
  RegistryTransactionState& state = ThreadRegistryTransaction();
  if (state.depth > 1) {
    --state.depth;
    return state.failure;
  }
  return EndOutermost(state, /*commit=*/true);
}
