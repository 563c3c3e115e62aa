// What the channel of an "http" or "https" URL answers besides nsIChannel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/channel.h"

namespace nalto {

// The preference for how many milliseconds a server may stay silent, while connecting or later, before its
// request ends with NetTimeout. The default is half a minute.
inline constexpr std::string_view NetworkTimeoutPreference = "network.timeout";

// A GET request over verified TLS or plain HTTP. It follows redirects, to those two schemes only, and unpacks
// compressed bodies. An error status is a response like any other: its body is delivered and the request ends
// with Ok. A body that breaks off ends with a failure.
struct nsIHttpChannel : nsIChannel {
  static constexpr InterfaceId<nsIHttpChannel, nsIChannel> Iid{"9277FE09-F0CC-4CD9-BBCE-581DD94B0260"};

  // Replaces the header; InvalidArgument if name or value could start another line. With an "If-None-Match"
  // of the caller's own the cache is not asked, and a 304 comes through as it is, without a body.
  virtual Result SetRequestHeader(std::string_view name, std::string_view value) = 0;

  // Replaces the media type in the response's "Content-Type", keeping its parameters.
  virtual Result SetContentType(std::string_view type) = 0;

  // NotAvailable without a response, or without that header. Names match in any case.
  virtual Result GetResponseStatus(uint32_t* status) = 0;
  virtual Result GetResponseHeader(std::string_view name, std::string& value) = 0;
};

struct nsICacheInfoChannel : nsISupports {
  static constexpr InterfaceId<nsICacheInfoChannel> Iid{"855BCC4D-0987-45B6-B138-3BF0BF407703"};

  // True when the server confirmed the cached copy, which is then delivered with the status 200.
  virtual Result IsFromCache(bool* from_cache) = 0;
};

struct nsIResumableChannel : nsISupports {
  static constexpr InterfaceId<nsIResumableChannel> Iid{"5D7E29B1-40F6-4A8C-BC35-91A8E3D7602B"};

  // Asks, before the channel is opened, for the content from this byte on. The response is either a 206 with
  // exactly that rest of the entity named or, where the server ignores or refuses the range or has another
  // entity now, its answer for the whole content. With an empty entity ID the rest of any entity will do.
  virtual Result ResumeAt(uint64_t position, std::string_view entity_id) = 0;

  // Names the entity that the response carries, by its validator (its strong ETag, else its Last-Modified)
  // and its whole length. NotAvailable before a response with content, or for one that states neither.
  virtual Result GetEntityID(std::string& entity_id) = 0;
};

}  // namespace nalto
