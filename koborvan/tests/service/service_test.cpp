/*
 * Turns the catalogue service's behaviour into strings and lists that a test can compare. The
 * listeners flatten each callback into one line and hand it to Log::Note, which stores it, runs a
 * one-time hook and returns the preset answer. The record builders make the XML that the loopback
 * server or the loader supplies. Updates and link openings end some time after the call that
 * starts them, so the helpers start them, advance the manual clock where a timer is involved, and
 * wait for an outcome.
 */
#include "koborvan/tests/service/service_test.h"

#include <optional>

#include "platform/component/text.h"

namespace nalto::koborvan {
namespace {

const std::string Base = "/brannox/";

// The member pointer lets one loop serve both all channels and the visible ones. The index goes in
// as an integer variant, whereas ServiceTest::Channel gives the same GetChannel a text.
Lines IdsOf(int32_t count, Result (IOrvanService::*getter)(nsIVariant*, IOrvanChannel**),
            IOrvanService& service) {
  Lines ids;
  for (int32_t index = 0; index < count; ++index) {
    Ref<IOrvanChannel> channel;
    EXPECT_OK((service.*getter)(MakeVariant(index), channel.Out()));
    ids.push_back(Get(channel, &IOrvanChannel::GetId));
  }
  return ids;
}

// The outcome of the first update that ends from the beginning of the call on.
std::string AwaitUpdate(const std::function<void()>& set_off) {
  std::optional<std::string> outcome;
  const auto observers = GetService<nsIObserverService>(ObserverServiceContractId);
  const auto observer =
      MakeObserver([&](std::string_view, std::u16string_view data) { outcome = ToUtf8(data); });
  observers->AddObserver(observer, UpdateEndedTopic);
  set_off();
  // A timeout is recorded but does not end the function, so the observer is still removed and the
  // caller gets "(none)". An update that ends with empty data gives "" instead.
  EXPECT_TRUE(test::WaitFor([&] { return outcome.has_value(); }));
  // The observer writes to a local variable through a reference, so it must be removed before this
  // function returns.
  observers->RemoveObserver(observer, UpdateEndedTopic);
  return outcome.value_or("(none)");
}

}  // namespace

Result Log::Note(std::string line) {
  // Callers join their parts with spaces, and the last part may be empty. Dropping one space turns
  // "changed a 3 " into "changed a 3".
  if (line.ends_with(' ')) line.pop_back();
  lines.push_back(std::move(line));
  // The hook is taken out before it runs, so it runs once, even if it leads back into Note. The
  // line is already stored by then, and the answer is read afterwards, so the hook can still
  // change it.
  if (const auto call = std::exchange(on_next_call, {})) call();
  return answer;
}

Result ChannelLog::OnChannelChanged(IOrvanChannel* channel, nsISupports*, ChannelChange what,
                                    std::string_view detail) {
  return Note("changed " + Get(channel, &IOrvanChannel::GetId) + ' ' + std::to_string(what) + ' ' +
              std::string(detail));
}

Result ChannelLog::OnChannelUpdateFailed(std::string_view topic, std::string_view id) {
  return Note("failed " + std::string(topic) + ' ' + std::string(id));
}

Result ChannelLog::OnChannelRemoved(std::string_view urn) { return Note("removed " + std::string(urn)); }

Result OpenLog::OnResult(IOrvanChannel* channel, IOrvanEntry* entry, OpenedKind kind,
                         std::string_view detail) {
  return Note(std::to_string(kind) + ' ' + Get(channel, &IOrvanChannel::GetId) + ' ' +
              Get(entry, &IOrvanEntry::GetTitle) + ' ' + std::string(detail));
}

Result OpenLog::OnError(std::string_view reason, std::string_view id) {
  return Note("error " + std::string(reason) + ' ' + std::string(id));
}

Result DownloadLog::OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) {
  return Note(Get(entry, &IOrvanEntry::GetTitle) + ' ' + std::to_string(progress) + ' ' +
              std::to_string(state));
}

// The arguments go into the XML unescaped, so they must already be valid there; this is what lets
// inside carry further elements.
std::string VideoRecord(const std::string& id, const std::string& inside) {
  return "<video id='" + id + "' urn='urn:tv:" + id + "'><title>" + id + "</title>" + inside + "</video>";
}

std::string ChannelRecord(const std::string& id, const Lines& videos, const std::string& inside) {
  std::string record = "<channel id='" + id + "' urn='urn:tv:" + id + "'><title>" + id + "</title>" + inside;
  // Videos are named by ID only; their records must come from the same document or already be
  // stored.
  for (const std::string& video : videos) record += "<video id='" + video + "'/>";
  return record + "</channel>";
}

std::string FilledChannel(const std::string& id, const std::string& inside) {
  // For "a" this gives the record of video "a1", then channel "a" with a reference to it.
  return VideoRecord(id + '1') + ChannelRecord(id, {id + '1'}, inside);
}

