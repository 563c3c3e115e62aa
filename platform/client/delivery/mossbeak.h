// The content-delivery service, in the module "delivery": stored streams by URN, live streams by number. No
// call blocks; a stream calls back from the event loop when it has something new. Before letting go of a
// stream, clear its callback and close it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view MossbeakContractId = CLIENT_CONTRACT("client/mossbeak;1");

enum MossbeakStatus : uint32_t {
  MossbeakOk = 0,
  MossbeakNoData = 4,        // Wait for the callback.
  MossbeakStreamReset = 21,  // What a live stream gives next does not continue what came before.
  MossbeakPending = 31,      // From a stored stream, the same as MossbeakNoData.

  // Every other status is a failure.
  MossbeakNotFound = 10,
  MossbeakBadName = 11,
  MossbeakUnreadable = 12,

  // The source nodes add these.
  MossbeakAlreadyOpen = 2,
  MossbeakUndecodable = 2,
  MossbeakNoService = 28,
};

struct IStreamCallback : nsISupports {
  static constexpr InterfaceId<IStreamCallback> Iid{"4DB2A586-6B50-4ED5-B2AB-A55015684318"};

  virtual Result OnStreamEvent() = 0;
};

struct IMossbeakStoredStream : nsISupports {
  virtual Result Close() = 0;
  // At the end of the stream, too, the status is MossbeakNoData.
  virtual Result Read(uint32_t max_bytes, std::string& data, uint32_t* status) = 0;
  virtual Result Poll(uint32_t* available, uint32_t* status) = 0;
  // The offset counts from the start; the flag has no meaning.
  virtual Result Seek(uint64_t offset, uint32_t flag) = 0;
  virtual Result GetPosition(uint64_t* position) = 0;
  virtual Result GetSize(uint64_t* size) = 0;
  virtual Result IsEnded(bool* ended) = 0;
  virtual Result Reserved8() { return Result::NotImplemented; }
  virtual Result SetCallback(IStreamCallback* callback) = 0;
  virtual Result Reserved10() { return Result::NotImplemented; }
  // A suspended stream has no data.
  virtual Result Suspend(bool suspended) = 0;
};

struct IMossbeakLiveStream : nsISupports {
  virtual Result Close() = 0;
  // The next callback comes only after a status other than MossbeakOk, so read until then.
  virtual Result Read(uint32_t max_bytes, std::string& data, uint32_t* status) = 0;
  // The reader has enough for now. A stream that can wait has no data until it is resumed.
  virtual Result Suspend(bool suspended) = 0;
  virtual Result SetCallback(IStreamCallback* callback) = 0;
};

// An open that fails gives no stream, and says why in the status.
struct IMossbeakService : nsISupports {
  static constexpr InterfaceId<IMossbeakService> Iid{"9A0CA0AD-FED2-434A-8A85-6BFBF34233CB"};

  virtual Result Reserved1() { return Result::NotImplemented; }
  virtual Result OpenStoredStream(std::string_view uri, std::optional<std::string_view> signature,
                                  uint32_t* status, IMossbeakStoredStream** stream) = 0;
  virtual Result OpenLiveStream(uint64_t id, uint32_t* status, IMossbeakLiveStream** stream) = 0;
};

}  // namespace nalto
