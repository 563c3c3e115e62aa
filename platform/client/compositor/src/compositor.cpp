/*
 * Sprites each own one pixel buffer, and the compositor only keeps the order in which they cover
 * each other. A caller creates a sprite, activates it, then locks, fills and unlocks its surface
 * for each picture. Unlocking passes the picture to Present, which shows it only if that sprite is
 * on top and a screen is set. Uncovering a sprite does not show it: that waits for its next
 * unlock.
 */
#include "platform/client/compositor/compositor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/component/implements.h"
#include "platform/component/module.h"

namespace nalto {
namespace {

// Keeps a pitch, and the size of a surface, within 31 bits.
constexpr uint64_t MaxPixels = 16384 * 16384;

class Sprite;

class Compositor final : public Implements<ICompositor, ISpriteContainer, ICompositorOutput> {
 public:
  Result GetSpriteContainer(ISpriteContainer** container) override { return Ref(this).CopyTo(container); }
  Result CreateSprite(std::string_view name, int32_t x, int32_t y, uint32_t flags, int32_t z_order,
                      uint8_t opacity, ICompositorSprite** sprite) override;
  Result SetScreen(IScreen* screen) override { return Answer(&screen_, screen); }

  void Stack(const Sprite* sprite, int32_t z_order) {
    // Inserts behind the last layer of an equal or lower z order. With 1, 2, 2, 3 stacked, a new 2
    // goes just before the 3 and so covers both older ones.
    stack_.insert(std::ranges::upper_bound(stack_, z_order, {}, &Layer::z_order), {sprite, z_order});
  }

  void Unstack(const Sprite* sprite) {
    // Does nothing for a sprite that is not stacked, so the destructor may follow Remove.
    std::erase_if(stack_, [sprite](const Layer& layer) { return layer.sprite == sprite; });
  }

  Result Present(const Sprite* sprite, const ScreenPicture& picture) {
    const bool uppermost = !stack_.empty() && stack_.back().sprite == sprite;
    // A covered sprite gets Ok although nothing is shown. The extra reference keeps the screen
    // alive if Show leads to SetScreen.
    return uppermost && screen_ ? Ref(screen_)->Show(picture) : Result::Ok;
  }

 private:
  struct Layer {
    // Not counted, so the sprite's destructor must unstack it.
    const Sprite* sprite;
    int32_t z_order;
  };

  std::vector<Layer> stack_;  // The active sprites, from the bottom up.
  Ref<IScreen> screen_;
};

class Sprite final : public Implements<ICompositorSprite, ISpriteRemoval> {
 public:
  Sprite(Compositor* compositor, int32_t z_order) : compositor_(compositor), z_order_(z_order) {}
  ~Sprite() override { compositor_->Unstack(this); }

  Result Activate() override {
    compositor_->Stack(this, z_order_);
    return Result::Ok;
  }

  Result Remove() override {
    compositor_->Unstack(this);
    return Result::Ok;
  }

  Result LockSurface(uint32_t width, uint32_t height, uint8_t** pixels, uint32_t* pitch) override {
    if (locked_) return Result::Failure;
    // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32.
    if (width == 0 || height == 0 || uint64_t{width} * height > MaxPixels) return Result::InvalidArgument;
    const size_t size = size_t{width} * height * ScreenPicture::BytesPerPixel;
    // Only the byte count matters for reuse: 640 x 360 and 360 x 640 share a buffer.
    if (!surface_ || size != picture_.pixels.size()) surface_.reset(new (std::nothrow) uint8_t[size]);
    if (!surface_) return Result::OutOfMemory;

    picture_ = {width, height, {reinterpret_cast<const char*>(surface_.get()), size}};
    TRY(Answer(pixels, surface_.get()));
    TRY(Answer(pitch, width * ScreenPicture::BytesPerPixel));
    locked_ = true;
    return Result::Ok;
  }

  Result UnlockSurface() override {
    if (!std::exchange(locked_, false)) return Result::Failure;
    // The screen may have the sprite released.
    const Ref keep_alive(this);
    return compositor_->Present(this, picture_);
  }

 private:
  // Keeps the compositor alive until the last sprite has unstacked itself.
  const Ref<Compositor> compositor_;
  const int32_t z_order_;
  std::unique_ptr<uint8_t[]> surface_;
  ScreenPicture picture_{};
  bool locked_ = false;
};

Result Compositor::CreateSprite(std::string_view, int32_t x, int32_t y, uint32_t flags, int32_t z_order,
                                uint8_t opacity, ICompositorSprite** sprite) {
  if (x != 0 || y != 0 || flags != 0 || opacity != SpriteOpaque) return Result::NotImplemented;
  // Checked before a sprite is made, since Detach leaves its reference to the caller.
  return sprite ? Answer(sprite, MakeRef<Sprite>(this, z_order).Detach()) : Result::NullPointer;
}

constexpr ComponentInfo Components[] = {{"Compositor", {}, CompositorContractId, Construct<Compositor>}};

}  // namespace
}  // namespace nalto

NALTO_MODULE("compositor", nalto::Components)
