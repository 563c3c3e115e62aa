// One of SDL's subsystems, for as long as somebody needs it.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/component/result.h"

namespace nalto {

class Subsystem {
 public:
  Subsystem() = default;
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;

  ~Subsystem() {
    SDL_QuitSubSystem(started_);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  bool Start(Uint32 subsystem) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(subsystem) != 0) return false;
    started_ = subsystem;
    return true;
  }

 private:
  Uint32 started_ = 0;
};

// Fails, in SDL's words for what went wrong last.
inline Result Refuse(std::string& reason) {
  reason = SDL_GetError();
  return Result::NotAvailable;
}

}  // namespace nalto
