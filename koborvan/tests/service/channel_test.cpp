/*
 * Exercises single channels: the texts they answer, how they find their entries, and what the user
 * may change in them. Channels loaded from records are read and partly overridden, while local
 * channels are created through the service and then filled, emptied, renamed or removed. Changes
 * are followed through the listener's log and read back from the database or after a restart. A
 * local channel is held by reference, so a test can go on using one that the service has already
 * removed.
 */
#include "koborvan/tests/service/service_test.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {
namespace {

class Channels : public ServiceTest {
 protected:
  // The service hands out the general interface, and adding programmes needs the local one, hence
  // the query.
  static Ref<IOrvanLocalChannel> MakeLocalChannel() {
    Ref<IOrvanChannel> channel;
    EXPECT_OK(Service()->CreateLocalChannel("Mine", "", channel.Out()));
    return Query<IOrvanLocalChannel>(channel);
  }
};

TEST_F(Channels, AnswerTheirRowsWithTheUsersTextsFirst) {
  ASSERT_OK(LoadRecords(FilledChannel("a",
                                      "<logo active='on' inactive='off'/><ratingAge>12</ratingAge>"
                                      "<overlayURI>over</overlayURI><updateURI>a.xml</updateURI>")));
  // Taken before the clock moves on by five seconds, so the timestamp has to be the time of the
  // load and not that of the first reading.
  const int64_t created = Now() / 1000;
  time_->Advance(5s);
  // Looks the channel up anew for every text, so the same function works after a restart, when the
  // old objects are gone.
  const auto texts = [] {
    Lines lines;
    for (const auto getter :
         {&IOrvanChannel::GetTitle, &IOrvanChannel::GetDescription, &IOrvanChannel::GetLogo,
          &IOrvanChannel::GetInactiveLogo, &IOrvanChannel::GetRatingAge, &IOrvanChannel::GetOverlay,
          &IOrvanChannel::GetUpdateUri}) {
      lines.push_back(Get(Channel("a"), getter));
    }
    return lines;
  };
  // The record has no description, and the channel answers with a stock sentence instead.
  EXPECT_THAT(texts(),
              ElementsAre("a", "This channel has no description.", "on", "off", "12", "over", "a.xml"));
  EXPECT_EQ(Get(Channel("a"), &IOrvanChannel::GetTimestamp), created);

  ASSERT_OK(Channel("a")->SetTitle("My title"));
  ASSERT_OK(Channel("a")->SetDescription("My words"));
  ASSERT_OK(Channel("a")->SetHidden(true));
  Restart();
  // Only the two texts that the user set have changed; the rest still comes from the record.
  EXPECT_THAT(texts(), ElementsAre("My title", "My words", "on", "off", "12", "over", "a.xml"));
  EXPECT_TRUE(Get(Channel("a"), &IOrvanChannel::IsHidden));
}

TEST_F(Channels, FindOnlyTheirOwnEntriesByPositionIdAndUrn) {
  ASSERT_OK(LoadRecords(VideoRecord("x") + VideoRecord("y") + ChannelRecord("a", {"x", "missing", "y"}) +
                        FilledChannel("b")));
  // A programme without a record keeps its place: position 1 answers nothing, and y is still found
  // at 2. IDs and URNs find only what this channel lists, so b1 is not found, and URNs are
  // compared with regard to case.
  const struct {
    VariantValue key;
    const char* id;
  } cases[] = {{0, "x"},    {1, ""},   {2, "y"},           {3, ""},           {u"y", "y"},
               {u"b1", ""}, {u"", ""}, {u"urn:tv:x", "x"}, {u"URN:tv:x", ""}, {u"urn:tv:b1", ""}};
  for (const auto& each : cases) {
    const auto entry = EntryAt(Channel("a"), each.key);
    EXPECT_EQ(entry ? Get(entry, &IOrvanEntry::GetId) : "", each.id);
  }
  Ref<IOrvanEntry> entry;
  EXPECT_EQ(Channel("a")->GetEntry(MakeVariant(true), entry.Out()), Result::InvalidArgument);
}

TEST_F(Channels, ALocalChannelTakesAndGivesUpProgrammesWithoutGaps) {
  ASSERT_OK(LoadRecords(VideoRecord("x") + VideoRecord("y") + VideoRecord("z") +
                        ChannelRecord("a", {"x", "y", "z"})));
  std::string id;
  {
    const auto mine = MakeLocalChannel();
    // The ID is kept outside the block because the channel has to be looked up again after the
    // restart, when this reference is gone.
    id = Get(mine, &IOrvanChannel::GetId);
    EXPECT_THAT(id, testing::MatchesRegex("localchannel-[-0-9a-f]{36}"));
    // The prefix "localchannel-" is 13 characters long, so the rest is the 36-character unique
    // part that the ID and the URN share.
    EXPECT_EQ(Get(mine, &IOrvanChannel::GetUrn),
              "urn:tv:" NALTO_USER_CHANNEL_HOST ":channel:" + id.substr(13));
    EXPECT_EQ(Get(mine, &IOrvanChannel::GetChannelType), 152u);
    EXPECT_THAT(VisibleIds(), ElementsAre("a"));

    const auto log = Listen();
    // The second z succeeds and is announced like the others, hence four notifications, but z
    // still takes one place.
    for (const char* entry : {"z", "y", "z", "x"}) ASSERT_OK(mine->AddEntry(entry));
    EXPECT_EQ(log->Take(), Lines(4, "changed " + id + " 0"));
    EXPECT_THAT(VisibleIds(), ElementsAre("a", id));

    // y lies between other programmes, so its removal would leave a gap if those behind it did not
    // move up.
    ASSERT_OK(mine->RemoveEntry("urn:tv:y"));
    EXPECT_EQ(mine->RemoveEntry("urn:tv:y"), Result::Failure);
    // The channel a does list y, but it came from a record and is not the user's to edit.
    EXPECT_EQ(Channel("a")->RemoveEntry("urn:tv:y"), Result::InvalidArgument);
    // Of the three attempts only the successful one is announced.
    EXPECT_THAT(log->Take(), ElementsAre("changed " + id + " 3"));
  }
  Restart();
  EXPECT_THAT(Titles(Channel(id)), ElementsAre("z", "x"));
}

TEST_F(Channels, ARemovedLocalChannelTakesNoMoreProgrammes) {
  const auto mine = MakeLocalChannel();
  ASSERT_OK(Service()->RemoveChannel(Get(mine, &IOrvanChannel::GetUrn)));
  // The reference outlives the removal. Accepting a programme now would leave a row in
  // channel_entries that belongs to no channel.
  EXPECT_TRUE(Failed(mine->AddEntry("x")));
  EXPECT_THAT(Sql("SELECT * FROM channel_entries"), IsEmpty());
}

TEST_F(Channels, AUserChannelsUrnNamesItsUpdateUrl) {
  const auto mine = MakeLocalChannel();
  const std::string id = Get(mine, &IOrvanChannel::GetId);
  const std::string old_urn = Get(mine, &IOrvanChannel::GetUrn);
  const std::string urn = "urn:tv:host.example:channel:http%3A%2F%2Fhost.example%2Fa.xml";
  const auto log = Listen();

  EXPECT_EQ(Channel("hodge-podge")->SetUrn(urn), Result::Failure);
  // In order: a host that differs from that of the address, a URN without an address, one that
  // names a video instead of a channel, and one of another scheme.
  for (const char* wrong :
       {"urn:tv:other.example:channel:http%3A%2F%2Fhost.example%2F", "urn:tv:host.example",
        "urn:tv:host.example:video:http%3A%2F%2Fhost.example%2F", "tag:host.example"}) {
    EXPECT_EQ(mine->SetUrn(wrong), Result::InvalidArgument) << wrong;
  }
  ASSERT_OK(mine->SetUrn(urn));
  ASSERT_OK(mine->SetUrn(urn));
  // Setting the same URN again is not a change, so two calls give one notification, which carries
  // the old URN for listeners that know the channel by it.
  EXPECT_THAT(log->lines, ElementsAre("changed " + id + " 4 " + old_urn));
  EXPECT_EQ(Get(Channel(urn), &IOrvanChannel::GetUpdateUri), "http://host.example/a.xml");
  EXPECT_THAT(
      Sql("SELECT URN, UpdateURI FROM channel JOIN channel_localdata USING (ID) WHERE ID = '" + id + "'"),
      ElementsAre(urn + "|http://host.example/a.xml"));
}

}  // namespace
}  // namespace nalto::koborvan