std::string Feed(const std::string& title, const Lines& enclosures) {
  std::string feed = "<rss version='2.0'><channel><title>" + title + "</title>";
  for (const std::string& name : enclosures) {
    feed += "<item><title>" + name + "</title>";
    feed += "<enclosure url='" + name + "'/></item>";
  }
  return feed + "</channel></rss>";
}

ServiceTest::ServiceTest() : CatalogueTest({"external_url", "rdf"}) {
  // The base constructor has already started the runtime with this path, so the file has to be
  // written here, before a test makes its first TLS request.
  test::WriteFile(folder_ / "ca.pem", test::TestCertificates().authority);
  SetPreference("koborvan.brannoxBaseURL", Url(""));
}

void ServiceTest::Restart() {
  CatalogueTest::Restart();
  // Preferences are lost in a restart, and the base URL must be back before the first component is
  // made. The server is a member of the fixture and keeps its port and replies.
  SetPreference("koborvan.brannoxBaseURL", Url(""));
}

Ref<IOrvanService> ServiceTest::Service() { return GetService<IOrvanService>(OrvanServiceContractId); }

Ref<IOrvanFeedService> ServiceTest::FeedService() {
  return GetService<IOrvanFeedService>(OrvanFeedServiceContractId);
}

Ref<IOrvanChannel> ServiceTest::Channel(const std::string& id_or_urn) {
  Ref<IOrvanChannel> channel;
  // An unknown channel must be answered with success and a null result; a failing result fails the
  // test.
  EXPECT_OK(Service()->GetChannel(MakeVariant(ToUtf16(id_or_urn)), channel.Out()));
  return channel;
}

Ref<IOrvanEntry> ServiceTest::Entry(const std::string& id_or_urn) {
  Ref<IOrvanEntry> entry;
  EXPECT_OK(Service()->GetEntry(id_or_urn, entry.Out()));
  return entry;
}

Ref<IOrvanEntry> ServiceTest::EntryAt(IOrvanChannel* channel, VariantValue key) {
  Ref<IOrvanEntry> entry;
  EXPECT_OK(channel->GetEntry(MakeVariant(std::move(key)), entry.Out()));
  return entry;
}

Lines ServiceTest::ChannelIds() {
  return IdsOf(Get(Service(), &IOrvanService::GetChannelCount), &IOrvanService::GetChannel, *Service());
}

Lines ServiceTest::VisibleIds() {
  return IdsOf(Get(Service(), &IOrvanService::GetVisibleChannelCount), &IOrvanService::GetVisibleChannel,
               *Service());
}

Lines ServiceTest::Titles(IOrvanChannel* channel) {
  Lines titles;
  // An entry that cannot be found keeps its place as "(none)", so indexes in the list match
  // positions in the channel.
  for (int32_t position = 0; position < Get(channel, &IOrvanChannel::GetEntryCount); ++position) {
    const auto entry = EntryAt(channel, position);
    titles.push_back(entry ? Get(entry, &IOrvanEntry::GetTitle) : "(none)");
  }
  return titles;
}

Ref<ChannelLog> ServiceTest::Listen() {
  auto log = MakeRef<ChannelLog>();
  EXPECT_OK(Service()->AddListener(log));
  return log;
}

std::string ServiceTest::Open(const std::string& url, IOrvanLocalChannel* target) {
  const auto log = MakeRef<OpenLog>();
  EXPECT_OK(Service()->OpenUrl(url, target, log));
  // The opening counts as ended when the service has let go of the callback, not when the first
  // line arrives. A second or a missing call therefore shows up in the result, which is then the
  // whole list in print.
  EXPECT_TRUE(test::WaitFor([&] { return IsOnlyHolder(log); }));
  return log->lines.size() == 1 ? log->lines[0] : testing::PrintToString(log->lines);
}

std::string ServiceTest::UpdateAfter(std::chrono::milliseconds span) {
  return AwaitUpdate([&] { time_->Advance(span); });
}

std::string ServiceTest::UpdateNow(const std::string& urn) {
  return AwaitUpdate([&] {
    EXPECT_OK(Service()->UpdateChannelNow(urn));
    // UpdateChannelNow only sets a timer of 100 ms, so the clock must move that far before the
    // load can begin.
    time_->Advance(100ms);
  });
}

void ServiceTest::Serve(const std::string& path, const test::Reply& reply) {
  server_.Serve(Base + path, reply);
}

void ServiceTest::Serve(const std::string& path, const std::string& body, int status) {
  Serve(path, test::Reply{.status = status, .body = body});
}

std::string ServiceTest::Url(const std::string& path) const {
  return server_.Url(Base + path, "api.nalto.localhost");
}

Lines ServiceTest::Requests() const {
  Lines paths = server_.Targets();
  // The base is cut off by length, without a comparison: "/brannox/detail/a1?fmt=xml" becomes
  // "detail/a1?fmt=xml". The query stays.
  for (std::string& path : paths) path.erase(0, Base.size());
  return paths;
}

}  // namespace nalto::koborvan
