// The transaction guard: what has not been committed when it ends is rolled back. Inside a transaction that
// is in progress already it does nothing, and leaves the decision to whoever began that one.
#pragma once

#include "platform/component/ref.h"
#include "platform/storage/storage.h"

namespace nalto {

class mozStorageTransaction {
 public:
  mozStorageTransaction() = default;
  mozStorageTransaction(const mozStorageTransaction&) = delete;
  mozStorageTransaction& operator=(const mozStorageTransaction&) = delete;

  ~mozStorageTransaction() {
    if (begun_on_) begun_on_->RollbackTransaction();
  }

  Result Begin(mozIStorageConnection& connection) {
    bool in_progress = false;
    TRY(connection.GetTransactionInProgress(&in_progress));
    if (in_progress) return Result::Ok;
    TRY(connection.BeginTransaction());
    begun_on_ = &connection;
    return Result::Ok;
  }

  Result Commit() {
    if (begun_on_) TRY(begun_on_->CommitTransaction());
    begun_on_ = nullptr;
    return Result::Ok;
  }

 private:
  Ref<mozIStorageConnection> begun_on_;
};

}  // namespace nalto
