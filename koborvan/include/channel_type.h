// The bits of a channel's type, as channel_localdata.ChannelType stores them.
#pragma once

#include <cstdint>

namespace nalto::koborvan {

enum ChannelTypeBit : uint32_t {
  ChannelTypePermanent = 1,      // Cannot be removed.
  ChannelTypeHidden = 2,         // Never visible.
  ChannelTypeOwnTag = 4,         // Named by one of the operator's tag URIs.
  ChannelTypeLocalContents = 8,  // Its programmes are chosen here, not by a document.
  ChannelTypeUserChannel = 16,   // Made by the user, or from an untrusted document.
  ChannelTypeRegular = 32,
  ChannelTypeBeat = 64,
  ChannelTypeEditable = 128,  // Programmes may be removed from it.
  ChannelTypeFeed = 256,
  ChannelTypeTemporary = 512,  // Deleted at shutdown.
};

}  // namespace nalto::koborvan
