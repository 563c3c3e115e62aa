#include "ulmex/src/nodes/sprite/sprite_node.h"

#include <cstring>
#include <span>

#include "ulmex/include/wiring.h"
#include "ulmex/src/nodes/frames/rgb32_picture_frame.h"

namespace nalto::ulmex {

Result SpriteNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  RemovedFromGraph();
  if (!stream_info_) stream_info_ = MakeTypeBag("video");

  Ref<ICompositor> compositor;
  if (parameters) parameters->GetInterface(u"compositor", ICompositor::Iid, compositor.OutVoid());
  Ref<ISpriteContainer> container;
  if (compositor) compositor->GetSpriteContainer(container.Out());
  if (!container) return Result::Failure;

  const std::string name = Lookup<std::string>(parameters, u"spritename").value_or("");
  const int32_t z_order = Lookup<int32_t>(parameters, u"zplace").value_or(0);
  Ref<ICompositorSprite> sprite;
  if (Failed(container->CreateSprite(name, 0, 0, 0, z_order, SpriteOpaque, sprite.Out())) || !sprite) {
    return Result::Failure;
  }
  sprite_ = sprite;
  sprite->Activate();
  return Result::Ok;
}

Result SpriteNode::RemovedFromGraph() {
  if (const auto removal = Query<ISpriteRemoval>(std::exchange(sprite_, nullptr))) removal->Remove();
  return Result::Ok;
}

Result SpriteNode::ConnectSource(ISourcePort* source) {
  return source_ ? Result::Failure : InputPort::ConnectSource(source);
}

template <class Painter>
void SpriteNode::Paint(const Painter& painter) {
  // Unlocking shows the picture, and whoever watches may remove this node.
  const Ref<ICompositorSprite> sprite = sprite_;
  uint8_t* surface = nullptr;
  uint32_t pitch = 0;
  if (!sprite || Failed(sprite->LockSurface(width_, height_, &surface, &pitch))) return;
  for (size_t row = 0; row < height_; ++row) painter(row, std::span(surface + row * pitch, pitch));
  sprite->UnlockSurface();
}

Result SpriteNode::ConsumeFrame(IMediaFrame* frame) {
  const auto picture = Query<IPictureFrame>(frame);
  if (!picture || !sprite_) return Result::Ok;
  picture->GetWidth(&width_);
  picture->GetHeight(&height_);

  uint32_t stride = 0;
  uint8_t* pixels = nullptr;
  if (Failed(picture->LockBuffer(&stride, &pixels))) return Result::Ok;
  Paint([&](size_t row, std::span<uint8_t> target) {
    std::memcpy(target.data(), pixels + row * stride, size_t{width_} * BytesPerPixel);
  });
  picture->UnlockBuffer();
  return Result::Ok;
}

Result SpriteNode::Clear() {
  Paint([](size_t, std::span<uint8_t> target) { std::memset(target.data(), 0, target.size()); });
  return Result::Ok;
}

Result SpriteNode::AllocateFrame(uint32_t flags, uint32_t width, uint32_t height, IMediaFrame** frame) {
  TRY(Answer(frame, nullptr));
  if (flags != 0) return Result::Failure;
  const auto picture = MakeRef<Rgb32PictureFrame>(width, height);
  if (!picture->has_pixels()) return Result::OutOfMemory;
  picture->SetStreamInfo(stream_info_);
  return picture.CopyTo(frame);
}

}  // namespace nalto::ulmex
