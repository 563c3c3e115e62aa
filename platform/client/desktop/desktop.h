// The window and the loudspeaker, on SDL. Their module, "desktop", is loaded only when one is wanted. Both
// belong to the main thread, and close when they are released.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/client/compositor/compositor.h"

namespace nalto {

inline constexpr std::string_view WindowContractId = CLIENT_CONTRACT("client/window;1");
inline constexpr std::string_view SpeakerContractId = CLIENT_CONTRACT("client/speaker;1");

enum class Key { Space, Left, Right, Up, Down, Q };

// Called from the event loop.
struct IWindowObserver : nsISupports {
  virtual Result OnKey(Key key) = 0;
  virtual Result OnCloseRequested() = 0;
};

// Shows each picture as large as fits without changing its shape, and starts at the size of the first.
struct IWindow : IScreen {
  static constexpr InterfaceId<IWindow> Iid{"4C81E6B5-92F7-4D03-B6A9-E37D105C8F42"};

  // A failure comes with its reason, in words.
  virtual Result Open(const std::string& title, IWindowObserver* observer, std::string& reason) = 0;
};

// Plays interleaved 16-bit samples from a queue, and silence while that is empty.
struct ISpeaker : nsISupports {
  static constexpr InterfaceId<ISpeaker> Iid{"B62F0D94-3AE8-47C1-9D55-08C4F7A1E3B6"};

  virtual Result Open(uint32_t sample_rate, uint32_t channels, std::string& reason) = 0;
  virtual Result Queue(std::string_view samples) = 0;

  // Fails once the device is gone.
  virtual Result GetQueuedBytes(uint32_t* bytes) = 0;
};

}  // namespace nalto
