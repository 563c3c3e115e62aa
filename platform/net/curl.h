// What every layer that fetches with libcurl shares. The modules do not see it.
#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/component/owned.h"
#include "platform/component/runtime.h"

namespace nalto::curl {

using Url = Owned<CURLU, curl_url_cleanup>;

inline void Initialize() {
  // The static runs curl_global_init on the first call only, and threads that arrive together wait
  // for it. As the function is inline, all source files share this one static.
  [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
}

// Null for a text that is no URL.
inline Url ParseUrl(const std::string& text) {
  Url url(curl_url());
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    url.reset();
  return url;
}

// Unescaped; empty if there is none.
inline std::string PartOf(const Url& url, CURLUPart part) {
  char* text = nullptr;
  curl_url_get(url.get(), part, &text, CURLU_URLDECODE);
  // libcurl allocates the text, so curl_free must release it. On failure, a null URL included, the
  // text stays null and the result is empty.
  const Owned<char, curl_free> owner(text);
  return text ? text : "";
}

// Says where a transfer goes, who asks, and whom it trusts.
inline void Prepare(CURL* handle, const std::string& url) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Nalto/1.0");
  const std::string host = PartOf(ParseUrl(url), CURLUPART_HOST);
  if (host == "localhost" || host.ends_with(".localhost") || host == "127.0.0.1" || host == "[::1]") {
    // An empty proxy also overrides the proxy variables of the environment, so these requests go
    // straight to the local machine.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
  }
  if (!Settings().ca_file.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, Settings().ca_file.c_str());
    // Otherwise a certificate folder built into libcurl would be trusted as well as the file.
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  }
}

inline Result Translate(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return Result::Ok;
    case CURLE_URL_MALFORMAT:
      return Result::MalformedUri;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Result::UnknownHost;
    case CURLE_COULDNT_CONNECT:
      return Result::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return Result::NetTimeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
      return Result::UntrustedServer;
    case CURLE_HTTP_RETURNED_ERROR:
      return Result::HttpError;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Result::UnknownProtocol;
    case CURLE_TOO_MANY_REDIRECTS:
      return Result::RedirectLoop;
    case CURLE_OUT_OF_MEMORY:
      return Result::OutOfMemory;
    default:
      // A write error lands here too, as when HttpChannel::OnBody stops a transfer; the channel
      // keeps its earlier failure, so this code does not replace it.
      return Result::NetInterrupted;
  }
}

}  // namespace nalto::curl
