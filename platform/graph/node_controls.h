// The control interfaces of the generic nodes; a node gives its control by interface query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

// "buffer": pushed frames wait in it until they are pulled.
struct IBufferControl : nsISupports {
  static constexpr InterfaceId<IBufferControl> Iid{"C59C7103-4D01-4FFF-A008-180392DD3714"};

  // Drops the frames that it holds.
  virtual Result Reset() = 0;
};

// "audio-reformatter": gives PCM in the rate, channels, format and frame size that it was asked for.
struct IAudioReformatterControl : nsISupports {
  static constexpr InterfaceId<IAudioReformatterControl> Iid{"747DCEC1-6AAF-4B25-A591-66F1B1A226E1"};

  // Drops the samples that it holds.
  virtual Result Reset() = 0;
};

enum SocketState : uint16_t { SocketClosed = 0, SocketConnecting = 1, SocketConnected = 2 };

struct ISocketObserver : nsISupports {
  static constexpr InterfaceId<ISocketObserver> Iid{"36AC384F-4752-4502-B0C5-054D2EAB5D13"};

  virtual Result OnStateChanged(SocketState state) = 0;
};

// "tcp-socket", in the module "socket": its source port pushes the bytes received. The observer hears when
// the connection stands, and when it fails or the peer ends it.
struct ITcpSocketControl : nsISupports {
  static constexpr InterfaceId<ITcpSocketControl> Iid{"7ABC213D-D4A9-4C0E-B67E-B4A78CDC1EFB"};

  // The one socket type is "ssl": TLS, with the certificate and the host name verified.
  virtual Result Connect(const char* const* types, uint32_t type_count, std::string_view host,
                         int32_t port) = 0;
  virtual Result Close() = 0;
  virtual Result Write(std::string_view bytes) = 0;
  virtual Result GetState(SocketState* state) = 0;
  virtual Result Reserved5() { return Result::NotImplemented; }
  virtual Result SetObserver(ISocketObserver* observer) = 0;
};

// "stream-syncer": pushes out each frame of its "input" when its "clock" reaches the frame's timestamp.
struct IStreamSyncerControl : nsISupports {
  static constexpr InterfaceId<IStreamSyncerControl> Iid{"BA295E1E-A6DE-48C9-B158-9AAF39C4B042"};

  virtual Result Reset() = 0;
  virtual Result GetPosition(uint32_t* position) = 0;
  // Pushes frames this much before the clock reaches them.
  virtual Result SetLead(uint32_t lead) = 0;
  virtual Result SetPosition(uint64_t position) = 0;
};

// "timestamp-scaler": restamps each frame with timestamp × numerator / denominator + offset.
struct ITimestampScalerControl : nsISupports {
  static constexpr InterfaceId<ITimestampScalerControl> Iid{"EE6AB2B1-6C53-4323-B99A-E08AFDC3CFBB"};

  virtual Result Reserved1() { return Result::NotImplemented; }
  virtual Result Reserved2() { return Result::NotImplemented; }
  virtual Result Reserved3() { return Result::NotImplemented; }
  virtual Result SetNumerator(uint32_t numerator) = 0;
  virtual Result Reserved5() { return Result::NotImplemented; }
  virtual Result SetDenominator(uint32_t denominator) = 0;
};

// "burster": moves frames from a port that must be pulled into one that must be pushed.
struct IBursterControl : nsISupports {
  static constexpr InterfaceId<IBursterControl> Iid{"CFC28473-8710-4D49-B5A7-2FF95F38A0F4"};

  // Pushes on everything that its input has now.
  virtual Result Burst() = 0;
};

struct ITriggerObserver : nsISupports {
  static constexpr InterfaceId<ITriggerObserver> Iid{"BA8DA418-45F6-4006-9261-D9FDA64FE7AA"};

  virtual Result OnTrigger(uint64_t time, std::string_view name, nsISupports* context) = 0;
};

// "timestamp-trigger": passes frames on, and tells when their timestamps pass a registered time.
struct ITimestampTriggerControl : nsISupports {
  static constexpr InterfaceId<ITimestampTriggerControl> Iid{"DB2FA054-3941-4E95-875C-272CFDC72A7C"};

  // The name and the context come back with the call. The flags must be 0.
  virtual Result AddTrigger(ITriggerObserver* observer, uint64_t time, std::string_view name,
                            nsISupports* context, uint32_t flags, std::string& trigger_id) = 0;
  virtual Result Reserved2() { return Result::NotImplemented; }
  virtual Result ClearTriggers() = 0;
};

}  // namespace nalto
