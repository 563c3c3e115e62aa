#include "ulmex/src/framing/ringbuffer_stream.h"

#include <random>

#include "platform/testing/runtime_test.h"
#include "ulmex/tests/framing/string_stream.h"

namespace nalto::ulmex {
namespace {

using test::StandardErrorOf;

uint32_t CapacityOf(const RingbufferStream& ring) { return ring.available() + ring.freeSpace() + 1; }

TEST(RingbufferStream, GrowsByTheStepOrByWhatIsNeeded) {
  for (const auto& [written, capacity] : {std::pair(10u, 1024u), std::pair(5000u, 5001u)}) {
    RingbufferStream ring(LiveBufferGrowStep, LiveBufferMaxSize);
    EXPECT_EQ(ring.freeSpace(), 0u);
    ASSERT_EQ(ring.writeText(std::string(written, 'x')), StreamOk);
    EXPECT_EQ(CapacityOf(ring), capacity);
  }
}

TEST(RingbufferStream, FillsALargeBufferWithFewReallocations) {
  constexpr uint32_t MaxSize = 24'000'000;
  RingbufferStream ring(LiveBufferGrowStep, MaxSize);
  const std::string block(4096, 'x');
  int growths = 0;
  while (ring.available() + block.size() < MaxSize) {
    growths += ring.freeSpace() < block.size();
    ASSERT_EQ(ring.writeText(block), StreamOk);
  }
  EXPECT_LT(growths, 30);
  EXPECT_EQ(CapacityOf(ring), MaxSize);
}

TEST(RingbufferStream, RefusesWhatDoesNotFitAndKeepsWhatItHas) {
  RingbufferStream ring(1024, 2048);
  ASSERT_EQ(ring.writeText(std::string(2047, 'x')), StreamOk);
  EXPECT_EQ(StandardErrorOf([&] { EXPECT_EQ(ring.writeByte(1), StreamWouldBlock); }),
            "RingbufferStream::grow(1) out of space. max_size=2048.\n");

  // The large sizes would pass a test that wraps in 32 bits.
  for (uint32_t length : {1u, UINT32_MAX, UINT32_MAX - 2047}) {
    const uint8_t byte = 0;
    EXPECT_EQ(ring.write(&byte, length), StreamError);
    EXPECT_EQ(length, 0u);
  }
  EXPECT_EQ(ring.available(), 2047u);
}

TEST(RingbufferStream, KeepsTheOrderAcrossWrappingAndGrowing) {
  RingbufferStream ring(16, 1 << 20);
  std::mt19937 random(1);
  std::string written;
  std::string read;
  for (int round = 0; round < 5000; ++round) {
    std::string piece(random() % 40, '\0');
    for (char& byte : piece) byte = static_cast<char>(random());
    ASSERT_EQ(piece.size() == 1 ? ring.writeByte(piece[0]) : ring.writeText(piece), StreamOk);
    written += piece;

    const uint32_t wanted = random() % 41;
    const bool enough = wanted <= written.size() - read.size();
    ASSERT_EQ(ReadInto(read, ring, wanted), enough ? StreamOk : StreamWouldBlock);
    ASSERT_EQ(ring.available(), written.size() - read.size());
  }
  ReadInto(read, ring, ring.available());
  EXPECT_EQ(read, written);
}

TEST(RingbufferStream, ALockHoldsTheContentsStillAndCanRewind) {
  RingbufferStream ring(1024, 4096);
  EXPECT_EQ(ring.lock(), std::nullopt);
  EXPECT_TRUE(ring.unlock());
  ring.writeText("abcdef");

  std::string read;
  const auto start = ring.lock();
  ReadInto(read, ring, 4);
  EXPECT_EQ(ring.writeText("x"), StreamError);
  EXPECT_EQ(ring.writeByte('x'), StreamError);
  EXPECT_EQ(ring.reset(), StreamError);
  EXPECT_TRUE(ring.unlock(start));

  ring.lock();
  ReadInto(read, ring, 2);
  EXPECT_TRUE(ring.unlock());
  ReadInto(read, ring, 1);
  EXPECT_EQ(read, "abcdabc");

  ring.lock();
  EXPECT_EQ(StandardErrorOf([&] { EXPECT_FALSE(ring.unlock(1024) || ring.unlock()); }),
            "RingbufferStream:unlock(): invalid read position!\n"
            "RingbufferStream::unlock(): unbalanced lock/unlock!\n");
  EXPECT_EQ(ring.available(), 3u);
  EXPECT_EQ(ring.reset(), StreamOk);
  EXPECT_EQ(ring.available(), 0u);
}

}  // namespace
}  // namespace nalto::ulmex
