#include "koborvan/src/service/open_url_request.h"

#include "koborvan/src/channels/stored_channel.h"
#include "koborvan/src/utilities/urls.h"
#include "platform/component/text.h"
#include "platform/net/uri.h"

namespace nalto::koborvan {

Result OrvanOpenUrlRequest::Start(std::string_view url, std::string_view id,
                                  IOrvanOpenUrlCallback* callback) {
  if (url.empty()) return Result::InvalidArgument;
  id_ = id;
  callback_ = callback;

  Ref<nsIURI> uri;
  TRY(NewBackendUri(url, uri.Out()));
  const auto loader = MakeRef<OrvanDataLoader>();
  // A channel that names no address for its updates gets them from where it came.
  TRY(loader->SetDetailUrl(url));
  TRY(loader->SetObserver(this));

  loader_ = loader;
  const Result result = loader->LoadUrl(uri, /*etag=*/{});
  if (Failed(result)) loader_ = nullptr;
  return result;
}

Result OrvanOpenUrlRequest::Observe(nsISupports*, std::string_view topic, std::u16string_view data) {
  // That the document is gone is not yet the load's outcome.
  if (topic == UpdateDeleteTopic || !loader_) return Result::Ok;
  const Ref<OrvanDataLoader> loader = std::move(loader_);

  Opened opened;
  if (topic != UpdateSuccessTopic) {
    callback_->OnError(std::string(OpenErrorLoadPrefix) + ToUtf8(data), id_);
  } else if (Failed(BuildResult(loader->channel_ids(), opened))) {
    callback_->OnError(OpenErrorHandle, id_);
  } else {
    callback_->OnResult(opened.channel, opened.entry, opened.kind, id_);
  }
  return Result::Ok;
}

Result OrvanOpenUrlRequest::FindWhatTheIdNames(Opened& opened) {
  const std::string public_id = service_->FindEntryByPublicId(id_);
  if (public_id.empty()) {
    const Ref<StoredChannel> channel = service_->FindChannelByIdOrUrn(id_);
    return channel ? Answer(&opened, Opened{channel->Interface(), nullptr, OpenedChannel}) : Result::Failure;
  }
  const Ref<IOrvanEntry> entry = service_->LoadEntryObject(public_id);
  if (!entry) return Result::Failure;
  if (target_) TRY(target_->AddEntry(public_id));
  return Answer(&opened, Opened{target_, entry, OpenedEntry});
}

Result OrvanOpenUrlRequest::BuildResult(const std::vector<std::string>& channel_ids, Opened& opened) {
  service_->LoadNewChannels();
  if (!id_.empty()) TRY(FindWhatTheIdNames(opened));

  // In the order of OpenedKind.
  constexpr ChannelChange Changes[] = {ChangeGeneral, ChangeOpenedEntry, ChangeOpenedChannel};
  for (const std::string& id : channel_ids) {
    const Ref<StoredChannel> channel = service_->FindChannelById(id);
    if (!channel) continue;
    // The load has rewritten the row of a channel that was listed before.
    channel->Load(/*full=*/false);
    channel->NotifyAllChannelListeners(NoticeChanged, Changes[opened.kind]);
  }

  if (opened.entry) {
    return opened.channel ? Result::Ok : service_->GetChannelForEntry(opened.entry, opened.channel.Out());
  }
  if (!opened.channel) {
    const Ref<StoredChannel> first =
        channel_ids.empty() ? nullptr : service_->FindChannelById(channel_ids[0]);
    if (!first) return Result::Failure;
    opened.channel = first->Interface();
  }
  TRY(opened.channel->GetEntry(MakeVariant(0), opened.entry.Out()));
  return opened.entry ? Result::Ok : Result::Failure;
}

}  // namespace nalto::koborvan
