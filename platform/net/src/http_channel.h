// One HTTP load. It makes a request for each redirect itself, so that cache and validators always belong to
// the URL that is asked.
#pragma once

#include <memory>
#include <optional>

#include "platform/net/http_channel.h"
#include "platform/net/src/http_cache.h"
#include "platform/net/src/http_client.h"
#include "platform/net/src/input_streams.h"
#include "platform/net/src/uri.h"

namespace nalto {

class HttpChannel final : public Implements<nsIHttpChannel, nsICacheInfoChannel, nsIResumableChannel>,
                          private HttpClient::Transfer {
 public:
  HttpChannel(HttpClient* client, Uri* uri) : client_(client), original_uri_(uri), uri_(uri) {}

  Result GetStatus(Result* status) override { return Answer(status, status_); }
  Result Cancel(Result status) override;

  Result GetOriginalURI(nsIURI** uri) override { return original_uri_.CopyTo(uri); }
  Result GetURI(nsIURI** uri) override { return uri_.CopyTo(uri); }
  Result SetLoadFlags(uint32_t flags) override { return Answer(&bypass_cache_, flags & LOAD_BYPASS_CACHE); }
  Result AsyncOpen(nsIStreamListener* listener, nsISupports* context) override;
  Result Open(nsIInputStream**) override { return Result::NotImplemented; }

  Result SetRequestHeader(std::string_view name, std::string_view value) override;
  Result SetContentType(std::string_view type) override;
  Result GetResponseStatus(uint32_t* status) override;
  Result GetResponseHeader(std::string_view name, std::string& value) override;

  Result IsFromCache(bool* from_cache) override { return Answer(from_cache, from_cache_); }
  Result ResumeAt(uint64_t position, std::string_view entity_id) override;
  Result GetEntityID(std::string& entity_id) override;

 private:
  enum class State { New, Requesting, Repeating, Receiving, Ended };

  void SendRequest();
  void ListRequestHeaders();
  void EndTransfer();

  static size_t OnBody(char* bytes, size_t, size_t count, void* self);
  void OnTransferDone(CURLcode code) override;

  // Decides, once the headers are in, between another request and telling the listener.
  void BeginResponse();
  Result FollowRedirect(const std::string& location);

  void AnnounceStart();
  void Deliver(std::string_view bytes);
  void DeliverCachedBody();
  void Fail(Result status);
  void Finish();

  const Ref<HttpClient> client_;
  const Ref<Uri> original_uri_;
  Ref<Uri> uri_;
  std::map<std::string, std::pair<std::string, std::string>>
      request_headers_;  // By their names in lower case.
  bool bypass_cache_ = false;
  uint64_t resume_at_ = 0;
  std::string resumed_entity_;  // Its ID, empty if any will do.

  State state_ = State::New;
  Result status_ = Result::Ok;
  Ref<HttpChannel> self_;  // From the opening to the end.
  Ref<nsIStreamListener> listener_;
  Ref<nsISupports> context_;
  int redirects_ = 0;
  std::chrono::milliseconds timeout_{};
  LoopTimer watchdog_{[this] { Cancel(Result::NetTimeout); }};
  Owned<curl_slist, curl_slist_free_all> header_lines_;
  Owned<CURL, curl_easy_cleanup> handle_;

  HttpResponse response_;
  uint64_t delivered_ = 0;
  const Ref<StringInputStream> block_ = MakeRef<StringInputStream>();
  bool from_cache_ = false;
  std::unique_ptr<CachedResponse> cached_;
  std::unique_ptr<CacheWriter> cache_writer_;
};

}  // namespace nalto
