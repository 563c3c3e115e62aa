// URIs. Their text is normalised when they are made: scheme and host are in lower case, dot segments are
// resolved, and blanks, control characters and bytes beyond ASCII are percent-escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/ref.h"

namespace nalto {

struct nsIFile;

// Any URI, such as "urn:tv:news" or "tag:nalto.example,2007:channel".
struct nsIURI : nsISupports {
  static constexpr InterfaceId<nsIURI> Iid{"4E1B7C06-92DA-4F53-8B60-C7A5D3190E2F"};

  virtual Result GetSpec(std::string& spec) = 0;
  virtual Result GetScheme(std::string& scheme) = 0;

  // Without user and port. Fails for a URI that is not a URL.
  virtual Result GetHost(std::string& host) = 0;
};

// A URI with a host and a path, against which others can be resolved.
struct nsIURL : nsIURI {
  static constexpr InterfaceId<nsIURL, nsIURI> Iid{"A83F50D7-1C6E-49B2-B5F4-08E2967DC31A"};

  // The path without query and fragment, still escaped.
  virtual Result GetFilePath(std::string& path) = 0;

  // The query is given and taken without its "?".
  virtual Result GetQuery(std::string& query) = 0;
  virtual Result SetQuery(std::string_view query) = 0;
};

// Answered by "file" URLs only.
struct nsIFileURL : nsIURL {
  static constexpr InterfaceId<nsIFileURL, nsIURL> Iid{"D5627A9B-E04C-4381-9F2D-6B1C84F0A7E5"};

  virtual Result GetFile(nsIFile** file) = 0;
};

}  // namespace nalto
