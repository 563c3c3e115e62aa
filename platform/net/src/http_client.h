// Drives libcurl's transfers from the event loop. They share its connections and its name cache.
#pragma once

#include <map>
#include <set>

#include "platform/component/event_loop.h"
#include "platform/component/implements.h"
#include "platform/component/observer.h"
#include "platform/component/owned.h"
#include "platform/net/channel.h"
#include "platform/net/curl.h"

namespace nalto {

class HttpClient final : public Implements<nsIObserver> {
 public:
  class Transfer {
   public:
    // The handle has left the client by now.
    virtual void OnTransferDone(CURLcode code) = 0;

   protected:
    ~Transfer() = default;
  };

  HttpClient();
  ~HttpClient() override;

  // Neither may be called from inside one of libcurl's callbacks.
  Result Add(CURL* handle, Transfer& transfer);
  void Remove(CURL* handle);

  // The requests that Close cancels. None is admitted afterwards.
  Result Admit(nsIRequest* request);
  void Dismiss(nsIRequest* request) { requests_.erase(request); }
  void Close();

  // Shutdown.
  Result Observe(nsISupports*, std::string_view, std::u16string_view) override;

 private:
  static int OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*);
  static int OnTimeout(CURLM*, long milliseconds, void* self);
  void Act(curl_socket_t socket, int events);

  bool closed_ = false;
  std::set<nsIRequest*> requests_;
  std::map<curl_socket_t, DescriptorWatcher> watchers_;
  LoopTimer timer_{[this] { Act(CURL_SOCKET_TIMEOUT, 0); }};
  Owned<CURLM, curl_multi_cleanup> multi_;
};

}  // namespace nalto
