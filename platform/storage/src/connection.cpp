#include "platform/storage/src/connection.h"

#include "platform/component/timer.h"
#include "platform/storage/src/statement.h"

namespace nalto {
namespace {

// How long a write waits for that of another process.
constexpr int BusyTimeoutMs = 10'000;

// The system's file layer, but with the clock service's time for CURRENT_TIMESTAMP and its kin.
const char* ClockedFileLayer() {
  static sqlite3_vfs layer = [] {
    sqlite3_vfs copy = *sqlite3_vfs_find(nullptr);
    copy.zName = "nalto";
    copy.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* julian_ms) {
      constexpr int64_t JulianMsAt1970 = 210'866'760'000'000;
      *julian_ms = JulianMsAt1970 + Now() / 1000;
      return SQLITE_OK;
    };
    return copy;
  }();
  sqlite3_vfs_register(&layer, /*makeDflt=*/false);
  return layer.zName;
}

}  // namespace

Result StorageConnection::Open(const std::string& path) {
  sqlite3* opened = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      ClockedFileLayer());
  database_.reset(opened);
  TRY(FromSqlite(code));
  sqlite3_busy_timeout(opened, BusyTimeoutMs);

  // Most transactions change one row, and log every page that they touch. Small pages, and a log that is
  // copied back only at 16 MiB, save a third of their time.
  TRY(Execute("PRAGMA page_size = 2048"));
  TRY(Execute("PRAGMA wal_autocheckpoint = 8192"));

  // A commit then waits for no disk and blocks no reader. A power cut can lose the last commits, but it
  // cannot damage the file.
  TRY(Execute("PRAGMA journal_mode = WAL"));
  return Execute("PRAGMA synchronous = NORMAL");
}

Result StorageConnection::CreateStatement(std::string_view sql, mozIStorageStatement** statement) {
  TRY(Answer(statement, nullptr));
  auto place = kept_.find(sql);
  if (place == kept_.end()) place = kept_.emplace(sql, nullptr).first;
  if (!place->second) {
    sqlite3_stmt* prepared = nullptr;
    TRY(FromSqlite(sqlite3_prepare_v3(database_.get(), place->first.c_str(), -1, SQLITE_PREPARE_PERSISTENT,
                                      &prepared, nullptr)));
    if (!prepared) return Result::InvalidArgument;
    place->second.reset(prepared);
  }
  return Answer(statement, MakeRef<StorageStatement>(this, place->second).Detach());
}

Result StorageConnection::GetTransactionInProgress(bool* in_progress) {
  return Answer(in_progress, !sqlite3_get_autocommit(database_.get()));
}

Result StorageConnection::Execute(std::string_view sql) {
  Ref<mozIStorageStatement> statement;
  TRY(CreateStatement(sql, statement.Out()));
  return statement->Execute();
}

}  // namespace nalto
