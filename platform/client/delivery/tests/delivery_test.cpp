/*
 * Runs the delivery module on real files and FIFOs in the store folder. The fixture opens streams
 * through the service and collects live data in received_, which its callback fills while the
 * event loop runs. A live test therefore changes the file first and then lets Receives run the
 * loop until enough has come. Stored streams are read directly, without waiting.
 */
#include <sys/stat.h>

#include <fstream>

#include "platform/client/delivery/mossbeak.h"
#include "platform/component/implements.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

using namespace std::string_literals;
using test::WaitFor;
using test::WriteFile;

struct Callback final : Implements<IStreamCallback> {
  Result OnStreamEvent() override {
    ++count;
    if (on_event) on_event();
    return Result::Ok;
  }
  int count = 0;
  std::function<void()> on_event;
};

class Delivery : public test::RuntimeTest {
 protected:
  Delivery() : RuntimeTest({"delivery"}) { create_directory(store_ / "live"); }

  uint32_t OpenStored(const std::string& urn) {
    EXPECT_OK(service_->OpenStoredStream(urn, std::nullopt, &status_, stored_.Out()));
    // A stream must come with MossbeakOk, and with no other status.
    EXPECT_EQ(stored_ != nullptr, status_ == MossbeakOk);
    return status_;
  }

  std::string ReadStored(uint32_t max_bytes) {
    std::string data;
    EXPECT_OK(stored_->Read(max_bytes, data, &status_));
    return data;
  }

  // Reads as a live source does, and notes a reset as a bar.
  void OpenLive() {
    ASSERT_OK(service_->OpenLiveStream(7, &status_, live_.Out()));
    ASSERT_EQ(status_, MossbeakOk);
    callback_->on_event = [this] {
      // Reads on until the status is no longer MossbeakOk, because only then does the stream
      // arrange another callback.
      for (std::string data; Succeeded(live_->Read(4096, data, &status_)) && status_ == MossbeakOk;) {
        received_ += data;
      }
      if (status_ == MossbeakStreamReset) received_ += '|';
    };
    // Setting the callback also posts a first event, which starts the reading.
    live_->SetCallback(callback_);
  }

  bool Receives(const std::string& bytes) {
    // Waits by length but compares the content, so wrong or surplus bytes fail as well.
    return WaitFor([&] { return received_.size() >= bytes.size(); }) && received_ == bytes;
  }

  const std::filesystem::path store_ = Settings().store;
  const Ref<IMossbeakService> service_ = GetService<IMossbeakService>(MossbeakContractId);
  const Ref<Callback> callback_ = MakeRef<Callback>();
  Ref<IMossbeakStoredStream> stored_;
  Ref<IMossbeakLiveStream> live_;
  uint32_t status_ = 0;
  std::string received_;
};

TEST_F(Delivery, OpensOnlyRegularFilesRightInsideTheStore) {
  WriteFile(folder_ / "secret", "x");
  WriteFile(store_ / "urn", "x");
  mkfifo((store_ / "fifo").c_str(), S_IRWXU);
  // The s suffix on one name keeps its zero byte and what follows, which a plain literal would
  // lose on the way to std::string.
  const std::pair<std::string, MossbeakStatus> cases[] = {
      {"urn", MossbeakOk},
      {"absent", MossbeakNotFound},
      {"../secret", MossbeakBadName},
      {folder_ / "secret", MossbeakBadName},
      {"..", MossbeakBadName},
      {"", MossbeakBadName},
      {"urn\0x"s, MossbeakBadName},
      {"live", MossbeakUnreadable},
      {"fifo", MossbeakUnreadable},
  };
  for (const auto& [urn, status] : cases) EXPECT_EQ(OpenStored(urn), status) << urn;

  EXPECT_OK(service_->OpenLiveStream(7, &status_, live_.Out()));
  EXPECT_EQ(status_, MossbeakNotFound);
}

TEST_F(Delivery, ReadsSeeksAndSuspendsAStoredStream) {
  WriteFile(store_ / "urn", "abcdef");
  OpenStored("urn");
  stored_->SetCallback(callback_);
  EXPECT_EQ(ReadStored(4), "abcd");

  stored_->Suspend(true);
  EXPECT_EQ(ReadStored(4), "");
  EXPECT_EQ(status_, MossbeakNoData);
  // Uses up the event posted by SetCallback, so that the count below is that of the resume alone.
  RunUntilIdle();
  callback_->count = 0;
  stored_->Suspend(false);
  RunUntilIdle();
  EXPECT_EQ(callback_->count, 1);
  EXPECT_EQ(ReadStored(4), "ef");

  bool ended = false;
  // Seek stops at the size, 6, which is where IsEnded looks for the position.
  stored_->Seek(UINT64_MAX, 0);
  stored_->IsEnded(&ended);
  EXPECT_TRUE(ended);

  // Losing the rest of the file is no end.
  resize_file(store_ / "urn", 3);
  // The stream still counts 6 bytes. From 1 it asks for 4 and gets the 2 that exist; at 3 it
  // expects 3 more and gets none, which is an error.
  stored_->Seek(1, 0);
  EXPECT_EQ(ReadStored(4), "bc");
  EXPECT_EQ(ReadStored(4), "");
  EXPECT_EQ(status_, MossbeakUnreadable);
}

TEST_F(Delivery, FollowsALiveFileAsItGrowsOrStartsAgain) {
  // More than the 256 KiB a live stream gives in one turn, so this takes four turns.
  const std::string first(1'000'000, 'a');
  WriteFile(store_ / "live/7", first);
  OpenLive();
  RunOneTurn();
  EXPECT_LT(received_.size(), first.size());
  EXPECT_TRUE(Receives(first));

  std::ofstream(store_ / "live/7", std::ios::app) << "more";
  EXPECT_TRUE(Receives(first + "more"));
  // The file now ends far below the read offset of 1,000,004, so the stream rewinds and reports a
  // reset, noted as the bar.
  WriteFile(store_ / "live/7", "new");
  EXPECT_TRUE(Receives(first + "more|new"));
}

TEST_F(Delivery, FollowsAFifoThroughSeveralWritersAndMayBeClosedInItsCallback) {
  ASSERT_EQ(mkfifo((store_ / "live/7").c_str(), S_IRWXU), 0);
  OpenLive();
  RunUntilIdle();
  // This writer is gone at the end of the statement, and the stream has to outlast it.
  std::ofstream(store_ / "live/7") << "one ";
  EXPECT_TRUE(Receives("one "));

  // This one stays open, so an empty FIFO now means waiting for data, not the end of the file.
  std::ofstream writer(store_ / "live/7");
  writer << "two " << std::flush;
  EXPECT_TRUE(Receives("one two "));
  writer << "three" << std::flush;
  EXPECT_TRUE(Receives("one two three"));

  // Drops the fixture's reference and closes the stream while its own event is still running.
  callback_->on_event = [this] { std::exchange(live_, nullptr)->Close(); };
  writer << "four" << std::flush;
  EXPECT_TRUE(WaitFor([this] { return !live_; }));
}

}  // namespace
}  // namespace nalto
