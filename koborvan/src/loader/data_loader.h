// The data loader. An HTTP load waits in the LoadQueue, goes to the SAX reader or the feed processor as its
// first bytes suggest, may be followed by loads of missing programme details, and then reports exactly once.
// While that lasts the loader takes no other job, and answers NotAvailable.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "koborvan/include/data_loader.h"
#include "koborvan/src/loader/document_reader.h"
#include "platform/component/implements.h"
#include "platform/component/timer.h"
#include "platform/net/http_channel.h"
#include "platform/xml/feed.h"

namespace nalto::koborvan {

class OrvanDataLoader final : public Implements<IOrvanDataLoader, nsISAXContentHandler, nsISAXErrorHandler,
                                                nsIFeedResultListener, nsIStreamListener> {
 public:
  OrvanDataLoader();

  // The channels that it has committed, in order.
  const std::vector<std::string>& channel_ids() const { return writer_.channel_ids(); }

  // Gives up a waiting or running load: nothing more is committed, and the observer is let go unheard.
  void Abandon();

  // For the queue, when this loader's turn has come.
  void StartLoad();

  // IOrvanDataLoader
  Result SetChannelId(std::string_view id) override { return Answer(&options_.channel_id, id); }
  Result SetDetailUrl(std::string_view url) override { return Answer(&options_.detail_url, url); }
  Result SetDatabase(mozIStorageConnection* connection) override;
  Result LoadUrl(nsIURI* uri, std::string_view etag) override;
  Result LoadString(std::u16string_view text) override;
  Result LoadFile(nsIFile* file) override;
  Result PurgeOrphans() override;
  Result FetchMissingDetails(bool* found) override;
  Result GetCaptureETag(bool* capture) override { return Answer(capture, capture_etag_); }
  Result SetCaptureETag(bool capture) override { return Answer(&capture_etag_, capture); }
  Result GetSkipUnmodified(bool* skip) override { return Answer(skip, skip_unmodified_); }
  Result SetSkipUnmodified(bool skip) override { return Answer(&skip_unmodified_, skip); }
  Result GetObserver(nsIObserver** observer) override { return observer_.CopyTo(observer); }
  Result SetObserver(nsIObserver* observer) override { return Answer(&observer_, observer); }

  // nsIStreamListener
  Result OnStartRequest(nsIRequest* request, nsISupports* context) override;
  Result OnDataAvailable(nsIRequest* request, nsISupports* context, nsIInputStream* stream, uint64_t offset,
                         uint32_t count) override;
  Result OnStopRequest(nsIRequest* request, nsISupports* context, Result status) override;

  // nsISAXContentHandler and nsISAXErrorHandler
  Result StartDocument() override { return Result::Ok; }
  Result EndDocument() override { return document_.failed() ? Result::Abort : Result::Ok; }
  Result StartElement(std::u16string_view, std::u16string_view local_name, std::u16string_view,
                      nsISAXAttributes* attributes) override {
    return document_.StartElement(local_name, attributes);
  }
  Result EndElement(std::u16string_view, std::u16string_view, std::u16string_view) override {
    return document_.EndElement();
  }
  Result Characters(std::u16string_view text) override { return document_.Characters(text); }
  Result FatalError(std::u16string_view) override { return document_.Fail(Result::Ok); }

  // nsIFeedResultListener
  Result HandleResult(nsIFeedResult* result) override;

 private:
  class OrvanLoadRequestObserver;

  Result EnsureDatabase();
  Result BeginJob();
  void BeginDocument(DocumentOrigin origin);
  Result CreateSaxReader(Ref<nsISAXXMLReader>& reader);
  template <class Parse>
  Result ParseTrustedDocument(Parse parse);

  Result QueueRequest(nsIURI* uri, std::string_view etag);
  void LoadNextDetail(uint32_t reason);

  Result SniffAndCreateParser(bool more_may_come);
  Result StartParser(nsISupports* context, bool more_may_come);
  Result StartTimeLimit();
  Result CheckTrustAndETag();
  Result EndFailedDocument();
  Result HandleFeedResult(nsIFeedResult* result);

  void HandleStop(Result status);
  void FinishLoad(bool ok, uint32_t reason);
  void DropRequest();
  void Report(bool success, uint32_t reason);

  CommitOptions options_;
  bool capture_etag_ = false;
  bool skip_unmodified_ = false;
  Ref<nsIObserver> observer_;
  std::string client_id_;

  RecordWriter writer_{options_};
  DocumentReader document_{writer_};

  // The job: a main load and the detail loads after it.
  bool changed_ = false;
  bool detail_phase_ = false;
  std::deque<std::string> detail_queue_;

  // The request that waits or runs. Calls about any other come from one that is over, and are ignored.
  Ref<nsIHttpChannel> channel_;
  std::string head_;  // The body's first bytes, until they tell which parser it needs.
  Ref<nsIStreamListener> parser_;
  Ref<nsITimer> time_limit_;
};

}  // namespace nalto::koborvan
