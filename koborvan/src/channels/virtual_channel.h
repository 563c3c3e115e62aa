// A channel that lives in memory only. The class that derives from it fills its list of programmes.
#pragma once

#include <string>
#include <vector>

#include "koborvan/include/channel.h"
#include "koborvan/include/entry.h"
#include "koborvan/src/service/listener_array.h"
#include "platform/component/implements.h"
#include "platform/component/timer.h"

namespace nalto::koborvan {

class OrvanVirtualChannel : public Implements<IOrvanChannel> {
 public:
  OrvanVirtualChannel(std::string_view id, std::string_view urn, std::string_view title,
                      std::string_view description)
      : id_(id), urn_(urn), title_(title), description_(description) {}

  bool visible() const { return !contents_.empty(); }

  Result GetId(std::string& id) override { return Answer(&id, id_); }
  Result GetUrn(std::string& urn) override { return Answer(&urn, urn_); }
  Result SetUrn(std::string_view) override { return Result::NotAvailable; }
  Result GetTitle(std::string& title) override { return Answer(&title, title_); }
  Result SetTitle(std::string_view title) override { return Answer(&title_, title); }
  Result GetDescription(std::string& text) override { return Answer(&text, description_); }
  Result SetDescription(std::string_view text) override { return Answer(&description_, text); }
  Result GetLogo(std::string& url) override { return Answer(&url, ""); }
  Result GetInactiveLogo(std::string& url) override { return Answer(&url, ""); }
  Result GetRatingAge(std::string& age) override { return Answer(&age, ""); }
  Result IsOwn(bool* own) override { return Answer(own, true); }
  Result IsVisible(bool* is) override { return Answer(is, visible()); }
  Result IsHidden(bool* hidden) override { return Answer(hidden, hidden_); }
  Result SetHidden(bool hidden) override { return hidden ? Answer(&hidden_, true) : Result::NullPointer; }
  Result GetEntryCount(int32_t* count) override { return Answer(count, contents_.size()); }
  Result GetTinyUrl(std::string& url) override { return Answer(&url, ""); }
  Result IsEditable(bool* editable) override { return Answer(editable, false); }
  // In microseconds, unlike that of a stored channel.
  Result GetTimestamp(int64_t* time) override { return Answer(time, Now()); }
  Result GetChannelType(uint32_t* type) override { return Answer(type, ChannelTypePermanent); }
  Result SetChannelTypeValue(uint32_t) override { return Result::Failure; }
  Result GetOverlay(std::string& uri) override { return Answer(&uri, ""); }
  Result GetUpdateUri(std::string& uri) override { return Answer(&uri, ""); }
  // Any text is taken for a URN, and a key of another type finds nothing.
  Result GetEntry(nsIVariant* key, IOrvanEntry** entry) override;
  Result RemoveEntry(std::string_view) override { return Result::Failure; }
  Result AddListener(IOrvanChannelListener* listener) override { return listeners_.Add(listener); }
  Result RemoveListener(IOrvanChannelListener* listener) override { return listeners_.Remove(listener); }

 protected:
  std::vector<Ref<IOrvanEntry>> contents_;
  ListenerArray<IOrvanChannelListener> listeners_;

 private:
  const std::string id_;
  const std::string urn_;
  std::string title_;
  std::string description_;
  bool hidden_ = false;
};

}  // namespace nalto::koborvan
