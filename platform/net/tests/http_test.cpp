/*
 * Runs real HTTP and TLS exchanges against servers that the tests start themselves, and checks
 * what the loading, caching and downloading code reports. A test first tells a server what to
 * reply, then starts a request through Load or Download. Both make a fresh channel and Listener,
 * wait for the end and hand back the final status. Content, progress and the server's record of
 * requests are checked afterwards. Downloads of one test share a target file and the last known
 * entity, so their order matters.
 */
#include "platform/component/implements.h"
#include "platform/net/http_channel.h"
#include "platform/net/io_service.h"
#include "platform/net/web_browser_persist.h"
#include "platform/services/file.h"
#include "platform/services/preferences.h"
#include "platform/testing/http_server.h"
#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

using test::HttpServer;
using test::Reply;
using Headers = std::map<std::string, std::string>;

// Serves plain loads and downloads alike: a load ends in OnStopRequest, a download in
// OnStateChange, and both fill the status that Outcome waits for.
struct Listener final : Implements<nsIStreamListener, nsIWebProgressListener> {
  Result OnStartRequest(nsIRequest*, nsISupports*) override { return Answer(&starts, starts + 1); }
  Result OnDataAvailable(nsIRequest*, nsISupports*, nsIInputStream* stream, uint64_t,
                         uint32_t count) override {
    return AppendFromStream(stream, count, body);
  }
  Result OnStopRequest(nsIRequest*, nsISupports*, Result result) override {
    EXPECT_EQ(starts, 1);
    // The exchange yields the earlier status, which must still be empty, so a second stop fails
    // the test.
    EXPECT_FALSE(std::exchange(status, result));
    return answer_to_stop;
  }
  Result OnStateChange(nsIRequest*, uint32_t, Result result) override { return Answer(&status, result); }
  Result OnProgressChange(nsIRequest* request, int64_t, int64_t, int64_t current, int64_t whole) override {
    // Fetched at each write, because a resume after a break needs the entity of the transfer that
    // wrote the file.
    Query<nsIResumableChannel>(request)->GetEntityID(entity);
    return Answer(&progress, std::pair(current, whole));
  }

  // After the end has been reported, the remaining events are run too, so that a second report
  // would still reach this listener. Without any report the result is Unexpected.
  Result Outcome() {
    EXPECT_TRUE(test::WaitFor([this] { return status.has_value(); }));
    RunUntilIdle();
    return status.value_or(Result::Unexpected);
  }

  int starts = 0;
  std::string body;
  std::optional<Result> status;
  std::pair<int64_t, int64_t> progress;
  std::string entity;
  Result answer_to_stop = Result::Ok;
};

class HttpTest : public test::RuntimeTest {
 protected:
  HttpTest() : RuntimeTest({"net", "services"}) {
    test::WriteFile(folder_ / "ca.pem", test::TestCertificates().authority);
  }

  void Prepare(const std::string& url) {
    Ref<nsIURI> uri;
    ASSERT_OK(NewUri(url, nullptr, uri.Out()));
    ASSERT_OK(NewChannel(uri, channel_.Out()));
    listener_ = MakeRef<Listener>();
  }

  // An error from AsyncOpen is returned at once, without waiting for the listener. With
  // answer_to_stop a test plays a consumer that rejects content which arrived whole.
  Result Load(const std::string& url, Result answer_to_stop = Result::Ok) {
    Prepare(url);
    listener_->answer_to_stop = answer_to_stop;
    TRY(channel_->AsyncOpen(listener_, nullptr));
    return listener_->Outcome();
  }

  bool CameFromCache() {
    bool from_cache = false;
    Query<nsICacheInfoChannel>(channel_)->IsFromCache(&from_cache);
    return from_cache;
  }

