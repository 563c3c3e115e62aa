/*
 * Gives out a node's ports, holds its one allocator and fills the pictures that the allocator
 * lends. Connecting an allocator starts the derived node, while other sources are left to that
 * node to accept or refuse. Pictures may be written on another thread during a disconnect, so the
 * allocator is reached through a reference copied under the lock.
 */
#include "ulmex/src/inputs/input_node.h"

#include <algorithm>

namespace nalto::ulmex {

InputNode::~InputNode() {
  // The port may still be held elsewhere, and its pointer to this node must not dangle.
  if (audio_port_) audio_port_->Detach();
}

Result InputNode::GetSource(IValueBag* port_parameters, ISourcePort** port) {
  const std::optional<std::string> type = Lookup<std::string>(port_parameters, u"type");
  if (type == "video") return Ref<ISourcePort>(this).CopyTo(port);
  if (type != "audio") return NoneAvailable(port);
  // Made on the first request and then shared by later ones.
  if (!audio_port_) audio_port_ = MakeAudioPort();
  return audio_port_.CopyTo(port);
}

Result InputNode::ConnectSource(ISourcePort* source) {
  const Ref<IAllocatingSource> allocator = Query<IAllocatingSource>(source);
  if (!allocator) return ConnectPlainSource(source);
  if (allocator_) return Result::Failure;
  {
    const std::lock_guard lock(allocator_lock_);
    allocator_ = allocator;
  }
  // Runs with the lock released, since WritePicture takes it and may be called as soon as the node
  // has started.
  return Start();
}

Result InputNode::DisconnectSource(ISourcePort* source) {
  if (Query<IAllocatingSource>(source)) {
    // It is released once the lock is free again.
    const Ref<IAllocatingSource> leaving = allocator_;
    const std::lock_guard lock(allocator_lock_);
    allocator_ = nullptr;
  } else {
    DisconnectPlainSource();
  }
  return Result::Ok;
}

Ref<IMediaFrame> InputNode::WritePicture(uint32_t width, uint32_t height, uint64_t timestamp, IValueBag* info,
                                         const RowWriter& write_row) {
  std::unique_lock lock(allocator_lock_);
  // This copy keeps the allocator alive until the picture is finished, even if it is disconnected
  // meanwhile.
  const Ref<IAllocatingSource> allocator = allocator_;
  lock.unlock();

  Ref<IMediaFrame> frame;
  if (allocator) allocator->AllocateFrame(0, width, height, frame.Out());
  const Ref<IPictureFrame> picture = Query<IPictureFrame>(frame);
  uint32_t stride = 0;
  uint8_t* pixels = nullptr;
  if (!picture || Failed(picture->LockBuffer(&stride, &pixels))) return nullptr;
  // The stride may exceed the bytes written to a row. The offset is computed as size_t so that it
  // does not wrap at 32 bits.
  for (uint32_t row = 0; row < height; ++row) write_row(row, pixels + size_t{row} * stride);
  picture->UnlockBuffer();
  frame->SetTimestamp(timestamp);
  frame->SetStreamInfo(info);
  return frame;
}

Ref<IMediaFrame> InputNode::CopyBottomUpPicture(uint32_t width, uint32_t height, uint64_t timestamp,
                                                IValueBag* info, std::span<const uint8_t> bytes) {
  // A width of 0 would make the division by `row_size` below a division by zero.
  if (width == 0 || height == 0) return nullptr;
  const size_t row_size = size_t{width} * BytesPerPixel;
  // Only whole rows count, and those beyond the height are ignored.
  const size_t rows = std::min<size_t>(bytes.size() / row_size, height);
  return WritePicture(width, height, timestamp, info, [&](uint32_t number, uint8_t* row) {
    if (number < rows) {
      // Turns the picture over. With 3 rows held for a height of 4, row 0 takes source row 2, row
      // 2 takes source row 0, and row 3 is cleared.
      std::copy_n(&bytes[(rows - 1 - number) * row_size], row_size, row);
    } else {
      std::fill_n(row, row_size, 0);
    }
  });
}

}  // namespace nalto::ulmex
