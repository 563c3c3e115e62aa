#include "koborvan/src/service/orvan_service.h"

#include <algorithm>

#include "koborvan/include/upgrader.h"
#include "koborvan/src/channels/feed_channel.h"
#include "koborvan/src/channels/local_channel.h"
#include "koborvan/src/database/database.h"
#include "koborvan/src/feeds/feed_entry.h"
#include "koborvan/src/feeds/new_feeds_channel.h"
#include "koborvan/src/service/channel_order.h"
#include "koborvan/src/service/key.h"
#include "koborvan/src/service/topics.h"
#include "koborvan/src/utilities/settings.h"
#include "platform/services/preferences.h"

namespace nalto::koborvan {
namespace {

constexpr std::string_view SelectChannelIds = "SELECT ID FROM channel_localdata ORDER BY Position";

Ref<IOrvanChannel> InterfaceOf(StoredChannel* channel) { return channel ? channel->Interface() : nullptr; }

}  // namespace

OrvanService::OrvanService() = default;

OrvanService::~OrvanService() = default;

Result OrvanService::Init() {
  const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId);
  if (!preferences || Failed(LoadPreferences())) return Result::Ok;
  preferences->GetIntPref("koborvan.initialUpdateDelay", &initial_update_delay_ms_);
  preferences->GetBoolPref("koborvan.disableUpdates", &disable_updates_);

  if (Failed(Start())) {
    ShutDown();
    return Result::Failure;
  }
  ProcessWideChannelListeners().Add(this);
  ObserveShutdown(this);
  return Result::Ok;
}

Result OrvanService::Start() {
  TRY(OpenDatabase(database_));
  uint32_t version = 0;
  TRY(database_.Select("SELECT Version FROM schema").First(version));
  if (version != SchemaVersion) return Result::Abort;

  ImportChannelsFile(database_);
  TRY(WriteBuiltInChannels(database_));
  new_feeds_ = MakeRef<OrvanNewFeedsChannel>(this);
  new_feeds_->Open();
  return LoadChannels();
}

Result OrvanService::Observe(nsISupports*, std::string_view topic, std::u16string_view) {
  if (topic != ShutdownTopic) return Result::Ok;
  // The other listeners go too: nothing is left to tell them, and they may hold the catalogue.
  ProcessWideChannelListeners().Clear();
  ShutDown();
  return Result::Ok;
}

void OrvanService::ShutDown() {
  if (const Ref<OrvanNewFeedsChannel> new_feeds = std::move(new_feeds_)) new_feeds->Close();
  for (const Ref<StoredChannel>& channel : std::exchange(channels_, {})) {
    channel->Retire();
    channel->ClearListeners();
    if (channel->type() & ChannelTypeTemporary) channel->Delete();
  }
  visible_.clear();
  database_ = {};
  for (const auto& [id, entry] : std::exchange(downloads_, {})) entry->Close();
}

Result OrvanService::CreateChannelObject(const std::string& id, Ref<StoredChannel>& channel) {
  ChannelKind kind = ChannelKind::Catalogue;
  uint32_t type = 0;
  TRY(database_
          .Select("SELECT Type, ChannelType FROM channel JOIN channel_localdata USING (ID) WHERE ID = ?1", id)
          .FirstIfAny(kind, type));
  if (kind == ChannelKind::Feed) return Answer(&channel, MakeRef<OrvanFeedChannel>(database_, this, id));
  if (type & ChannelTypeLocalContents) {
    return Answer(&channel, MakeRef<OrvanLocalChannel>(database_, this, id));
  }
  return Answer(&channel, MakeRef<OrvanRemoteChannel>(database_, this, id));
}

Result OrvanService::LoadChannels() {
  std::vector<std::string> ids;
  TRY(database_.Select(SelectChannelIds).All(ids));
  for (const std::string& id : ids) {
    Ref<StoredChannel> channel;
    TRY(CreateChannelObject(id, channel));
    channel->Load(/*full=*/true);
    if (!disable_updates_) channel->ArmUpdateTimer(initial_update_delay_ms_);
    channels_.push_back(channel);
  }
  RebuildVisibleChannels();
  return Result::Ok;
}

Result OrvanService::LoadNewChannels() {
  std::vector<std::string> ids;
  TRY(database_.Select(SelectChannelIds).All(ids));
  for (const std::string& id : ids) {
    if (FindChannelById(id)) continue;
    Ref<StoredChannel> channel;
    TRY(CreateChannelObject(id, channel));
    if (Succeeded(channel->Load(/*full=*/true)) &&
        Succeeded(channel->ArmUpdateTimer(initial_update_delay_ms_))) {
      channels_.push_back(channel);
    }
  }
  RebuildVisibleChannels();
  return Result::Ok;
}

void OrvanService::RebuildVisibleChannels() {
  visible_.clear();
  for (const Ref<StoredChannel>& channel : channels_) {
    if (channel->visible()) visible_.emplace_back(channel->Interface());
  }
  if (new_feeds_ && new_feeds_->visible()) visible_.emplace_back(new_feeds_);
}

Result OrvanService::OnChannelChanged(IOrvanChannel*, nsISupports*, ChannelChange, std::string_view) {
  RebuildVisibleChannels();
  return Result::Ok;
}

void OrvanService::OnDownloadRemoved(std::string_view id) {
  if (new_feeds_ && new_feeds_->Forget(id)) RebuildVisibleChannels();
}

