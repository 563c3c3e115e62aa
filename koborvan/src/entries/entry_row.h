// What every kind of programme has: its row of the entry table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/storage/database.h"

namespace nalto::koborvan {

struct EntryRow {
  std::string id;
  std::string urn;
  std::string title;
  std::string description;
  std::string thumbnail;
  std::string rating_age;
  std::string logo;
  std::string inactive_logo;
  int32_t duration = 0;
  int32_t type = 0;
  int64_t timestamp = 0;  // Milliseconds since 1970.
};

inline Result LoadEntryRow(const Database& database, std::string_view id, EntryRow& row) {
  row.id = id;
  return database
      .Select(
          "SELECT URN, Title, Description, Thumbnail, RatingAge, Logo, InactiveLogo, Duration, Type, "
          "strftime('%s', TS) * 1000 FROM entry WHERE ID = ?1",
          id)
      .First(row.urn, row.title, row.description, row.thumbnail, row.rating_age, row.logo, row.inactive_logo,
             row.duration, row.type, row.timestamp);
}

}  // namespace nalto::koborvan
