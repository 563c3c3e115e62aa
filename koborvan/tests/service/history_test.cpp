/*
 * Checks the record of what was watched: the percentage worked out from stretches, the row that
 * keeps them, and the paging through past entries. Stretches go in through the entry object and
 * come back either as a share, as raw SQL or as a page of the service's history. The test's clock
 * supplies the times, so the order of entries and the edges of a period are exact.
 */
#include "koborvan/tests/service/service_test.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {
namespace {

class History : public ServiceTest {
 protected:
  // The count, followed by the IDs.
  static Lines Page(int64_t after, int64_t before, int32_t offset, int32_t limit) {
    // The count starts at -1 so that one the service never writes cannot pass for zero.
    int32_t count = -1;
    Ref<nsIArray> entries;
    EXPECT_OK(Service()->QueryHistory(after, before, offset, limit, &count, entries.Out()));
    Lines lines{std::to_string(count)};
    Ref<nsISimpleEnumerator> enumerator;
    entries->Enumerate(enumerator.Out());
    // GetNext fails after the last entry, and that ends the loop.
    for (Ref<nsISupports> entry; Succeeded(enumerator->GetNext(entry.Out()));) {
      lines.push_back(Get(Query<IOrvanEntry>(entry), &IOrvanEntry::GetId));
    }
    return lines;
  }
};

TEST_F(History, TheShareWatchedIsTheUnionOfTheStretches) {
  using Stretches = std::vector<std::pair<int32_t, int32_t>>;
  // Three hundred stretches, each inside the one before, cover no more than the outermost: 1800 of
  // 3600 seconds, or 50 percent.
  Stretches nested;
  for (int32_t inset = 0; inset < 300; ++inset) nested.emplace_back(inset, 1800 - inset);
  const struct {  // NOLINT(clang-analyzer-optin.performance.Padding): in the order of reading.
    const char* name;
    int32_t duration;
    Stretches stretches;
    // The union of 300-900 and 0-600 is 900 of 3600 seconds, or 25; 1200 of 3600 is rounded down
    // to 33. Stretches that end before they start add nothing. In the long case the seconds times
    // 100 exceed 32 bits, and the excessive one is limited to the programme's length.
    int32_t percent;
  } cases[] = {{"never", 3600, {}, 0},
               {"overlapping", 3600, {{300, 900}, {0, 600}}, 25},
               {"touching", 3600, {{0, 600}, {600, 1200}}, 33},
               {"apart", 3600, {{0, 360}, {0, 360}, {1800, 2160}}, 20},
               {"nested", 3600, nested, 50},
               {"reversed", 3600, {{0, 1800}, {1200, 600}, {3600, 2000}}, 50},
               {"long", 100'000'000, {{0, 75'000'000}}, 75},
               {"excessive", 3600, {{INT32_MIN, INT32_MAX}}, 100},
               {"timeless", 0, {{0, 600}}, 0}};
  for (const auto& each : cases) {
    ASSERT_OK(
        LoadRecords(VideoRecord(each.name, "<duration>" + std::to_string(each.duration) + "</duration>")));
    const auto entry = Entry(each.name);
    for (const auto& [start, end] : each.stretches) ASSERT_OK(entry->RecordWatched(start, end, "c", 0));
    EXPECT_EQ(Get(entry, &IOrvanEntry::GetWatched), each.percent) << each.name;
  }
}

TEST_F(History, KeepsEveryStretchAsRecordedAcrossARestart) {
  ASSERT_OK(LoadRecords(VideoRecord("x", "<duration>3600</duration>")));
  ASSERT_OK(Entry("x")->RecordWatched(0, 600, "first", 1));
  Restart();
  ASSERT_OK(Entry("x")->RecordWatched(300, 900, "second", 200));
  // The stretches stay separate in the row while the share counts their union, 900 of 3600.
  // Channel and position are those of the latest call.
  EXPECT_THAT(Sql("SELECT * FROM history"),
              ElementsAre("x|25|0,600 300,900|second|" + std::to_string(Now() / 1000) + "|200"));

  const auto entry = Entry("x");
  Sql("DELETE FROM entry");
  EXPECT_EQ(entry->RecordWatched(0, 1, "", 0), Result::Failure);
}

TEST_F(History, PagesFromTheLatestAndCountsWhatItCannotList) {
  const int64_t start = Now() / 1000;
  for (const char* id : {"a", "b", "gone", "c"}) {
    ASSERT_OK(LoadRecords(VideoRecord(id)));
    time_->Advance(1s);
    ASSERT_OK(Entry(id)->RecordWatched(0, 1, "", 0));
  }
  Sql("DELETE FROM entry WHERE ID = 'gone'");
  // Records lie one to four seconds after start. The deleted programme counts towards the total
  // and takes up a place, so offset 2 reaches b; a limit of 0 sets no limit.
  EXPECT_THAT(Page(0, 0, 0, 0), ElementsAre("4", "c", "b", "a"));
  EXPECT_THAT(Page(0, 0, 2, 1), ElementsAre("4", "b"));
  // Both ends are excluded, which leaves b at 2000 and the deleted one at 3000.
  EXPECT_THAT(Page(start + 1000, start + 4000, 0, 0), ElementsAre("2", "b"));
}

}  // namespace
}  // namespace nalto::koborvan
