// What a trusted channel document does to the database.
#include <thread>

#include "koborvan/include/data_loader.h"
#include "koborvan/tests/support/catalogue_test.h"
#include "platform/component/text.h"
#include "platform/component/timer.h"
#include "platform/services/file.h"
#include "platform/storage/storage.h"

namespace nalto::test {
namespace {

using namespace koborvan;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

class Document : public CatalogueTest {
 protected:
  static Ref<IOrvanDataLoader> NewLoader() { return CreateInstance<IOrvanDataLoader>(DataLoaderContractId); }

  SqlRows Listing() const { return Sql("SELECT cID, Position, pID FROM channel_entries ORDER BY 1, 2"); }
  SqlRows Ids(const std::string& table) const { return Sql("SELECT ID FROM " + table + " ORDER BY ID"); }
};

TEST_F(Document, EveryValueReachesItsColumn) {
  ASSERT_OK(LoadRecords(R"(
    <video id="p" urn="urn:tv:p" xmlns:x="urn:x">
      <title>Café <b>not this</b>&amp;</title><x:title> more</x:title><description/>
      <thumbnail url="first"/><thumbnail url="thumb"/><duration>90min</duration>
      <overlayURI>overlay</overlayURI><logo active="on" inactive="off"/><ratingAge>12</ratingAge>
      <media video="v" audio="a" header="h" p2pId=""/>
    </video>
    <other><title>ignored</title><video id="ignored"/></other>
    <channel id="c" urn="urn:tv:c">
      <title>News</title><description>All day</description><logo active="c-on" inactive="c-off"/>
      <overlayURI>c-overlay</overlayURI><ratingAge>6</ratingAge>
      <video id="live"/><video/><video id="p"/><video id="live"/><video id="item"/>
    </channel>
    <video id="live" urn="urn:tv:x:feedentry:1"><media header="lh" p2pId="42"/></video>
    <video id="item" urn="urn:tv:x:feedentry:2"><enclosure>http://x/2.mp4</enclosure></video>)"));

  EXPECT_THAT(Sql("SELECT * FROM channel"), ElementsAre("c|urn:tv:c|News|All day|c-on|c-off|c-overlay||6|0"));
  EXPECT_THAT(Sql("SELECT * FROM kobchannel"), ElementsAre("c|c"));
  EXPECT_THAT(Listing(), ElementsAre("c|0|live", "c|1|p", "c|2|item"));
  EXPECT_THAT(
      Sql("SELECT Title, Description, Thumbnail, URN, Duration, Overlay, Logo, InactiveLogo, RatingAge "
          "FROM entry WHERE ID = 'p'"),
      ElementsAre("Café & more|NULL|thumb|urn:tv:p|90|overlay|on|off|12"));
  EXPECT_THAT(Sql("SELECT ID, Type FROM entry ORDER BY Type"), ElementsAre("p|0", "item|1", "live|2"));
  EXPECT_THAT(Sql("SELECT * FROM kobentry"), ElementsAre("p|p|v|NULL|a|NULL|h|NULL"));
  EXPECT_THAT(Sql("SELECT ID, Enclosure FROM feedentry"), ElementsAre("item|http://x/2.mp4"));
  EXPECT_THAT(Sql("SELECT ID, PublicID, HeaderURN, P2PID, AvailableFrom FROM liveentry"),
              ElementsAre("live|live|lh|42|NULL"));
}

TEST_F(Document, IntegersAndDatesAreConverted) {
  const struct {
    std::string duration, date, expected;
  } cases[] = {
      {"90", "2008-01-31T23:59:59+01:00", "90|1201820399000"},
      {" -7", "2008-01-31T23:59:59+05:30", "-7|1201804199000"},
      {"010", "2008-01-31T23:59:59-03:30", "8|1201836599000"},
      {"0x10", "2008-01-31T23:59:59Z", "16|1201823999000"},
      {"abc", "2008-01-31T23:59:59", "NULL|1201823999000"},
      {"", "2008-01-31T23:59:59.000+05:30", "NULL|1201804199000"},
      {"1", "2099-12-31T00:00:00+00:00", "1|4102358400000"},
      {"1", "2008-01-31", "1|0"},
      {"1", "", "1|0"},
      {"1", "not a date, but long enough", "1|0"},
  };
  for (const auto& [duration, date, expected] : cases) {
    std::string record = "<video id='p'><media p2pId='1'/><duration>" + duration + "</duration>";
    record += "<available to='" + date + "'/></video>";
    ASSERT_OK(LoadRecords(record));
    EXPECT_THAT(Sql("SELECT Duration, AvailableTo FROM entry, liveentry"), ElementsAre(expected)) << date;
  }
}

TEST_F(Document, OnlyANewChannelTakesItsLocalDataFromIt) {
  SetPreference("koborvan.defaultUpdateInterval", 30);
  SetPreference("koborvan.detailURL", "about/%s");
  ASSERT_OK(
      LoadRecords("<channel id='a' urn='urn:tv:a'><channelType>beat</channelType></channel>"
                  "<channel id='b' urn='tag:" NALTO_TAG_AUTHORITY ",2007:channel:f1'>"
                  "<updateURI>mine</updateURI><updateInterval>5</updateInterval>"
                  "<channelType>Beat</channelType></channel>"));
  SetPreference("koborvan.defaultUpdateInterval", 99);
  ASSERT_OK(
      LoadRecords("<channel id='a' urn='urn:tv:a'><updateInterval>7</updateInterval></channel>"
                  "<channel id='c' urn='urn:tv:x:feedchannel:c'/>"));

  EXPECT_THAT(Sql("SELECT Position, ID, UpdateURI, ChannelType, UpdateInterval, (NextUpdate - " +
                  std::to_string(Now()) + ") / 60e6 FROM channel_localdata"),
              ElementsAre("0|a|about/urn:tv:a?fmt=xml|0|30|30.0", "1|b|mine|68|5|5.0",
                          "2|c|about/urn:tv:x:feedchannel:c?fmt=xml|256|30|30.0"));

  Restart();
  ASSERT_OK(LoadRecords("<channel id='d' urn='urn:tv:d'/>"));
  EXPECT_THAT(Sql("SELECT UpdateInterval FROM channel_localdata WHERE ID = 'd'"), ElementsAre("120"));
}

TEST_F(Document, AChannelWithoutAnIdKeepsTheOneOfItsUrnOrGetsAFreeOne) {
  // The clock stands still, so both start from the same number.
  ASSERT_OK(LoadRecords("<channel urn='tag:a'/><channel urn='tag:b'/><channel id='' urn='tag:a'/>"));
  const auto number = static_cast<int32_t>(Now());
  EXPECT_THAT(Sql("SELECT ID, URN FROM channel ORDER BY URN"),
              ElementsAre("client-" + std::to_string(number) + "|tag:a",
                          "client-" + std::to_string(number + 1) + "|tag:b"));

  const auto loader = NewLoader();
  loader->SetChannelId("chosen");
  ASSERT_OK(loader->LoadString(ToUtf16(ChannelDocument("<channel id='own' urn='tag:c'/>"))));
  EXPECT_THAT(Sql("SELECT ID FROM channel WHERE URN = 'tag:c'"), ElementsAre("chosen"));
}

TEST_F(Document, ARewrittenProgrammeKeepsItsTimeStamp) {
  ASSERT_OK(LoadRecords("<video id='p'><title>old</title><duration>1</duration></video>"));
  time_->Advance(1h);
  ASSERT_OK(LoadRecords("<video id='p'><title>old</title></video><video id='q'><title>new</title></video>"));
  EXPECT_THAT(Sql("SELECT Title, Duration, TS FROM entry ORDER BY ID"),
              ElementsAre("old|NULL|2025-01-15 12:00:00", "new|NULL|2025-01-15 13:00:00"));
}

TEST_F(Document, ThePurgeTakesDroppedProgrammesAndSparesTheDocumentsOwn) {
  ASSERT_OK(LoadRecords(R"(
    <video id="dropped"/><video id="item" urn="urn:tv:x:feedentry:1"/><video id="moved"/>
    <video id="live"><media p2pId="1"/></video>
    <channel id="a" urn="tag:a"><video id="dropped"/><video id="item"/><video id="moved"/><video id="live"/></channel>)"));
  ASSERT_OK(LoadRecords(R"(
    <video id="later"/><video id="unlisted"/>
    <channel id="a" urn="tag:a"/>
    <channel id="b" urn="tag:b"><video id="later"/><video id="moved"/></channel>)"));
  EXPECT_THAT(Listing(), ElementsAre("b|0|later", "b|1|moved"));
  EXPECT_THAT(Ids("entry"), ElementsAre("later", "moved", "unlisted"));
  EXPECT_EQ(Ids("kobentry"), Ids("entry"));
  EXPECT_THAT(Ids("feedentry"), ElementsAre());
  EXPECT_THAT(Ids("liveentry"), ElementsAre("live"));

  ASSERT_OK(NewLoader()->PurgeOrphans());
  EXPECT_THAT(Ids("entry"), ElementsAre("later", "moved"));
}

TEST_F(Document, AFaultKeepsTheRecordsBeforeItAndNothingElse) {
  Sql("CREATE TRIGGER no_entry BEFORE INSERT ON kobentry WHEN NEW.ID = 'refused' "
      "BEGIN SELECT RAISE(ABORT, ''); END;"
      "CREATE TRIGGER no_listing BEFORE INSERT ON channel_entries BEGIN SELECT RAISE(ABORT, ''); END");
  for (const std::string fault :
       {"<video id=''/>", "<channel id='c'/>", "<video id='half'><title></video>", "<video id='refused'/>",
        "<channel urn='tag:c'><video id='before'/></channel>", "<channel urn='tag:/../../c'/>"}) {
    Sql("DELETE FROM entry");
    EXPECT_TRUE(Failed(LoadRecords("<video id='before'/>" + fault + "<video id='after'/>"))) << fault;
    EXPECT_THAT(Ids("entry"), ElementsAre("before")) << fault;
    EXPECT_THAT(Sql("SELECT ID FROM channel UNION SELECT ID FROM channel_localdata"), ElementsAre()) << fault;
  }
}

TEST_F(Document, OnlyVersionOneOfTheFormatIsRead) {
  const auto loader = NewLoader();
  for (const char16_t* text : {u"<kob version='2'><video id='p'/></kob>", u"<kob><video id='p'/></kob>",
                               u"<KOB version='1'><video id='p'/></KOB>"}) {
    EXPECT_EQ(loader->LoadString(text), Result::Abort);
  }
  EXPECT_THAT(Ids("entry"), ElementsAre());
  EXPECT_OK(loader->LoadString(u"<x:kob xmlns:x='urn:x' version='1'><video id='p'/></x:kob>"));
  EXPECT_THAT(Ids("entry"), ElementsAre("p"));
}

TEST_F(Document, AConnectionInATransactionIsRefused) {
  Ref<nsIFile> file;
  ASSERT_OK(NewLocalFile(database_file().native(), file.Out()));
  Ref<mozIStorageConnection> connection;
  ASSERT_OK(GetService<mozIStorageService>(StorageServiceContractId)->OpenDatabase(file, connection.Out()));
  EXPECT_OK(NewLoader()->SetDatabase(connection));
  ASSERT_OK(connection->BeginTransaction());
  EXPECT_EQ(NewLoader()->SetDatabase(connection), Result::Abort);
}

TEST_F(Document, IsNotLoadedOnAnotherThread) {
  const auto loader = NewLoader();
  std::thread([&] {
    EXPECT_EQ(loader->LoadString(u"<kob version='1'/>"), Result::Failure);
    EXPECT_EQ(loader->PurgeOrphans(), Result::Failure);
  }).join();
}

}  // namespace
}  // namespace nalto::test
