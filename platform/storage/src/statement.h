// One use of a prepared statement, borrowed from its connection.
#pragma once

#include <sqlite3.h>

#include "platform/component/implements.h"
#include "platform/component/owned.h"
#include "platform/storage/storage.h"

namespace nalto {

Result FromSqlite(int code);

class StorageStatement final : public Implements<mozIStorageStatement> {
 public:
  using Handle = Owned<sqlite3_stmt, sqlite3_finalize>;

  // Takes the handle from its place in the connection, and in the end puts it back as good as new.
  StorageStatement(mozIStorageConnection* connection, Handle& place);
  ~StorageStatement() override;

  Result BindUTF8StringParameter(uint32_t index, std::string_view value) override;
  Result BindInt64Parameter(uint32_t index, int64_t value) override;
  Result Execute() override;
  Result ExecuteStep(bool* has_row) override;
  Result GetIsNull(uint32_t column, bool* is_null) override;
  Result GetUTF8String(uint32_t column, std::string& value) override;
  Result GetInt64(uint32_t column, int64_t* value) override;

 private:
  Result CheckColumn(uint32_t column) const;

  const Ref<mozIStorageConnection> connection_;
  Handle& place_;
  Handle handle_;
};

}  // namespace nalto
