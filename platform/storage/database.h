// A connection on which a statement is one line:
//
//   TRY(database_.Execute("UPDATE channel SET URN = ?1 WHERE ID = ?2", urn, id_));
//   TRY(database_.Select("SELECT Title, Type FROM channel WHERE ID = ?1", id_).First(title_, type_));
//
// Arguments and columns are texts, integers or enumerations; as a std::optional they may be NULL too. Copies
// share the connection, and without one every call answers NotInitialized.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/storage/transaction.h"

namespace nalto {

template <class T>
concept SqlInteger = std::is_integral_v<T> || std::is_enum_v<T>;

// A query that is ready to run, or the reason why it is not. Each reader has finished with the database when
// it returns, so no caller's code ever runs under an open cursor.
class [[nodiscard]] Rows {
 public:
  // Reads the first row, if there is one.
  template <class... Columns>
  Result Find(bool& found, Columns&... columns) && {
    found = false;
    TRY(prepared_);
    const Result result = Next(found, columns...);
    statement_ = nullptr;
    return result;
  }

  // Reads the first row; without one the columns keep their values.
  template <class... Columns>
  Result FirstIfAny(Columns&... columns) && {
    bool found = false;
    return std::move(*this).Find(found, columns...);
  }

  // Reads the first row; without one the answer is Failure.
  template <class... Columns>
  Result First(Columns&... columns) && {
    bool found = false;
    TRY(std::move(*this).Find(found, columns...));
    return found ? Result::Ok : Result::Failure;
  }

  // Reads every row, a column to each field: All(rows, &Row::id, &Row::title). Without fields the elements
  // take the first column.
  template <class Row, class... Fields>
  Result All(std::vector<Row>& rows, Fields... fields) && {
    rows.clear();
    TRY(prepared_);
    for (;;) {
      Row row{};
      bool found = false;
      if constexpr (sizeof...(fields) == 0) {
        TRY(Next(found, row));
      } else {
        TRY(Next(found, row.*fields...));
      }
      if (!found) return Result::Ok;
      rows.push_back(std::move(row));
    }
  }

 private:
  friend class Database;

  template <class... Columns>
  Result Next(bool& found, Columns&... columns) {
    Result result = statement_->ExecuteStep(&found);
    [[maybe_unused]] uint32_t index = 0;
    if (found) ((result = Failed(result) ? result : Read(index++, columns)), ...);
    return result;
  }

  Result Read(uint32_t index, std::string& text) { return statement_->GetUTF8String(index, text); }

  template <SqlInteger T>
  Result Read(uint32_t index, T& number) {
    int64_t wide = 0;
    TRY(statement_->GetInt64(index, &wide));
    number = static_cast<T>(wide);
    return Result::Ok;
  }

  template <class T>
  Result Read(uint32_t index, std::optional<T>& value) {
    bool is_null = false;
    TRY(statement_->GetIsNull(index, &is_null));
    value.reset();
    return is_null ? Result::Ok : Read(index, value.emplace());
  }

  Ref<mozIStorageStatement> statement_;
  Result prepared_ = Result::Ok;
};

class Database {
 public:
  Database() = default;
  explicit Database(Ref<mozIStorageConnection> connection) : connection_(std::move(connection)) {}

  mozIStorageConnection* connection() const { return connection_; }

  template <class... Arguments>
  Result Execute(std::string_view sql, const Arguments&... arguments) const {
    Ref<mozIStorageStatement> statement;
    TRY(Prepare(statement, sql, arguments...));
    return statement->Execute();
  }

  template <class... Arguments>
  Rows Select(std::string_view sql, const Arguments&... arguments) const {
    Rows rows;
    rows.prepared_ = Prepare(rows.statement_, sql, arguments...);
    return rows;
  }

  // Runs work that answers a Result under the transaction guard, and commits if it succeeds.
  template <class Work>
  Result Transact(Work&& work) const {
    if (!connection_) return Result::NotInitialized;
    mozStorageTransaction transaction;
    TRY(transaction.Begin(*connection_));
    TRY(work());
    return transaction.Commit();
  }

 private:
  template <class... Arguments>
  Result Prepare(Ref<mozIStorageStatement>& statement, std::string_view sql,
                 const Arguments&... arguments) const {
    if (!connection_) return Result::NotInitialized;
    Result result = connection_->CreateStatement(sql, statement.Out());
    [[maybe_unused]] uint32_t index = 0;
    ((result = Failed(result) ? result : Bind(*statement, index++, arguments)), ...);
    return result;
  }

  static Result Bind(mozIStorageStatement& statement, uint32_t index, std::string_view text) {
    return statement.BindUTF8StringParameter(index, text);
  }

  template <SqlInteger T>
  static Result Bind(mozIStorageStatement& statement, uint32_t index, T number) {
    return statement.BindInt64Parameter(index, static_cast<int64_t>(number));
  }

  template <class T>
  static Result Bind(mozIStorageStatement& statement, uint32_t index, const std::optional<T>& value) {
    return value ? Bind(statement, index, *value) : Result::Ok;
  }

  Ref<mozIStorageConnection> connection_;
};

}  // namespace nalto
