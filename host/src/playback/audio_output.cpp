#include "host/src/playback/audio_output.h"

#include <algorithm>

#include "host/src/failure.h"
#include "host/src/playback/audio_format.h"
#include "platform/component/managers.h"

namespace nalto::host {
namespace {

using namespace std::chrono_literals;

// Enough in the device's queue to outlast the decoding of a slow picture.
constexpr auto SpeakerLead = 100ms;

// A pull that is later than this was held up by more than slow decoding: the program was suspended.
constexpr auto LongestCatchUp = 500ms;

}  // namespace

void AudioOutput::OpenSpeaker() {
  Check(CreateInstance(SpeakerContractId, speaker_), "cannot make the sound output");
  if (std::string reason; Failed(speaker_->Open(SampleRate, Channels, reason))) {
    speaker_ = nullptr;
    Notice("no sound device (" + reason + "); playing without sound");
  }
}

void AudioOutput::Write(std::string_view samples) {
  if (speaker_) {
    speaker_->Queue(samples);
  } else if (paced_) {
    if (const Clock::time_point now = Clock::now(); now - heard_at_ > LongestCatchUp) heard_at_ = now;
    heard_at_ += PlayingTime(samples.size());
  }
}

std::chrono::milliseconds AudioOutput::Latency() const { return speaker_ ? SpeakerLead : 0ms; }

std::chrono::milliseconds AudioOutput::Backlog() {
  using std::chrono::ceil;
  using std::chrono::milliseconds;
  if (speaker_) {
    uint32_t queued = 0;
    if (Succeeded(speaker_->GetQueuedBytes(&queued))) return ceil<milliseconds>(PlayingTime(queued));
    speaker_ = nullptr;
    Notice("the sound device is gone; playing on without sound");
  }
  return std::max(0ms, ceil<milliseconds>(heard_at_ - Clock::now()));
}

}  // namespace nalto::host