  // Continues the file if it exists, as the entity that the last download that wrote it named.
  void StartDownload(const std::string& path) {
    // Must come before Prepare, which replaces the listener. A download that wrote nothing has an
    // empty entity and leaves the earlier one in place.
    if (listener_ && !listener_->entity.empty()) entity_ = listener_->entity;
    Prepare(server_.Url(path));
    // With "0123" in the file the offset is 4, and the server is asked for "bytes=4-".
    if (exists(target_)) Query<nsIResumableChannel>(channel_)->ResumeAt(file_size(target_), entity_);
    channel_->SetLoadFlags(LOAD_BYPASS_CACHE);
    Ref<nsIFile> file;
    ASSERT_OK(NewLocalFile(target_.native(), file.Out()));
    const auto persist = CreateInstance<nsIWebBrowserPersist>(WebBrowserPersistContractId);
    // Appending serves a reply that continues the file, and replacing serves one that brings the
    // whole content again.
    persist->SetPersistFlags(PERSIST_FLAGS_REPLACE_EXISTING_FILES | PERSIST_FLAGS_APPEND_TO_FILE);
    persist->SetProgressListener(listener_);
    ASSERT_OK(persist->SaveChannel(channel_, file));
  }

  Result Download(const Reply& reply) {
    server_.Serve("/file", reply);
    StartDownload("/file");
    return listener_->Outcome();
  }

  HttpServer server_;
  Ref<nsIChannel> channel_;
  Ref<Listener> listener_;
  std::string entity_;
  const std::filesystem::path target_ = folder_ / "download";
};

// The body "moved" of the redirect must not reach the listener, and the channel must name the
// final address afterwards.
TEST_F(HttpTest, FollowsRedirectsToVerifiedTlsAndUnpacks) {
  test::WriteFile(folder_ / "text", "unpacked");
  HttpServer secure(HttpServer::Tls);
  secure.Serve("/b", {.body = test::RunProgram({"gzip", "-c", folder_ / "text"}).out,
                      .headers = {{"Content-Encoding", "gzip"}}});
  server_.Serve("/a", {.status = 302, .body = "moved", .headers = {{"Location", secure.Url("/b")}}});
  ASSERT_OK(Load(server_.Url("/a")));
  EXPECT_EQ(listener_->body, "unpacked");
  Ref<nsIURI> uri;
  std::string spec;
  channel_->GetURI(uri.Out());
  uri->GetSpec(spec);
  EXPECT_EQ(spec, secure.Url("/b"));

  // The same server under another host name is refused before a request is sent: its count stays
  // at the one from the first load.
  EXPECT_EQ(Load(secure.Url("/b", "wrong.localhost")), Result::UntrustedServer);
  EXPECT_EQ(secure.Requests().size(), 1u);
}

TEST_F(HttpTest, RefusesAServerOfAnUnknownAuthority) {
  // Replaces the authority that the fixture wrote. The new certificates are also made for
  // localhost, so it is the authority that differs.
  test::WriteFile(folder_ / "ca.pem", test::MakeCertificates("DNS:localhost").authority);
  EXPECT_EQ(Load(HttpServer(HttpServer::Tls).Url("/")), Result::UntrustedServer);
}

TEST_F(HttpTest, EveryFailureEndsTheRequestOnceAndSaysWhy) {
  // The relative "loop" resolves to /loop itself.
  server_.Serve("/loop", {.status = 301, .headers = {{"Location", "loop"}}});
  server_.Serve("/local", {.status = 301, .headers = {{"Location", "file:///etc/passwd"}}});
  server_.Serve("/cut", {.body = "0123456789", .cut_after = 5});
  server_.Serve("/cut-chunks", {.body = "0123456789", .cut_after = 5, .chunked = true});
  server_.Serve("/stall", {.body = "0123456789", .stall_after = 5});
  EXPECT_EQ(Load(server_.Url("/loop")), Result::RedirectLoop);
  EXPECT_EQ(Load(server_.Url("/local")), Result::UnknownProtocol);
  EXPECT_EQ(Load(server_.Url("/cut")), Result::NetInterrupted);
  EXPECT_EQ(Load(server_.Url("/cut-chunks")), Result::NetInterrupted);
  // The temporary server is gone at the end of this statement, so nothing accepts connections at
  // its address.
  const std::string nobody_listens = HttpServer().Url("/");
  EXPECT_EQ(Load(nobody_listens), Result::ConnectionRefused);
  // Set just before the stalled load, so that the loads above don't run under this short limit.
  GetService<nsIPrefBranch>(PreferencesContractId)->SetIntPref(NetworkTimeoutPreference, 50);
  EXPECT_EQ(Load(server_.Url("/stall")), Result::NetTimeout);

  // The line break would let the value start a second header, "B: 2".
  EXPECT_EQ(Query<nsIHttpChannel>(channel_)->SetRequestHeader("A", "1\r\nB: 2"), Result::InvalidArgument);
}

