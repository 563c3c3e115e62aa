/*
 * Saves an HTTP response to a file, either from the start or as the continuation of an earlier
 * part. SaveChannel opens the channel with this object as its listener; OnStartRequest checks the
 * response and opens the file, OnDataAvailable writes each block, and OnStopRequest closes the
 * file and tells the progress listener how it ended. The kept and written lengths drive both the
 * progress reports and the decision whether a failed file is removed.
 */
#include "platform/net/src/web_browser_persist.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/net/src/http_response.h"
#include "platform/services/file.h"

namespace nalto {
namespace {

// The number in a header; -1 when there is none.
int64_t NumberIn(nsIHttpChannel& channel, std::string_view header) {
  std::string value;
  int64_t number = -1;
  if (Succeeded(channel.GetResponseHeader(header, value))) {
    // A text that is no number, or one too large, leaves the -1 in place.
    std::from_chars(value.data(), value.data() + value.size(), number);
  }
  return number;
}

}  // namespace

Result WebBrowserPersist::SaveChannel(nsIChannel* channel, nsIFile* file) {
  if (!channel || !file) return Result::NullPointer;
  // The path is never cleared, so each object saves at most once.
  if (!path_.empty()) return Result::AlreadyInitialized;
  const auto http = Query<nsIHttpChannel>(channel);
  if (!http) return Result::InvalidArgument;
  TRY(file->GetNativePath(path_));
  TRY(http->AsyncOpen(this, nullptr));
  // OnStartRequest uses this member, so the channel must not call back before AsyncOpen has
  // returned.
  channel_ = http;
  return Result::Ok;
}

Result WebBrowserPersist::CancelSave() {
  if (!channel_) return Result::Ok;
  // This empties file_, so the CloseFile in OnStopRequest then changes nothing.
  CloseFile(Result::BindingAborted);
  return channel_->Cancel(Result::BindingAborted);
}

Result WebBrowserPersist::OnStartRequest(nsIRequest* request, nsISupports*) {
  Result status = Result::Ok;
  request->GetStatus(&status);
  TRY(status);
  uint32_t http_status = 0;
  TRY(channel_->GetResponseStatus(&http_status));
  // A 200 answer to a request for a range carries the whole content, so the file is then begun
  // anew instead of appended to.
  const bool append = http_status == HttpPartialContent && (flags_ & PERSIST_FLAGS_APPEND_TO_FILE);
  if (!append && http_status != HttpOk) return Result::HttpError;

  // Comes before the range check, which compares against the size that OpenFile measures.
  TRY(OpenFile(append));
  const std::optional<int64_t> whole = append ? WholeLengthOfPart() : NumberIn(*channel_, "Content-Length");
  if (!whole) return Result::HttpError;
  whole_ = *whole;
  ReportProgress();
  return Result::Ok;
}

std::optional<int64_t> WebBrowserPersist::WholeLengthOfPart() const {
  std::string header;
  channel_->GetResponseHeader("Content-Range", header);
  const auto range = ContentRange::Parse(header);
  // Another program may have added to the file since the range was asked for.
  if (!range || std::cmp_not_equal(range->first, kept_)) return std::nullopt;
  // With 100 bytes kept, "bytes 100-199/200" gives 200. Had the file grown to 120 bytes, the check
  // above would have refused the part.
  return std::in_range<int64_t>(range->total) ? range->total : -1;
}

Result WebBrowserPersist::OpenFile(bool append) {
  const bool may_exist = append || (flags_ & PERSIST_FLAGS_REPLACE_EXISTING_FILES);
  // Replacing opens in append mode too, because "w" would empty the file before the lock is held.
  // Without leave to replace, "x" makes an existing file an error.
  Owned<std::FILE, std::fclose> file(std::fopen(path_.c_str(), may_exist ? "abe" : "wbxe"));
  if (!file) return ResultFromErrno(errno);
  const int descriptor = fileno(file.get());
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Result::FileLocked;

  struct stat facts {};
  if ((!append && ftruncate(descriptor, 0) != 0) || fstat(descriptor, &facts) != 0) {
    return ResultFromErrno(errno);
  }
  // The progress reported is then the size that the file really has.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  kept_ = facts.st_size;
  // Handed over last, so that after a failure above CloseFile has no file and cannot remove one
  // that another program holds.
  file_ = std::move(file);
  return Result::Ok;
}

Result WebBrowserPersist::OnDataAvailable(nsIRequest*, nsISupports*, nsIInputStream* stream, uint64_t,
                                          uint32_t count) {
  block_.clear();
  TRY(AppendFromStream(stream, count, block_));
  if (std::fwrite(block_.data(), 1, block_.size(), file_.get()) != block_.size()) {
    return ResultFromErrno(errno);
  }
  written_ += std::ssize(block_);
  ReportProgress();
  return Result::Ok;
}

Result WebBrowserPersist::OnStopRequest(nsIRequest* request, nsISupports*, Result status) {
  channel_ = nullptr;
  // Closing can still turn success into failure, so it comes before the listener is told.
  status = CloseFile(status);
  if (const Ref<nsIWebProgressListener> listener = std::move(listener_)) {
    listener->OnStateChange(request, STATE_IS_REQUEST | STATE_STOP, status);
  }
  return Result::Ok;
}

Result WebBrowserPersist::CloseFile(Result status) {
  if (!file_) return status;
  // Only an empty file is removed; with 100 bytes kept and none written it stays, and can be
  // continued later. The lock is held until the close below.
  if (Failed(status) && kept_ + written_ == 0 && (flags_ & PERSIST_FLAGS_CLEANUP_ON_FAILURE)) {
    unlink(path_.c_str());
  }
  return std::fclose(file_.release()) != 0 && Succeeded(status) ? ResultFromErrno(errno) : status;
}

void WebBrowserPersist::ReportProgress() {
  if (!listener_) return;
  // With 100 bytes kept, 50 written and a whole of 300, this reports 50 of 200 for the transfer
  // and 150 of 300 for the file. The extra reference keeps the listener alive if it is replaced
  // during the call.
  Ref(listener_)->OnProgressChange(channel_, written_, whole_ < 0 ? -1 : whole_ - kept_, kept_ + written_,
                                   whole_);
}

}  // namespace nalto
