/*
 * Carries bytes over TLS by letting libcurl make the connection and then using it as a bare pipe.
 * Open checks the host and puts one easy handle into a multi handle of its own; Establish is then
 * called until it gives something other than Later, and after Done the same easy handle serves
 * Descriptor, Send and Receive. Error codes are folded into three outcomes, so a caller learns
 * only whether to go on, to try later or to give up.
 */
#include "platform/graph/socket/src/tls_connection.h"

#include <algorithm>
#include <cctype>

#include "platform/component/runtime.h"

namespace nalto {
namespace {

constexpr long ConnectTimeoutSeconds = 30;
constexpr size_t LargestRecord = 16 * 1024;

// Anything else could change what the URL made of it means.
bool IsHostLetter(unsigned char letter) {
  // The letter is unsigned because std::isalnum is undefined for the negative values that a plain
  // char may hold.
  return std::isalnum(letter) != 0 || std::string_view("-._:").find(letter) != std::string_view::npos;
}

TlsConnection::Outcome OutcomeOf(CURLcode code) {
  using Outcome = TlsConnection::Outcome;
  if (code == CURLE_AGAIN) return Outcome::Later;
  return code == CURLE_OK ? Outcome::Done : Outcome::Closed;
}

}  // namespace

std::unique_ptr<TlsConnection> TlsConnection::Open(std::string_view host, uint16_t port) {
  if (host.empty() || !std::ranges::all_of(host, IsHostLetter)) return nullptr;
  const bool is_ipv6 = host.find(':') != std::string_view::npos;
  const std::string name = is_ipv6 ? '[' + std::string(host) + ']' : std::string(host);

  auto connection = std::make_unique<TlsConnection>();
  connection->handle_.reset(curl_easy_init());
  connection->multi_.reset(curl_multi_init());
  CURL* const handle = connection->handle_.get();
  // The scheme only asks for TLS: no HTTP is spoken, nor offered in the handshake.
  curl_easy_setopt(handle, CURLOPT_URL, ("https://" + name + ':' + std::to_string(port)).c_str());
  // Ends the transfer once the handshake is done, which is the message that Establish waits for.
  curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_ENABLE_ALPN, 0L);
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
  // Closing must not wait for a slow look-up.
  curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L);
  if (!Settings().ca_file.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, Settings().ca_file.c_str());
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  }
  if (curl_multi_add_handle(connection->multi_.get(), handle) != CURLM_OK) return nullptr;
  return connection;
}

// The connection lasts only while its handle is in the multi handle.
TlsConnection::~TlsConnection() { curl_multi_remove_handle(multi_.get(), handle_.get()); }

TlsConnection::Outcome TlsConnection::Establish() {
  int count = 0;
  if (curl_multi_perform(multi_.get(), &count) != CURLM_OK) return Outcome::Closed;
  // The multi handle holds a single transfer, so any message is about this connection.
  const CURLMsg* const message = curl_multi_info_read(multi_.get(), &count);
  if (!message) return Outcome::Later;
  return message->data.result == CURLE_OK ? Outcome::Done : Outcome::Closed;
}

int TlsConnection::Descriptor() const {
  curl_socket_t descriptor = CURL_SOCKET_BAD;
  curl_easy_getinfo(handle_.get(), CURLINFO_ACTIVESOCKET, &descriptor);
  return descriptor;
}

TlsConnection::Outcome TlsConnection::Send(std::string& bytes) {
  size_t sent = 0;
  const CURLcode code = curl_easy_send(handle_.get(), bytes.data(), bytes.size(), &sent);
  // A partial send is Done as well: if 4 of 10 bytes went out, the last 6 stay for the next call.
  if (code == CURLE_OK) bytes.erase(0, sent);
  return OutcomeOf(code);
}

TlsConnection::Outcome TlsConnection::Receive(std::string& bytes) {
  size_t received = 0;
  bytes.resize(LargestRecord);
  const CURLcode code = curl_easy_recv(handle_.get(), bytes.data(), bytes.size(), &received);
  bytes.resize(received);
  // No error and no bytes is how libcurl reports that the peer has ended the stream.
  return code == CURLE_OK && received == 0 ? Outcome::Closed : OutcomeOf(code);
}

}  // namespace nalto
