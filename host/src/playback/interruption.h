// While it lives, SIGINT and SIGTERM become a call from the event loop, and a closed pipe a failed write. One
// exists at a time.
#pragma once

#include <csignal>
#include <functional>
#include <utility>
#include <vector>

#include "platform/component/event_loop.h"

namespace nalto::host {

class Interruption {
 public:
  explicit Interruption(std::function<void()> on_signal);
  ~Interruption();

 private:
  DescriptorWatcher watcher_;
  std::vector<std::pair<int, struct sigaction>> former_actions_;
};

}  // namespace nalto::host
