/*
 * Exercises the service's list of channels: which ones it contains, which are visible, where they
 * stand, and who hears of a change. Records are loaded into the database, calls go through the
 * service, and the results are compared with what it lists and with the stored rows. A restart
 * between two checks shows that a result comes from the database and not from memory. A channel
 * without programmes stays in the full list but is not visible, so many tests use channels that
 * are already filled.
 */
#include "koborvan/tests/service/service_test.h"

namespace nalto::koborvan {
namespace {

using ChannelList = ServiceTest;

TEST_F(ChannelList, BuiltInChannelsGetRealPositionsAndAdvertsStayLast) {
  EXPECT_THAT(VisibleIds(), IsEmpty());
  // Neither built-in channel has a programme yet, which is why none is visible although both are
  // stored.
  EXPECT_THAT(
      Sql("SELECT ID, Position, ChannelType, UpdateInterval FROM channel_localdata ORDER BY Position"),
      ElementsAre("hodge-podge|0|137|0", "client-adverts|1|11|120"));
  for (const char* id : {"hodge-podge", "client-adverts"}) {
    EXPECT_EQ(Service()->RemoveChannel(Get(Channel(id), &IOrvanChannel::GetUrn)), Result::InvalidArgument);
  }
  EXPECT_EQ(Get(Channel("hodge-podge"), &IOrvanChannel::GetTitle), "Nalto Links");

  // The user's title has to survive the restart, when the built-in channels are set up again.
  ASSERT_OK(Channel("hodge-podge")->SetTitle("Mine"));
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  Restart();
  // The new channel goes between the two built-in ones, and the adverts move back to stay last.
  EXPECT_THAT(ChannelIds(), ElementsAre("hodge-podge", "a", "client-adverts"));
  EXPECT_EQ(Get(Channel("hodge-podge"), &IOrvanChannel::GetTitle), "Mine");
}

TEST_F(ChannelList, AnotherSchemaVersionStartsNoServiceAndLeavesNothingBehind) {
  // The service must refuse before it writes anything, so not even the built-in channels may be
  // stored. Once the version is 12 again, the next request starts it normally.
  Sql("UPDATE schema SET Version = 11");
  Ref<IOrvanService> service;
  EXPECT_EQ(GetService(OrvanServiceContractId, service), Result::Failure);
  EXPECT_THAT(StoredOrder(), IsEmpty());

  Sql("UPDATE schema SET Version = 12");
  EXPECT_THAT(ChannelIds(), ElementsAre("hodge-podge", "client-adverts"));
}

TEST_F(ChannelList, ImportKeepsItsOwnChannelsAndDisplacesOthersFromTheFirstPlaces) {
  // The order of steps matters: the restart ends the running service, the file is written while
  // none is active, and VisibleIds then makes the first use of the new one, which reads the file.
  // The file is gone afterwards even if it could not be read.
  const auto import = [this](const std::string& records) {
    Restart();
    test::WriteFile(profile() / "channels.xml", test::ChannelDocument(records));
    Lines ids = VisibleIds();
    EXPECT_FALSE(exists(profile() / "channels.xml"));
    return ids;
  };
  EXPECT_THAT(import(FilledChannel("a") + FilledChannel("b") + FilledChannel("c")),
              ElementsAre("a", "b", "c"));
  // A channel that the file lists twice takes one place.
  EXPECT_THAT(import(FilledChannel("x") + FilledChannel("a") + FilledChannel("x")),
              ElementsAre("x", "a", "c"));
  // The second file holds two different channels, x and a, for the first two visible places. Of a
  // and b, which stood there, a is in the file and stays, b is deleted, and c behind them is kept.
  EXPECT_THAT(Sql("SELECT * FROM channel WHERE ID = 'b'"), IsEmpty());
  EXPECT_THAT(import("<channel"), ElementsAre("x", "a", "c"));
}

TEST_F(ChannelList, FindsChannelsByIndexIdAndUrn) {
  // Only a has a programme, so the full list and the visible one give different answers for the
  // same index.
  ASSERT_OK(LoadRecords(ChannelRecord("empty", {}) + FilledChannel("a") +
                        "<channel id='t' urn='tag:nalto.example,2007:channel:f1'/>"));
  // Tells three results apart: a call that fails, a call that succeeds without finding a channel,
  // and a channel, given by its ID.
  const auto find = [](auto getter, const VariantValue& key) -> std::string {
    Ref<IOrvanChannel> channel;
    if (Failed((*Service().*getter)(MakeVariant(key), channel.Out()))) return "refused";
    return channel ? Get(channel, &IOrvanChannel::GetId) : "none";
  };
  // An integer is a position in the list that the getter searches, so 1 is a among all channels
  // but nothing among the visible ones. A text is an ID or a URN and finds hidden-from-view
  // channels such as "empty" through either getter. A floating-point key is refused.
  const struct {
    VariantValue key;
    const char* among_all;
    const char* among_visible;
  } cases[] = {{0, "empty", "a"},
               {1, "a", "none"},
               {-1, "none", "none"},
               {u"empty", "empty", "empty"},
               {u"urn:tv:a", "a", "a"},
               {u"tag:nalto.example,2007:channel:f1", "t", "t"},
               {u"urn:tv:nobody", "none", "none"},
               {1.0, "refused", "refused"}};
  for (const auto& each : cases) {
    EXPECT_EQ(find(&IOrvanService::GetChannel, each.key), each.among_all);
    EXPECT_EQ(find(&IOrvanService::GetVisibleChannel, each.key), each.among_visible);
  }

  int32_t index = -1;
  EXPECT_OK(Service()->GetVisibleChannelIndex("urn:tv:a", &index));
  // The index counts visible channels only: a stands at 1 in the full list and at 0 here.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Service()->GetVisibleChannelIndex("urn:tv:empty", &index), Result::Failure);
}

TEST_F(ChannelList, MovesPastHiddenAndEmptyChannelsAndTheOrderSurvivesARestart) {
  ASSERT_OK(LoadRecords(ChannelRecord("empty", {}) + FilledChannel("hidden") + FilledChannel("a") +
                        FilledChannel("b") + FilledChannel("c")));
  ASSERT_OK(Channel("hidden")->SetHidden(true));
  {
    const auto log = Listen();
    // The target counts visible channels only. From empty, hidden, a, b, c the move to 1 puts c
    // between a and b, whatever stands in front of them.
    ASSERT_OK(Service()->MoveChannel("urn:tv:c", 1));
    EXPECT_THAT(VisibleIds(), ElementsAre("a", "c", "b"));
    // The order in memory and the stored one must agree after each move, not just after a restart.
    EXPECT_EQ(ChannelIds(), StoredOrder());

    ASSERT_OK(Service()->MoveChannel("urn:tv:a", 2));
    EXPECT_THAT(VisibleIds(), ElementsAre("c", "b", "a"));
    EXPECT_EQ(ChannelIds(), StoredOrder());

    // b is already at 1, so the call succeeds without a notification. With three visible channels
    // 2 is the last valid target, and 3 fails.
    EXPECT_OK(Service()->MoveChannel("urn:tv:b", 1));
    EXPECT_EQ(Service()->MoveChannel("urn:tv:b", 3), Result::Failure);
    EXPECT_EQ(Service()->MoveChannel("urn:tv:nobody", 0), Result::Failure);
    EXPECT_THAT(log->lines, ElementsAre("changed c 3", "changed a 3"));
  }
  Restart();
  EXPECT_THAT(VisibleIds(), ElementsAre("c", "b", "a"));
}

TEST_F(ChannelList, RemovingAChannelSparesTheProgrammesThatAnotherLists) {
  ASSERT_OK(LoadRecords(VideoRecord("own") + VideoRecord("shared") + ChannelRecord("a", {"own", "shared"}) +
                        ChannelRecord("b", {"shared"})));
  const auto log = Listen();
  ASSERT_OK(Service()->RemoveChannel("urn:tv:a"));
  EXPECT_EQ(Service()->RemoveChannel("urn:tv:a"), Result::InvalidArgument);

  EXPECT_THAT(log->lines, ElementsAre("removed urn:tv:a"));
  EXPECT_THAT(VisibleIds(), ElementsAre("b"));
  // Each table contributes one row. "own" has left both entry tables along with its channel, while
  // "shared" stays because b lists it.
  EXPECT_THAT(
      Sql("SELECT ID FROM entry UNION ALL SELECT ID FROM kobentry UNION ALL SELECT ID FROM kobchannel"),
      ElementsAre("shared", "shared", "b"));
}

TEST_F(ChannelList, AFailedRemovalChangesNothing) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  // The refusal hits the programme, so the removal fails partway, and whatever it has already done
  // must be undone.
  Sql("CREATE TRIGGER refuse BEFORE DELETE ON entry BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_TRUE(Failed(Service()->RemoveChannel("urn:tv:a")));
  EXPECT_THAT(Titles(Channel("a")), ElementsAre("a1"));
}

TEST_F(ChannelList, ListenersMayChangeTheListenersAndRemoveTheChannelFromInsideTheirCall) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  const auto first = Listen();
  const auto dropped = Listen();
  const auto last = Listen();
  const auto added = MakeRef<ChannelLog>();
  EXPECT_EQ(Service()->AddListener(first), Result::InvalidArgument);
  EXPECT_EQ(Service()->RemoveListener(added), Result::InvalidArgument);
  EXPECT_EQ(Service()->AddListener(nullptr), Result::NullPointer);

