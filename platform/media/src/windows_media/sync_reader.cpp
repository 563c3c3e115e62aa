/*
 * Serves the Windows Media synchronous reader interface from an ASF file in a COM stream.
 * OpenStream wraps the stream as a medium and builds the outputs; formats, seeks and samples are
 * then passed through to them. Samples and formats go out as reference-counted objects that own
 * their data, so they stay valid after the reader is closed. Until a file is open there are no
 * outputs, and the calls that name one fail.
 */
#include <algorithm>

#include "platform/component/implements.h"
#include "platform/media/src/reader/output.h"
#include "platform/media/windows_media.h"

namespace nalto::media {
namespace {

// The longest time that the reader's arithmetic is meant for, in the unit of SetRange. Comparing
// before the conversion also keeps huge unsigned values from turning negative.
constexpr uint64_t LatestStart = ReferenceTime(TimeLimit).count();

class StreamMedium final : public Medium {
 public:
  explicit StreamMedium(IStream* stream) : stream_(stream) {}

  size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    // Seeks only if the stream is not already at the offset. The remembered place is cleared first
    // and set again only after a successful read, so after a failure the next read seeks anew.
    const bool in_place = std::exchange(position_, std::nullopt) == offset;
    if (!in_place && Failed(stream_->Seek(static_cast<int64_t>(offset), StreamSeekSet, nullptr))) return 0;
    uint32_t count = 0;
    if (Failed(stream_->Read(buffer.data(), buffer.size(), &count))) return 0;
    position_ = offset + count;
    return count;
  }

  std::optional<uint64_t> Size() override {
    STATSTG statistics{};
    return Failed(stream_->Stat(&statistics, StatFlagNoName)) ? std::nullopt : std::optional(statistics.size);
  }

 private:
  const Ref<IStream> stream_;
  std::optional<uint64_t> position_;
};

class SampleBuffer final : public ImplementsAtomic<INSSBuffer> {
 public:
  explicit SampleBuffer(Sample sample) : sample_(std::move(sample)) {}

  Result GetBufferAndLength(uint8_t** data, uint32_t* length) override {
    // The pointer leads into the sample's own memory, so it is good only as long as this object is
    // held.
    TRY(Answer(data, sample_.buffer->data));
    return Answer(length, sample_.size);
  }

 private:
  const Sample sample_;
};

class OutputProperties final : public ImplementsAtomic<IWMOutputMediaProps> {
 public:
  explicit OutputProperties(OutputFormat format) : format_(std::move(format)) {}

  const OutputFormat& format() const { return format_; }

  Result GetMediaType(WM_MEDIA_TYPE* type, uint32_t* size) override {
    if (!type || !size) return Result::NullPointer;
    const uint32_t needed = sizeof *type + format_.block.size();
    // The needed size is stored in either case. A caller can pass a size of 0, learn the right one
    // from the failed call, and come back with a large enough buffer.
    if (std::exchange(*size, needed) < needed) return Result::InvalidArgument;
    *type = format_.View();
    // The format block is copied right behind the structure and the pointer turned to that copy,
    // so the result does not depend on this object's lifetime.
    type->format = std::memcpy(reinterpret_cast<char*>(type + 1), type->format, type->format_size);
    return Result::Ok;
  }

 private:
  const OutputFormat format_;
};

// Output n is stream n + 1.
class SyncReader final : public ImplementsAtomic<IWMSyncReader, IWMHeaderInfo> {
 public:
  Result OpenStream(IStream* stream) override {
    if (!stream) return Result::NullPointer;
    // This container serves to find the streams and the duration, and is gone on return. Each
    // DecodedStream opens one of its own over the same medium, which keeps the COM stream
    // referenced.
    const std::unique_ptr<Container> file = Container::Open(std::make_shared<StreamMedium>(stream), "asf");
    if (!file) return Result::UnknownMediaFormat;
    duration_ = file->duration();
    outputs_ = OpenOutputs(*file);
    return outputs_.empty() ? Result::NothingToRender : Result::Ok;
  }

  Result Close() override {
    outputs_.clear();
    return Result::Ok;
  }

  Result GetOutputCount(uint32_t* count) override { return Answer(count, outputs_.size()); }

