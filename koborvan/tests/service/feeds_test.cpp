/*
 * Drives feed downloads from end to end against a local test server: starting, breaking, resuming,
 * expiring, handing over to handlers and shutting down. The fixture serves the enclosures before
 * it opens the feed, and then looks items up again by position, so that a test can tell what is
 * stored from what one object remembers. Transfers run in real time and are waited for, while the
 * service's periodic passes come only when the test moves its clock. Files on disk keep real
 * times, and are dated by hand where age matters.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "koborvan/tests/service/service_test.h"
#include "platform/component/text.h"
#include "platform/component/timer.h"
#include "platform/net/uri.h"
#include "platform/net/web_browser_persist.h"
#include "platform/services/file.h"

namespace nalto::koborvan {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WaitFor;
using testing::MatchesRegex;
using testing::SizeIs;

// The text counts upwards, so a piece written at the wrong offset spoils the comparison. At
// 100'000 bytes, one percent of progress is 1000 bytes, and a break after 55'000 reads as 55.
const std::string Episode = [] {
  std::string bytes;
  for (int line = 0; bytes.size() < 100'000; ++line) bytes += std::to_string(line) + '\n';
  return bytes.substr(0, 100'000);
}();

class Feeds : public ServiceTest {
 protected:
  // Opens a feed with these enclosures, all of which the server has.
  void OpenFeed(const Lines& enclosures) {
    for (const std::string& name : enclosures) Serve(name, Episode);
    Serve("feed.xml", Feed("Show", enclosures));
    EXPECT_THAT(Open(Url("feed.xml")), testing::StartsWith("0 feed-"));
  }

  // Looks the feed up anew on each call. The row must exist, because at(0) throws on an empty
  // result, so a test that removes the feed has to read its URN beforehand.
  Ref<IOrvanFeedChannel> Show() const {
    return Query<IOrvanFeedChannel>(Channel(Sql("SELECT ID FROM feedchannel").at(0)));
  }
  Ref<IOrvanFeedEntry> Item(int32_t position) const {
    return Query<IOrvanFeedEntry>(EntryAt(Show(), position));
  }

  static int32_t Progress(IOrvanFeedEntry* item) { return Get(item, &IOrvanFeedEntry::GetProgress); }
  static uint16_t State(IOrvanFeedEntry* item) { return Get(item, &IOrvanFeedEntry::GetDownloadState); }

  // Waits only for the running state to end, which a broken transfer does as well, and returns at
  // once for an item that was never started. Callers check progress or content to learn how it
  // went.
  static void WaitForEnd(const Ref<IOrvanFeedEntry>& item) {
    ASSERT_TRUE(WaitFor([&] { return State(item) != DownloadRunning; }));
  }
  static void Download(const Ref<IOrvanFeedEntry>& item) {
    ASSERT_OK(item->StartDownload());
    WaitForEnd(item);
  }

  // Works before a download too, when it gives the path the file would get. An item taken by a
  // handler has the remote address as its media URI and therefore no file to ask for.
  static fs::path FileOf(IOrvanFeedEntry* item) {
    Ref<nsIURI> uri;
    Ref<nsIFile> file;
    EXPECT_OK(item->GetMediaUri(uri.Out()));
    EXPECT_OK(Query<nsIFileURL>(uri)->GetFile(file.Out()));
    return Get(file, &nsIFile::GetNativePath);
  }

  // The file system does not follow the hand-driven clock.
  static void SetFileTime(IOrvanFeedEntry* item, int64_t microseconds) {
    // The first element leaves the access time alone, the second sets the modification time. A
    // value of 1'500'000 becomes 1 second and 500'000'000 nanoseconds.
    const timespec times[] = {{0, UTIME_OMIT}, {microseconds / 1'000'000, microseconds % 1'000'000 * 1000}};
    ASSERT_EQ(utimensat(AT_FDCWD, FileOf(item).c_str(), times, 0), 0);
  }

  std::vector<fs::path> Files() const {
    std::error_code no_folder;
    // The error code keeps the iterator from throwing when the folder does not exist yet; it then
    // equals the end and the list is empty.
    return {fs::directory_iterator(profile() / "enclosures", no_folder), {}};
  }
};

TEST_F(Feeds, AFeedIsDownloadedByPolicyShownAndExpired) {
  SetPreference("koborvan.disableUpdates", true);
  OpenFeed({"new.mp3", "old.mp3"});
  // The policies are set before the restart, so the pass that follows has to find them in the
  // database.
  ASSERT_OK(Show()->SetDownloadPolicy(DownloadNewest));
  ASSERT_OK(Show()->SetExpirePolicy(60));
  Restart();
  SetPreference("koborvan.disableUpdates", true);

  const auto log = MakeRef<DownloadLog>();
  ASSERT_OK(FeedService()->AddListener(log));
  EXPECT_THAT(VisibleIds(), SizeIs(1));
  // The first pass after a start comes within ten seconds, and the later ones are two minutes
  // apart.
  time_->Advance(10s);
  WaitForEnd(Item(0));
  EXPECT_THAT(log->Take(), ElementsAre("new.mp3 100 2"));
  EXPECT_EQ(ReadFile(FileOf(Item(0))), Episode);
  // The channel of downloads appears once it has something to list, and goes again with the last
  // file at the end of this test.
  EXPECT_EQ(VisibleIds().back(), "newfeeds");
  EXPECT_THAT(Titles(Channel("urn:tv:orvan:newfeeds")), ElementsAre("new.mp3"));

  ASSERT_OK(Show()->SetDownloadPolicy(DownloadAll));
  EXPECT_EQ(time_->NextDelay(), 2min);
  time_->Advance(2min);
  WaitForEnd(Item(1));
  EXPECT_THAT(log->Take(), ElementsAre("old.mp3 100 2"));

  // At the next pass the one file is sixty days old, and the other a millisecond more.
  ASSERT_OK(Show()->SetDownloadPolicy(DownloadNone));
  // The pass runs two minutes from now, so a file dated now plus two minutes less sixty days is
  // exactly sixty days old by then. That one must stay, since only a greater age expires. Policy
  // DownloadNone keeps the expired item from being fetched again.
  const int64_t limit = Now() + std::chrono::microseconds(2min - 60 * 24h).count();
  SetFileTime(Item(0), limit);
  SetFileTime(Item(1), limit - 1000);
  time_->Advance(2min);
  EXPECT_THAT(Titles(Channel("newfeeds")), ElementsAre("new.mp3"));
  EXPECT_THAT(Files(), SizeIs(1));

  time_->Advance(2min);
  EXPECT_THAT(Files(), IsEmpty());
  EXPECT_THAT(VisibleIds(), SizeIs(1));
}

TEST_F(Feeds, DownloadedFeedsListsTheNewestFileFirstAfterARestart) {
  OpenFeed({"a.mp3", "b.mp3", "c.mp3", "never.mp3"});
  // The times differ only above their low 32 bits.
  for (const auto& [position, age] : {std::pair{0, 2}, {1, 0}, {2, 1}}) {
    Download(Item(position));
    // An age of 1 is 2^32 milliseconds, about 50 days, and an age of 2 twice that. A comparison
    // cut to 32 bits would find the three times equal and lose the order b, c, a.
    SetFileTime(Item(position), Now() - (int64_t{age} << 32) * 1000);
  }
  Restart();
  const auto downloaded = Channel("newfeeds");
  EXPECT_THAT(Titles(downloaded), ElementsAre("b.mp3", "c.mp3", "a.mp3"));
  // An entry can be asked for by URN as well as by position. A position past the end gives null,
  // and so does a boolean, which must not pass for position 1.
  EXPECT_EQ(EntryAt(downloaded, ToUtf16(Get(Item(2), &IOrvanEntry::GetUrn))), EntryAt(downloaded, 1));
  EXPECT_FALSE(EntryAt(downloaded, 3));
  EXPECT_FALSE(EntryAt(downloaded, true));
}

TEST_F(Feeds, ABrokenDownloadKeepsItsPartAndIsResumedInTheNextRunOnly) {
  OpenFeed({"a.mp3"});
  Serve("a.mp3", test::Reply{.body = Episode, .cut_after = 55'000});
  {
    // The scope drops the item and the listener before the restart, so that the next run begins
    // with objects of its own.
    const auto relayed = MakeRef<DownloadLog>();
    ASSERT_OK(FeedService()->AddListener(relayed));
    const auto item = Item(0);
    Download(item);
    EXPECT_EQ(Progress(item), 55);
    // A listener of the service hears nothing of a break, though the item has stopped at 55
    // percent.
    EXPECT_THAT(relayed->lines, IsEmpty());
    EXPECT_EQ(Item(0), item);
    // A pass in the same run leaves the broken item stopped; the one after the restart picks it
    // up.
    ASSERT_OK(FeedService()->RunNow());
    EXPECT_EQ(State(item), DownloadStopped);
  }
  Serve("a.mp3", Episode);
  Restart();
  ASSERT_OK(FeedService()->RunNow());
  WaitForEnd(Item(0));
  // The range starts at the first missing byte, offset 55'000, because the bytes kept are 0 to
  // 54'999.
  EXPECT_EQ(server_.Requests().back().Header("Range"), "bytes=55000-");
  EXPECT_EQ(ReadFile(FileOf(Item(0))), Episode);
  EXPECT_EQ(Get(Item(0), &IOrvanFeedEntry::GetFileSize), 100'000);
}

TEST_F(Feeds, AnEnclosureThatChangedAfterABreakIsFetchedAgainWhole) {
  // Shifted by one byte and 99'999 + 20'001 = 120'000 bytes long, so the old part followed by the
  // new rest could not match it.
  const std::string changed = Episode.substr(1) + Episode.substr(0, 20'001);
  // Without a validator, the other length tells.
  std::vector<test::FileChange> changes = test::FileChanges();
  changes.push_back({"another length"});
  OpenFeed({"a.mp3"});
  // The bindings are copies, because the replies are completed inside the loop.
  for (auto [name, first, second] : changes) {
    // Clears what the round before has left; otherwise the item would already be complete and
    // nothing would be fetched.
    ASSERT_OK(Item(0)->RemoveDownload());
    first.body = Episode;
    first.cut_after = 55'000;
    Serve("a.mp3", first);
    Download(Item(0));
    EXPECT_EQ(Progress(Item(0)), 55);

    second.body = changed;
    Serve("a.mp3", second);
    Restart();
    // The number of requests so far is the index of the next one, which must still try to resume.
    // Looking at the last request instead could show a later one that fetches the whole file.
    const size_t asked = server_.Requests().size();
    const auto item = Item(0);
    Download(item);
    EXPECT_EQ(server_.Requests().at(asked).Header("Range"), "bytes=55000-");
    // Compared inside EXPECT_TRUE so that a failure prints the name of the change and not two
    // texts of over 100'000 bytes.
    EXPECT_TRUE(ReadFile(FileOf(item)) == changed) << name;
    EXPECT_EQ(Progress(item), 100);
    EXPECT_EQ(Get(item, &IOrvanFeedEntry::GetFileSize), 120'000);
  }
}

TEST_F(Feeds, ATransferThatEndsShortOfItsStatedLengthIsNotComplete) {
  OpenFeed({"a.mp3"});
  const auto item = Item(0);
  Serve("a.mp3", test::Reply{.body = Episode, .cut_after = 55'000});
  Download(item);
  Serve("a.mp3", test::Reply{.body = Episode, .cut_after = 80'000, .until_close = true});
  Download(item);
  EXPECT_EQ(Progress(item), 80);
  // The total is still the 100'000 stated at first, so 80'000 bytes make 80 percent and not a
  // finished file.
  EXPECT_EQ(Get(item, &IOrvanFeedEntry::GetFileSize), 100'000);
  EXPECT_EQ(Item(0), item);

  // Even a transfer that is said to have ended well is complete only at the stated length.
  Serve("a.mp3", test::Reply{.body = Episode, .stall_after = 90'000});
  ASSERT_OK(item->StartDownload());
  // The stalled transfer does not end by itself, so the size on disk tells when its 90'000 bytes
  // have arrived.
  ASSERT_TRUE(WaitFor([&] { return file_size(FileOf(item)) == 90'000; }));
  // The test reports a successful end in the transfer's place. The item has to weigh its 90'000
  // bytes against the stated length and stop instead of completing.
  Query<nsIWebProgressListener>(item)->OnStateChange(nullptr, STATE_IS_REQUEST | STATE_STOP, Result::Ok);
  EXPECT_EQ(State(item), DownloadStopped);
  EXPECT_EQ(Progress(item), 90);
  EXPECT_EQ(Item(0), item);

  Serve("a.mp3", test::Reply{.body = Episode, .until_close = true});
  Download(item);
  EXPECT_EQ(Progress(item), 100);
  EXPECT_TRUE(ReadFile(FileOf(item)) == Episode);
}

TEST_F(Feeds, OnlyATransferThatEndsWellIsCompleteWithoutAStatedLength) {
  OpenFeed({"a.mp3"});
  Serve("a.mp3", test::Reply{.body = Episode, .cut_after = 55'000, .chunked = true});
  Download(Item(0));
  // With no stated length there is no total to measure 55'000 bytes against, so progress stays at
  // 0.
  EXPECT_EQ(Progress(Item(0)), 0);

  // Nothing would show that the rest belongs to the same file.
  Serve("a.mp3", test::Reply{.body = Episode, .chunked = true});
  Download(Item(0));
  EXPECT_EQ(server_.Requests().back().Header("Range"), "");
  EXPECT_EQ(Progress(Item(0)), 100);
  EXPECT_EQ(ReadFile(FileOf(Item(0))), Episode);
}

TEST_F(Feeds, AnErrorPageIsNotTheEnclosure) {
  OpenFeed({"a.mp3"});
  Serve("a.mp3", "no such episode", 404);
  Download(Item(0));
  EXPECT_EQ(Progress(Item(0)), 0);
  // The body of the 404 must not be left on disk, where it could later pass for the start of the
  // episode.
  EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(Feeds, ReportsSizesBeyond32BitsAndTheRateOnceASecond) {
  constexpr int64_t Size = 6'000'000'000;
  OpenFeed({"a.mp3"});
  Serve("a.mp3", test::Reply{.body = Episode, .stall_after = 1, .chunked = true});
  const auto item = Item(0);
  const auto log = MakeRef<DownloadLog>();
  ASSERT_OK(item->AddListener(log));
  ASSERT_OK(item->StartDownload());
  // A size of -1 stands for a length that is not known, and shows that the reply has begun.
  ASSERT_TRUE(WaitFor([&] { return Get(item, &IOrvanFeedEntry::GetFileSize) == -1; }));

  // The server has fallen silent, and the test plays the transfer's part on a sparse file.
  resize_file(FileOf(item), Size / 4 * 3);
  // Eleven reports spread over one second of the test's clock leave just two lines in the log.
  for (int64_t bytes = 0; bytes <= 1'000'000; bytes += 100'000) {
    Query<nsIWebProgressListener>(item)->OnProgressChange(nullptr, bytes, Size / 4, Size / 4 * 3 + bytes,
                                                          Size);
    time_->Advance(100ms);
  }
  EXPECT_THAT(log->lines, ElementsAre("a.mp3 0 1", "a.mp3 75 1"));
  EXPECT_EQ(Get(item, &IOrvanFeedEntry::GetRate), 100'000u);
  EXPECT_THAT(Sql("SELECT FileSize FROM feedentry"), ElementsAre("6000000000"));
}

TEST_F(Feeds, FileNamesAreHarmlessAndNeverShared) {
  OpenFeed({"1/clip.mp4", "2/clip.mp4", "3/clip.mp4", "other"});
  // The expected names end in the last five characters of the address without its query, here
  // p.mp4. In the next address these are two dots, a slash, a backslash and a percent sign; the
  // last three become underscores, so the path cannot leave the folder.
  ASSERT_OK(Item(0)->SetEnclosure(Url("1/clip.mp4?x=1")));
  ASSERT_OK(Item(3)->SetEnclosure("http://127.0.0.1:1/a/../\\%"));
  EXPECT_EQ(FileOf(Item(3)).parent_path(), profile() / "enclosures");
  EXPECT_THAT(FileOf(Item(3)).filename(), MatchesRegex(R"(movie_[0-9]+\.\.___)"));

  // The clock stands still, so all three think of the same name; a stranger's file has it already.
  const Ref<IOrvanFeedEntry> items[] = {Item(0), Item(1), Item(2)};
  // The path is noted before the file exists, while the item still proposes that name.
  const fs::path stranger = FileOf(items[2]);
  EXPECT_THAT(FileOf(items[0]).filename(), MatchesRegex(R"(movie_[0-9]+p\.mp4)"));
  test::WriteFile(stranger, "mine");
  ASSERT_OK(items[0]->StartDownload());
  ASSERT_OK(items[1]->StartDownload());
  // This item never started, so removing its download must not delete the file that happens to
  // have its proposed name.
  ASSERT_OK(items[2]->RemoveDownload());
  for (const auto& item : items) WaitForEnd(item);
  EXPECT_THAT(Files(), SizeIs(3));
  EXPECT_EQ(ReadFile(stranger), "mine");
}

TEST_F(Feeds, OnlyHttpEnclosuresAreDownloaded) {
  OpenFeed({"a.mp3"});
  test::WriteFile(folder_ / "secret", "secret");
  ASSERT_OK(Item(0)->SetEnclosure("file://" + (folder_ / "secret").string()));
  EXPECT_EQ(Item(0)->StartDownload(), Result::InvalidArgument);
  // The refusal comes before a local file is recorded for the item.
  EXPECT_THAT(Sql("SELECT ID FROM feedentry WHERE LocalFile <> ''"), IsEmpty());
}

TEST_F(Feeds, AnOlderObjectOfTheSameItemStartsNoSecondTransfer) {
  OpenFeed({"a.mp3"});
  // Both objects are fetched before a download starts, and so are separate.
  const auto older = Item(0);
  const auto item = Item(0);
  ASSERT_OK(item->StartDownload());
  ASSERT_OK(older->StartDownload());
  WaitForEnd(item);
  ASSERT_OK(older->StartDownload());
  // The state belongs to the object that ran the transfer, whereas progress is seen through
  // either. That is how the older one knows that nothing is left to fetch.
  EXPECT_EQ(State(older), DownloadIdle);
  EXPECT_EQ(Progress(older), 100);
  EXPECT_THAT(Requests(), ElementsAre("feed.xml", "a.mp3"));
}

TEST_F(Feeds, RemovingAFeedTakesItsDownloadsButNotThoseThatAnotherChannelLists) {
  OpenFeed({"own.mp3", "shared.mp3", "running.mp3"});
  Download(Item(0));
  Download(Item(1));
  const fs::path shared = FileOf(Item(1));
  ASSERT_OK(Query<IOrvanLocalChannel>(Channel("hodge-podge"))->AddEntry(Get(Item(1), &IOrvanEntry::GetId)));
  const auto running = Item(2);
  ASSERT_OK(running->StartDownload());

  // The download's listener removes the channel too.
  const std::string urn = Get(Show(), &IOrvanChannel::GetUrn);
  const auto download_log = MakeRef<DownloadLog>();
  // Stopping the running download calls this listener in the middle of the removal, which then
  // enters RemoveChannel a second time. Observers must still hear of one removal only.
  download_log->on_next_call = [&] { Service()->RemoveChannel(urn); };
  ASSERT_OK(running->AddListener(download_log));
  const auto log = Listen();
  ASSERT_OK(Service()->RemoveChannel(urn));

  EXPECT_THAT(log->lines, ElementsAre("removed " + urn));
  EXPECT_EQ(State(running), DownloadStopped);
  EXPECT_THAT(Files(), ElementsAre(shared));
  EXPECT_THAT(Sql("SELECT COUNT(*) FROM feedentry"), ElementsAre("1"));
  EXPECT_THAT(Titles(Channel("newfeeds")), ElementsAre("shared.mp3"));
}

// Takes items whose enclosure ends in .swf and notes the title of each it is given. The result of
// Handle is the log's answer, so a test can make a handler fail after it has accepted.
struct Handler final : Implements<IOrvanFeedHandler>, Log {
  explicit Handler(int32_t its_kind) : kind(its_kind) {}
  Result GetKind(int32_t* out) override { return Answer(out, kind); }
  Result CanHandle(IOrvanFeedEntry* entry, bool* can) override {
    return Answer(can, Get(entry, &IOrvanFeedEntry::GetEnclosure).ends_with(".swf"));
  }
  Result Handle(IOrvanFeedEntry* entry, nsIObserver*) override {
    return Note(Get(entry, &IOrvanEntry::GetTitle));
  }

  const int32_t kind;
};

TEST_F(Feeds, TheFirstWillingHandlerTakesAnItemInPlaceOfADownload) {
  SetPreference("kob.feeds.service.disabled", true);
  OpenFeed({"a.swf", "b.mp3"});
  EXPECT_EQ(FeedService()->RunNow(), Result::Unexpected);
  const auto first = MakeRef<Handler>(7);
  const auto second = MakeRef<Handler>(8);
  ASSERT_OK(FeedService()->AddHandler(first));
  ASSERT_OK(FeedService()->AddHandler(second));

  const auto taken = Item(0);
  EXPECT_EQ(Get(taken, &IOrvanFeedEntry::GetHandlerKind), 7);
  // An item with a handler counts as complete without a file, and a download of it is refused.
  EXPECT_EQ(Progress(taken), 100);
  EXPECT_EQ(taken->StartDownload(), Result::Failure);
  Ref<nsIURI> uri;
  ASSERT_OK(taken->GetMediaUri(uri.Out()));
  EXPECT_EQ(Get(uri, &nsIURI::GetSpec), Url("a.swf"));

  int unhandled = 0;
  // The observer is called when no handler has done the work: not for the first call, once for
  // b.mp3, which neither handler takes, and once when the chosen handler fails. The second handler
  // is not tried in its place.
  const auto observer = MakeObserver([&](std::string_view, std::u16string_view) { ++unhandled; });
  ASSERT_OK(taken->Handle(observer));
  EXPECT_EQ(unhandled, 0);
  ASSERT_OK(Item(1)->Handle(observer));
  first->answer = Result::Failure;
  ASSERT_OK(taken->Handle(observer));
  EXPECT_EQ(unhandled, 2);
  EXPECT_THAT(first->lines, ElementsAre("a.swf", "a.swf"));
  EXPECT_THAT(second->lines, IsEmpty());
}

TEST_F(Feeds, NothingIsLeftAliveAfterAShutdownInTheMiddleOfEverything) {
  OpenFeed({"done.mp3", "running.mp3"});
  Download(Item(0));
  ASSERT_OK(Item(0)->RecordWatched(0, 1, "", 0));
  const auto channel_log = Listen();
  const auto download_log = MakeRef<DownloadLog>();
  const auto open_log = MakeRef<OpenLog>();
  const auto handler = MakeRef<Handler>(1);
  ASSERT_OK(Show()->AddListener(channel_log));
  ASSERT_OK(FeedService()->AddListener(download_log));
  ASSERT_OK(FeedService()->AddHandler(handler));

  // Replies that stop after one byte keep the download and the first link under way until the
  // shutdown.
  for (const char* path : {"running.mp3", "detail/running"}) {
    Serve(path, test::Reply{.body = Episode, .stall_after = 1});
  }
  ASSERT_OK(Item(1)->StartDownload());
  ASSERT_OK(Item(1)->AddListener(download_log));
  ASSERT_OK(Service()->OpenLink("running", open_log));
  ASSERT_OK(Service()->UpdateChannelNow(Get(Show(), &IOrvanChannel::GetUrn)));
  time_->Advance(100ms);
  // Asked after the clock last moved, so this link is still at its beginning when the runtime goes
  // down; it must get its error like the other.
  ASSERT_OK(Service()->OpenLink("waiting", open_log));

  runtime_->Shutdown();
  EXPECT_THAT(open_log->lines, ElementsAre("error load:5 running", "error load:5 waiting"));
  // A remaining holder would mean that some part of the service still keeps a listener or handler
  // after the shutdown.
  for (nsISupports* held : std::vector<nsISupports*>{channel_log, download_log, open_log, handler}) {
    EXPECT_TRUE(IsOnlyHolder(held));
  }
  // Each object of the catalogue keeps a connection open, and SQLite removes its log when the last one
  // closes.
  EXPECT_FALSE(exists(fs::path(database_file()) += "-wal"));
}

}  // namespace
}  // namespace nalto::koborvan
