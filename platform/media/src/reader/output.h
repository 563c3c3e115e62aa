// A file's video or audio as DirectShow and the Windows Media reader hand it out: timed samples of bottom-up
// RGB32 or of 16-bit PCM.
#pragma once

#include <string>
#include <vector>

#include "platform/media/media_type.h"
#include "platform/media/src/reader/container.h"

namespace nalto::media {

using ReferenceTime = std::chrono::duration<int64_t, std::ratio<1, 1000 * ReferenceTimePerMs>>;

struct Sample {
  struct Unref {
    void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
  };

  std::unique_ptr<AVBufferRef, Unref> buffer;
  uint32_t size;
  ReferenceTime start;
  ReferenceTime end;
};

// A media type with its format block.
struct OutputFormat {
  AM_MEDIA_TYPE View() const {
    return {major_type, subtype, true, format_type, static_cast<uint32_t>(block.size()), block.data()};
  }
  bool operator==(const OutputFormat&) const = default;

  Id major_type;
  Id subtype;
  Id format_type;
  std::string block;
};

class Output {
 public:
  virtual ~Output() = default;

  // Best first. The first is in force until another is chosen.
  const std::vector<OutputFormat>& formats() const { return formats_; }
  virtual void Choose(const OutputFormat& /*format*/) {}

  // Nothing at the end. Times never run backwards, nor lie before the target of the last seek.
  virtual std::optional<Sample> Next() = 0;
  virtual void Seek(Time target) = 0;

 protected:
  std::vector<OutputFormat> formats_;
};

// The first video and the first audio stream, as far as the file has them.
std::vector<std::unique_ptr<Output>> OpenOutputs(const Container& file);

}  // namespace nalto::media
