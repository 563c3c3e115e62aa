// "quicktime": plays the movie at a URI, decoding only as far as each pull needs. A pull advances before it
// looks, so the picture at the start, or at the target of a seek, is never given out.
#pragma once

#include <array>
#include <vector>

#include "platform/media/decompression_session.h"
#include "ulmex/include/input_nodes.h"
#include "ulmex/src/inputs/quicktime/quicktime_audio_port.h"

namespace nalto::ulmex {

class QuicktimeInputNode final : public Extends<InputNode, IQuicktimeInputControl> {
 public:
  ~QuicktimeInputNode() override { CloseMovie(); }

  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) override;
  Result RemovedFromGraph() override;

  Result ConnectSink(ISinkPort*) override { return Result::Ok; }
  Result ProduceFrame(IMediaFrame** frame) override;

  // A position outside the movie stands for its nearer end.
  Result Seek(int64_t position) override;
  Result GetCurrentPosition(int64_t* position) override;
  Result GetDuration(int64_t* duration) override;
  Result GetURI(nsIURI** uri) override { return uri_.CopyTo(uri); }
  Result SetURI(nsIURI* uri) override { return uri ? Answer(&uri_, uri) : Result::NullPointer; }

 private:
  // A compressed sample, for as long as the session needs it.
  struct Slot {
    bool busy = false;
    int64_t sample_number = 0;
    std::vector<uint8_t> data;
  };

  Ref<AudioPort> MakeAudioPort() override { return audio_ = MakeRef<QuicktimeAudioPort>(); }
  Result Start() override;
  Result ConnectPlainSource(ISourcePort* source) override;

  Result OpenMovie(const std::string& url);
  void CloseMovie();
  Result CreateSession();
  void DropSession();

  Result DecodeNextSample();
  Result DecodeUpTo(int64_t target, TimeValue64 target_time);
  Result DecodeSample(int64_t number, TimeValue64 display_time, uint32_t flags);
  static void OnTrackingCallback(void* node, OSStatus status, uint32_t flags, CVPixelBufferRef buffer,
                                 TimeValue64 display_time, uintptr_t slot);
  void OnFrameDecoded(CVPixelBufferRef buffer, int64_t sample_number);
  Ref<IMediaFrame> TakePicture(int64_t sample_number);

  TimeRecord MediaTime(TimeValue64 value) const;
  TimeValue64 MediaTimeFromMs(int64_t milliseconds) const;
  int64_t MsFromMovieTime(TimeValue time) const;

  Ref<IValueBag> parameters_;
  Ref<nsIURI> uri_;
  Ref<QuicktimeAudioPort> audio_;

  Owned<MovieRecord, DisposeMovie> movie_;
  Media video_media_ = nullptr;
  Owned<ICMDecompressionSession, ICMDecompressionSessionRelease> session_;
  uint32_t frame_counter_ = 0;
  TimeValue movie_time_ = 0;   // Of the picture given last.
  int64_t sample_number_ = 0;  // Of the sample handed to the session last.

  // Guards what follows, and is never held across a call into the session.
  std::mutex lock_;
  std::vector<Ref<IMediaFrame>> decoded_pictures_;  // Stamped with their sample numbers.
  std::array<Slot, 64> slots_;
};

}  // namespace nalto::ulmex
