#include "ulmex/src/framing/esc_stream_reader.h"

#include "platform/testing/runtime_test.h"
#include "ulmex/src/framing/ringbuffer_stream.h"
#include "ulmex/tests/framing/string_stream.h"

namespace nalto::ulmex {
namespace {

struct Case {
  std::string_view coded;
  std::string_view plain;
  StreamResult result = StreamWouldBlock;
};

void ExpectWhereverSplit(const Case& expected, bool resync, StreamResult at_end = StreamWouldBlock) {
  for (size_t split = 0; split <= expected.coded.size(); ++split) {
    StringStream source;
    EscStreamReader reader(source, LiveEscapeCoding);
    if (resync) reader.resync();

    std::string plain;
    source.bytes = expected.coded.substr(0, split);
    StreamResult result = ReadInto(plain, reader, 100);
    if (result == StreamWouldBlock) {
      source.bytes = expected.coded.substr(split);
      source.when_dry = at_end;
      for (uint8_t byte = 0; (result = reader.readByte(byte)) == StreamOk;) plain += static_cast<char>(byte);
    }
    EXPECT_EQ(plain, expected.plain) << expected.coded << " split at " << split;
    EXPECT_EQ(result, expected.result) << expected.coded << " split at " << split;
  }
}

TEST(EscStreamReader, TakesRunsOutOfARingBufferWhereverItWrapsAndHoweverMuchIsAskedFor) {
  RingbufferStream ring(23, 23);
  EscStreamReader reader(ring, LiveEscapeCoding);
  for (uint32_t round = 0; round < 23 * 5; ++round) {
    ASSERT_EQ(ring.writeText("xyzafafroxyafriaxyz"), StreamOk);
    std::string plain;
    while (ReadInto(plain, reader, 1 + round % 5 * 3) == StreamOk) continue;
    ASSERT_EQ(plain, "xyzafafrxyaxyz") << round;
  }
}

TEST(EscStreamReader, DecodesTheSameWhereverTheInputIsSplit) {
  const Case cases[] = {{"xyz", "xyz"},
                        {"afro", "afr"},
                        {"abafrixy", "abxy"},
                        {"afx", "afx"},
                        {"aafro", "aafr"},
                        {"afafro", "afafr"},
                        {"afriafriafroi", "afri"},
                        {"abaf", "ab"},
                        {"afrafro", "", StreamError},
                        {"abafrx", "ab", StreamError}};
  for (const Case& each : cases) ExpectWhereverSplit(each, false);
}

TEST(EscStreamReader, SkipsToTheFirstBoundaryAfterAResync) {
  const Case cases[] = {{"junkafrixyz", "xyz"}, {"junkafridata", "dat"}, {"junk", ""},
                        {"jafroxafri1", "1"},   {"afri1afri2", "12"},    {"junkafrz", "", StreamError}};
  for (const Case& each : cases) ExpectWhereverSplit(each, true);
}

TEST(EscStreamReader, DeliversAPartialPatternWhenTheSourceEnds) {
  const Case cases[] = {
      {"xa", "xa", StreamEnd}, {"af", "af", StreamEnd}, {"afr", "", StreamEnd}, {"afri", "", StreamEnd}};
  for (const Case& each : cases) ExpectWhereverSplit(each, false, StreamEnd);
}

TEST(EscStreamReader, RecoversFromMalformedInputAtTheNextBoundary) {
  StringStream source("1afrx2afri3");
  EscStreamReader reader(source, LiveEscapeCoding);
  std::string plain;
  EXPECT_EQ(test::StandardErrorOf([&] { EXPECT_EQ(ReadInto(plain, reader, 100), StreamError); }),
            "Malformed input to EscStreamReader. Maybe this stream hasn't passed through EscStreamWriter\n");
  EXPECT_EQ(reader.resync(), StreamOk);
  EXPECT_EQ(ReadInto(plain, reader, 1), StreamOk);
  EXPECT_EQ(plain, "13");
}

}  // namespace
}  // namespace nalto::ulmex
