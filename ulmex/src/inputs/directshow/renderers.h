// The two filters that end the DirectShow node's graph, and pass what they are given to the node.
#pragma once

#include "platform/media/base_renderer.h"

namespace nalto::ulmex {

class DirectShowAdapterNode;

class DirectShowRenderer : public CBaseRenderer {
 public:
  explicit DirectShowRenderer(DirectShowAdapterNode* owner) : owner_(owner) {}

  // The node is going. The graph must have stopped.
  void Detach() { owner_ = nullptr; }

 protected:
  DirectShowAdapterNode* owner_;
};

class DirectShowVideoRenderer final : public DirectShowRenderer {
 public:
  using DirectShowRenderer::DirectShowRenderer;

  Result CheckMediaType(const AM_MEDIA_TYPE& type) override;
  Result SetMediaType(const AM_MEDIA_TYPE& type) override;
  Result DoRenderSample(IMediaSample* sample) override;

 private:
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

class DirectShowAudioRenderer final : public DirectShowRenderer {
 public:
  using DirectShowRenderer::DirectShowRenderer;

  Result CheckMediaType(const AM_MEDIA_TYPE& type) override;
  Result SetMediaType(const AM_MEDIA_TYPE& type) override;
  Result DoRenderSample(IMediaSample* sample) override;
};

}  // namespace nalto::ulmex
