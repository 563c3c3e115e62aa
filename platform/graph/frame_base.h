// What the frame classes share. A frame may be released on another thread than the one that made it.
#pragma once

#include <string>

#include "platform/component/implements.h"
#include "platform/graph/media_graph.h"

namespace nalto {

// A timestamp and stream information; the subclass keeps the bytes.
template <class Interface>
class FrameBase : public ImplementsAtomic<Interface> {
 public:
  explicit FrameBase(uint64_t timestamp = 0, IValueBag* info = nullptr)
      : timestamp_(timestamp), info_(info) {}

  Result GetStreamInfo(IValueBag** info) final { return info_.CopyTo(info); }
  Result SetStreamInfo(IValueBag* info) final { return Answer(&info_, info); }
  Result GetTimestamp(uint64_t* timestamp) final { return Answer(timestamp, timestamp_); }
  Result SetTimestamp(uint64_t timestamp) final { return Answer(&timestamp_, timestamp); }

 private:
  uint64_t timestamp_;
  Ref<IValueBag> info_;
};

// A frame that keeps its bytes in a string.
template <class Interface = IMediaFrame>
class ByteFrame : public FrameBase<Interface> {
 public:
  explicit ByteFrame(std::string data = {}, uint64_t timestamp = 0, IValueBag* info = nullptr)
      : FrameBase<Interface>(timestamp, info), data_(std::move(data)) {}

  Result GetData(std::string& data) final { return Answer(&data, data_); }

  // For the maker, until it hands the frame on.
  std::string& data() { return data_; }

 private:
  std::string data_;
};

}  // namespace nalto
