// The forms of the catalogue's IDs, URNs and short links.
#pragma once

#include <string>
#include <string_view>

#include "deployment.h"
#include "platform/component/result.h"

namespace nalto::koborvan {

inline constexpr std::string_view CatalogueUrnPrefix = "urn:tv:";

// The channel that collects the programmes whose links the user opens.
inline constexpr std::string_view LinksChannelId = "hodge-podge";

inline constexpr std::string_view ClientIdPrefix = "client-";
inline constexpr std::string_view LocalChannelIdPrefix = "localchannel-";
inline constexpr std::string_view FeedIdPrefix = "feed-";
inline constexpr std::string_view LiveEntryUrlPrefix = NALTO_LIVE_ENTRY_URL_PREFIX;

// The text as it stands inside an ID or a URN.
Result EscapeIdentifier(std::string_view text, std::string& escaped);

// "urn:tv:<authority>:<kind>:<escaped ID>", without the kind if that is empty.
Result BuildUrn(std::string_view authority, std::string_view kind, std::string_view id, std::string& urn);

bool IsFeedUrn(std::string_view urn);

// The link by which a channel or programme is shared; empty for one that has no public page.
std::string BuildTinyUrl(std::string_view id);

// The code of a short link, or a bare code itself; empty for any other text.
std::string ParseTinyUrl(std::string_view text);

}  // namespace nalto::koborvan
