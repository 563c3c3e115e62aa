// The methods of IOrvanEntry, for a class that implements an interface which extends it. Each such class has
// a Load that reads its own table and then the entry row, and fails if either row is missing.
#pragma once

#include "koborvan/include/service.h"
#include "koborvan/src/entries/entry_row.h"
#include "koborvan/src/history/history.h"
#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/identifiers.h"

namespace nalto::koborvan {

// The user interface counts on the setters of numbers to refuse 0, and on this code.
template <class T>
Result SetUnlessZero(T& field, T value) {
  return value == T{} ? Result::NullPointer : Answer(&field, value);
}

template <class Interface, class... Others>
class OrvanEntry : public Implements<Interface, Others...> {
 public:
  Result GetId(std::string& id) override { return Answer(&id, row_.id); }
  Result SetId(std::string_view id) override { return Answer(&row_.id, id); }
  Result GetUrn(std::string& urn) override { return Answer(&urn, row_.urn); }
  Result SetUrn(std::string_view urn) override { return Answer(&row_.urn, urn); }
  Result GetTitle(std::string& title) override { return Answer(&title, row_.title); }
  Result SetTitle(std::string_view title) override { return Answer(&row_.title, title); }
  Result GetDescription(std::string& text) override {
    return GetStringOrBundleDefault(row_.description, u"program.nodescription", text);
  }
  Result SetDescription(std::string_view text) override { return Answer(&row_.description, text); }
  Result GetDuration(int32_t* duration) override { return Answer(duration, row_.duration); }
  Result SetDuration(int32_t duration) override { return SetUnlessZero(row_.duration, duration); }
  Result GetThumbnail(std::string& url) override { return Answer(&url, row_.thumbnail); }
  Result SetThumbnail(std::string_view url) override { return Answer(&row_.thumbnail, url); }
  Result IsThumbnailEmpty(bool* empty) override { return Answer(empty, row_.thumbnail.empty()); }
  Result GetRatingAge(std::string& age) override { return Answer(&age, row_.rating_age); }
  Result SetRatingAge(std::string_view age) override { return Answer(&row_.rating_age, age); }
  Result GetTinyUrl(std::string& url) override { return Answer(&url, BuildTinyUrl(row_.id)); }
  Result GetLogo(std::string& url) override { return Answer(&url, row_.logo); }
  Result SetLogo(std::string_view url) override { return Answer(&row_.logo, url); }
  Result GetInactiveLogo(std::string& url) override { return Answer(&url, row_.inactive_logo); }
  Result SetInactiveLogo(std::string_view url) override { return Answer(&row_.inactive_logo, url); }
  Result GetTimestamp(int64_t* time) override { return Answer(time, row_.timestamp); }
  Result GetType(int32_t* type) override { return Answer(type, row_.type); }

  Result GetChannel(IOrvanChannel** channel) override {
    const auto service = GetService<IOrvanService>(OrvanServiceContractId);
    return service ? service->GetChannelForEntry(this, channel) : Result::Unexpected;
  }

  Result RecordWatched(int32_t start, int32_t end, std::string_view channel_id, uint8_t reason) override {
    return GetHistory()->RecordWatched(row_.id, start, end, channel_id, reason);
  }
  Result GetWatched(int32_t* percent) override { return GetHistory()->GetWatched(row_.id, percent); }

 protected:
  EntryRow row_;
};

}  // namespace nalto::koborvan
