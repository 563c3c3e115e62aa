// A feed as a channel. It is updated like any other, keeps the policies that the feed service applies, and
// takes its downloads with it when it is deleted.
#pragma once

#include "koborvan/src/channels/orvan_channel.h"

namespace nalto::koborvan {

class OrvanFeedChannel final : public OrvanChannel<IOrvanFeedChannel> {
 public:
  using OrvanChannel::OrvanChannel;

  Result Load(bool full) override;
  Result Delete() override;

  Result GetDownloadPolicy(int32_t* policy) override { return Answer(policy, download_policy_); }
  Result SetDownloadPolicy(int32_t policy) override { return SavePolicies(policy, expire_policy_); }
  Result GetExpirePolicy(int32_t* days) override { return Answer(days, expire_policy_); }
  Result SetExpirePolicy(int32_t days) override { return SavePolicies(download_policy_, days); }
  Result GetUrl(std::string& url) override { return Answer(&url, url_); }

 private:
  // The object takes the values even if they cannot be written.
  Result SavePolicies(int32_t download_policy, int32_t expire_policy);

  int32_t download_policy_ = DownloadNone;
  int32_t expire_policy_ = 0;
  std::string url_;
};

}  // namespace nalto::koborvan