TEST_F(HttpTest, CancellingAndShutdownEndARunningRequest) {
  server_.Serve("/stall", {.body = "0123456789", .stall_after = 5});
  // Shutdown comes second because no further request can be made after it.
  for (const bool by_shutdown : {false, true}) {
    Prepare(server_.Url("/stall"));
    ASSERT_OK(channel_->AsyncOpen(listener_, nullptr));
    // Waits for the five bytes before the stall, so that the request is certainly running when it
    // is ended.
    ASSERT_TRUE(test::WaitFor([&] { return listener_->body == "01234"; }));
    if (by_shutdown) {
      runtime_.Shutdown();
    } else {
      channel_->Cancel(Result::BindingAborted);
      // A cancelled request reports its end through the event loop. After Shutdown the status is
      // checked without running any more events.
      RunUntilIdle();
    }
    EXPECT_EQ(listener_->status, Result::BindingAborted);
  }
}

TEST_F(HttpTest, TheCacheServesOnlyWhatWasAcceptedWholeAndIsConfirmed) {
  // The leading line break and blank must come back from the cache unchanged.
  const std::string body = "\n " + std::string(50'000, 'x');
  const std::string url = server_.Url("/doc");
  server_.Serve("/doc", {.body = body, .etag = "\"1\"", .cut_after = 100});
  EXPECT_EQ(Load(url), Result::NetInterrupted);
  server_.Serve("/doc", {.body = body, .headers = {{"Last-Modified", "yesterday"}}, .etag = "\"1\""});
  // The load itself succeeds, but the listener answers the stop with a failure. This reply misses
  // the cache because the cut one before was not kept, and the next load misses it because this
  // one was rejected.
  EXPECT_OK(Load(url, Result::Failure));
  EXPECT_FALSE(CameFromCache());
  EXPECT_OK(Load(url));
  EXPECT_FALSE(CameFromCache());

  EXPECT_OK(Load(url));
  EXPECT_TRUE(CameFromCache());
  EXPECT_EQ(listener_->body, body);
  // Even a cached document is confirmed with the server first, here by its date.
  EXPECT_EQ(server_.Requests().back().Header("If-Modified-Since"), "yesterday");

  server_.Serve("/doc", {.body = "new", .etag = "\"2\""});
  EXPECT_OK(Load(url));
  EXPECT_EQ(listener_->body, "new");
}

TEST_F(HttpTest, TheCacheEvictsTheOldestBeyondItsBound) {
  const auto old = Settings().profile / "cache/old";
  test::WriteFile(old, "");
  // 64 << 20 is 67,108,864 bytes. The hour taken off below makes this the oldest entry, and the
  // small document then takes the cache over its bound.
  resize_file(old, 64 << 20);
  last_write_time(old, last_write_time(old) - std::chrono::hours(1));
  server_.Serve("/doc", {.body = "new", .etag = "\"1\""});
  ASSERT_OK(Load(server_.Url("/doc")));
  EXPECT_FALSE(exists(old));
}

TEST_F(HttpTest, ACutDownloadIsCompletedWhateverTheServerMakesOfTheRange) {
  const std::string body = "0123456789";
  const Reply second_replies[] = {
      {.body = body}, {.body = body, .ranges = Reply::Ignore}, {.body = body, .ranges = Reply::Refuse}};
  for (const Reply& reply : second_replies) {
    remove(target_);
    // No file exists, so no range was asked for, and a partial reply is an error.
    EXPECT_EQ(Download({.status = 206, .body = "012", .headers = {{"Content-Range", "bytes 0-2/10"}}}),
              Result::HttpError);
    EXPECT_EQ(Download({.body = body, .cut_after = 4}), Result::NetInterrupted);
    EXPECT_EQ(Download({.status = 503, .body = "error page"}), Result::HttpError);
    // The part starts at byte 6 where byte 4 was asked for. Appending it would give "0123678", so
    // the file must stay as it was.
    EXPECT_EQ(Download({.status = 206, .body = "678", .headers = {{"Content-Range", "bytes 6-8/10"}}}),
              Result::HttpError);
    EXPECT_EQ(test::ReadFile(target_), "0123");
    EXPECT_OK(Download(reply));
    EXPECT_EQ(test::ReadFile(target_), body);
    EXPECT_EQ(listener_->progress, std::pair(int64_t{10}, int64_t{10}));
  }
}

// Each case cuts a first download after "0123" and then resumes it. If the content has changed,
// the file must hold the new body alone, not a mixture such as "0123efghijkl". With
// ignore_if_range the server sends a part all the same, and the change must be noticed from the
// reply's own headers. A weak tag (W/) is not sent as If-Range; the date takes its place. With
// neither tag nor date the download starts again.
TEST_F(HttpTest, AResumeContinuesOnlyTheFileThatItBeganAndElseStartsAgain) {
  const std::string old_body = "0123456789";
  const std::string new_body = "abcdefghijkl";
  const auto modified = [](const std::string& day) { return Headers{{"Last-Modified", day}}; };
  const struct {
    Reply first, second;
    std::string if_range, result;
  } cases[] = {
      {{.etag = "\"1\""}, {.etag = "\"1\""}, "\"1\"", old_body},
      {{.etag = "\"1\""}, {.etag = "\"2\""}, "\"1\"", new_body},
      {{.etag = "\"1\""}, {.etag = "\"2\"", .ignore_if_range = true}, "\"1\"", new_body},
      {{.headers = modified("Mon")}, {.headers = modified("Tue")}, "Mon", new_body},
      {{.headers = modified("Mon")}, {.headers = modified("Tue"), .ignore_if_range = true}, "Mon", new_body},
      {{.headers = modified("Mon"), .etag = "W/\"1\""},
       {.headers = modified("Tue"), .etag = "W/\"1\"", .ignore_if_range = true},
       "Mon",
       new_body},
      {{}, {}, "", new_body},
  };
  for (auto [first, second, if_range, result] : cases) {
    remove(target_);
    first.body = old_body;
    first.cut_after = 4;
    EXPECT_EQ(Download(first), Result::NetInterrupted);
    second.body = result;
    // The index of the resuming request. A restart may add another request after it, so the last
    // one recorded would not do.
    const size_t asked = server_.Requests().size();
    EXPECT_OK(Download(second)) << if_range;
    EXPECT_EQ(test::ReadFile(target_), result) << if_range;
    EXPECT_EQ(listener_->progress, std::pair(std::ssize(result), std::ssize(result)));
    EXPECT_EQ(server_.Requests().at(asked).Header("Range"), "bytes=4-");
    EXPECT_EQ(server_.Requests().at(asked).Header("If-Range"), if_range);
  }
}

TEST_F(HttpTest, APartWithoutALengthStatesItsWholeAndBreaksOffAsAFailure) {
  const std::string body = "0123456789";
  EXPECT_EQ(Download({.body = body, .cut_after = 4}), Result::NetInterrupted);
  EXPECT_EQ(Download({.body = body, .cut_after = 7, .until_close = true}), Result::NetInterrupted);
  // Four bytes were there and three arrived. The closed connection alone does not show a break,
  // but 7 of the stated 10 does.
  EXPECT_EQ(listener_->progress, std::pair(int64_t{7}, int64_t{10}));
  EXPECT_OK(Download({.body = body, .until_close = true}));
  EXPECT_EQ(test::ReadFile(target_), body);
  EXPECT_EQ(listener_->progress, std::pair(int64_t{10}, int64_t{10}));
}

TEST_F(HttpTest, TwoDownloadsCannotWriteOneFile) {
  server_.Serve("/stall", {.body = "0123456789", .stall_after = 4});
  StartDownload("/stall");
  // Once four bytes are reported, the first download has the file open. It keeps running although
  // Download replaces the fixture's channel and listener.
  ASSERT_TRUE(test::WaitFor([&] { return listener_->progress.first == 4; }));
  EXPECT_EQ(Download({.body = "0123456789"}), Result::FileLocked);
  EXPECT_EQ(test::ReadFile(target_), "0123");
}

}  // namespace
}  // namespace nalto
