/*
 * Tests how channel updates are scheduled, loaded, stored and reported. The fixture stores channel
 * "a" before the service exists; the service then sets timers that fire only when a test advances
 * the manual clock. A load's outcome arrives as text such as "update-success 0", and the tests
 * hold it against the listener's log, the stored NextUpdate and the requests that reached the
 * server. Some tests rely on loads running one after another to show that a certain load did not
 * take place.
 */
#include "koborvan/tests/service/service_test.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {
namespace {

using std::chrono::milliseconds;
using test::ChannelDocument;
using testing::AllOf;
using testing::Ge;
using testing::Lt;

// The checks accept a timer that comes up to this much later than its nominal delay.
constexpr milliseconds Jitter = 10min;

// One channel, "a", that is updated hourly from a.xml. Its timer is the only one that comes soon.
class Updates : public ServiceTest {
 protected:
  Updates() {
    // LoadRecords makes the first catalogue component, which is when preferences are read, so this
    // must come before it.
    SetPreference("kob.feeds.service.disabled", true);
    EXPECT_OK(
        LoadRecords(FilledChannel("a", "<updateURI>a.xml</updateURI><updateInterval>60</updateInterval>")));
    // Zero lies in the past, so the channel is overdue when the service starts.
    Sql("UPDATE channel_localdata SET NextUpdate = 0");
  }

  // The advert channel is always due at start-up, so it is put off.
  void Start() {
    Service();
    Service()->UpdateChannelNow(Get(Channel("client-adverts"), &IOrvanChannel::GetUrn));
    time_->Advance(100ms);
  }

  // Having no timer counts as the longest delay, so a check that nothing comes soon also holds
  // when nothing is set.
  milliseconds NextDelay() const { return time_->NextDelay().value_or(milliseconds::max()); }

