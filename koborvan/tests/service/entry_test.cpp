/*
 * Checks what programmes loaded into the catalogue report through their objects, and how an
 * overlay is chosen among three tables. Each test loads records through the service, then edits
 * rows with SQL to set values or to take away what a lookup depends on. The getters and the
 * service are asked only after that, so the answers reflect the edited rows.
 */
#include "koborvan/tests/service/service_test.h"

namespace nalto::koborvan {
namespace {

using Entries = ServiceTest;

TEST_F(Entries, AStoredProgrammeIsACopyThatAloneKnowsItsSignatures) {
  ASSERT_OK(
      LoadRecords(VideoRecord("x",
                              "<duration>90</duration><thumbnail url='thumb'/><ratingAge>6</ratingAge>"
                              "<logo active='on' inactive='off'/><media video='v' audio='a' header='h'/>") +
                  ChannelRecord("b", {"x"}) + ChannelRecord("a", {"x"})));
  // The text in TS carries no zone and is read as UTC, so midnight on 1 January 2009 must come
  // back as 1'230'768'000'000 milliseconds.
  Sql("UPDATE entry SET TS = '2009-01-01 00:00:00', Type = 5");
  const auto entry = Query<IOrvanKobEntry>(Entry("urn:tv:x"));
  ASSERT_TRUE(entry);

  using Getter = Result (IOrvanKobEntry::*)(std::string&);
  const std::pair<Getter, std::string> texts[] = {
      {&IOrvanEntry::GetId, "x"},
      {&IOrvanEntry::GetDescription, "This programme has no description."},
      {&IOrvanEntry::GetThumbnail, "thumb"},
      {&IOrvanEntry::GetRatingAge, "6"},
      {&IOrvanEntry::GetLogo, "on"},
      {&IOrvanEntry::GetInactiveLogo, "off"},
      {&IOrvanKobEntry::GetVideoUrn, "v"},
      {&IOrvanKobEntry::GetAudioUrn, "a"},
      {&IOrvanKobEntry::GetHeaderUrn, "h"}};
  for (const auto& [getter, text] : texts) EXPECT_EQ(Get(entry, getter), text);
  EXPECT_EQ(Get(entry, &IOrvanEntry::GetTimestamp), 1'230'768'000'000);
  // The setter refuses, and the next line shows that the stored 90 has survived the attempt.
  EXPECT_EQ(entry->SetDuration(0), Result::NullPointer);
  EXPECT_EQ(Get(entry, &IOrvanEntry::GetDuration), 90);

  // Both channels list x and b was loaded first, yet a is the one expected.
  Ref<IOrvanChannel> channel;
  ASSERT_OK(entry->GetChannel(channel.Out()));
  EXPECT_EQ(channel, Channel("a"));

  entry->SetVideoSignature("1");
  entry->SetAudioSignature("2");
  // Two of the three signatures are not enough; the header's completes the set.
  EXPECT_FALSE(Get(entry, &IOrvanKobEntry::HasSignatures));
  entry->SetHeaderSignature("3");
  EXPECT_TRUE(Get(entry, &IOrvanKobEntry::HasSignatures));
  EXPECT_FALSE(Get(Query<IOrvanKobEntry>(Entry("x")), &IOrvanKobEntry::HasSignatures));
  entry->ClearSignatures();
  EXPECT_EQ(Get(entry, &IOrvanKobEntry::GetAudioSignature), "");
}

TEST_F(Entries, ALiveProgrammeHasItsStreamAndItsTimesAndNeedsItsOwnRow) {
  ASSERT_OK(LoadRecords(
      VideoRecord("x",
                  "<media header='h' p2pId='77'/>"
                  "<available from='2009-01-01T00:00:00+00:00' to='2009-01-01T01:00:00+00:00'/>")));
  const auto entry = Query<IOrvanLiveEntry>(Entry("x"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(Get(entry, &IOrvanLiveEntry::GetP2pId), "77");
  EXPECT_EQ(Get(entry, &IOrvanLiveEntry::GetHeaderUrn), "h");
  EXPECT_EQ(entry->SetAvailableFrom(0), Result::NullPointer);
  EXPECT_EQ(Get(entry, &IOrvanLiveEntry::GetAvailableFrom), 1'230'768'000'000);
  EXPECT_EQ(Get(entry, &IOrvanLiveEntry::GetAvailableTo), 1'230'771'600'000);

  // The row in entry is still there, but without its liveentry row the programme can no longer be
  // built and the lookup gives null.
  Sql("DELETE FROM liveentry");
  EXPECT_FALSE(Entry("x"));
  EXPECT_FALSE(Entry("urn:tv:nobody"));
}

TEST_F(Entries, TheOverlayIsTheMembershipsThenTheProgrammesUnlessAUserChannelHasOne) {
  ASSERT_OK(LoadRecords(FilledChannel("a")));
  // Type 16 lets a channel's overlay go before the programme's, as the third case shows against
  // the second. An empty text counts as no overlay, so the fourth case falls back to p.
  const struct {
    std::string membership, programme, channel;
    int type;
    const char* overlay;
  } cases[] = {{"m", "p", "c", 16, "m"},
               {"", "p", "c", 0, "p"},
               {"", "p", "c", 16, "c"},
               {"", "p", "", 16, "p"},
               {"", "", "c", 0, "c"}};
  for (const auto& each : cases) {
    Sql("UPDATE channel_entries SET Overlay = '" + each.membership + "'; UPDATE entry SET Overlay = '" +
        each.programme + "'; UPDATE channel SET Overlay = '" + each.channel +
        "'; UPDATE channel_localdata SET ChannelType = " + std::to_string(each.type));
    std::string overlay;
    ASSERT_OK(Service()->GetOverlay("urn:tv:a1", "urn:tv:a", overlay));
    EXPECT_EQ(overlay, each.overlay);
    // Without a channel only the programme's own overlay is left, which makes the answer to the
    // last case empty.
    ASSERT_OK(Service()->GetOverlay("urn:tv:a1", "", overlay));
    EXPECT_EQ(overlay, each.programme);
  }
}

}  // namespace
}  // namespace nalto::koborvan
