// What the tests of the catalogue service share: the loaded module, a back end on loopback, and listeners
// that write down what they hear.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "koborvan/include/feed_service.h"
#include "koborvan/include/service.h"
#include "koborvan/tests/support/catalogue_test.h"
#include "platform/component/implements.h"
#include "platform/testing/http_server.h"

namespace nalto::koborvan {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Lines = std::vector<std::string>;

// What a getter gives: Get(channel, &IOrvanChannel::GetTitle).
template <class Pointer, class Interface>
std::string Get(const Pointer& object, Result (Interface::*getter)(std::string&)) {
  std::string text = "(unset)";
  EXPECT_OK((*object.*getter)(text));
  return text;
}

template <class Pointer, class Interface, class T>
T Get(const Pointer& object, Result (Interface::*getter)(T*)) {
  T value{};
  EXPECT_OK((*object.*getter)(&value));
  return value;
}

// Whether the caller has the only reference.
inline bool IsOnlyHolder(nsISupports* object) {
  object->AddRef();
  return object->Release() == 1;
}

struct Log {
  Result Note(std::string line);
  Lines Take() { return std::exchange(lines, {}); }

  Lines lines;
  std::function<void()> on_next_call;
  Result answer = Result::Ok;
};

// "changed <ID> <what> <detail>", "failed <topic> <ID>", "removed <URN>"
struct ChannelLog final : Implements<IOrvanChannelListener>, Log {
  Result OnChannelChanged(IOrvanChannel* channel, nsISupports*, ChannelChange what,
                          std::string_view detail) override;
  Result OnChannelUpdateFailed(std::string_view topic, std::string_view id) override;
  Result OnChannelRemoved(std::string_view urn) override;
};

// "<kind> <channel ID> <entry title> <detail>", "error <reason> <ID>"
struct OpenLog final : Implements<IOrvanOpenUrlCallback>, Log {
  Result OnResult(IOrvanChannel* channel, IOrvanEntry* entry, OpenedKind kind,
                  std::string_view detail) override;
  Result OnError(std::string_view reason, std::string_view id) override;
};

// "<title> <progress> <state>"
struct DownloadLog final : Implements<IOrvanDownloadListener>, Log {
  Result OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) override;
};

// Records of a channel document. The URN of each is "urn:tv:<ID>", and its title the ID.
std::string VideoRecord(const std::string& id, const std::string& inside = {});
std::string ChannelRecord(const std::string& id, const Lines& videos, const std::string& inside = {});
// A channel with one programme, "<ID>1".
std::string FilledChannel(const std::string& id, const std::string& inside = {});

// A feed whose items are titled by the names of their enclosures, which lie beside it.
std::string Feed(const std::string& title, const Lines& enclosures);

class ServiceTest : public test::CatalogueTest {
 protected:
  ServiceTest();

  // Starts the service on first use.
  static Ref<IOrvanService> Service();
  static Ref<IOrvanFeedService> FeedService();
  // Shuts down, and starts again with the same back end.
  void Restart();

  // Null if there is none.
  static Ref<IOrvanChannel> Channel(const std::string& id_or_urn);
  static Ref<IOrvanEntry> Entry(const std::string& id_or_urn);
  static Ref<IOrvanEntry> EntryAt(IOrvanChannel* channel, VariantValue key);

  static Lines ChannelIds();
  static Lines VisibleIds();
  static Lines Titles(IOrvanChannel* channel);
  Lines StoredOrder() const { return Sql("SELECT ID FROM channel_localdata ORDER BY Position"); }

  // Listens to all channels from now on.
  static Ref<ChannelLog> Listen();

  // Opens a link and waits for the one line of the callback.
  static std::string Open(const std::string& url, IOrvanLocalChannel* target = nullptr);

  // Lets the time pass, then waits for the update that has begun, and gives its outcome.
  std::string UpdateAfter(std::chrono::milliseconds span);
  std::string UpdateNow(const std::string& urn);

  // These paths lie below the back end's base.
  void Serve(const std::string& path, const test::Reply& reply);
  void Serve(const std::string& path, const std::string& body, int status = 200);
  std::string Url(const std::string& path) const;
  Lines Requests() const;

  test::HttpServer server_{test::HttpServer::Tls};
};

}  // namespace nalto::koborvan