  Result GetOutputFormatCount(uint32_t output, uint32_t* count) override {
    TRY(Check(output));
    return Answer(count, outputs_[output]->formats().size());
  }

  Result GetOutputFormat(uint32_t output, uint32_t format, IWMOutputMediaProps** properties) override {
    TRY(Check(output));
    const std::vector<OutputFormat>& formats = outputs_[output]->formats();
    if (format >= formats.size()) return Result::InvalidArgument;
    return MakeRef<OutputProperties>(formats[format]).CopyTo(properties);
  }

  Result SetOutputProps(uint32_t output, IWMOutputMediaProps* properties) override {
    TRY(Check(output));
    // The cast gives null for a null pointer and for properties that another implementation made.
    // The formats are compared by value, so an object obtained earlier will do as long as its
    // format is still on offer.
    const auto* const chosen = dynamic_cast<OutputProperties*>(properties);
    const std::vector<OutputFormat>& formats = outputs_[output]->formats();
    if (!chosen || std::find(formats.begin(), formats.end(), chosen->format()) == formats.end()) {
      return Result::TypeNotAccepted;
    }
    outputs_[output]->Choose(chosen->format());
    return Result::Ok;
  }

  Result GetStreamNumberForOutput(uint32_t output, uint16_t* stream) override {
    TRY(Check(output));
    return Answer(stream, output + 1);
  }

  Result SetRange(uint64_t start, int64_t duration) override {
    if (outputs_.empty()) return Result::NotInitialized;
    // Only an open-ended range is accepted: a duration of 0 means up to the end.
    if (duration != 0 || start > LatestStart) return Result::InvalidArgument;
    // Rounding up puts a start between two microseconds at the later one, so that no sample begins
    // before the time asked for. All outputs move together.
    for (const auto& output : outputs_) output->Seek(std::chrono::ceil<Time>(ReferenceTime(start)));
    return Result::Ok;
  }

  Result GetNextSample(uint16_t stream, INSSBuffer** buffer, uint64_t* time, uint64_t* duration,
                       uint32_t* flags, uint32_t* output, uint16_t* sample_stream) override {
    // Stream numbers begin at 1. Number 0 gives -1, which wraps to the largest uint32_t and is
    // turned down like any other index out of range.
    TRY(Check(stream - 1));
    std::optional<Sample> sample = outputs_[stream - 1]->Next();
    if (!sample) return Result::NoMoreSamples;
    TRY(Answer(time, sample->start.count()));
    Answer(duration, (sample->end - sample->start).count());
    Answer(flags, 0);
    Answer(output, stream - 1);
    Answer(sample_stream, stream);
    return MakeRef<SampleBuffer>(std::move(*sample)).CopyTo(buffer);
  }

  Result GetAttributeByName(uint16_t* stream, std::u16string_view name, AttributeType* type, void* value,
                            uint16_t* length) override {
    if (!stream || !value || !length) return Result::NullPointer;
    const uint64_t duration = duration_.count();
    // The duration belongs to the file as a whole, which is stream 0. An unknown one is reported
    // as not available instead of as 0.
    if (*stream != 0 || name != u"Duration" || duration == 0) return Result::NotAvailable;
    // As in GetMediaType, the length comes back as 8 even when the caller's buffer was too small.
    if (std::exchange(*length, sizeof duration) < sizeof duration) return Result::InvalidArgument;
    std::memcpy(value, &duration, sizeof duration);
    return Answer(type, AttributeType::QuadWord);
  }

 private:
  Result Check(uint32_t output) const {
    // Has to come before any indexing of outputs_; with no file open it refuses every number.
    return output < outputs_.size() ? Result::Ok : Result::InvalidArgument;
  }

  std::vector<std::unique_ptr<Output>> outputs_;
  ReferenceTime duration_{0};
};

}  // namespace
}  // namespace nalto::media

nalto::Result nalto::WMCreateSyncReader(IUnknown* certificate, uint32_t rights, IWMSyncReader** reader) {
  // Only plain playback without a certificate is supported; anything else is refused before a
  // reader is made.
  if (certificate || rights != RightPlayback) return Result::InvalidArgument;
  return MakeRef<media::SyncReader>().CopyTo(reader);
}
