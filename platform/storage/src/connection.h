// One open database, with the statements that it has prepared.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

#include "platform/component/implements.h"
#include "platform/component/owned.h"
#include "platform/storage/storage.h"

namespace nalto {

class StorageConnection final : public Implements<mozIStorageConnection> {
 public:
  Result Open(const std::string& path);

  Result CreateStatement(std::string_view sql, mozIStorageStatement** statement) override;
  Result GetTransactionInProgress(bool* in_progress) override;
  Result BeginTransaction() override { return Execute("BEGIN DEFERRED"); }
  Result CommitTransaction() override { return Execute("COMMIT"); }
  Result RollbackTransaction() override { return Execute("ROLLBACK"); }

 private:
  Result Execute(std::string_view sql);

  Owned<sqlite3, sqlite3_close> database_;
  // By text. A statement's place is empty while it is lent out.
  std::map<std::string, Owned<sqlite3_stmt, sqlite3_finalize>, std::less<>> kept_;
};

}  // namespace nalto