  int64_t MinutesToStoredUpdate() const {
    const auto stored = Sql("SELECT NextUpdate FROM channel_localdata WHERE ID = 'a'");
    // Both times are in microseconds, 60'000'000 to the minute. The division drops any part of a
    // minute, and a missing row makes at(0) throw.
    return (std::stoll(stored.at(0)) - Now()) / 60'000'000;
  }
};

TEST_F(Updates, AChannelUpdatesOnItsTimerRetriesAfterAFailureAndTellsItsListeners) {
  Start();
  const auto log = Listen();
  // An overdue channel is given two minutes plus jitter after start-up, and Start has already used
  // 100 ms of that.
  EXPECT_THAT(NextDelay(), AllOf(Ge(2min - 100ms), Lt(2min + Jitter)));

  Serve("a.xml", "down", 503);
  // Advancing by exactly the next delay fires this timer.
  EXPECT_EQ(UpdateAfter(NextDelay()), "update-failure 503");
  EXPECT_THAT(log->Take(), ElementsAre("failed chan-update a"));
  // The stored time is two minutes ahead without jitter, while the timer checked next may come up
  // to ten minutes later.
  EXPECT_EQ(MinutesToStoredUpdate(), 2);
  EXPECT_THAT(NextDelay(), AllOf(Ge(2min), Lt(2min + Jitter)));

  // Video "new" comes with its own record, while "a1" is only referred to and is found among the
  // stored entries. The record names no interval, yet the next update is still an hour away.
  Serve("a.xml", ChannelDocument(VideoRecord("new") + "<channel urn='urn:tv:a'><title>Fresh</title>"
                                                      "<video id='new'/><video id='a1'/></channel>"));
  EXPECT_EQ(UpdateAfter(NextDelay()), "update-success 0");
  EXPECT_THAT(log->Take(), ElementsAre("changed a 3"));
  EXPECT_EQ(Get(Channel("a"), &IOrvanChannel::GetTitle), "Fresh");
  EXPECT_THAT(Titles(Channel("a")), ElementsAre("new", "a1"));
  EXPECT_EQ(MinutesToStoredUpdate(), 60);
  EXPECT_THAT(NextDelay(), AllOf(Ge(60min), Lt(60min + Jitter)));
}

TEST_F(Updates, NobodyIsToldOfNoChangeNorOfAHiddenChannel) {
  ASSERT_OK(Channel("a")->SetHidden(true));
  // Listening begins after the channel is hidden, so the single line expected at the end comes
  // from showing it again. The update while hidden and the one with an empty document add none.
  const auto log = Listen();
  Serve("a.xml", ChannelDocument(FilledChannel("a")));
  EXPECT_EQ(UpdateNow("urn:tv:a"), "update-success 0");

  ASSERT_OK(Channel("a")->SetHidden(false));
  Serve("a.xml", ChannelDocument(""));
  EXPECT_EQ(UpdateNow("urn:tv:a"), "update-nop 0");
  EXPECT_THAT(log->lines, ElementsAre("changed a 0"));
}

TEST_F(Updates, ADelayBeyond32BitsDoesNotFireEarly) {
  // Fifty days are just over 2^32 ms, which would wrap to seven hours.
  Sql("UPDATE channel_localdata SET NextUpdate = " + std::to_string(Now() + 50 * 86'400'000'000));
  Start();
  // With the 100 ms from Start, this leaves a little less than a day until the stored time; a
  // wrapped delay would have fired long before.
  time_->Advance(49 * 24h);
  // Loads run in order, so an update that had begun would come before this one.
  Open(Url("later"));
  EXPECT_THAT(Requests(), ElementsAre("later"));
  time_->Advance(24h);
  EXPECT_TRUE(test::WaitFor([&] { return Requests().back() == "a.xml"; }));
}

TEST_F(Updates, AFailedWriteOfTheNextUpdateIsAnsweredAndTheTimerStillRuns) {
  Start();
  // The trigger refuses each update of a row in this table. It is made after Start, which asks for
  // an update itself and would run into it.
  Sql("CREATE TRIGGER refuse BEFORE UPDATE ON channel_localdata BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_TRUE(Failed(Service()->UpdateChannelNow("urn:tv:a")));
  EXPECT_EQ(NextDelay(), 100ms);
}

TEST_F(Updates, RefreshingAllSpreadsThemAndLogsAChannelThatHasNoTimer) {
  // With the stored updates a day away, a request within the next ten minutes can only come from
  // the refresh.
  Sql("UPDATE channel_localdata SET NextUpdate = " + std::to_string(Now() + 86'400'000'000));
  Start();
  EXPECT_EQ(test::StandardErrorOf([] { EXPECT_OK(Service()->RefreshAllChannels(nullptr, nullptr)); }),
            "Orvan: Failed to set next run for channel: urn:tv:" NALTO_URN_AUTHORITY ":channel:hodgepodge\n");
  // The refreshes are spread over the jitter, so its full length must pass for the timer of "a" to
  // have fired.
  time_->Advance(Jitter);
  EXPECT_TRUE(test::WaitFor([&] { return !Requests().empty(); }));
}

TEST_F(Updates, PreferencesSwitchTimersOff) {
  Sql("UPDATE channel_localdata SET ChannelType = 16");
  for (const char* key : {"koborvan.disableUpdates", "koborvan.disableUserChannelUpdates"}) {
    // A restart clears the preferences, so each key is tested alone, and it is set before the
    // service reads it.
    Restart();
    SetPreference(key, true);
    // An empty outcome means that the end of an update was announced with no data. A timeout would
    // give "(none)".
    EXPECT_EQ(UpdateNow("urn:tv:a"), "") << key;
  }
}

TEST_F(Updates, ARemovedChannelIsBroughtBackNeitherByItsTimerNorByItsLoadInFlight) {
  ASSERT_OK(LoadRecords(FilledChannel("b", "<updateURI>b.xml</updateURI>") +
                        FilledChannel("c", "<updateURI>c.xml</updateURI>") +
                        FilledChannel("kept", "<updateURI>kept.xml</updateURI>")));
  for (const std::string id : {"b", "c", "kept"}) Serve(id + ".xml", ChannelDocument(FilledChannel(id)));
  // These references keep the channel objects alive after their removal, so the test cannot pass
  // merely because the objects are gone.
  const Ref<IOrvanChannel> still_held[] = {Channel("a"), Channel("b"), Channel("c")};

  // The load of a runs, that of b waits behind it, and the timer of c is about to fire.
  Serve("a.xml", test::Reply{.body = ChannelDocument(FilledChannel("a")), .stall_after = 20});
  ASSERT_OK(Service()->UpdateChannelNow("urn:tv:a"));
  ASSERT_OK(Service()->UpdateChannelNow("urn:tv:b"));
  time_->Advance(100ms);
  ASSERT_TRUE(test::WaitFor([&] { return !Requests().empty(); }));
  // The clock has already moved, so the timer of c is still pending when c is removed. The 100 ms
  // that UpdateNow advances below would fire it.
  ASSERT_OK(Service()->UpdateChannelNow("urn:tv:c"));
  for (const char* urn : {"urn:tv:c", "urn:tv:b", "urn:tv:a"}) ASSERT_OK(Service()->RemoveChannel(urn));

  // Loads run in order, so any of theirs would have ended before this one.
  EXPECT_EQ(UpdateNow("urn:tv:kept"), "update-success 0");
  // The request for a.xml was made before the removal. Those for b.xml and c.xml must not follow.
  EXPECT_THAT(Requests(), ElementsAre("a.xml", "kept.xml"));
  EXPECT_THAT(StoredOrder(), ElementsAre("kept", "hodge-podge", "client-adverts"));
}

TEST_F(Updates, AListenerMayRemoveTheChannelThatHasJustBeenUpdated) {
  Start();
  Serve("a.xml", ChannelDocument(FilledChannel("a")));
  // The returned reference is dropped at the end of this statement, so the test counts on the
  // service to keep the listener alive.
  Listen()->on_next_call = [] { EXPECT_OK(Service()->RemoveChannel("urn:tv:a")); };
  EXPECT_EQ(UpdateNow("urn:tv:a"), "update-success 0");
  EXPECT_THAT(VisibleIds(), IsEmpty());
  // An update normally sets the next timer 60 to 70 minutes ahead, so a longer delay shows that
  // none was left for the removed channel.
  EXPECT_GT(NextDelay(), 60min + Jitter);
}

TEST_F(Updates, AChannelThatIsGoneLosesItsRowsButStaysListedUntilTheNextStart) {
  Serve("a.xml", "", 410);
  EXPECT_EQ(UpdateNow("urn:tv:a"), "update-failure 410");
  // The WHERE applies to the second SELECT only, so the entry table must be completely empty.
  EXPECT_THAT(Sql("SELECT ID FROM entry UNION SELECT ID FROM channel WHERE ID = 'a'"), IsEmpty());
  EXPECT_TRUE(Channel("a"));
  // The channel references above were temporaries and are already released, as a restart requires.
  Restart();
  EXPECT_FALSE(Channel("a"));
}

TEST_F(Updates, ALocalChannelRefreshesEachProgrammeAndKeepsItsListWhateverTheAnswers) {
  const auto adverts = Query<IOrvanLocalChannel>(Channel("client-adverts"));
  // Neither "gone" nor "hostile" has a record, yet a local channel accepts their IDs.
  for (const char* id : {"gone", "hostile", "a1"}) ASSERT_OK(adverts->AddEntry(id));
  Serve("detail/gone", "", 410);
  Serve("detail/hostile", ChannelDocument(ChannelRecord("other", {})));
  Serve("detail/a1", ChannelDocument("<video id='a1'><title>Renamed</title></video>"));

  // The update succeeds as a whole although one programme is answered with 410 and another with a
  // foreign channel record.
  EXPECT_EQ(UpdateNow(Get(adverts, &IOrvanChannel::GetUrn)), "update-success 0");
  EXPECT_THAT(Requests(), ElementsAre("detail/gone?fmt=xml", "detail/hostile?fmt=xml", "detail/a1?fmt=xml"));
  EXPECT_THAT(Sql("SELECT pID FROM channel_entries WHERE cID = 'client-adverts' ORDER BY Position"),
              ElementsAre("gone", "hostile", "a1"));
  EXPECT_EQ(Get(Entry("a1"), &IOrvanEntry::GetTitle), "Renamed");
}

}  // namespace
}  // namespace nalto::koborvan
