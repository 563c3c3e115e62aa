#include "ulmex/src/framing/field_packing.h"

#include "platform/testing/runtime_test.h"
#include "ulmex/tests/framing/string_stream.h"

namespace nalto::ulmex {
namespace {

using test::FromHex;

TEST(FieldPacking, MovesTheLowBitsOfEachWidthBigEndian) {
  StringStream stream;
  ASSERT_EQ(packFields(stream, "cSlH", 448, 0x14E4C, 1000, 0x0102030405060708), StreamOk);
  EXPECT_EQ(stream.bytes, FromHex("C0 4E 4C 00 00 03 E8 01 02 03 04 05 06 07 08"));

  uint8_t byte = 0;
  uint16_t half = 0;
  uint32_t word = 0;
  uint64_t wide = 0;
  ASSERT_EQ(unpackFields(stream, "CsLh", &byte, &half, &word, &wide), StreamOk);
  EXPECT_EQ(std::tie(byte, half, word, wide), std::tuple(0xC0, 0x4E4C, 1000u, 0x0102030405060708u));
}

TEST(FieldPacking, StopsAtACharacterThatNamesNoField) {
  StringStream stream;
  EXPECT_EQ(packFields(stream, "", 1), StreamOk);
  EXPECT_EQ(packFields(stream, "c?c", 1, 2, 3), StreamOk);
  EXPECT_EQ(stream.bytes, "\x01");
}

TEST(FieldPacking, PassesOnAFailureAndUndoesNothing) {
  StringStream stream;
  stream.room = 2;
  EXPECT_EQ(packFields(stream, "H", 0x0102030405060708), StreamWouldBlock);
  EXPECT_EQ(stream.bytes, "\x01\x02");

  uint32_t target = 7;
  EXPECT_EQ(unpackFields(stream, "l", &target), StreamWouldBlock);
  EXPECT_EQ(target, 7u);
  EXPECT_EQ(stream.bytes, "");
}

}  // namespace
}  // namespace nalto::ulmex