  // Runs inside the first listener's call, while the service is still going through its listeners.
  first->on_next_call = [&] {
    Service()->RemoveListener(first);
    Service()->RemoveListener(dropped);
    Service()->AddListener(added);
  };
  last->on_next_call = [&] { EXPECT_OK(Service()->RemoveChannel("urn:tv:a")); };
  // Only the service holds the channel.
  IOrvanChannel* const channel = Channel("a");
  // The last listener removes the channel during this call, and the service was its only holder,
  // so the object has to outlive its own running method.
  ASSERT_OK(channel->SetHidden(true));

  EXPECT_THAT(first->lines, ElementsAre("changed a 0"));
  // This listener was registered when the change began, but it was removed before its turn and
  // must not be called.
  EXPECT_THAT(dropped->lines, IsEmpty());
  EXPECT_THAT(last->lines, ElementsAre("changed a 0", "removed urn:tv:a"));
  // A listener added during a notification misses that one but hears the next, here the removal
  // that happens inside it.
  EXPECT_THAT(added->lines, ElementsAre("removed urn:tv:a"));
}

TEST_F(ChannelList, AFailingListenerIsLoggedAndTheChannelsOwnStillHears) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  Listen()->answer = Result::Failure;
  const auto own = MakeRef<ChannelLog>();
  ASSERT_OK(Channel("a")->AddListener(own));
  // The setter runs inside the capture because the message is written during the notification
  // itself.
  EXPECT_EQ(test::StandardErrorOf([] { Channel("a")->SetHidden(true); }),
            "Orvan: channel update callback returned error\n");
  EXPECT_THAT(own->lines, ElementsAre("changed a 0"));
}

TEST_F(ChannelList, ShutdownDeletesTemporaryChannels) {
  ASSERT_OK(LoadRecords(FilledChannel("a") + FilledChannel("b")));
  // Being temporary has no effect until the shutdown, which then deletes the channel but leaves b
  // alone.
  ASSERT_OK(Channel("a")->SetChannelTypeValue(ChannelTypeTemporary));
  Restart();
  EXPECT_THAT(VisibleIds(), ElementsAre("b"));
}

}  // namespace
}  // namespace nalto::koborvan
