#include "koborvan/tests/support/catalogue_test.h"

namespace nalto::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::Each;
using ::testing::Not;

using Indexes = CatalogueTest;

TEST_F(Indexes, NoLookupReadsOrSortsAWholeTable) {
  for (const std::string lookup : {
           "SELECT ID FROM channel WHERE URN = ?1",
           "SELECT PublicID FROM kobchannel WHERE PublicID = ?1",
           "SELECT max(Position) FROM channel_localdata",
           "SELECT ID FROM channel_localdata WHERE Position > ?1 AND Position <= ?2",
           "SELECT ID FROM entry WHERE URN = ?1",
           "SELECT count(*) FROM channel_entries WHERE cID = ?1",
           "SELECT pID FROM channel_entries WHERE cID = ?1 ORDER BY Position",
           "SELECT pID FROM channel_entries, entry WHERE cID = ?1 AND Position = ?2 AND pID = ID",
           "SELECT cID FROM channel_entries WHERE pID = ?1 ORDER BY cID",
           "SELECT ID FROM entry, channel_entries WHERE URN = ?1 AND cID = ?2 AND pID = ID",
           R"(SELECT Position FROM channel_entries
              WHERE cID = ?1 AND pID IN (SELECT ID FROM entry WHERE URN = ?2))",
           "SELECT EntryID FROM history WHERE LastWatched > ?1 ORDER BY LastWatched DESC",
       }) {
    EXPECT_THAT(Sql("EXPLAIN QUERY PLAN " + lookup), Each(Not(ContainsRegex("SCAN|TEMP B-TREE|AUTOMATIC"))))
        << lookup;
  }
}

TEST_F(Indexes, TheDownloadsAreFoundWithoutTheOtherItemsAndInTheirOrder) {
  const std::string downloads = "SELECT ID FROM feedentry WHERE LocalFile NOTNULL AND LocalFile <> ''";
  Sql("INSERT INTO feedentry (ID, LocalFile) VALUES ('c', 'z'), ('b', NULL), ('a', 'y'), ('d', '')");
  EXPECT_THAT(Sql("EXPLAIN QUERY PLAN " + downloads), Each(ContainsRegex("INDEX downloads")));
  EXPECT_EQ(Sql(downloads), (SqlRows{"c", "a"}));
}

}  // namespace
}  // namespace nalto::test
