#include "platform/client/desktop/src/speaker.h"

#include <fcntl.h>
#include <unistd.h>

namespace nalto {
namespace {

// The device takes this many samples at a time. Pictures follow the audio, so few make them move evenly.
constexpr Uint16 DeviceSamples = 512;

// Where there is no device, the sound libraries fill a screen with their search for one.
class StandardErrorMuted {
 public:
  StandardErrorMuted() {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
  }
  ~StandardErrorMuted() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  const int saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
};

}  // namespace

Speaker::~Speaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

Result Speaker::Open(uint32_t sample_rate, uint32_t channels, std::string& reason) {
  if (device_ != 0) return Result::AlreadyInitialized;
  const StandardErrorMuted muted;
  if (!audio_.Start(SDL_INIT_AUDIO)) return Refuse(reason);

  const SDL_AudioSpec format{.freq = static_cast<int>(sample_rate),
                             .format = AUDIO_S16SYS,
                             .channels = static_cast<Uint8>(channels),
                             .samples = DeviceSamples};
  device_ = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);
  if (device_ == 0) return Refuse(reason);
  SDL_PauseAudioDevice(device_, SDL_FALSE);
  return Result::Ok;
}

Result Speaker::Queue(std::string_view samples) {
  return SDL_QueueAudio(device_, samples.data(), samples.size()) == 0 ? Result::Ok : Result::Failure;
}

Result Speaker::GetQueuedBytes(uint32_t* bytes) {
  if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return Result::NotAvailable;
  return Answer(bytes, SDL_GetQueuedAudioSize(device_));
}

}  // namespace nalto
