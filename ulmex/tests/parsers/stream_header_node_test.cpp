/*
 * Builds stream headers from their parts and checks what the node reads from them, whole or in
 * small frames. A header is a tag, a version byte and a big-endian size, then length-prefixed
 * strings, fixed words and an index of five-word entries. Parse resets the node, gives it a fresh
 * observer and returns the flags reported on the way. The values stay in the node for the getters
 * and lookups until the next Parse.
 */
#include "ulmex/src/nodes/parsers/stream_header_node.h"

#include <sys/resource.h>

#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"

namespace nalto::ulmex {
namespace {

using test::FromHex;
using ::testing::ElementsAre;

std::string Words(std::initializer_list<uint32_t> words) {
  std::string bytes;
  for (const uint32_t word : words) {
    for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>(word >> shift);
  }
  return bytes;
}

std::string Header(char version, const std::string& body) {
  // The size counts the eight bytes in front of the body as well.
  return std::string("hdx") + version + Words({static_cast<uint32_t>(body.size() + 8)}) + body;
}

const std::string Urns = FromHex("00 01") + "a" + FromHex("00 02") + "vv";
const std::string Extras = FromHex("00 01") + "x" + FromHex("00 02") + "yz";
const std::string Fixed = Words({90, 45, 30'000, 1001, 77}) + "--";
// Version 1 packs the two rates into 16 bits each: 75 30 is 30'000 and 03 E9 is 1001.
const std::string OldFixed = Words({90, 45}) + FromHex("75 30 03 E9") + Words({77}) + "--";
// Four entries in order of time. Two share the time 1000, so a lookup has to choose between them.
const std::string Index = Words({500, 1, 10, 2, 3, 1000, 4, 20, 5, 6, 1000, 7, 30, 8, 9, 2000, 0, 40, 0, 0});

class StreamHeader : public ::testing::Test {
 protected:
  struct Observer final : Implements<IHeaderParserObserver> {
    Result OnProgress(uint32_t, uint32_t new_flags) override {
      reports.push_back(new_flags);
      return Result::Ok;
    }
    std::vector<uint32_t> reports;
  };

  // The flags of each report.
  std::vector<uint32_t> Parse(const std::string& bytes, size_t frame_size = 8192) {
    const auto observer = MakeRef<Observer>();
    node_->Reset();
    node_->SetObserver(observer);
    for (size_t at = 0; at < bytes.size(); at += frame_size) {
      node_->ConsumeFrame(test::MakeFrame(bytes.substr(at, frame_size)));
    }
    return observer->reports;
  }

  template <class T>
  std::optional<uint32_t> Get(Result (IStreamHeaderInfo::*query)(T*)) {
    uint32_t value = 0;
    return Succeeded((node_.get()->*query)(&value)) ? std::optional(value) : std::nullopt;
  }

  std::string Get(Result (IStreamHeaderInfo::*query)(std::string&)) {
    // The preset text shows when a getter has written nothing.
    std::string text = "untouched";
    (node_.get()->*query)(text);
    return text;
  }

  std::array<uint32_t, 5> Find(uint32_t time) {
    std::array<uint32_t, 5> entry{};
    EXPECT_OK(node_->FindIndexEntry(time, &entry[0], &entry[1], &entry[2], &entry[3], &entry[4]));
    return entry;
  }

  const Ref<StreamHeaderNode> node_ = MakeRef<StreamHeaderNode>();
};

TEST_F(StreamHeader, ReadsEveryVersionWholeOrByteByByte) {
  // Flags add up, so each report repeats the bits before it. Version 3 has no extra strings, so
  // 0x4, 0x10 and 0x20 arrive together once the second string is in, a step from 0x3 to 0x37.
  const std::vector<uint32_t> with_extras = {0x1, 0x3, 0x7, 0x17, 0x37, 0x77, 0xF7, 0x1F7};
  const struct {
    std::string header, extra_fields;
    std::vector<uint32_t> reports;
  } cases[] = {
      {Header(1, Urns + Extras + OldFixed + Index), "x,yz", with_extras},
      {Header(2, Urns + Extras + Fixed + Index), "x,yz", with_extras},
      {Header(3, Urns + Fixed + Index), ",", {0x1, 0x3, 0x37, 0x77, 0xF7, 0x1F7}},
  };
  for (const auto& [header, extra_fields, reports] : cases) {
    EXPECT_THAT(Parse(header), ElementsAre(0x1F7));
    EXPECT_EQ(Parse(header, 1), reports);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetAudioUrn), "a");
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetVideoUrn), "vv");
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetExtraField1) + "," + Get(&IStreamHeaderInfo::GetExtraField2),
              extra_fields);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetTimeScale), 90);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetDuration), 45);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetRateNumerator), 30'000);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetRateDenominator), 1001);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetFinalWord), 77);
    EXPECT_EQ(Get(&IStreamHeaderInfo::GetLastIndexValue), 2000);
  }
}

