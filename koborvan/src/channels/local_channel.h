// A channel whose list of programmes the client keeps. It has no document of its own: an update refreshes the
// details of its programmes, one after another.
#pragma once

#include <string>
#include <vector>

#include "koborvan/src/channels/orvan_channel.h"

namespace nalto::koborvan {

class OrvanLocalChannel final : public OrvanChannel<IOrvanLocalChannel> {
 public:
  using OrvanChannel::OrvanChannel;

  Result AddEntry(std::string_view entry_id) override;

 private:
  void StartUpdate() override;
  // It is one programme that is gone, not the channel.
  void OnDocumentGone() override {}
  void OnUpdateFinished(UpdateResult, std::string_view) override { LoadNextQueuedDetail(); }

  // Ends the update when no load is left to start, however the loads went.
  void LoadNextQueuedDetail();

  std::vector<std::string> detail_queue_;  // The next one is at the back.
};

}  // namespace nalto::koborvan
