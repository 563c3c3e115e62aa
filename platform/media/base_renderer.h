// The base of a filter at the end of a DirectShow stream. A subclass says which media types it takes and
// what becomes of each sample.
#pragma once

#include "platform/component/implements.h"
#include "platform/media/directshow.h"

namespace nalto {

class CBaseRenderer : public ImplementsAtomic<IBaseFilter> {
 public:
  Result Connect(const AM_MEDIA_TYPE& type) final {
    if (connected_) return Result::AlreadyInitialized;
    TRY(CheckMediaType(type));
    TRY(SetMediaType(type));
    return connected_ ? Result::Ok : Result::TypeNotAccepted;
  }

  Result Receive(IMediaSample* sample) final {
    return connected_ ? DoRenderSample(sample) : Result::NotInitialized;
  }

  virtual Result CheckMediaType(const AM_MEDIA_TYPE& type) = 0;

  // An override that takes the type ends by calling this one.
  virtual Result SetMediaType(const AM_MEDIA_TYPE&) {
    connected_ = true;
    return Result::Ok;
  }

  // Called on the stream's own thread.
  virtual Result DoRenderSample(IMediaSample* sample) = 0;

 private:
  bool connected_ = false;
};

}  // namespace nalto
