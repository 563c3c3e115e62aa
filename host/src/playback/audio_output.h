// Takes the audio and sets the pace at which it is pulled: that of the sound device, that of the clock where
// there is none, or no pace at all.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/client/desktop/desktop.h"
#include "platform/component/ref.h"

namespace nalto::host {

class AudioOutput {
 public:
  explicit AudioOutput(bool paced) : paced_(paced) {}

  // Needs the module "desktop". Without a device it gives a notice, and the clock sets the pace.
  void OpenSpeaker();

  void Write(std::string_view samples);

  // Says that the audio has stood still, so that the clock does not hurry to make up for it.
  void NoteGap() { heard_at_ = {}; }

  // How far the audio that is written runs ahead of what is heard.
  std::chrono::milliseconds Latency() const;

  // How long until all that was written has been heard.
  std::chrono::milliseconds Backlog();

 private:
  using Clock = std::chrono::steady_clock;

  const bool paced_;
  Ref<ISpeaker> speaker_;
  Clock::time_point heard_at_;  // When the last sample written would end, by the clock.
};

}  // namespace nalto::host