Ref<StoredChannel> OrvanService::FindChannelById(std::string_view id) const {
  const auto found = std::ranges::find(channels_, id, &StoredChannel::id);
  return found == channels_.end() ? nullptr : *found;
}

Ref<StoredChannel> OrvanService::FindChannelByUrn(std::string_view urn) const {
  const auto found = std::ranges::find(channels_, urn, &StoredChannel::urn);
  return found == channels_.end() ? nullptr : *found;
}

Ref<StoredChannel> OrvanService::FindChannelByIdOrUrn(std::string_view text) const {
  const Ref<StoredChannel> channel = FindChannelById(text);
  return channel ? channel : FindChannelByUrn(text);
}

Result OrvanService::GetVisibleChannel(nsIVariant* key, IOrvanChannel** channel) {
  return ResolveChannelRef(key, /*visible=*/true, channel);
}

Result OrvanService::GetChannel(nsIVariant* key, IOrvanChannel** channel) {
  return ResolveChannelRef(key, /*visible=*/false, channel);
}

Result OrvanService::ResolveChannelRef(nsIVariant* ref, bool visible, IOrvanChannel** channel) const {
  TRY(Answer(channel, nullptr));
  Key key;
  TRY(ReadKey(ref, key));
  if (const auto* index = std::get_if<int32_t>(&key)) {
    return (visible ? ElementAt(visible_, *index) : InterfaceOf(ElementAt(channels_, *index)))
        .CopyTo(channel);
  }

  const auto& text = std::get<std::string>(key);
  const bool by_urn = IsUrn(text) || text.starts_with("tag:");
  if (const auto stored = by_urn ? FindChannelByUrn(text) : FindChannelById(text)) {
    return InterfaceOf(stored).CopyTo(channel);
  }
  return FindByText(visible_, by_urn ? &IOrvanChannel::GetUrn : &IOrvanChannel::GetId, text).CopyTo(channel);
}

Result OrvanService::HasChannel(std::string_view urn, bool* has) {
  return Answer(has, FindChannelByUrn(urn) != nullptr);
}

Result OrvanService::GetVisibleChannelIndex(std::string_view urn, int32_t* index) {
  if (!index) return Result::NullPointer;
  const auto found = std::ranges::find(visible_, FindByText(visible_, &IOrvanChannel::GetUrn, urn));
  return found == visible_.end() ? Result::Failure : Answer(index, found - visible_.begin());
}

Result OrvanService::CreateLocalChannel(std::string_view title, std::string_view description,
                                        IOrvanChannel** channel) {
  TRY(Answer(channel, nullptr));
  std::string id;
  TRY(WriteUserChannel(database_, title, description, id));
  Ref<StoredChannel> made;
  TRY(CreateChannelObject(id, made));
  made->Load(/*full=*/true);
  // It is empty, so the visible list stays as it is.
  channels_.push_back(made);
  return InterfaceOf(made).CopyTo(channel);
}

Result OrvanService::MoveChannel(std::string_view urn, int32_t visible_index) {
  const Ref<IOrvanChannel> shown = ElementAt(visible_, visible_index);
  if (!shown) return Result::Failure;
  std::string target_urn;
  TRY(shown->GetUrn(target_urn));
  if (target_urn == urn) return Result::Ok;

  // The visible index means nothing among all channels, where hidden and empty ones stand too.
  const auto from = std::ranges::find(channels_, urn, &StoredChannel::urn);
  const auto to = std::ranges::find(channels_, shown.get(), &StoredChannel::Interface);
  if (from == channels_.end() || to == channels_.end()) return Result::Failure;
  const Ref<StoredChannel> moved = *from;
  TRY(WriteChannelMove(database_, moved->id(), (*to)->id()));
  from < to ? std::rotate(from, from + 1, to + 1) : std::rotate(to, from, from + 1);

  moved->NotifyAllChannelListeners(NoticeChanged, ChangeContents);
  return Result::Ok;
}

Result OrvanService::RemoveChannel(std::string_view urn) {
  const Ref<StoredChannel> channel = FindChannelByUrn(urn);
  if (!channel || channel->type() & ChannelTypePermanent) return Result::InvalidArgument;
  TRY(channel->Delete());
  // A listener of one of its downloads may have removed it meanwhile.
  if (std::erase(channels_, channel) == 0) return Result::Ok;

  channel->Retire();
  RebuildVisibleChannels();
  channel->NotifyAllChannelListeners(NoticeRemoved);
  channel->ClearListeners();
  return Result::Ok;
}

Result OrvanService::UpdateChannelNow(std::string_view urn) {
  if (urn.empty()) return Result::InvalidArgument;
  const Ref<StoredChannel> channel = FindChannelByUrn(urn);
  return channel ? channel->ScheduleUpdateNow(/*with_jitter=*/false) : Result::Unexpected;
}

Result OrvanService::RefreshAllChannels(nsISupports*, nsISupports*) {
  for (const Ref<StoredChannel>& channel : std::vector(channels_)) {
    if (Failed(channel->ScheduleUpdateNow(/*with_jitter=*/true))) {
      LogError(u"Failed to set next run for channel: " + ToUtf16(channel->urn()));
    }
  }
  return Result::Ok;
}

Result OrvanService::AddListener(IOrvanChannelListener* listener) {
  return ProcessWideChannelListeners().Add(listener);
}

Result OrvanService::RemoveListener(IOrvanChannelListener* listener) {
  return ProcessWideChannelListeners().Remove(listener);
}

}  // namespace nalto::koborvan
