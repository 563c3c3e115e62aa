// How the catalogue service opens links, and makes them.
#include "koborvan/src/channels/stored_channel.h"
#include "koborvan/src/service/key.h"
#include "koborvan/src/service/open_url_request.h"
#include "koborvan/src/service/orvan_service.h"
#include "koborvan/src/utilities/identifiers.h"
#include "koborvan/src/utilities/settings.h"
#include "koborvan/src/utilities/urls.h"
#include "platform/client/external_url/external_url_service.h"
#include "platform/net/io_service.h"

namespace nalto::koborvan {
namespace {

// A link names an identifier, a document to load, or, for a live programme, both.
struct ResolvedLink {
  std::string id;
  std::string document_url;
};

Result ResolveLink(std::string_view url, ResolvedLink& link) {
  Ref<nsIURI> uri;
  std::string scheme;
  if (Succeeded(NewUri(url, nullptr, uri.Out()))) TRY(uri->GetScheme(scheme));
  if (!uri || scheme == "urn") return Answer(&link.id, url);

  const auto external = GetService<IExternalUrlService>(ExternalUrlServiceContractId);
  if (!external) return Result::Unexpected;
  ExternalUrlKind kind = ExternalUrlUnknown;
  std::string text;
  std::string unused;
  TRY(external->ResolveUrl(url, &kind, text, unused));
  if (kind == ExternalUrlIdentifier) return Answer(&link.id, text);
  if (url.starts_with(LiveEntryUrlPrefix)) {
    return Answer(&link, ResolvedLink{std::string(url), std::string(url)});
  }
  return Answer(&link.document_url, kind == ExternalUrlUnknown ? url : text);
}

}  // namespace

Result OrvanService::OpenLink(std::string_view url, IOrvanOpenUrlCallback* callback) {
  return url.empty() ? Result::InvalidArgument : AddLink(url, callback);
}

Result OrvanService::AddLink(std::string_view url, IOrvanOpenUrlCallback* callback) {
  const Ref<StoredChannel> links = FindChannelById(LinksChannelId);
  return links ? OpenUrl(url, Query<IOrvanLocalChannel>(links), callback) : Result::Unexpected;
}

Result OrvanService::OpenUrl(std::string_view url, IOrvanLocalChannel* target,
                             IOrvanOpenUrlCallback* callback) {
  if (url.empty()) return Result::InvalidArgument;
  if (!callback) return Result::NullPointer;
  ResolvedLink link;
  TRY(ResolveLink(url, link));

  if (target && FindChannelByPublicId(link.id)) {
    const Ref<StoredChannel> channel = FindChannelByIdOrUrn(link.id);
    if (!channel) return Result::Unexpected;
    Ref<IOrvanEntry> first;
    TRY(channel->Interface()->GetEntry(MakeVariant(0), first.Out()));
    return callback->OnResult(channel->Interface(), first, OpenedChannel, {});
  }

  const std::string public_id = link.id.starts_with(FeedIdPrefix) ? link.id : FindEntryByPublicId(link.id);
  if (target && !public_id.empty()) {
    const Ref<IOrvanEntry> entry = LoadEntryObject(public_id);
    if (!entry) return Result::Failure;
    TRY(target->AddEntry(public_id));
    return callback->OnResult(target, entry, OpenedEntry, {});
  }

  if (link.document_url.empty() && !link.id.empty()) {
    TRY(FillUrlTemplate(GetCatalogueSettings().detail_query_url, link.id, link.document_url));
  }
  return MakeRef<OrvanOpenUrlRequest>(this, target)->Start(link.document_url, link.id, callback);
}

std::string OrvanService::FindEntryByPublicId(std::string_view id_or_urn) const {
  std::string_view sql = "SELECT PublicID FROM kobentry WHERE ID = ?1";
  if (IsUrn(id_or_urn)) sql = "SELECT PublicID FROM entry JOIN kobentry USING (ID) WHERE URN = ?1";
  if (id_or_urn.starts_with(LiveEntryUrlPrefix)) sql = "SELECT PublicID FROM liveentry WHERE ID = ?1";
  std::string public_id;
  if (!id_or_urn.empty()) database_.Select(sql, id_or_urn).FirstIfAny(public_id);
  return public_id;
}

bool OrvanService::FindChannelByPublicId(std::string_view id_or_urn) const {
  const std::string_view sql = IsUrn(id_or_urn) ? "SELECT 1 FROM channel WHERE URN = ?1"
                                                : "SELECT 1 FROM kobchannel WHERE PublicID = ?1";
  bool found = false;
  if (!id_or_urn.empty()) database_.Select(sql, id_or_urn).Find(found);
  return found;
}

Result OrvanService::GetDetailUrl(std::string_view id, nsIURI** uri) {
  TRY(Answer(uri, nullptr));
  if (id.empty()) return Result::InvalidArgument;
  std::string url;
  TRY(FillUrlTemplate(GetCatalogueSettings().detail_query_url, id, url));
  return NewBackendUri(url + "&puresig=1", uri);
}

Result OrvanService::GetTinyUrl(std::string_view id, std::string& url) {
  return Answer(&url, BuildTinyUrl(id));
}

Result OrvanService::GetTinyUrlByUrn(std::string_view entry_urn, std::string& url) {
  if (entry_urn.empty()) return Result::InvalidArgument;
  std::string id;
  TRY(database_.Select("SELECT ID FROM entry WHERE URN = ?1", entry_urn).First(id));
  return GetTinyUrl(id, url);
}

Result OrvanService::IsTinyUrl(std::string_view url, bool* is) {
  return Answer(is, !ParseTinyUrl(url).empty());
}

}  // namespace nalto::koborvan
