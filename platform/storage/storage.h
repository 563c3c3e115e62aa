// SQLite databases. Connections and their statements belong to the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

struct nsIFile;

inline constexpr std::string_view StorageServiceContractId = PLATFORM_CONTRACT("storage/service;1");

// Parameters and columns count from 0, so ?1 is parameter 0. A parameter that is not bound is NULL, and NULL
// reads as 0 or as the empty text. Releasing a statement ends its run.
struct mozIStorageStatement : nsISupports {
  static constexpr InterfaceId<mozIStorageStatement> Iid{"9C25E0A7-4F83-4B6D-A1D9-73B0C8E6F542"};

  virtual Result BindUTF8StringParameter(uint32_t index, std::string_view value) = 0;
  virtual Result BindInt64Parameter(uint32_t index, int64_t value) = 0;

  // Runs the statement to its end.
  virtual Result Execute() = 0;
  virtual Result ExecuteStep(bool* has_row) = 0;

  virtual Result GetIsNull(uint32_t column, bool* is_null) = 0;
  virtual Result GetUTF8String(uint32_t column, std::string& value) = 0;
  virtual Result GetInt64(uint32_t column, int64_t* value) = 0;
};

struct mozIStorageConnection : nsISupports {
  static constexpr InterfaceId<mozIStorageConnection> Iid{"6E71B4D2-C08A-4395-8F2B-5DA9E13C70B6"};

  // The connection keeps what it has prepared, so asking for the same text again costs next to nothing.
  virtual Result CreateStatement(std::string_view sql, mozIStorageStatement** statement) = 0;

  virtual Result GetTransactionInProgress(bool* in_progress) = 0;

  // The transaction is deferred: it takes the database's write lock with its first write.
  virtual Result BeginTransaction() = 0;
  virtual Result CommitTransaction() = 0;
  virtual Result RollbackTransaction() = 0;
};

struct mozIStorageService : nsISupports {
  static constexpr InterfaceId<mozIStorageService> Iid{"D43A8F19-26E5-4C70-B7A3-E98F02D5164C"};

  // A new connection; a missing file is made. SQL's own "now" is the time of the clock service.
  virtual Result OpenDatabase(nsIFile* file, mozIStorageConnection** connection) = 0;
};

}  // namespace nalto
