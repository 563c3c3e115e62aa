// The viewing history: what has been watched of each programme, when, and on which channel. The methods are
// those of IOrvanEntry and IOrvanService; without a database they answer Unexpected.
#pragma once

#include <string_view>

#include "platform/component/array.h"
#include "platform/component/implements.h"
#include "platform/storage/database.h"

namespace nalto::koborvan {

class OrvanHistory final : public Implements<nsISupports> {
 public:
  OrvanHistory();

  bool has_database() const { return database_.connection(); }

  Result RecordWatched(std::string_view entry_id, int32_t start, int32_t end,
                       std::string_view last_channel_id, uint8_t leaving_reason);
  Result GetWatched(std::string_view entry_id, int32_t* percent);
  Result QueryHistory(int64_t after, int64_t before, int32_t offset, int32_t limit, int32_t* count,
                      nsIArray** entries);

 private:
  Database database_;
};

// The one history of the process, made on first use.
Ref<OrvanHistory> GetHistory();

}  // namespace nalto::koborvan
