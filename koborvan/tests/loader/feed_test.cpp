// What a feed does to the database.
#include "koborvan/tests/loader/load_test.h"

namespace nalto::test {
namespace {

using ::testing::ElementsAre;

// The XML declaration must stay at the very front of a document, so a test that wants something
// ahead of the root has to insert it at the rss tag, not at the start.
std::string Rss(std::string_view content) {
  return "<?xml version='1.0'?>\n<rss version='2.0'><channel>" + std::string(content) + "</channel></rss>";
}

// The name also ends the media address, from which the entry's ID is built, so two items with one
// name are one entry. CDATA lets a description carry raw markup, as long as it holds no CDATA end
// of its own.
std::string Item(const std::string& name, const std::string& description = "") {
  return "<item><title>" + name + "</title><description><![CDATA[" + description +
         "]]></description><enclosure url='http://media/" + name + "'/></item>";
}

class Feed : public LoadTest {
 protected:
  // The address stays the same, so a second call in a test updates the channel that the first one
  // made.
  Heard LoadFeed(std::string_view content) {
    stranger_.Serve("/feed", {.body = Rss(content)});
    return Load(stranger_.Url("/feed"));
  }

  // The left join keeps a listed position whose entry is missing: it would show as "0|NULL" rather
  // than vanish.
  SqlRows Listed() const {
    return Sql("SELECT Position, Title FROM channel_entries LEFT JOIN entry ON pID = ID ORDER BY Position");
  }
};

// Two addresses matter after a redirect: the one asked for, /old, names the channel, while the one
// that answered, /new/feed, is the base for relative links, so 1.mp3 becomes /new/1.mp3.
TEST_F(Feed, BecomesAChannelNamedAfterTheAddressThatWasAskedFor) {
  stranger_.Serve("/old", {.status = 301, .headers = {{"Location", "/new/feed"}}});
  stranger_.Serve("/new/feed", {.body = Rss(R"(
    <title>Cast</title><description>Weekly</description><link>http://site/</link>
    <image><url>http://site/logo.png</url></image>
    <item><title>No media</title></item>
    <item><title>One</title><description>&lt;b&gt;Bold&lt;/b&gt; words</description>
      <enclosure url="1.mp3"/><enclosure url="other.mp3"/></item>)")});
  const std::string url = stranger_.Url("/old", "localhost");
  ASSERT_THAT(Load(url), ElementsAre("update-success 0"));

  const std::string site = "http%3A%2F%2Flocalhost%3A" + std::to_string(stranger_.port());
  const std::string id = "feed-" + site + "%2Fold";
  const std::string media = site + "%2Fnew%2F1.mp3";
  EXPECT_THAT(Sql("SELECT ID, URN, Title, Description, Logo, Overlay, Type FROM channel"),
              ElementsAre(id + "|urn:tv:localhost:feedchannel:" + site +
                          "%2Fold|Cast|Weekly|http://site/logo.png|http://site/|1"));
  // The two tables are joined without a condition, so a single row comes out only if each of them
  // holds exactly one.
  EXPECT_THAT(Sql("SELECT URL, ChannelType FROM feedchannel, channel_localdata"), ElementsAre(url + "|256"));
  EXPECT_THAT(
      Sql("SELECT ID, URN, Title, Description, Type FROM entry"),
      ElementsAre(id + "#video=" + media + "|urn:tv:localhost:feedentry:" + media + "|One|Bold words|1"));
  EXPECT_THAT(Sql("SELECT Enclosure FROM feedentry"), ElementsAre(stranger_.Url("/new/1.mp3", "localhost")));
  // The item without an enclosure takes no position, so One stands at 0 and not at 1.
  EXPECT_THAT(Listed(), ElementsAre("0|One"));
}

TEST_F(Feed, TheFirstPictureOfASummaryIsTheThumbnail) {
  const struct {
    std::string markup, thumbnail;
  } cases[] = {{R"(<p><img alt="x" src="http://a/1.jpg"><img src="2.jpg">)", "http://a/1.jpg"},
               {"<IMG SRC='it\"s.jpg'>", "it\"s.jpg"},
               {"<img src='http://" NALTO_FEED_TRACKER_HOST "/count.gif'>", "NULL"},
               {"<video src='a'><img src='b'>", "NULL"},
               {"<script src='a'>", "NULL"},
               {"<img src='open", "NULL"},
               {"<img src=", "NULL"}};
  for (const auto& [markup, thumbnail] : cases) {
    // Every round updates the same entry, so a NULL also shows that no picture is left over from
    // the round before.
    LoadFeed(Item("a", markup));
    EXPECT_THAT(Sql("SELECT Thumbnail FROM entry"), ElementsAre(thumbnail)) << markup;
  }
}

TEST_F(Feed, AnUpdateKeepsPoliciesAndDownloadsAndDropsTheRest) {
  // The second "saved" repeats an entry already listed and takes no further place, so "listed"
  // gets position 2.
  LoadFeed(Item("saved") + Item("dropped") + Item("saved") + Item("listed"));
  EXPECT_THAT(Listed(), ElementsAre("0|saved", "1|dropped", "2|listed"));
  Sql("UPDATE feedchannel SET DownloadPolicy = 1, ExpirePolicy = 7;"
      "UPDATE feedentry SET LocalFile = 'file:///f', FileSize = 5 WHERE ID NOT LIKE '%dropped'");

  // The new feed names neither "saved" nor "dropped". The one with a local file is kept and moves
  // behind the feed's own items, to position 2; the other goes.
  EXPECT_THAT(LoadFeed(Item("new") + Item("listed")), ElementsAre("update-success 0"));
  EXPECT_THAT(Listed(), ElementsAre("0|new", "1|listed", "2|saved"));
  EXPECT_THAT(Sql("SELECT DownloadPolicy, ExpirePolicy FROM feedchannel"), ElementsAre("1|7"));
  EXPECT_THAT(Sql("SELECT Title, FileSize FROM entry JOIN feedentry USING (ID) ORDER BY Title"),
              ElementsAre("listed|5", "new|NULL", "saved|5"));
}

TEST_F(Feed, IsRecognisedHoweverLateItsRootElementComes) {
  std::string feed = Rss(Item("a"));
  // A comment is allowed between the declaration and the root, and this one pushes the rss tag
  // more than 40,000 bytes into the document.
  feed.insert(feed.find("<rss"), "<!--" + std::string(40'000, ' ') + "-->");
  stranger_.Serve("/feed", {.body = feed});
  EXPECT_THAT(Load(stranger_.Url("/feed")), ElementsAre("update-success 0"));
}

TEST_F(Feed, TheResponseMayNameTheEncoding) {
  // In KOI8-R the bytes E4 C1 spell the expected title. The document names no encoding itself, and
  // as UTF-8, the default of XML, they would be malformed.
  stranger_.Serve("/feed", {.body = Rss("<title>\xE4\xC1</title>"),
                            .headers = {{"Content-Type", "text/html; charset=KOI8-R"}}});
  Load(stranger_.Url("/feed"));
  EXPECT_THAT(Sql("SELECT Title FROM channel"), ElementsAre("Да"));
}

TEST_F(Feed, OneThatBreaksOffChangesNothingButAnEmptyOneCounts) {
  LoadFeed(Item("a") + Item("b"));
  const std::string feed = Rss(Item("c") + Item("a") + Item("b"));
  // The cut falls just before the last item, so c and a have arrived whole, and still neither c
  // nor the new order may reach the database.
  stranger_.Serve("/feed", {.body = feed, .cut_after = feed.rfind("<item>")});
  EXPECT_THAT(Load(stranger_.Url("/feed")), ElementsAre("update-failure 4"));
  EXPECT_THAT(Listed(), ElementsAre("0|a", "1|b"));

  EXPECT_THAT(LoadFeed(""), ElementsAre("update-success 0"));
  // The title is now an empty text, not NULL, and both entries of the earlier feed are gone.
  EXPECT_THAT(Sql("SELECT Title, Logo, (SELECT count(*) FROM entry) FROM channel"), ElementsAre("|NULL|0"));
}

TEST_F(Feed, OneThatIsNotWellFormedStillGivesAllItsItems) {
  // Three things break the rules of XML here: the itunes prefix is never declared, its author
  // element is never closed, and neither is the br in b's description, which turns into a space.
  EXPECT_THAT(LoadFeed("<title>Cast</title><itunes:author>Someone" + Item("a") +
                       "<item><title>b</title><description>one<br>two</description>"
                       "<enclosure url='http://media/b'/></item>" +
                       Item("c")),
              ElementsAre("update-success 0"));
  EXPECT_THAT(Listed(), ElementsAre("0|a", "1|b", "2|c"));
  EXPECT_THAT(Sql("SELECT Title FROM channel"), ElementsAre("Cast"));
  EXPECT_THAT(Sql("SELECT Description FROM entry WHERE Title = 'b'"), ElementsAre("one two"));

  // A channel document is read strictly all the same.
  backend_.Serve("/doc", {.body = ChannelDocument("<channel urn='tag:c'><title>a<br>b</title></channel>")});
  EXPECT_THAT(Load(Trusted("/doc")), ElementsAre(::testing::StartsWith("update-failure")));
  EXPECT_THAT(Sql("SELECT Title FROM channel"), ElementsAre("Cast"));
}

TEST_F(Feed, AFailedCommitFailsTheLoadAndTheRestStays) {
  // The second trigger matches only the entry whose ID ends in the encoded "%2Fb"; the first
  // percent sign in the pattern is a wildcard.
  for (const std::string refused : {"feedchannel", "feedentry WHEN NEW.ID LIKE '%Fb'"}) {
    // Entries are deleted first, so that those found after the second round cannot stem from the
    // first.
    Sql("DELETE FROM entry; DROP TRIGGER IF EXISTS refuse; CREATE TRIGGER refuse BEFORE INSERT ON " +
        refused + " BEGIN SELECT RAISE(ABORT, ''); END");
    EXPECT_THAT(LoadFeed(Item("a") + Item("b") + Item("c")), ElementsAre("update-failure 4")) << refused;
    // Only a and c are demanded, which leaves open whether b's row in entry outlives its refused
    // row in feedentry.
    EXPECT_THAT(Sql("SELECT Title FROM entry"), ::testing::IsSupersetOf({"a", "c"})) << refused;
  }
}

}  // namespace
}  // namespace nalto::test
