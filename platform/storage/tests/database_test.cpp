/*
 * Drives the Database wrapper against real SQLite files in the fixture's folder. Each test begins
 * with an empty table whose name column is UNIQUE, so inserting a name twice is a simple way to
 * make a statement fail. Opening the same file again gives a second, independent connection.
 */
#include "platform/storage/database.h"

#include "platform/services/file.h"
#include "platform/testing/manual_time.h"
#include "platform/testing/runtime_test.h"

namespace nalto::test {
namespace {

class Storage : public RuntimeTest {
 protected:
  Storage() : RuntimeTest({"services", "storage"}) {
    EXPECT_OK(Open("test.sqlite", database_));
    EXPECT_OK(database_.Execute("CREATE TABLE t (name TEXT UNIQUE, number INTEGER)"));
  }

  Result Open(const std::string& name, Database& database) {
    Ref<nsIFile> file;
    TRY(NewLocalFile((folder_ / name).native(), file.Out()));
    Ref<mozIStorageConnection> connection;
    TRY(GetService<mozIStorageService>(StorageServiceContractId)->OpenDatabase(file, connection.Out()));
    return Answer(&database, Database(connection));
  }

  Result Insert(std::string_view name) { return database_.Execute("INSERT INTO t (name) VALUES (?1)", name); }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    EXPECT_OK(database_.Select("SELECT name FROM t ORDER BY name").All(names));
    return names;
  }

  Database database_;
};

TEST_F(Storage, ValuesComeBackAsTheyWentAndAKeptStatementForgetsTheLastOnes) {
  struct Row {
    std::optional<std::string> name;
    std::optional<int64_t> number;
    bool operator==(const Row&) const = default;
  };
  // The first text is 7 bytes: four, a NUL, and two for é; its number needs more than 32 bits. The
  // second row is all NULL and binds nothing, so values left from the first would show. The third
  // tells empty and 0 from NULL.
  const std::vector<Row> rows = {{std::string("it's\0é", 7), -5'000'000'000}, {}, {"", 0}};
  for (const Row& row : rows) {
    ASSERT_OK(database_.Execute("INSERT INTO t VALUES (?1, ?2)", row.name, row.number));
  }
  std::vector<Row> read;
  ASSERT_OK(database_.Select("SELECT name, number FROM t").All(read, &Row::name, &Row::number));
  EXPECT_EQ(read, rows);
}

TEST_F(Storage, AMissingRowIsToldApartFromAFailure) {
  std::string name = "as before";
  bool found = true;
  EXPECT_OK(database_.Select("SELECT name FROM t").Find(found, name));
  EXPECT_FALSE(found);
  EXPECT_EQ(name, "as before");
  EXPECT_EQ(database_.Select("SELECT name FROM t").First(name), Result::Failure);

  EXPECT_EQ(database_.Select("SELECT nonsense").Find(found), Result::Failure);
  // The second argument goes to parameter 2, which the text lacks, so binding fails and Find
  // returns that stored result without stepping.
  EXPECT_EQ(database_.Select("SELECT ?1", 1, 2).Find(found), Result::InvalidArgument);
  // The row has one column, so the second read fails the column check.
  EXPECT_EQ(database_.Select("SELECT 1").Find(found, name, name), Result::InvalidArgument);
  EXPECT_EQ(Database().Select("SELECT 1").Find(found), Result::NotInitialized);

  WriteFile(folder_ / "other", std::string(4096, 'x'));
  Database other;
  EXPECT_EQ(Open("other", other), Result::FileCorrupted);
}

TEST_F(Storage, OneTextCanRunTwiceAtOnce) {
  // first keeps the handle for this text, so the next Select finds its place empty and prepares
  // another. With a shared handle, binding 2 would disturb the waiting 1.
  Rows first = database_.Select("SELECT ?1", 1);
  int one = 0, two = 0;
  EXPECT_OK(database_.Select("SELECT ?1", 2).First(two));
  EXPECT_OK(std::move(first).First(one));
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 2);
}

TEST_F(Storage, TheOutermostTransactionDecidesForAll) {
  const auto insert_two = [&](std::string_view inner, std::string_view outer) {
    return database_.Transact([&] {
      TRY(database_.Transact([&] { return Insert(inner); }));
      return Insert(outer);
    });
  };
  EXPECT_OK(insert_two("a", "b"));
  // The inner commit of c does nothing because the outer transaction is in progress. The duplicate
  // a then fails, and the outer guard rolls back both.
  EXPECT_EQ(insert_two("c", "a"), Result::Failure);
  EXPECT_OK(insert_two("d", "e"));
  EXPECT_THAT(Names(), ::testing::ElementsAre("a", "b", "d", "e"));
}

TEST_F(Storage, AReaderDoesNotHoldUpAWriter) {
  ASSERT_OK(Insert("a"));
  Database reader;
  ASSERT_OK(Open("test.sqlite", reader));
  EXPECT_OK(reader.Transact([&] {
    // The deferred transaction takes its read snapshot here and holds it after the statement ends.
    // Insert writes through the other connection, and WAL lets it commit meanwhile.
    TRY(reader.Select("SELECT name FROM t").First());
    return Insert("b");
  }));
}

TEST_F(Storage, SqlTellsTheTimeOfTheClockService) {
  const ManualTime time;
  std::string now;
  // SQLite asks the connection's file layer for the time, and that layer calls Now().
  EXPECT_OK(database_.Select("SELECT CURRENT_TIMESTAMP").First(now));
  EXPECT_EQ(now, "2025-01-15 12:00:00");
}

}  // namespace
}  // namespace nalto::test
