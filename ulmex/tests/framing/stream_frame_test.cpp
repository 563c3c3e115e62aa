#include <malloc.h>

#include "platform/testing/runtime_test.h"
#include "ulmex/src/framing/mux_frame.h"
#include "ulmex/src/framing/payload_frames.h"
#include "ulmex/src/framing/ringbuffer_stream.h"
#include "ulmex/tests/framing/string_stream.h"

namespace nalto::ulmex {
namespace {

using namespace std::string_literals;
using test::FromHex;

const std::string ClockAndAudio = FromHex(
    "4E 4C 00 01 00 00 00 1D  00 4E 4C 00 03 00 00 00 08 00 00 00 00 00 00 00 05"
    "  65 4E 4C 00 06 00 00 00 03 FF F1 50");

std::string Header(char type, uint32_t size) {
  return "NL\0"s + type + char(size >> 24) + char(size >> 16) + char(size >> 8) + char(size);
}

std::string Wire(char type, const std::string& payload) { return Header(type, payload.size()) + payload; }

StreamFramePtr Read(const std::string& wire) {
  StringStream stream(wire);
  StreamFramePtr frame;
  EXPECT_EQ(readFrame(stream, frame), StreamOk);
  EXPECT_EQ(stream.bytes, "");
  return frame;
}

std::string Written(const StreamFrame& frame) {
  StringStream stream;
  EXPECT_EQ(writeFrame(frame, stream), StreamOk);
  return stream.bytes;
}

std::string Printed(const StreamFrame& frame) {
  StringStream stream;
  EXPECT_EQ(frame.print(stream), StreamOk);
  return stream.bytes;
}

TEST(StreamFrame, EveryTypeIsReadDescribedAndWrittenBack) {
  const std::string planes(24, 'p');
  const struct {
    std::string wire, line;
    std::optional<std::string> media;
  } cases[] = {
      {Wire(2, "abc"), "| frame type:  2 | payload size:     3 | payload type:  2 |\n", "abc"},
      {FromHex("4E 4C 00 03 00 00 00 08 FF FF FF FF FF FF FF FE"),
       "| clock frame | timestamp:                   -2 |\n"},
      {Wire(4, "12345678"), "| PCM int16 2ch 48KHz frame | samples: 2 |\n", "12345678"},
      {Wire(5, "\0\4\0\0"s + planes), "| YUV420P frame | width:    4 | height:    4 |\n", planes},
      {Wire(6, "\xFF\xF1"), "| ADTS frame | size: 2 |\n", "\xFF\xF1"},
      {Wire(7, "\x80\0unit"s), "| H264 frame | seekpoint: 1 | restricted: 0 | data size: 4 |\n", "unit"},
      {Wire(7, "\x40\0"s), "| H264 frame | seekpoint: 0 | restricted: 1 | data size: 0 |\n", ""},
      {Wire(9, "abc"), "| frame type:  0 | payload size:     3 | payload type:  9 |\n"},
      {Wire(0, ""), "| frame type:  0 | payload size:     0 | payload type:  0 |\n"},
      {Wire(11, "\1News"), "| Metadata frame | type: 1 | content: News |\n"},
      {Wire(11, "\2" + std::string(300, 'x')),
       "| Metadata frame | type: 2 | content: " + std::string(162, 'x')},
      {ClockAndAudio,
       "| Mux frame {\n  track   0: | clock frame | timestamp:                    5 |\n"
       "  track 101: | ADTS frame | size: 3 |\n} |\n"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.line);
    const StreamFramePtr frame = Read(each.wire);
    ASSERT_TRUE(frame);
    EXPECT_EQ(Printed(*frame), each.line);
    EXPECT_EQ(Written(*frame), each.wire);

    StringStream media;
    EXPECT_EQ(frame->writeMediaData(media), each.media ? StreamOk : StreamError);
    EXPECT_EQ(media.bytes, each.media.value_or(""));
  }
}

TEST(StreamFrame, WritingPutsTracksInOrderAndDropsUnusedBits) {
  MuxFrame mux;
  ASSERT_TRUE(mux.insertTrack(AdtsTrack, std::make_shared<AdtsFrame>("\xFF\xF1\x50")));
  ASSERT_TRUE(mux.insertTrack(ClockTrack, std::make_shared<ClockFrame>(5)));
  EXPECT_EQ(Written(mux), ClockAndAudio);
  EXPECT_EQ(mux.getTrack(H264Track), nullptr);
  EXPECT_EQ(Written(*Read(Wire(7, "\xFF\0x"s))), Wire(7, "\xC0\0x"s));
}

TEST(StreamFrame, IncompleteFramesCannotBeWritten) {
  StringStream stream;
  EXPECT_EQ(test::StandardErrorOf([&] {
              EXPECT_EQ(writeFrame(MuxFrame(), stream), StreamError);
              EXPECT_EQ(writeFrame(OpaqueFrame(9, 3, ""), stream), StreamError);
            }),
            "can't serialize empty mux frame\nno payload\n");
}

TEST(StreamFrame, BadInputIsRefusedWithItsMessage) {
  constexpr uint32_t TooLarge = 104'857'601;
  const std::string video = "\x66" + Wire(7, "\0\0"s);
  const struct {
    std::string wire, message;
  } cases[] = {
      {"XL" + Wire(2, "").substr(2), "Invalid header magic.\n"},
      {Wire(3, "1234567"), ""},
      {Wire(7, "\0\1"s), ""},
      {Header(7, 1) + "\0\0"s, "invalid payload size\n"},
      {Header(11, 0) + "\1", ""},
      {Wire(5, "\0\0\0\0"s), "invalid width\n"},
      {Header(5, 3) + "\0\4\0\0"s, "invalid payload size\n"},
      {Wire(5, "\0\5\0\0"s + std::string(24, 'p')), "invalid width/payloadsize\n"},
      {Wire(1, ""), "Empty mux frame\n"},
      {Wire(1, "12345"), "unconsumed data in mux frame\n"},
      {Wire(1, video + video), "can't insert duplicate track into mux frame\n"},
      {Header(1, 10) + video, "invalid (short) mux frame payload size (10 < 11)\n"},
      {Header(2, TooLarge), "Out of memory\n"},
      {Header(9, UINT32_MAX), "Out of memory\n"},
      {Header(7, TooLarge) + "\0\0"s, "Out of memory\n"},
      {Header(5, 4 + 3 * TooLarge) + "\0\2\0\0"s, "Out of memory\n"},
      {Header(11, TooLarge) + "\1", ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::PrintToString(each.wire));
    StringStream stream(each.wire);
    StreamFramePtr frame;
    EXPECT_EQ(test::StandardErrorOf([&] { EXPECT_EQ(readFrame(stream, frame), StreamError); }), each.message);
    EXPECT_EQ(frame, nullptr);
  }
}

TEST(StreamFrame, TakesNoMemoryForBytesThatHaveNotArrived) {
  // Looks at the heap at the moment the reader asks for the payload.
  struct Probe final : ByteStream {
    StreamResult writeByte(uint8_t) override { return StreamError; }
    StreamResult write(const uint8_t*, uint32_t&) override { return StreamError; }
    StreamResult readByte(uint8_t&) override { return StreamWouldBlock; }
    StreamResult read(uint8_t*, uint32_t& length) override {
      mapped = mallinfo2().hblkhd;
      length = 0;
      return StreamWouldBlock;
    }
    size_t mapped = SIZE_MAX;
  } stream;
  StreamFramePtr frame;
  EXPECT_EQ(DataFrame::readPayload(frame, FrameTypeData, 104'857'600, stream), StreamWouldBlock);
  EXPECT_LT(stream.mapped, 10'000'000u);
}

TEST(MuxFrame, NestsSixteenDeepAndNoDeeper) {
  std::string wire = Wire(2, "core");
  for (int depth = 0; depth < 16; ++depth) wire = Wire(1, wire.insert(0, "\1"));
  EXPECT_EQ(Written(*Read(wire)), wire);

  StringStream deeper(Wire(1, "\1" + wire));
  StreamFramePtr frame;
  EXPECT_EQ(readFrame(deeper, frame), StreamError);
}

TEST(MuxFrame, ANulInAMetadataTextDoesNotMakeItReadPastItsEnd) {
  StringStream stream(Wire(1, "\x68" + Wire(11, "\1News\0 and a long tail"s)) + ClockAndAudio);
  StreamFramePtr frame;
  ASSERT_EQ(readFrame(stream, frame), StreamOk);
  EXPECT_EQ(Written(*frame), Wire(1, "\x68" + Wire(11, "\1News")));
  EXPECT_EQ(stream.bytes, ClockAndAudio);
}

TEST(StreamFrame, TheSameFramesComeOutWhereverTheInputIsSplit) {
  const std::vector<std::string> frames = {ClockAndAudio, Wire(7, "\x80\0unit"s), Wire(11, "\1News"),
                                           ClockAndAudio};
  const std::string wire = frames[0] + frames[1] + frames[2] + frames[3];
  for (size_t split = 0; split <= wire.size(); ++split) {
    RingbufferStream ring(16, 4096);
    std::vector<std::string> found;
    for (const std::string& piece : {wire.substr(0, split), wire.substr(split)}) {
      ring.writeText(piece);
      for (StreamResult result = StreamOk; result == StreamOk;) {
        const auto start = ring.lock();
        StreamFramePtr frame;
        result = readFrame(ring, frame);
        ring.unlock(frame ? std::nullopt : start);
        ASSERT_EQ(result, frame ? StreamOk : StreamWouldBlock);
        if (frame) found.push_back(Written(*frame));
      }
    }
    EXPECT_EQ(found, frames) << "split at " << split;
  }
}

}  // namespace
}  // namespace nalto::ulmex
