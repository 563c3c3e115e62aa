// The loading of one link that the catalogue could not answer by itself. The request and its loader hold each
// other until the load ends; then the callback hears of it, once.
#pragma once

#include <string>
#include <vector>

#include "koborvan/src/loader/data_loader.h"
#include "koborvan/src/service/orvan_service.h"

namespace nalto::koborvan {

class OrvanOpenUrlRequest final : public Implements<nsIObserver> {
 public:
  // A programme that the link names is added to the target, which may be null.
  OrvanOpenUrlRequest(OrvanService* service, IOrvanLocalChannel* target)
      : service_(service), target_(target) {}

  // The ID is what the link is known to name, or empty.
  Result Start(std::string_view url, std::string_view id, IOrvanOpenUrlCallback* callback);

  Result Observe(nsISupports* subject, std::string_view topic, std::u16string_view data) override;

 private:
  struct Opened {
    Ref<IOrvanChannel> channel;
    Ref<IOrvanEntry> entry;
    OpenedKind kind = OpenedDocument;
  };

  Result FindWhatTheIdNames(Opened& opened);
  Result BuildResult(const std::vector<std::string>& channel_ids, Opened& opened);

  const Ref<OrvanService> service_;
  const Ref<IOrvanLocalChannel> target_;
  std::string id_;
  Ref<IOrvanOpenUrlCallback> callback_;
  Ref<OrvanDataLoader> loader_;
};

}  // namespace nalto::koborvan
