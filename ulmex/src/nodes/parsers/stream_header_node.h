// Parses a stored programme's header as its bytes are pushed in, and answers queries from them in place. It
// holds only the bytes that have arrived, whatever length the header declares.
#pragma once

#include <array>

#include "platform/graph/node_base.h"
#include "ulmex/src/nodes/parsers/stream_header_info.h"

namespace nalto::ulmex {

class StreamHeaderNode final : public Implements<NodeBase, InputPort, IStreamHeaderInfo> {
 public:
  Result AddedToGraph(IMediaGraph*, IValueBag*) override { return Reset(); }
  Result RemovedFromGraph() override { return Reset(); }
  Result GetSink(IValueBag*, ISinkPort** port) override { return OfferInput(port); }
  Result ConsumeFrame(IMediaFrame* frame) override;

  Result GetObserver(IHeaderParserObserver** observer) override { return observer_.CopyTo(observer); }
  Result SetObserver(IHeaderParserObserver* observer) override { return Answer(&observer_, observer); }
  Result GetProgressFlags(uint32_t* flags) override { return Answer(flags, flags_); }

  Result GetAudioUrn(std::string& urn) override { return GetText(AudioUrn, urn); }
  Result GetVideoUrn(std::string& urn) override { return GetText(VideoUrn, urn); }
  Result GetExtraField1(std::string& text) override { return GetText(ExtraField1, text); }
  Result GetExtraField2(std::string& text) override { return GetText(ExtraField2, text); }

  Result GetTimeScale(uint32_t* time_scale) override { return GetFixed(TimeScale, time_scale); }
  Result GetDuration(uint32_t* duration) override { return GetFixed(Duration, duration); }
  Result GetRateNumerator(uint32_t* numerator) override { return GetFixed(RateNumerator, numerator); }
  Result GetRateDenominator(uint32_t* denominator) override { return GetFixed(RateDenominator, denominator); }
  Result GetFinalWord(uint32_t* word) override { return GetFixed(FinalWord, word); }

  Result GetLastIndexValue(uint32_t* time) override;
  Result FindIndexEntry(uint32_t time, uint32_t* entry_time, uint32_t* audio_sample, uint32_t* audio_offset,
                        uint32_t* picture, uint32_t* video_offset) override;
  Result FindAudioSample(uint32_t audio_offset, uint32_t* audio_sample) override;

  Result Reset() override;

 private:
  // Each in the order in which they are stored.
  enum TextField { AudioUrn, VideoUrn, ExtraField1, ExtraField2, TextFieldCount };
  enum FixedField { TimeScale, Duration, RateNumerator, RateDenominator, FinalWord, FixedFieldCount };
  enum EntryField { Time, AudioSample, AudioOffset, Picture, VideoOffset };

  struct Extent {
    size_t start = 0;
    size_t size = 0;
    size_t end() const { return start + size; }
  };

  void Consume(std::string_view bytes);
  void Append(std::string_view& bytes, size_t limit);
  void ParsePreamble();
  bool ParseTexts();
  bool ParseFixedPart();

  Result GetText(TextField field, std::string& text) const;
  Result GetFixed(FixedField field, uint32_t* value) const;
  uint32_t Read(Extent number) const;
  size_t EntryCount() const;
  uint32_t ReadEntry(size_t entry, EntryField field) const;
  size_t LastEntryUpTo(EntryField field, uint32_t key) const;

  Ref<IHeaderParserObserver> observer_;
  uint32_t flags_ = 0;
  uint32_t version_ = 0;
  size_t header_length_ = 0;
  size_t received_ = 0;
  std::string buffer_;
  std::array<Extent, TextFieldCount> texts_;
  std::array<Extent, FixedFieldCount> fixed_;
  size_t parsed_ = 0;  // Where the next field begins; in the end, the index.
};

}  // namespace nalto::ulmex
