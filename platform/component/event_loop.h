// The main thread's event loop: posted work, timers on the real clock, and file descriptors. A program runs
// the loop; modules and platform layers only add to it, and never run it from inside a callback.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/component/supports.h"

namespace nalto {

struct nsIRunnable : nsISupports {
  static constexpr InterfaceId<nsIRunnable> Iid{"B7590E3C-42D8-4E61-A0F7-93C61D8B5E24"};

  virtual Result Run() = 0;
};

// True on the thread that started the runtime, until it ends.
bool IsMainThread();

// Queues work for a later turn of the loop, in order. Only the main thread has a loop; elsewhere, and after
// shutdown, the answer is NotAvailable.
Result DispatchToCurrentThread(nsIRunnable* runnable);
Result Post(std::function<void()> work);

// Runs what is ready now, without waiting. Work that is posted meanwhile is left for the next turn.
void RunOneTurn();

// Runs turns until no posted work is left, without waiting.
void RunUntilIdle();

// Runs the loop, sleeping between events, until `done` holds. It gives up, and returns false, when the time
// limit has passed or when nothing is left that could ever wake it.
bool RunUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> limit = {});

// A one-shot timer on the real clock, for time-outs and pacing; the modules use nsITimer, which a test can
// replace. It may be restarted or destroyed from inside its callback.
class LoopTimer {
 public:
  explicit LoopTimer(std::function<void()> on_fire);
  ~LoopTimer();

  void Start(std::chrono::milliseconds delay);
  void Stop();

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// Tells when a socket or pipe is ready; an error on it counts as ready both ways. Destroy the watcher before
// closing the descriptor, which is safe from inside the callback too.
class DescriptorWatcher {
 public:
  struct Events {
    bool readable = false;
    bool writable = false;
  };

  DescriptorWatcher(int descriptor, std::function<void(Events)> on_ready);
  ~DescriptorWatcher();

  // Replaces what is watched for. Fails for a descriptor that cannot be watched, such as a regular file.
  Result Watch(Events events);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace nalto
