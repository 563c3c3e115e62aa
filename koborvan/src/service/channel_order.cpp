#include "koborvan/src/service/channel_order.h"

#include <algorithm>

#include "koborvan/include/channel.h"
#include "koborvan/src/loader/data_loader.h"
#include "koborvan/src/utilities/application.h"
#include "koborvan/src/utilities/identifiers.h"
#include "platform/services/uuid_generator.h"

namespace nalto::koborvan {
namespace {

constexpr std::string_view AdvertsId = "client-adverts";
constexpr std::string_view AdvertsUrn = "urn:tv:" NALTO_URN_AUTHORITY ":adverts";
constexpr uint32_t AdvertsType = ChannelTypePermanent | ChannelTypeHidden | ChannelTypeLocalContents;
constexpr int32_t AdvertsUpdateInterval = 120;

constexpr std::string_view LinksUrn = "urn:tv:" NALTO_URN_AUTHORITY ":channel:hodgepodge";
constexpr uint32_t LinksType = ChannelTypePermanent | ChannelTypeLocalContents | ChannelTypeEditable;

constexpr uint32_t UserChannelType = ChannelTypeLocalContents | ChannelTypeUserChannel | ChannelTypeEditable;

// In place of any local data that the channel has.
Result WriteLocalDataInLastPlace(const Database& database, std::string_view id, uint32_t type,
                                 int32_t interval) {
  return database.Execute(
      "INSERT OR REPLACE INTO channel_localdata (ID, UpdateURI, ChannelType, NextUpdate, UpdateInterval, "
      "Position) "
      "VALUES (?1, '', ?2, 0, ?3, (SELECT coalesce(max(Position) + 1, 0) FROM channel_localdata))",
      id, type, interval);
}

Result WriteBuiltInRow(const Database& database, std::string_view id, std::string_view urn,
                       std::string_view title, const std::optional<std::string>& description) {
  return database.Execute(
      "INSERT OR REPLACE INTO channel (ID, URN, Title, Description, RatingAge) VALUES (?1, ?2, ?3, ?4, 0)",
      id, urn, title, description);
}

Result WriteLinksChannel(const Database& database) {
  std::string title;
  std::string description;
  TRY(GetBundleString(u"channels.NaltoLinks.title", title));
  TRY(GetBundleString(u"channels.NaltoLinks.description", description));
  TRY(WriteBuiltInRow(database, LinksChannelId, LinksUrn, title, description));

  bool exists = false;
  TRY(database.Select("SELECT 1 FROM channel_localdata WHERE ID = ?1", LinksChannelId).Find(exists));
  if (!exists) return WriteLocalDataInLastPlace(database, LinksChannelId, LinksType, /*interval=*/0);
  return database.Execute(
      "UPDATE channel_localdata SET UpdateURI = '', ChannelType = ?2, NextUpdate = 0, UpdateInterval = 0 "
      "WHERE ID = ?1",
      LinksChannelId, LinksType);
}

Result SetPosition(const Database& database, std::string_view id, int64_t position) {
  return database.Execute("UPDATE channel_localdata SET Position = ?1 WHERE ID = ?2", position, id);
}

Result GiveFirstPlacesTo(const Database& database, const std::vector<std::string>& committed) {
  std::vector<std::string> ids;
  for (const std::string& id : committed) {
    if (std::ranges::count(ids, id) == 0) ids.push_back(id);
  }
  std::vector<std::string> displaced;
  TRY(database.Select("SELECT ID FROM channel_localdata WHERE Position < ?1", ids.size()).All(displaced));

  return database.Transact([&] {
    for (const std::string& id : displaced) {
      if (std::ranges::count(ids, id) > 0) continue;
      TRY(database.Execute("DELETE FROM channel WHERE ID = ?1", id));
      TRY(database.Execute("DELETE FROM channel_localdata WHERE ID = ?1", id));
    }
    for (size_t place = 0; place < ids.size(); ++place) TRY(SetPosition(database, ids[place], place));
    return Result::Ok;
  });
}

}  // namespace

Result ImportChannelsFile(const Database& database) {
  Ref<nsIFile> file;
  TRY(GetProfileFile(ProfileFolderKey, file.Out()));
  TRY(file->Append("channels.xml"));
  bool exists = false;
  TRY(file->Exists(&exists));
  if (!exists) return Result::Ok;

  const auto loader = MakeRef<OrvanDataLoader>();
  const Result loaded = loader->LoadFile(file);
  file->Remove();
  TRY(loaded);
  return GiveFirstPlacesTo(database, loader->channel_ids());
}

Result WriteBuiltInChannels(const Database& database) {
  return database.Transact([&] {
    TRY(WriteLinksChannel(database));
    TRY(WriteBuiltInRow(database, AdvertsId, AdvertsUrn, "Advert Channel", std::nullopt));
    return WriteLocalDataInLastPlace(database, AdvertsId, AdvertsType, AdvertsUpdateInterval);
  });
}

Result WriteUserChannel(const Database& database, std::string_view title, std::string_view description,
                        std::string& id) {
  Ref<nsIUUIDGenerator> generator;
  TRY(GetService(UuidGeneratorContractId, generator));
  std::string uuid;
  TRY(generator->GenerateUUID(uuid));
  std::string urn;
  TRY(BuildUrn(NALTO_USER_CHANNEL_HOST, "channel", uuid, urn));
  id = std::string(LocalChannelIdPrefix) + uuid;

  return database.Transact([&] {
    TRY(database.Execute("INSERT INTO channel (ID, URN, Title, Description) VALUES (?1, ?2, ?3, ?4)", id, urn,
                         title, description));
    TRY(database.Execute("INSERT INTO kobchannel (ID) VALUES (?1)", id));
    return WriteLocalDataInLastPlace(database, id, UserChannelType, /*interval=*/0);
  });
}

Result WriteChannelMove(const Database& database, std::string_view moved_id, std::string_view target_id) {
  constexpr std::string_view SelectPosition = "SELECT Position FROM channel_localdata WHERE ID = ?1";
  int64_t from = 0;
  int64_t to = 0;
  TRY(database.Select(SelectPosition, moved_id).First(from));
  TRY(database.Select(SelectPosition, target_id).First(to));

  return database.Transact([&] {
    TRY(database.Execute(
        "UPDATE channel_localdata SET Position = Position + ?1 WHERE Position BETWEEN ?2 AND ?3",
        from < to ? -1 : 1, std::min(from, to), std::max(from, to)));
    return SetPosition(database, moved_id, to);
  });
}

}  // namespace nalto::koborvan