TEST_F(StreamHeader, FlagsWhatIsWrongWithAHeader) {
  const std::string sound = Header(3, Urns + Fixed + Index);
  // 0x2000 marks a tag or version that is not accepted, and 0x1000 marks bytes left over in the
  // frame. Version 0 without a body thus gives 0x2000 alone, while version 4 with one byte more
  // gives 0x3000. A header that merely ends early sets neither and keeps the bits of the parts
  // that came whole.
  const std::pair<std::string, uint32_t> cases[] = {
      {Header(0, ""), 0x2000},
      {Header(4, "x"), 0x3000},
      {"hdy" + sound.substr(3), 0x3000},
      {sound + "x", 0x11F7},
      {Header(3, Urns + Fixed), 0x77},
      {"hdx\3" + Words({0}) + Urns, 0x1001},
      {Header(3, FromHex("FF FF") + Urns), 0x1},
      {sound.substr(0, sound.size() - 1), 0xF7},
  };
  for (const auto& [header, flags] : cases) EXPECT_THAT(Parse(header), ElementsAre(flags));
  // This depends on the last case above, which lacks one byte: its fourth entry stays incomplete,
  // so the third, at 1000, is the last.
  EXPECT_EQ(Get(&IStreamHeaderInfo::GetLastIndexValue), 1000);

  // The first frame ends exactly after the size, so nothing is left over, and the later frames
  // bring no further report.
  EXPECT_THAT(Parse("hdy" + sound.substr(3), 8), ElementsAre(0x2000));
  EXPECT_EQ(Get(&IStreamHeaderInfo::GetAudioUrn), "untouched");
  EXPECT_FALSE(Get(&IStreamHeaderInfo::GetTimeScale));
  EXPECT_FALSE(Get(&IStreamHeaderInfo::GetLastIndexValue));
}

TEST_F(StreamHeader, FindsEntriesByTimeAndByExactAudioOffset) {
  Parse(Header(3, Urns + Fixed + Index));
  // A time before the first entry gets the first one, a time between two gets the earlier, and of
  // equal times the last entry wins.
  EXPECT_THAT(Find(100), ElementsAre(500, 1, 10, 2, 3));
  EXPECT_THAT(Find(999), ElementsAre(500, 1, 10, 2, 3));
  EXPECT_THAT(Find(1000), ElementsAre(1000, 7, 30, 8, 9));
  EXPECT_THAT(Find(9000), ElementsAre(2000, 0, 40, 0, 0));

  uint32_t sample = 0;
  EXPECT_OK(node_->FindAudioSample(20, &sample));
  EXPECT_EQ(sample, 4);
  // These lie before the first offset, between two and past the last: there is no nearest match.
  for (const uint32_t offset : {0, 21, 41}) {
    EXPECT_EQ(node_->FindAudioSample(offset, &sample), Result::Failure);
  }
}

TEST_F(StreamHeader, IgnoresEntriesBeyondTheLargestCount) {
  std::string index;
  // Each time equals the entry's ordinal number, so the last time kept is also the number kept:
  // 65'535 of 131'072. The final 0x1F7 shows that the surplus is still read to its end.
  for (uint32_t time = 1; time <= 2 * 65'536; ++time) index += Words({time, 0, 0, 0, 0});
  EXPECT_THAT(Parse(Header(3, Urns + Fixed + index)), ElementsAre(0xF7, 0x1F7));
  EXPECT_EQ(Get(&IStreamHeaderInfo::GetLastIndexValue), 65'535);
  EXPECT_EQ(Find(UINT32_MAX)[0], 65'535);
}

TEST_F(StreamHeader, TakesNoMemoryForBytesThatAreOnlyDeclared) {
  const auto peak_kib = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This is a high-water mark, in KiB on Linux, so growth past the earlier peak shows even if
    // the memory has been freed again. The limit of 64 MiB is far below the almost 4 GiB declared.
    return usage.ru_maxrss;
  };
  const auto before = peak_kib();
  EXPECT_THAT(Parse("hdx\3" + Words({UINT32_MAX}) + Urns + Fixed + Index), ElementsAre(0xF7));
  EXPECT_LT(peak_kib() - before, 65'536);
}

}  // namespace
}  // namespace nalto::ulmex
