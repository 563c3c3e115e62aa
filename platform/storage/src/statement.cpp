/*
 * Carries one use of a SQLite statement through binding, stepping and reading, and turns SQLite's
 * codes into Results. The handle is moved out of the connection's map for the object's lifetime
 * and moved back at its end. Values must be bound before the first step, and columns can be read
 * only while a step has left a row.
 */
#include "platform/storage/src/statement.h"

namespace nalto {

Result FromSqlite(int code) {
  // ROW and DONE both count as success, so callers tell them apart by has_row. Constraint
  // violations, such as a duplicate in a UNIQUE column, fall to the default.
  switch (code) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return Result::Ok;
    case SQLITE_NOMEM:
      return Result::OutOfMemory;
    case SQLITE_RANGE:
      return Result::InvalidArgument;
    case SQLITE_BUSY:
      return Result::StorageBusy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Result::FileCorrupted;
    case SQLITE_FULL:
      return Result::FileDiskFull;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
      return Result::FileAccessDenied;
    default:
      return Result::Failure;
  }
}

// Holding the connection keeps alive the map that place_ refers into, which the destructor writes
// to.
StorageStatement::StorageStatement(mozIStorageConnection* connection, Handle& place)
    : connection_(connection), place_(place), handle_(std::move(place)) {}

StorageStatement::~StorageStatement() {
  // A reset ends the run but keeps the bindings, so they are cleared separately; otherwise an
  // unbound parameter would repeat its last value instead of being NULL.
  sqlite3_reset(handle_.get());
  sqlite3_clear_bindings(handle_.get());
  place_ = std::move(handle_);
}

Result StorageStatement::BindUTF8StringParameter(uint32_t index, std::string_view value) {
  // An empty view may point nowhere, which would bind NULL.
  const char* const text = value.empty() ? "" : value.data();
  // SQLite numbers parameters from 1, so index 0 is ?1. SQLITE_TRANSIENT makes it copy the text,
  // which may be gone before the step.
  return FromSqlite(
      sqlite3_bind_text64(handle_.get(), index + 1, text, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Result StorageStatement::BindInt64Parameter(uint32_t index, int64_t value) {
  return FromSqlite(sqlite3_bind_int64(handle_.get(), index + 1, value));
}

Result StorageStatement::Execute() {
  for (bool has_row = true; has_row;) TRY(ExecuteStep(&has_row));
  return Result::Ok;
}

Result StorageStatement::ExecuteStep(bool* has_row) {
  const int code = sqlite3_step(handle_.get());
  TRY(Answer(has_row, code == SQLITE_ROW));
  return FromSqlite(code);
}

Result StorageStatement::GetIsNull(uint32_t column, bool* is_null) {
  TRY(CheckColumn(column));
  return Answer(is_null, sqlite3_column_type(handle_.get(), column) == SQLITE_NULL);
}

Result StorageStatement::GetUTF8String(uint32_t column, std::string& value) {
  TRY(CheckColumn(column));
  // The text is fetched before its length because the fetch may convert the value. Using the
  // length keeps embedded NULs.
  const auto* const text = reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
  value.assign(text ? text : "", sqlite3_column_bytes(handle_.get(), column));
  return Result::Ok;
}

Result StorageStatement::GetInt64(uint32_t column, int64_t* value) {
  TRY(CheckColumn(column));
  return Answer(value, sqlite3_column_int64(handle_.get(), column));
}

Result StorageStatement::CheckColumn(uint32_t column) const {
  // The count is 0 when no row is current, so reads before the first step or after the last row
  // are refused too.
  const uint32_t columns = sqlite3_data_count(handle_.get());
  return column < columns ? Result::Ok : Result::InvalidArgument;
}

}  // namespace nalto
