// The default sound device.
#pragma once

#include "platform/client/desktop/desktop.h"
#include "platform/client/desktop/src/subsystem.h"
#include "platform/component/implements.h"

namespace nalto {

class Speaker final : public Implements<ISpeaker> {
 public:
  ~Speaker() override;

  Result Open(uint32_t sample_rate, uint32_t channels, std::string& reason) override;
  Result Queue(std::string_view samples) override;
  Result GetQueuedBytes(uint32_t* bytes) override;

 private:
  // Quits the audio subsystem only after the destructor's body has closed the device.
  Subsystem audio_;
  // 0 means no device, and is also what SDL returns when opening fails, so Open can be tried
  // again.
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace nalto
