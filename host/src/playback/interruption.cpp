#include "host/src/playback/interruption.h"

#include <sys/eventfd.h>

namespace nalto::host {
namespace {

// Never closed, because a handler may be running on another thread.
int Alarm() {
  static const int alarm = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return alarm;
}

void RaiseAlarm(int) { eventfd_write(Alarm(), 1); }

}  // namespace

Interruption::Interruption(std::function<void()> on_signal)
    : watcher_(Alarm(), [on_signal = std::move(on_signal)](DescriptorWatcher::Events) {
        if (eventfd_t count = 0; eventfd_read(Alarm(), &count) == 0) on_signal();
      }) {
  watcher_.Watch({.readable = true});
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE}) {
    // Without SA_RESTART, so that a signal also ends a write to a pipe that nobody reads.
    struct sigaction action {};
    action.sa_handler = signal == SIGPIPE ? SIG_IGN : RaiseAlarm;
    struct sigaction former {};
    sigaction(signal, &action, &former);
    former_actions_.emplace_back(signal, former);
  }
}

Interruption::~Interruption() {
  for (const auto& [signal, action] : former_actions_) sigaction(signal, &action, nullptr);
}

}  // namespace nalto::host
