/*
 * Downloads with libcurl into a temporary file and answers reads from there. There is no thread
 * for the transfer: it moves on only while a ReadAt, or the opening, runs Fetch. A read whose
 * bytes are not yet spooled either waits for the current transfer or starts another at its offset.
 * OnBody stores what arrives and records in spooled_ which stretches of the file are filled.
 */
#include "platform/media/src/reader/web_medium.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/net/curl.h"

namespace nalto::media {
namespace {

// Waiting for this many bytes is taken to be quicker than a new request.
constexpr uint64_t ShortDistance = 1 << 20;
constexpr std::chrono::seconds StallLimit(30);
constexpr int PollMs = 50;
constexpr long MaxRedirects = 10;
constexpr long PartialContent = 206;

class WebMedium final : public Medium {
 public:
  // libcurl wants an easy handle taken out of its multi handle before either is cleaned up.
  ~WebMedium() override { curl_multi_remove_handle(multi_.get(), handle_.get()); }

  Result Open(const std::string& url) {
    if (!spool_) return ResultFromErrno(errno);
    if (!multi_ || !handle_) return Result::OutOfMemory;
    CURL* const handle = handle_.get();
    curl::Prepare(handle, url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    Request(0);
    Fetch(0);
    return SpooledFrom(0) > 0 ? Result::Ok : curl::Translate(outcome_.value_or(CURLE_OK));
  }

  size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    const std::lock_guard lock(lock_);
    if (size_ && offset >= *size_) return 0;
    if (SpooledFrom(offset) == 0) {
      // With position_ at 1,000,000, a read at 1,500,000 waits, since the gap is below 1,048,576,
      // while one at 3,000,000 or at a missing earlier byte makes a new request. If the server
      // gives no ranges, the running transfer is awaited however far the offset is.
      const bool on_its_way = !outcome_ && offset >= position_ && offset - position_ < ShortDistance;
      if (gives_ranges_ && !on_its_way) Request(offset);
      Fetch(offset);
    }
    const size_t count = std::min<uint64_t>(buffer.size(), SpooledFrom(offset));
    return std::max<ssize_t>(pread(fileno(spool_.get()), buffer.data(), count, offset), 0);
  }

  std::optional<uint64_t> Size() override {
    const std::lock_guard lock(lock_);
    return size_;
  }

  void SetInterrupted(bool interrupted) override { interrupted_ = interrupted; }

 private:
  using Clock = std::chrono::steady_clock;

  uint64_t SpooledFrom(uint64_t offset) const {
    uint64_t reach = offset;
    for (const auto& [start, end] : spooled_) {
      // The stretches may overlap. With 0 to 100 and 50 to 300 filled, offset 60 has 240 bytes
      // ahead of it. A stretch that starts after the offset is not joined on; the caller just gets
      // fewer bytes and asks again.
      if (start <= offset) reach = std::max(reach, end);
    }
    return reach - offset;
  }

  void Request(uint64_t offset) {
    // Ends a transfer that is still running; what it has spooled remains usable. The handle must
    // be out before it can be added again.
    curl_multi_remove_handle(multi_.get(), handle_.get());
    // Even the first request asks for a range, "0-", so that the status of the answer shows
    // whether the server gives them.
    curl_easy_setopt(handle_.get(), CURLOPT_RANGE, (std::to_string(offset) + "-").c_str());
    curl_multi_add_handle(multi_.get(), handle_.get());
    start_ = position_ = offset;
    answered_ = false;
    outcome_.reset();
  }

  // Runs the transfer until it has brought the byte at the offset, or is over.
  void Fetch(uint64_t offset) {
    // Starts the stall clock afresh, because the transfer stands still between reads and that time
    // must not count against the server.
    progressed_at_ = Clock::now();
    while (!outcome_ && !interrupted_) {
      int count = 0;
      curl_multi_perform(multi_.get(), &count);
      if (const CURLMsg* done = curl_multi_info_read(multi_.get(), &count)) outcome_ = done->data.result;
      if (outcome_ || SpooledFrom(offset) > 0) return;
      // Any arriving body data resets the clock, so a slow transfer may take longer than the limit
      // in all. An interruption, by contrast, leaves outcome_ empty, and a later read can carry on
      // with the same transfer.
      if (Clock::now() - progressed_at_ > StallLimit) outcome_ = CURLE_OPERATION_TIMEDOUT;
      curl_multi_poll(multi_.get(), nullptr, 0, PollMs, nullptr);
    }
  }

  void ReadAnswer() {
    long status = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    gives_ranges_ = status == PartialContent;
    // Without a partial answer the body begins at the file's first byte, whatever offset was asked
    // for, and has to be spooled there.
    if (!gives_ranges_) start_ = position_ = 0;
    // The length covers only the part being sent, so it is the size of the file only when that
    // part starts at 0.
    if (start_ == 0 && length >= 0) size_ = length;
    answered_ = true;
  }

  static size_t OnBody(char* bytes, size_t, size_t count, void* context) {
    auto& self = *static_cast<WebMedium*>(context);
    if (!self.answered_) self.ReadAnswer();
    // Any return value other than count makes libcurl end the transfer with an error.
    if (pwrite(fileno(self.spool_.get()), bytes, count, self.position_) != static_cast<ssize_t>(count)) {
      return CURL_WRITEFUNC_ERROR;
    }
    self.position_ += count;
    // A new transfer from the same start must not shorten the stretch that an earlier one has
    // filled.
    self.spooled_[self.start_] = std::max(self.spooled_[self.start_], self.position_);
    self.progressed_at_ = Clock::now();
    return count;
  }

  // Atomic and outside the lock, since a waiting read holds the lock all the while. Fetch looks at
  // it at least about every PollMs.
  std::atomic<bool> interrupted_ = false;

  std::mutex lock_;  // Guards all that follows.
  const Owned<std::FILE, std::fclose> spool_{std::tmpfile()};
  std::map<uint64_t, uint64_t> spooled_;  // From where to where each transfer has filled the spool.
  std::optional<uint64_t> size_;
  bool gives_ranges_ = false;

  const Owned<CURLM, curl_multi_cleanup> multi_{curl_multi_init()};
  const Owned<CURL, curl_easy_cleanup> handle_{curl_easy_init()};
  uint64_t start_ = 0;
  uint64_t position_ = 0;
  bool answered_ = false;
  Clock::time_point progressed_at_;
  std::optional<CURLcode> outcome_;  // Once the transfer is over.
};

}  // namespace

Result OpenWebMedium(const std::string& url, std::shared_ptr<Medium>& medium) {
  curl::Initialize();
  const auto opened = std::make_shared<WebMedium>();
  TRY(opened->Open(url));
  medium = opened;
  return Result::Ok;
}

}  // namespace nalto::media
