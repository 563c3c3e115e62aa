// The codes that the players give to their listeners' OnError. Any other code is a status of the
// content-delivery service, passed on unchanged.
#pragma once

#include <cstdint>

namespace nalto::ulmex {

enum PlayerError : uint32_t {
  PlayerErrorSocketClosed = 3,
  PlayerErrorStreamInterrupted = 21,

  PlayerErrorVideoUrnMismatch = 1001,
  PlayerErrorAudioUrnMismatch = 1002,
  PlayerErrorHeaderIncomplete = 1004,
  PlayerErrorOpenFailed = 1005,

  // Each decoder has a range, whose last code stands for a failure that has none of its own.
  PlayerErrorVideoDecoderFirst = 1006,
  PlayerErrorVideoDecoderLast = 1016,
  PlayerErrorAudioDecoderFirst = 1020,
  PlayerErrorAudioDecoderLast = 1027,
};

}  // namespace nalto::ulmex
