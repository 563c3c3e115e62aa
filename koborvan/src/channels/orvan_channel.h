// A stored channel behind IOrvanChannel, or behind an interface that extends it.
#pragma once

#include "koborvan/src/channels/stored_channel.h"
#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/identifiers.h"

namespace nalto::koborvan {

// Implements the channel interface once for every kind of stored channel, so that a derived class
// adds only what its own interface needs. Most getters answer from rows_, the copy that
// StoredChannel loaded, while the setters and the questions about programmes go on to
// StoredChannel, which works on the database. Those forwarding calls name StoredChannel
// explicitly, because the unqualified name would find the override here and recurse without end.
template <class ChannelInterface>
class OrvanChannel : public Extends<StoredChannel, ChannelInterface> {
 public:
  using Extends<StoredChannel, ChannelInterface>::Extends;

  // Lets StoredChannel, which knows nothing of the template's interface, pass this object to
  // listeners.
  IOrvanChannel* Interface() override { return this; }

  Result GetId(std::string& id) override { return Answer(&id, id_); }
  Result GetUrn(std::string& urn) override { return Answer(&urn, rows_.urn); }
  Result SetUrn(std::string_view urn) override { return StoredChannel::SetUrn(urn); }
  // The user's title wins over the document's. Setting an empty title therefore brings the
  // document's title back.
  Result GetTitle(std::string& title) override {
    return Answer(&title, rows_.local_title.empty() ? rows_.title : rows_.local_title);
  }
  Result SetTitle(std::string_view title) override { return StoredChannel::SetTitle(title); }
  Result GetDescription(std::string& text) override {
    const std::string& own = rows_.local_description.empty() ? rows_.description : rows_.local_description;
    return GetStringOrBundleDefault(own, u"channel.nodescription", text);
  }
  Result SetDescription(std::string_view text) override { return StoredChannel::SetDescription(text); }
  Result GetLogo(std::string& url) override { return Answer(&url, rows_.logo); }
  Result GetInactiveLogo(std::string& url) override { return Answer(&url, rows_.inactive_logo); }
  Result GetRatingAge(std::string& age) override { return Answer(&age, rows_.rating_age); }
  Result IsOwn(bool* own) override { return HasAnyOf(ChannelTypeOwnTag | ChannelTypeLocalContents, own); }
  // Not the opposite of IsHidden: a channel without programmes is neither hidden nor visible. The
  // "this->" is needed because the base class depends on the template parameter.
  Result IsVisible(bool* is) override { return Answer(is, this->visible()); }
  Result IsHidden(bool* hidden) override { return HasAnyOf(ChannelTypeHidden, hidden); }
  Result SetHidden(bool hidden) override { return StoredChannel::SetHidden(hidden); }
  Result GetEntryCount(int32_t* count) override { return StoredChannel::GetEntryCount(count); }
  Result GetTinyUrl(std::string& url) override { return Answer(&url, BuildTinyUrl(id_)); }
  Result IsEditable(bool* editable) override { return HasAnyOf(ChannelTypeEditable, editable); }
  Result GetTimestamp(int64_t* time) override { return Answer(time, rows_.timestamp); }
  Result GetChannelType(uint32_t* type) override { return Answer(type, rows_.type); }
  // Changes the copy in memory only. A later SetHidden writes the whole type, these bits included,
  // while a full Load replaces them with the stored ones.
  Result SetChannelTypeValue(uint32_t type) override { return Answer(&rows_.type, type); }
  Result GetOverlay(std::string& uri) override { return Answer(&uri, rows_.overlay); }
  Result GetUpdateUri(std::string& uri) override { return Answer(&uri, rows_.update_uri); }
  Result GetEntry(nsIVariant* key, IOrvanEntry** entry) override {
    return StoredChannel::GetEntry(key, entry);
  }
  Result RemoveEntry(std::string_view urn) override { return StoredChannel::RemoveEntry(urn); }
  // Listeners added here hear of this channel object alone; those of all channels are in
  // ProcessWideChannelListeners.
  Result AddListener(IOrvanChannelListener* listener) override { return listeners_.Add(listener); }
  Result RemoveListener(IOrvanChannelListener* listener) override { return listeners_.Remove(listener); }

 protected:
  using StoredChannel::id_;
  using StoredChannel::listeners_;
  using StoredChannel::rows_;

 private:
  // One matching bit is enough, so IsOwn holds for a channel with either of its two bits.
  Result HasAnyOf(uint32_t type_bits, bool* has) const { return Answer(has, (rows_.type & type_bits) != 0); }
};

// A channel that is updated from its update URI, and is no more than that.
using OrvanRemoteChannel = OrvanChannel<IOrvanChannel>;

}  // namespace nalto::koborvan
