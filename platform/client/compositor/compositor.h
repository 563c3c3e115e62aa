// The compositor keeps sprites, and shows the uppermost of them on a screen. It draws nothing itself, so it
// works without a display. It belongs to the main thread; its module is "compositor".
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component/supports.h"

namespace nalto {

inline constexpr std::string_view CompositorContractId = CLIENT_CONTRACT("client/compositor;1");

struct ICompositorSprite : nsISupports {
  static constexpr InterfaceId<ICompositorSprite> Iid{"4805A73B-FF76-4AA0-9364-946FB4E50347"};

  // A sprite is not shown before this call.
  virtual Result Activate() = 0;

  // Gives rows of 32-bit pixels, `pitch` bytes apart, all of which the caller writes before it unlocks them.
  virtual Result LockSurface(uint32_t width, uint32_t height, uint8_t** pixels, uint32_t* pitch) = 0;
  virtual Result UnlockSurface() = 0;
};

struct ISpriteRemoval : nsISupports {
  static constexpr InterfaceId<ISpriteRemoval> Iid{"5D903E66-E1DC-4A22-BBED-C28D7B7B16D5"};

  virtual Result Remove() = 0;
};

inline constexpr uint8_t SpriteOpaque = 255;

struct ISpriteContainer : nsISupports {
  // Only opaque sprites that fill the screen are made: x, y and flags must be 0. A sprite covers those of a
  // lower z order, and the older ones of its own.
  virtual Result CreateSprite(std::string_view name, int32_t x, int32_t y, uint32_t flags, int32_t z_order,
                              uint8_t opacity, ICompositorSprite** sprite) = 0;
};

struct ICompositor : nsISupports {
  static constexpr InterfaceId<ICompositor> Iid{"0B22A496-A325-4BDE-B91F-4682CC9741B2"};

  virtual Result GetSpriteContainer(ISpriteContainer** container) = 0;
};

// Rows run from the top down without a gap; each pixel is the bytes B, G, R, A.
struct ScreenPicture {
  static constexpr uint32_t BytesPerPixel = 4;

  uint32_t width;
  uint32_t height;
  std::string_view pixels;
};

struct IScreen : nsISupports {
  // The pixels are only lent for the call.
  virtual Result Show(const ScreenPicture& picture) = 0;
};

struct ICompositorOutput : nsISupports {
  static constexpr InterfaceId<ICompositorOutput> Iid{"9E3A51C7-64D2-4F8B-A1E0-5B7C28D94F36"};

  // The screen is shown each new picture of the uppermost sprite. It may be null.
  virtual Result SetScreen(IScreen* screen) = 0;
};

}  // namespace nalto
