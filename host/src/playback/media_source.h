// An ordinary media file, played by one of the input nodes. The audio is the clock by which the pictures are
// shown; where a file has none, or its pictures outlast it, silence stands in.
//
// A location is a path or, except for the ASF source, a file, http or https URL.
#pragma once

#include <string>

#include "host/src/playback/session.h"
#include "ulmex/include/input_nodes.h"

namespace nalto::host {

class MediaSource : public Source {
 public:
  ~MediaSource() override;

  std::string PullAudio() override;
  uint64_t Position() override;
  bool Seek(uint64_t position) override;

 protected:
  MediaSource(Session& session, std::string_view node_type, const std::string& location);

  // What a failed audio pull means.
  enum class Lack { Ended, Silent, Late };
  virtual Lack WhyNoAudio() { return Lack::Ended; }

  // For the constructors. Each throws a Failure.
  Ref<nsIURI> MakeUri();
  void AddNode();
  void TakePorts();
  Result ConnectAllocator();

  Session& session_;
  const std::string cannot_play_;  // How a complaint begins.
  const std::string location_;
  Ref<IMediaNode> node_;
  Ref<ulmex::InputControl> control_;
  ulmex::ChildNodeRef membership_;
  ulmex::PortConnection allocator_link_;
  Ref<ISourcePort> audio_port_;

 private:
  void ShowDuePictures();

  Ref<ISourcePort> video_port_;
  Ref<IMediaFrame> next_picture_;
  bool has_played_ = false;

  uint64_t start_ms_ = 0;
  uint64_t audio_bytes_ = 0;    // Since the start.
  uint64_t silence_bytes_ = 0;  // Since the last audio.
};

class QuicktimeSource final : public MediaSource {
 public:
  QuicktimeSource(Session& session, const std::string& location);
};

// It knows the most formats, and is the one for a file that may have no video, or no sound.
class DirectShowSource final : public MediaSource {
 public:
  DirectShowSource(Session& session, const std::string& location);

  void SetPaused(bool paused) override;
  bool Seek(uint64_t position) override;

 private:
  Lack WhyNoAudio() override;

  ulmex::ChildNodeRef reformatter_;
  ulmex::PortConnection audio_link_;
};

class AsfSource final : public MediaSource {
 public:
  AsfSource(Session& session, const std::string& path);

 private:
  ulmex::ChildNodeRef file_;
  ulmex::PortConnection byte_link_;
};

}  // namespace nalto::host
