// What the runtime starts and stops in the rest of this library.
#pragma once

#include "platform/component/module.h"

namespace nalto {

// Makes the calling thread the main thread.
void StartEventLoop();

// Refuses further work and drops what is queued.
void StopEventLoop();

// Registers the real timer and clock.
void RegisterTimeComponents();

// Breaks the cycles between armed timers and the observers that hold them.
void CancelAllTimers();

}  // namespace nalto
