// A programme of the catalogue. An entry object is a copy made for one query: its setters change that copy
// only, and the stream signatures live nowhere else. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto::koborvan {

struct IOrvanChannel;

enum EntryType : int32_t {
  EntryTypeCatalogue = 0,  // Has IOrvanKobEntry, as does any type not named here.
  EntryTypeFeed = 1,       // Has IOrvanFeedEntry.
  EntryTypeLive = 2,       // Has IOrvanLiveEntry.
};

// Here and in the interfaces that extend it, the setter of a number refuses 0 with NullPointer.
struct IOrvanEntry : nsISupports {
  static constexpr InterfaceId<IOrvanEntry> Iid{"958E5AF9-D304-4221-9D10-755AAEBAD7FC"};

  virtual Result GetId(std::string& id) = 0;
  virtual Result SetId(std::string_view id) = 0;
  virtual Result GetUrn(std::string& urn) = 0;
  virtual Result SetUrn(std::string_view urn) = 0;
  virtual Result GetTitle(std::string& title) = 0;
  virtual Result SetTitle(std::string_view title) = 0;
  virtual Result GetDescription(std::string& description) = 0;
  virtual Result SetDescription(std::string_view description) = 0;
  virtual Result GetDuration(int32_t* duration) = 0;
  virtual Result SetDuration(int32_t duration) = 0;
  virtual Result GetThumbnail(std::string& url) = 0;
  virtual Result SetThumbnail(std::string_view url) = 0;
  virtual Result IsThumbnailEmpty(bool* empty) = 0;
  virtual Result GetRatingAge(std::string& age) = 0;
  virtual Result SetRatingAge(std::string_view age) = 0;
  virtual Result GetTinyUrl(std::string& url) = 0;
  virtual Result GetLogo(std::string& url) = 0;
  virtual Result SetLogo(std::string_view url) = 0;
  virtual Result GetInactiveLogo(std::string& url) = 0;
  virtual Result SetInactiveLogo(std::string_view url) = 0;

  // Of the channels that list the programme, the one with the lowest ID; null if there is none.
  virtual Result GetChannel(IOrvanChannel** channel) = 0;
  // When it entered the catalogue, in milliseconds since 1970.
  virtual Result GetTimestamp(int64_t* time) = 0;
  virtual Result GetType(int32_t* type) = 0;

  // Adds a stretch, in the unit of the duration, to the viewing history.
  virtual Result RecordWatched(int32_t start, int32_t end, std::string_view last_channel_id,
                               uint8_t leaving_reason) = 0;
  virtual Result GetWatched(int32_t* percent) = 0;
};

// A stored programme of the back end.
struct IOrvanKobEntry : IOrvanEntry {
  static constexpr InterfaceId<IOrvanKobEntry, IOrvanEntry> Iid{"876F801E-4C3A-424E-9670-3CC497333459"};

  virtual Result GetAudioUrn(std::string& urn) = 0;
  virtual Result SetAudioUrn(std::string_view urn) = 0;
  virtual Result GetAudioSignature(std::string& signature) = 0;
  virtual Result SetAudioSignature(std::string_view signature) = 0;
  virtual Result GetVideoUrn(std::string& urn) = 0;
  virtual Result SetVideoUrn(std::string_view urn) = 0;
  virtual Result GetVideoSignature(std::string& signature) = 0;
  virtual Result SetVideoSignature(std::string_view signature) = 0;
  virtual Result GetHeaderUrn(std::string& urn) = 0;
  virtual Result SetHeaderUrn(std::string_view urn) = 0;
  virtual Result GetHeaderSignature(std::string& signature) = 0;
  virtual Result SetHeaderSignature(std::string_view signature) = 0;
  // Whether all three are set.
  virtual Result HasSignatures(bool* has) = 0;
  virtual Result ClearSignatures() = 0;
};

struct IOrvanLiveEntry : IOrvanEntry {
  static constexpr InterfaceId<IOrvanLiveEntry, IOrvanEntry> Iid{"CBB25CB7-C460-4FFC-977E-1F0B041DD8CF"};

  virtual Result GetHeaderUrn(std::string& urn) = 0;
  virtual Result SetHeaderUrn(std::string_view urn) = 0;
  virtual Result GetHeaderSignature(std::string& signature) = 0;
  virtual Result SetHeaderSignature(std::string_view signature) = 0;
  virtual Result GetP2pId(std::string& id) = 0;
  virtual Result SetP2pId(std::string_view id) = 0;
  // The ends of the broadcast, in milliseconds since 1970.
  virtual Result GetAvailableFrom(int64_t* time) = 0;
  virtual Result SetAvailableFrom(int64_t time) = 0;
  virtual Result GetAvailableTo(int64_t* time) = 0;
  virtual Result SetAvailableTo(int64_t time) = 0;
  virtual Result HasHeaderSignature(bool* has) = 0;
  virtual Result ClearHeaderSignature() = 0;
};

}  // namespace nalto::koborvan
