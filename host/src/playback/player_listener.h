// What the listeners of the players share: they pass on to the session what they hear.
#pragma once

#include <string_view>

#include "host/src/playback/player_errors.h"
#include "host/src/playback/session.h"
#include "platform/component/implements.h"

namespace nalto::host {

template <class Interface>
class PlayerListener : public Implements<Interface> {
 public:
  explicit PlayerListener(Session& session) : session_(session) {}

  Result OnError(uint32_t code) final {
    session_.Fail(PlayerFailure(code));
    return Result::Ok;
  }

 protected:
  Result Announce(std::string_view line) {
    session_.Announce(line);
    return Result::Ok;
  }

  Session& session_;
};

}  // namespace nalto::host
