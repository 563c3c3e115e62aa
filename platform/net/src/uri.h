// The one class behind all the URI interfaces. URLs are taken apart by the parser that also loads them, so
// the host that a caller judges is the host that is asked.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/implements.h"
#include "platform/net/uri.h"

namespace nalto {

class Uri final : public Implements<nsIFileURL> {
 public:
  Result Parse(std::string_view text, nsIURI* base);

  const std::string& spec() const { return spec_; }
  bool is_http() const { return scheme_ == "http" || scheme_ == "https"; }

  // The file that a "file" or "chrome" URL names.
  Result GetLocalPath(std::string& path) const;

  // Answers only the interfaces that suit the text.
  Result QueryInterface(const Id& iid, void** instance) override;

  Result GetSpec(std::string& spec) override { return Answer(&spec, spec_); }
  Result GetScheme(std::string& scheme) override { return Answer(&scheme, scheme_); }
  Result GetHost(std::string& host) override { return opaque_ ? Result::Failure : Answer(&host, host_); }
  Result GetFilePath(std::string& path) override { return Answer(&path, path_); }
  Result GetQuery(std::string& query) override { return Answer(&query, query_); }
  Result SetQuery(std::string_view query) override;
  Result GetFile(nsIFile** file) override;

 private:
  Result ParseUrl(const std::string& absolute, const std::string& relative);

  bool opaque_ = false;  // Nothing but a scheme and a text, as a URN.
  std::string spec_;
  std::string scheme_;
  std::string host_;
  std::string path_;
  std::string query_;
};

}  // namespace nalto
