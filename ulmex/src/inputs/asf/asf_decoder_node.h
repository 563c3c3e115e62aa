// "asf": decodes the Windows Media stream of a seekable byte source, wholly on the thread that pulls. An
// audio frame is stamped with the number of the sample that follows it.
#pragma once

#include "platform/media/windows_media.h"
#include "ulmex/include/input_nodes.h"
#include "ulmex/src/inputs/asf/byte_source_stream.h"
#include "ulmex/src/inputs/com_scope.h"
#include "ulmex/src/inputs/input_node.h"
#include "ulmex/src/inputs/pcm_parameters.h"

namespace nalto::ulmex {

class AsfDecoderNode final : public Extends<InputNode, IAsfDecoderControl> {
 public:
  ~AsfDecoderNode() override { CloseReader(); }

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;

  // The node is its own video port, so a plain pull means video; sound is pulled through
  // AsfAudioPort.
  Result ProduceFrame(IMediaFrame** frame) override { return ProduceVideo(frame); }
  Result ProduceVideo(IMediaFrame** frame);
  Result ProduceAudio(IMediaFrame** frame);

  Result Seek(int64_t position) override;
  Result GetCurrentPosition(int64_t* position) override;
  Result GetDuration(int64_t* duration) override { return Answer(duration, duration_); }

 private:
  struct Sample {
    Ref<INSSBuffer> buffer;
    // Points into `buffer`, so it is valid only while that reference is held.
    std::span<const uint8_t> bytes;
    uint64_t time = 0;
  };

  Ref<AudioPort> MakeAudioPort() override;
  Result Start() override { return OpenReader(); }
  Result ConnectPlainSource(ISourcePort* source) override;
  void DisconnectPlainSource() override;

  Result OpenReader();
  void CloseReader();
  void ConsiderFormat(uint32_t output, IWMOutputMediaProps* properties);
  void ReadDuration();
  Result ReadSample(uint16_t stream, Sample& sample);
  void RestartAudio(uint64_t sample_counter);

  // Declared first and so destroyed last: a scope still held here outlives the references below.
  std::optional<ComScope> com_;
  // All zero until AddedToGraph has read them.
  PcmParameters pcm_;
  Ref<IValueBag> video_info_;
  Ref<IValueBag> audio_info_;

  Ref<ISeekableByteSource> byte_source_;
  // Borrows `byte_source_`, so CloseReader must detach it before that reference is dropped.
  Ref<ByteSourceStream> stream_adapter_;
  Ref<IWMSyncReader> reader_;
  uint16_t video_stream_ = 0;  // 0 for none.
  uint16_t audio_stream_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  // In milliseconds.
  uint64_t duration_ = 0;

  // Samples per channel from the start of the stream to the end of the last frame handed out, or
  // to the position last sought.
  uint64_t sample_counter_ = 0;
  // 16-bit PCM bytes not yet handed out; between pulls this may be less than a frame or more.
  std::string audio_buffer_;
  // Set when the audio stream runs out; RestartAudio clears it, so a seek makes sound available
  // again.
  bool ended_ = false;
};

using AsfAudioPort = ForwardingAudioPort<AsfDecoderNode, &AsfDecoderNode::ProduceAudio>;

}  // namespace nalto::ulmex
