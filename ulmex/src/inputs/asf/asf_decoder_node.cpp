/*
 * Decodes sound and pictures on demand from a synchronous Windows Media reader, which reads the
 * connected byte source through an adapter. Connecting an allocator opens the reader, so the byte
 * source has to be connected before it. Opening picks the output formats, and the stream numbers
 * stored then decide whether a later pull finds anything. Sound passes through a byte buffer that
 * recuts samples into frames of the size the host asked for; opening and seeking both empty it and
 * reset the sample counter.
 */
#include "ulmex/src/inputs/asf/asf_decoder_node.h"

#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"

namespace nalto::ulmex {
namespace {

constexpr uint32_t MediaTypeBufferSize = 2048;
constexpr uint64_t MsPerSecond = 1000;

}  // namespace

// Fails without usable PCM parameters. ConsiderFormat compares audio formats with them, so this
// must run before the reader is opened.
Result AsfDecoderNode::AddedToGraph(IMediaGraph*, IValueBag* parameters) {
  const std::optional<PcmParameters> pcm = PcmParameters::Read(parameters);
  if (!pcm) return Result::Failure;
  pcm_ = *pcm;
  audio_info_ = pcm_.MakeStreamInfo();
  video_info_ = MakeTypeBag("video");
  com_.emplace();
  return Result::Ok;
}

Result AsfDecoderNode::RemovedFromGraph() {
  com_.reset();
  return Result::Ok;
}

Ref<AudioPort> AsfDecoderNode::MakeAudioPort() { return MakeRef<AsfAudioPort>(this); }

Result AsfDecoderNode::ConnectPlainSource(ISourcePort* source) {
  if (byte_source_) return Result::Failure;
  byte_source_ = Query<ISeekableByteSource>(source);
  return byte_source_ ? Result::Ok : Result::Failure;
}

void AsfDecoderNode::DisconnectPlainSource() {
  CloseReader();
  byte_source_ = nullptr;
}

Result AsfDecoderNode::OpenReader() {
  CloseReader();
  if (Failed(WMCreateSyncReader(nullptr, RightPlayback, reader_.Out()))) return Result::Failure;
  stream_adapter_ = MakeRef<ByteSourceStream>(byte_source_);
  if (Failed(reader_->OpenStream(stream_adapter_))) {
    CloseReader();
    return Result::Failure;
  }
  RestartAudio(0);

  uint32_t outputs = 0;
  reader_->GetOutputCount(&outputs);
  for (uint32_t output = 0; output < outputs; ++output) {
    uint32_t formats = 0;
    reader_->GetOutputFormatCount(output, &formats);
    // Each format is offered in turn, and a later match replaces an earlier one. If none fits, the
    // stream number stays 0 and opening still succeeds.
    for (uint32_t format = 0; format < formats; ++format) {
      Ref<IWMOutputMediaProps> properties;
      if (Succeeded(reader_->GetOutputFormat(output, format, properties.Out())))
        ConsiderFormat(output, properties);
    }
  }
  ReadDuration();
  return Result::Ok;
}

void AsfDecoderNode::CloseReader() {
  // The reader is closed first, as it may still use the adapter until then. Each member is emptied
  // before the call on the object it held.
  if (reader_) std::exchange(reader_, nullptr)->Close();
  if (stream_adapter_) std::exchange(stream_adapter_, nullptr)->Detach();
  video_stream_ = audio_stream_ = 0;
}

// Applies a format that the node can use, in place of any before it.
void AsfDecoderNode::ConsiderFormat(uint32_t output, IWMOutputMediaProps* properties) {
  struct {
    WM_MEDIA_TYPE type;
    // The format block follows the media type within the same 2048 bytes, and `size` tells
    // GetMediaType how much room there is.
    char format_block[MediaTypeBufferSize - sizeof type];
  } buffer{};
  uint32_t size = sizeof buffer;
  if (Failed(properties->GetMediaType(&buffer.type, &size))) return;
  const WM_MEDIA_TYPE& type = buffer.type;

  if (type.major_type == WMMEDIATYPE_Video) {
    const auto video = ReadFormat<VIDEOINFOHEADER>(type);
    if (!video || type.subtype != WMMEDIASUBTYPE_RGB32 || type.format_type != WMFORMAT_VideoInfo) return;
    width_ = video->bitmap.width;
    height_ = video->bitmap.height;
    reader_->SetOutputProps(output, properties);
    reader_->GetStreamNumberForOutput(output, &video_stream_);
  } else if (type.major_type == WMMEDIATYPE_Audio) {
    const auto audio = ReadFormat<WAVEFORMATEX>(type);
    // Samples are not converted here, so the rate and channel count must equal those asked for.
    if (!audio || audio->format_tag != WaveFormatPcm || audio->bits_per_sample != 16 ||
        audio->channels != pcm_.channels || audio->samples_per_second != pcm_.sample_rate) {
      return;
    }
    reader_->SetOutputProps(output, properties);
    reader_->GetStreamNumberForOutput(output, &audio_stream_);
  }
}

void AsfDecoderNode::ReadDuration() {
  const Ref<IWMHeaderInfo> header = Query<IWMHeaderInfo>(reader_);
  uint16_t whole_file = 0;
  AttributeType type{};
  uint64_t value = 0;
  uint16_t length = sizeof value;
  if (header && Succeeded(header->GetAttributeByName(&whole_file, u"Duration", &type, &value, &length))) {
    duration_ = value / ReferenceTimePerMs;
  }
}

Result AsfDecoderNode::ReadSample(uint16_t stream, Sample& sample) {
  TRY(reader_->GetNextSample(stream, sample.buffer.Out(), &sample.time, nullptr, nullptr, nullptr, nullptr));
  uint8_t* data = nullptr;
  uint32_t length = 0;
  TRY(sample.buffer->GetBufferAndLength(&data, &length));
  sample.bytes = {data, length};
  return Result::Ok;
}

Result AsfDecoderNode::ProduceVideo(IMediaFrame** frame) {
  Sample sample;
  // These checks come before the read, so a pull without an allocator uses up no sample. A stream
  // number other than 0 also means that the reader is open.
  if (video_stream_ == 0 || !has_allocator() || Failed(ReadSample(video_stream_, sample))) {
    return NoneAvailable(frame);
  }
  const Ref<IMediaFrame> picture =
      CopyBottomUpPicture(width_, height_, sample.time / ReferenceTimePerMs, video_info_, sample.bytes);
  return picture ? picture.CopyTo(frame) : NoneAvailable(frame);
}

Result AsfDecoderNode::ProduceAudio(IMediaFrame** frame) {
  if (audio_stream_ == 0 || ended_) return NoneAvailable(frame);
  // With 1024 samples of 2 channels a frame is 4096 bytes. If 3000 are held and 3000 more are
  // appended, the frame takes 4096 and 1904 wait for the next pull.
  while (audio_buffer_.size() < pcm_.frame_size()) {
    Sample sample;
    if (const Result result = ReadSample(audio_stream_, sample); Failed(result)) {
      // Only the end of the stream is remembered; after any other failure the next pull tries to
      // read again.
      ended_ = result == Result::NoMoreSamples;
      return NoneAvailable(frame);
    }
    if (sample.time != 0) audio_buffer_.append(sample.bytes.begin(), sample.bytes.end());
  }
  sample_counter_ += pcm_.samples;
  std::string data = audio_buffer_.substr(0, pcm_.frame_size());
  audio_buffer_.erase(0, data.size());
  return MakeRef<MediaFrame>(std::move(data), sample_counter_, audio_info_).CopyTo(frame);
}

Result AsfDecoderNode::Seek(int64_t position) {
  const bool representable = position >= 0 && position <= INT64_MAX / ReferenceTimePerMs;
  // The range is checked first, so the multiplication cannot overflow. A duration of 0 means
  // reading on to the end.
  if (!reader_ || !representable || Failed(reader_->SetRange(position * ReferenceTimePerMs, 0))) {
    return Result::Failure;
  }
  // Milliseconds become a sample number: 2000 ms at 44100 Hz gives 88200.
  RestartAudio(static_cast<uint64_t>(position) * pcm_.sample_rate / MsPerSecond);
  return Result::Ok;
}

void AsfDecoderNode::RestartAudio(uint64_t sample_counter) {
  sample_counter_ = sample_counter;
  audio_buffer_.clear();
  ended_ = false;
}

Result AsfDecoderNode::GetCurrentPosition(int64_t* position) {
  // The position follows the sound handed out, so pulling pictures does not move it. The rate is 0
  // until AddedToGraph has succeeded, hence the guard on the division.
  return Answer(position, pcm_.sample_rate == 0 ? 0 : sample_counter_ * MsPerSecond / pcm_.sample_rate);
}

}  // namespace nalto::ulmex
