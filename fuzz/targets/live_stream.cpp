// An escape-coded live stream, through the escape reader and the demultiplexer, which recover from faults as
// they do in a player.
#include "fuzz/support/fuzzer.h"
#include "platform/testing/graph_ends.h"
#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/esc_stream_reader.h"
#include "ulmex/src/framing/ringbuffer_stream.h"
#include "ulmex/src/nodes/live/live_demultiplexer_node.h"

namespace nalto::fuzz {
namespace {

using namespace ulmex;

// In microseconds; short, so that a small input can flow and overflow.
constexpr uint64_t MinSpan = 50'000;
constexpr uint64_t MaxSpan = 1'000'000;

struct Decoder final : Implements<ILiveDemuxObserver> {
  Result OnReady() override { return Result::Ok; }
  Result OnUnderrun() override { return Result::Ok; }
  Result OnOverflow() override { return Result::Ok; }
  Result OnMetadata(std::string_view, uint16_t) override { return Result::Ok; }

  // A fault that the demultiplexer finds in the decoded bytes sends the reader to resync, just as
  // Decode does when the reader itself reports a StreamError.
  Result OnDeserializationError() override {
    reader.resync();
    return Result::Ok;
  }

  std::string Decode(std::string_view piece) {
    coded.writeText(piece);
    // Bytes left over from earlier pieces count as available too. The length goes into read as the
    // room in the buffer, one pattern more than the coded bytes waiting, and comes back as the
    // number of bytes written, to which the string is then cut.
    uint32_t length = coded.available() + LiveEscapeCoding.pattern.size();
    std::string plain(length, '\0');
    if (reader.read(reinterpret_cast<uint8_t*>(plain.data()), length) == StreamError) reader.resync();
    plain.resize(length);
    return plain;
  }

  RingbufferStream coded{LiveBufferGrowStep, LiveBufferMaxSize};
  EscStreamReader reader{coded, LiveEscapeCoding};
};

}  // namespace

void Fuzz(std::string_view input) {
  const auto decoder = MakeRef<Decoder>();
  // The first piece is met in the same state as after a fault, since an input may begin anywhere
  // in a stream.
  decoder->reader.resync();
  const auto demultiplexer = MakeRef<LiveDemultiplexerNode>(MinSpan, MaxSpan);
  demultiplexer->AddedToGraph(nullptr, nullptr);
  demultiplexer->SetListener(decoder);
  PortConnection video;
  Require(Succeeded(
      video.Connect(demultiplexer, MakeBag({{u"name", "h264"}}), MakeRef<test::RecordingSink>(), nullptr)));

  Ref<IMediaFrame> audio;
  for (const std::string_view piece : Pieces(input)) {
    // Each piece is followed by a single pull, so audio can pile up as well as run dry. Both
    // results are ignored, because damaged input may make either call fail.
    demultiplexer->ConsumeFrame(test::MakeFrame(decoder->Decode(piece)));
    demultiplexer->ProduceFrame(audio.Out());
  }
  // Drains the remaining audio. Frames may not outnumber the input's bytes, so a demultiplexer
  // that went on producing for ever would abort here instead of hanging. After an empty input,
  // even one frame is too many.
  for (size_t pulls = 0; Succeeded(demultiplexer->ProduceFrame(audio.Out()));)
    Require(++pulls <= input.size());
}

}  // namespace nalto::fuzz
