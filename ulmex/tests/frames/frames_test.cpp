#include "platform/testing/runtime_test.h"
#include "ulmex/include/wiring.h"
#include "ulmex/src/framing/media_frame.h"
#include "ulmex/src/nodes/frames/adts_media_frame.h"
#include "ulmex/src/nodes/frames/rgb32_picture_frame.h"

namespace nalto::ulmex {
namespace {

TEST(MediaFrame, HandsOutACopyOfItsBytesAndSharesItsStreamInformation) {
  const Ref<IValueBag> info = MakeTypeBag("raw");
  const Ref<IMediaFrame> frame = MakeRef<MediaFrame>("bytes", 7, info);
  std::string data = "older and longer";
  ASSERT_OK(frame->GetData(data));
  EXPECT_EQ(data, "bytes");
  EXPECT_EQ(TimestampOf(frame), 7u);
  EXPECT_EQ(StreamInfoOf(frame), info);
  EXPECT_FALSE(Query<IPictureFrame>(frame));

  frame->SetStreamInfo(nullptr);
  EXPECT_FALSE(StreamInfoOf(frame));
}

TEST(Rgb32PictureFrame, ItsDataIsWhatWasWrittenToItsRows) {
  const auto picture = Query<IPictureFrame>(MakeRef<Rgb32PictureFrame>(2, 3));
  uint32_t stride = 0;
  uint8_t* pixels = nullptr;
  ASSERT_OK(picture->LockBuffer(&stride, &pixels));
  ASSERT_EQ(stride, 8u);
  for (int row = 0; row < 3; ++row) std::fill_n(pixels + row * stride, stride, 'a' + row);
  picture->UnlockBuffer();
  EXPECT_EQ(DataOf(picture), "aaaaaaaabbbbbbbbcccccccc");
}

TEST(Rgb32PictureFrame, ASizeThatWouldWrapHasNoPixels) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{32768, 32768}, {1u << 30, 0}, {1u << 31, 1u << 31}};
  for (const auto& [width, height] : sizes) {
    uint32_t stride = 5;
    uint8_t byte = 0;
    uint8_t* pixels = &byte;
    EXPECT_EQ(MakeRef<Rgb32PictureFrame>(width, height)->LockBuffer(&stride, &pixels), Result::Failure);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(stride, 5u);
  }
}

TEST(AdtsMediaFrame, AnswersEachHeaderFieldOnceItsBytesAreThere) {
  const std::string header = test::FromHex("FF F1 99 80 2E 7F FE");
  const struct {
    Result (IAdtsFrame::*query)(uint16_t*);
    size_t needs;
    uint16_t value;
  } fields[] = {{&IAdtsFrame::GetProfile, 3, 2},
                {&IAdtsFrame::GetSamplingFrequencyIndex, 3, 6},
                {&IAdtsFrame::GetChannelConfiguration, 4, 6},
                {&IAdtsFrame::GetFrameLength, 6, 371},
                {&IAdtsFrame::GetRawDataBlockCount, 7, 2}};
  for (const auto& field : fields) {
    for (const size_t size : {field.needs - 1, field.needs}) {
      const Ref<IAdtsFrame> frame = MakeRef<AdtsMediaFrame>(header.substr(0, size));
      uint16_t value = 99;
      EXPECT_EQ((frame.get()->*field.query)(&value), size == field.needs ? Result::Ok : Result::Failure);
      EXPECT_EQ(value, size == field.needs ? field.value : 0);
    }
  }
}

}  // namespace
}  // namespace nalto::ulmex
