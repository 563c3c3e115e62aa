// Writes an HTTP channel's content to a file as it arrives.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/component/implements.h"
#include "platform/component/owned.h"
#include "platform/net/http_channel.h"
#include "platform/net/web_browser_persist.h"

namespace nalto {

class WebBrowserPersist final : public Implements<nsIWebBrowserPersist, nsIStreamListener> {
 public:
  Result SetPersistFlags(uint32_t flags) override { return Answer(&flags_, flags); }
  Result SetProgressListener(nsIWebProgressListener* listener) override {
    return Answer(&listener_, listener);
  }
  Result SaveChannel(nsIChannel* channel, nsIFile* file) override;
  Result CancelSave() override;

  Result OnStartRequest(nsIRequest* request, nsISupports* context) override;
  Result OnDataAvailable(nsIRequest* request, nsISupports* context, nsIInputStream* stream, uint64_t offset,
                         uint32_t count) override;
  Result OnStopRequest(nsIRequest* request, nsISupports* context, Result status) override;

 private:
  Result OpenFile(bool append);
  // The whole length that a partial response states, or -1 if it is too large to count. Nothing unless the
  // part continues the file.
  std::optional<int64_t> WholeLengthOfPart() const;
  Result CloseFile(Result status);
  void ReportProgress();

  uint32_t flags_ = 0;
  Ref<nsIWebProgressListener> listener_;
  Ref<nsIHttpChannel> channel_;  // While the download runs.
  std::string path_;
  Owned<std::FILE, std::fclose> file_;
  std::string block_;
  int64_t kept_ = 0;  // What an earlier transfer left.
  int64_t written_ = 0;
  int64_t whole_ = -1;  // The length of the whole file, as the response states it.
};

}  // namespace nalto
