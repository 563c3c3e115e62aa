/*
 * Parses texts into URIs and answers for their parts. Parse cleans the text, then either resolves
 * it against a base, hands it to libcurl's URL parser through ParseUrl, or keeps it whole as an
 * opaque URI. SetQuery goes through Parse again, so the spec and the stored parts change together.
 * GetLocalPath and QueryInterface then judge by the scheme and by whether the URI is opaque.
 */
#include "platform/net/src/uri.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/component/owned.h"
#include "platform/component/runtime.h"
#include "platform/net/src/escaping.h"
#include "platform/services/file.h"

namespace nalto {
namespace {

// Drops the blanks around a text and escapes what cannot stand in a request line.
std::string Clean(std::string_view text) {
  constexpr std::string_view Blanks = " \t\r\n";
  // A text of nothing but blanks becomes empty here, and below npos + 1 wraps to 0, which keeps it
  // empty. '%' is among the characters kept, so existing escapes are not escaped twice.
  text.remove_prefix(std::min(text.find_first_not_of(Blanks), text.size()));
  return PercentEscape(text.substr(0, text.find_last_not_of(Blanks) + 1), "!#$%&'()*+,-./:;=?@[]^_`{|}~");
}

// Empty for a relative reference.
std::string SchemeOf(std::string_view text) {
  const auto end = std::ranges::find_if_not(text, [](char byte) {
    return IsAsciiLetter(byte) || IsAsciiDigit(byte) || byte == '+' || byte == '-' || byte == '.';
  });
  if (end == text.end() || *end != ':' || !IsAsciiLetter(text.front())) return {};
  return ToLowerCase({text.begin(), end});
}

std::string PartOf(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  curl_url_get(url, part, &text, 0);
  const Owned<char, curl_free> owner(text);
  return text ? text : "";
}

}  // namespace

Result Uri::Parse(std::string_view text, nsIURI* base) {
  const std::string clean = Clean(text);
  const std::string scheme = SchemeOf(clean);
  if (scheme.empty()) {
    std::string base_spec;
    if (!Query<nsIURL>(base) || Failed(base->GetSpec(base_spec))) return Result::MalformedUri;
    base_spec.resize(std::min(base_spec.find('#'), base_spec.size()));
    // libcurl would take a reference without a path for the base's folder.
    if (clean.empty() || clean.front() == '#') return ParseUrl(base_spec + clean, {});
    return ParseUrl(base_spec, clean);
  }

  const std::string_view rest = std::string_view(clean).substr(scheme.size());
  if (rest.starts_with(":/") || scheme == "http" || scheme == "https" || scheme == "file") {
    return ParseUrl(clean, {});
  }
  opaque_ = true;
  scheme_ = scheme;
  spec_ = scheme + std::string(rest);
  return Result::Ok;
}

Result Uri::ParseUrl(const std::string& absolute, const std::string& relative) {
  const Owned<CURLU, curl_url_cleanup> url(curl_url());
  const auto set = [&](CURLUPart part, const std::string& text) {
    return text.empty() || curl_url_set(url.get(), part, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  };
  if (!set(CURLUPART_URL, absolute) || !set(CURLUPART_URL, relative)) return Result::MalformedUri;
  const std::string host = PartOf(url.get(), CURLUPART_HOST);
  const std::string lower_host = ToLowerCase(host);
  // Written back before the spec is read, so that the spec and the host agree in case.
  if (host != lower_host && !set(CURLUPART_HOST, lower_host)) return Result::MalformedUri;

  opaque_ = false;
  spec_ = PartOf(url.get(), CURLUPART_URL);
  scheme_ = PartOf(url.get(), CURLUPART_SCHEME);
  host_ = lower_host;
  path_ = PartOf(url.get(), CURLUPART_PATH);
  query_ = PartOf(url.get(), CURLUPART_QUERY);
  return spec_.empty() ? Result::MalformedUri : Result::Ok;
}

Result Uri::GetLocalPath(std::string& path) const {
  if (scheme_ == "file") return Answer(&path, PercentUnescape(path_));
  if (opaque_ || scheme_ != "chrome") return Result::UnknownProtocol;
  // Left escaped, so that no dot segment can appear.
  if (host_.starts_with('.')) return Result::MalformedUri;
  return Answer(&path, (InstallFolder() / "share/chrome" / (host_ + path_)).native());
}

Result Uri::QueryInterface(const Id& iid, void** instance) {
  // Parse relies on this when it asks a base for nsIURL: an opaque URI refuses, and so cannot
  // serve as a base.
  const bool unsuited = (iid == nsIFileURL::Iid && scheme_ != "file") || (iid == nsIURL::Iid && opaque_);
  if (!unsuited) return Counted::QueryInterface(iid, instance);
  TRY(Answer(instance, nullptr));
  return Result::NoInterface;
}

Result Uri::SetQuery(std::string_view query) {
  const size_t fragment = std::min(spec_.find('#'), spec_.size());
  const std::string head = spec_.substr(0, std::min(spec_.find('?'), fragment));
  const std::string escaped = PercentEscape(query, "!$%&'()*+,-./:;=?@[]_~");
  return Parse(head + (query.empty() ? "" : "?") + escaped + spec_.substr(fragment), nullptr);
}

Result Uri::GetFile(nsIFile** file) {
  std::string path;
  TRY(GetLocalPath(path));
  return NewLocalFile(path, file);
}

}  // namespace nalto
