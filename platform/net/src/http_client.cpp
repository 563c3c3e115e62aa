/*
 * Joins libcurl's multi interface to the event loop. libcurl says through OnSocket and OnTimeout
 * which sockets and what delay it waits for; when one comes due, Act lets it work and hands each
 * finished transfer back to its owner. Requests are admitted apart from the transfers, so that
 * Close can cancel them and turn later ones away.
 */
#include "platform/net/src/http_client.h"

namespace nalto {

HttpClient::HttpClient() {
  curl::Initialize();
  multi_.reset(curl_multi_init());
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, OnSocket);
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, OnTimeout);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
}

// Closing the idle connections may call back.
HttpClient::~HttpClient() { multi_ = nullptr; }

Result HttpClient::Add(CURL* handle, Transfer& transfer) {
  // Act reads this pointer back when the transfer ends, so the transfer must live as long as its
  // handle is in here.
  curl_easy_setopt(handle, CURLOPT_PRIVATE, &transfer);
  return curl_multi_add_handle(multi_.get(), handle) == CURLM_OK ? Result::Ok : Result::Failure;
}

void HttpClient::Remove(CURL* handle) { curl_multi_remove_handle(multi_.get(), handle); }

Result HttpClient::Admit(nsIRequest* request) {
  if (closed_) return Result::NotAvailable;
  // Held as a bare pointer, so a request must be dismissed before it is destroyed.
  requests_.insert(request);
  return Result::Ok;
}

void HttpClient::Close() {
  // Set first, so that nothing called during the cancelling can get a new request admitted.
  closed_ = true;
  for (nsIRequest* request : requests_) request->Cancel(Result::BindingAborted);
}

Result HttpClient::Observe(nsISupports*, std::string_view, std::u16string_view) {
  Close();
  return Result::Ok;
}

int HttpClient::OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  auto* const client = static_cast<HttpClient*>(self);
  if (what == CURL_POLL_REMOVE) {
    client->watchers_.erase(socket);
    return 0;
  }
  const auto on_ready = [client, socket](DescriptorWatcher::Events ready) {
    client->Act(socket, (ready.readable ? CURL_CSELECT_IN : 0) | (ready.writable ? CURL_CSELECT_OUT : 0));
  };
  // A socket that cannot be watched ends in the request's time-out.
  DescriptorWatcher& watcher = client->watchers_.try_emplace(socket, socket, on_ready).first->second;
  watcher.Watch({.readable = (what & CURL_POLL_IN) != 0, .writable = (what & CURL_POLL_OUT) != 0});
  return 0;
}

int HttpClient::OnTimeout(CURLM*, long milliseconds, void* self) {
  LoopTimer& timer = static_cast<HttpClient*>(self)->timer_;
  // Even a delay of 0 goes through the timer, because libcurl must not be entered again from its
  // own callback. -1 means that no timer is wanted.
  milliseconds < 0 ? timer.Stop() : timer.Start(std::chrono::milliseconds(milliseconds));
  return 0;
}

void HttpClient::Act(curl_socket_t socket, int events) {
  // OnTransferDone may drop the last other reference to this client while the loop still needs it.
  const Ref<HttpClient> keep_alive(this);
  int count = 0;
  curl_multi_socket_action(multi_.get(), socket, events, &count);
  while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &count)) {
    // Copied out, because removing the handle invalidates the message.
    const CURLcode code = message->data.result;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    Remove(message->easy_handle);
    transfer->OnTransferDone(code);
  }
}

}  // namespace nalto
