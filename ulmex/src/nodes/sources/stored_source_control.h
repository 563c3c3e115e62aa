// How a player drives and watches the source of one stored stream.
#pragma once

#include <cstdint>

#include "platform/component/supports.h"

namespace nalto::ulmex {

enum StoredSourceStateId : uint16_t {
  StoredSourceClosedId = 0,
  StoredSourceOpeningId = 1,  // Waits for the first bytes after an open, a seek or a retry.
  StoredSourceReadingId = 2,
  StoredSourcePausedId = 3,
  StoredSourceEndedId = 4,
  StoredSourceStalledId = 5,  // A pull found no bytes. New data does not end this; Retry does.
};

struct IStoredSourceObserver : nsISupports {
  static constexpr InterfaceId<IStoredSourceObserver> Iid{"6DEB1F1B-6427-4C31-8A80-659D613C3471"};

  virtual Result OnStateChanged(StoredSourceStateId state, uint32_t status) = 0;
};

// Statuses are those of the content-delivery service.
struct IStoredSourceControl : nsISupports {
  static constexpr InterfaceId<IStoredSourceControl> Iid{"118BFA8F-40B1-4DE9-9FAC-FD3761DADEFD"};

  virtual Result Open(uint32_t* status) = 0;
  virtual Result Close() = 0;

  // These work only when the source is stalled, reading and paused, in turn.
  virtual Result Retry() = 0;
  virtual Result Pause() = 0;
  virtual Result Resume() = 0;

  // Fails when closed, and ends a pause. The frames after it carry new stream information.
  virtual Result Seek(uint64_t offset, uint32_t flag) = 0;

  virtual Result GetState(StoredSourceStateId* state) = 0;
  // That of the last read or poll; it outlasts the stream.
  virtual Result GetStatus(uint32_t* status) = 0;

  // These ask the open stream.
  virtual Result GetStreamPosition(uint64_t* position) = 0;
  virtual Result QueryStreamInfo(uint64_t* value) = 0;

  virtual Result GetObserver(IStoredSourceObserver** observer) = 0;
  virtual Result SetObserver(IStoredSourceObserver* observer) = 0;
};

}  // namespace nalto::ulmex
