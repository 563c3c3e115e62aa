// The sound of a movie, in stereo frames of one length, each stamped with the number of its first sample.
#pragma once

#include "platform/media/quicktime.h"
#include "ulmex/src/inputs/input_node.h"
#include "ulmex/src/inputs/pcm_parameters.h"

namespace nalto::ulmex {

inline constexpr TimeScale MillisecondScale = 1000;

inline TimeValue64 Rescale(TimeRecord time, TimeScale scale) {
  ConvertTimeScale(&time, scale);
  return time.value;
}

class QuicktimeAudioPort final : public AudioPort {
 public:
  // The movie must stay open until Detach.
  Result SetupExtraction(Movie movie, IValueBag* parameters);
  void Detach() override { extraction_.reset(); }

  void SetTime(int64_t milliseconds);
  Result ProduceFrame(IMediaFrame** frame) override;

 private:
  using Extraction = Owned<MovieAudioExtraction, MovieAudioExtractionEnd>;

  Extraction extraction_;
  PcmParameters pcm_;
  Media sound_media_ = nullptr;
  bool ended_ = false;
  Ref<IValueBag> stream_info_;
};

}  // namespace nalto::ulmex
