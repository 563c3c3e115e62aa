#include "koborvan/include/upgrader.h"

#include "host/profile/catalogue_database.h"
#include "koborvan/tests/support/catalogue_test.h"

namespace nalto::test {
namespace {

using ::testing::ElementsAre;

class Upgrader : public CatalogueTest {
 protected:
  // In the place of the fixture's database, one as an early client left it.
  Upgrader() {
    remove(database_file());
    Sql(R"(
      CREATE TABLE schema (Version);
      CREATE TABLE channel (ID PRIMARY KEY, URN, Title, Description, Logo, InactiveLogo, Overlay, ETag);
      CREATE TABLE channel_localdata (ID PRIMARY KEY, UpdateURI, ChannelType, NextUpdate, UpdateInterval,
                                      Position, LocalTitle, LocalDescription, TS);
      CREATE TABLE channel_entries (cID, pID, Position, Overlay);
      CREATE TABLE entry (ID PRIMARY KEY, Title, Description, Thumbnail, URN, Duration, Overlay, Logo,
                          InactiveLogo, TS, VideoURN, AudioURN, HeaderURN);
      INSERT INTO schema VALUES (2);
      INSERT INTO channel (ID, Title) VALUES ('news', 'News'), ('002007a', 'Retired');
      INSERT INTO channel_localdata (ID, ChannelType) VALUES ('news', 0), ('002007a', 0), ('x', 1), ('y', 2), ('z', 16);
      INSERT INTO channel_entries (cID, pID) VALUES ('news', 'p'), ('002007a', 'p');
      INSERT INTO entry (ID, Title, VideoURN, AudioURN, HeaderURN) VALUES ('p', 'Show', 'v', 'a', 'h');)");
  }

  static Result Upgrade() {
    return CreateInstance<koborvan::IOrvanUpgrader>(koborvan::UpgraderContractId)->Upgrade();
  }

  std::string Version() const { return Sql("SELECT Version FROM schema").at(0); }

  // Makes it impossible to record the version, as a crash at that point would.
  void RefuseVersion(int version) const {
    Sql("DROP TRIGGER IF EXISTS refuse; CREATE TRIGGER refuse BEFORE UPDATE ON schema WHEN NEW.Version = " +
        std::to_string(version) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
};

TEST_F(Upgrader, BringsVersionTwoToTwelveWithItsRows) {
  ASSERT_OK(host::PrepareCatalogueDatabase());
  EXPECT_EQ(Version(), "12");
  EXPECT_THAT(Sql("SELECT ID, Title, RatingAge, Type FROM channel"), ElementsAre("news|News|NULL|0"));
  EXPECT_THAT(Sql("SELECT ID, ChannelType FROM channel_localdata"),
              ElementsAre("news|32", "x|9", "y|3", "z|16"));
  EXPECT_THAT(Sql("SELECT cID, pID FROM channel_entries"), ElementsAre("news|p"));
  EXPECT_THAT(Sql("SELECT * FROM kobchannel"), ElementsAre("news|news"));
  EXPECT_THAT(Sql("SELECT ID, Title, RatingAge, Type FROM entry"), ElementsAre("p|Show|NULL|0"));
  EXPECT_THAT(Sql("SELECT * FROM kobentry"), ElementsAre("p|p|v|NULL|a|NULL|h|NULL"));
}

TEST_F(Upgrader, GoesOnFromWhicheverStepItStoppedAt) {
  for (int version = 3; version <= 12; ++version) {
    RefuseVersion(version);
    EXPECT_EQ(Upgrade(), Result::Failure);
    ASSERT_EQ(Version(), std::to_string(version - 1));
    if (Version() == "4") Sql("UPDATE entry SET VideoSignature = 'secret'");
    if (Version() == "9") Sql("INSERT INTO liveentry (ID) VALUES ('live')");
  }
  RefuseVersion(0);
  EXPECT_OK(Upgrade());
  EXPECT_THAT(Sql("SELECT VideoSignature FROM kobentry"), ElementsAre("NULL"));
  EXPECT_THAT(Sql("SELECT * FROM liveentry"), ElementsAre("live|NULL|NULL|NULL|" NALTO_LIVE_HEADER_URN
                                                          "|" NALTO_LIVE_DELEGATE_URN "|NULL|NULL|NULL"));
}

TEST_F(Upgrader, RollsBackAStepThatFails) {
  Sql("CREATE TABLE feedchannel (ID)");
  EXPECT_EQ(Upgrade(), Result::Failure);
  EXPECT_EQ(Version(), "5");
  EXPECT_THAT(Sql("SELECT name FROM sqlite_schema WHERE name = 'kobentry'"), ElementsAre());
}

TEST_F(Upgrader, RefusesAVersionThatItDoesNotKnow) {
  for (const char* change :
       {"UPDATE schema SET Version = 13", "UPDATE schema SET Version = -1", "DELETE FROM schema"}) {
    Sql(change);
    EXPECT_EQ(host::PrepareCatalogueDatabase(), Result::Failure) << change;
    EXPECT_THAT(Sql("SELECT count(*) FROM pragma_table_info('channel')"), ElementsAre("8")) << change;
  }
}

}  // namespace
}  // namespace nalto::test
