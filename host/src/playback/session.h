// One playing of one source, with all that the kinds of source share: the sprite and where its pictures go,
// the pulling and pacing of the audio, the keys, the output files, and the record of what was played.
#pragma once

#include <chrono>
#include <string_view>

#include "host/src/options.h"
#include "host/src/playback/audio_output.h"
#include "host/src/playback/interruption.h"
#include "host/src/playback/output_file.h"
#include "host/src/playback/source.h"
#include "host/src/playback/viewing.h"
#include "ulmex/include/wiring.h"

namespace nalto::host {

class Session {
 public:
  // Loads the modules that every source needs. Throws a Failure.
  Session(Runtime& runtime, const Options& options);
  ~Session();

  // Pulls the source until playing ends.
  Viewing Run(Source& source);

  // What a source builds on.
  Runtime& runtime() const { return runtime_; }
  const Options& options() const { return options_; }
  IMediaGraph* graph() const;
  IMediaNode* sprite() const { return sprite_; }

  // A new bag with "sample_rate", "channels", "sample_format", "samples" and "audio_latency".
  Ref<IValueBag> AudioParameters() const;

  // By how many milliseconds the audio that is heard lags behind the audio that is pulled.
  uint32_t AudioLatency() const { return audio_.Latency().count(); }

  // What a source reports, at any time and from inside any call. The first ending stands.
  void Announce(std::string_view line);
  void End(Ending ending);
  void Fail(const Failure& failure);

 private:
  class Callbacks;

  void OpenDesktop();
  std::chrono::milliseconds Step();
  void Rest(std::chrono::milliseconds time);
  void Output(std::string_view samples, uint64_t stretch_start);
  void Show(const ScreenPicture& picture);
  void OnKey(Key key);
  void SeekBy(std::chrono::milliseconds distance);
  template <class Work>
  void Attempt(const Work& work);

  Runtime& runtime_;
  const Options& options_;
  OutputFile video_file_;
  OutputFile audio_file_;
  OutputFile trace_file_;
  Interruption interruption_;

  Ref<Callbacks> callbacks_;
  Ref<IWindow> window_;
  AudioOutput audio_;
  ulmex::ChildNodeRef sprite_;

  Source* source_ = nullptr;  // While it runs.
  bool paused_ = false;
  bool ended_ = false;
  bool has_news_ = false;  // A key or a listener has spoken, so there may be audio now.
  uint64_t bytes_pulled_ = 0;
  uint64_t bytes_in_stretch_ = 0;  // 0 until the last of the viewing's stretches is under way.
  Viewing viewing_;
};

// Plays a source made from the arguments: Play<StoredSource>(runtime, options, programme).ThrowIfFailed().
// It throws a Failure itself only if playing cannot begin.
template <class KindOfSource, class... Arguments>
Viewing Play(Runtime& runtime, const Options& options, const Arguments&... arguments) {
  Session session(runtime, options);
  KindOfSource source(session, arguments...);
  return session.Run(source);
}

}  // namespace nalto::host
