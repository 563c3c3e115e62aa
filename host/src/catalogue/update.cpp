/*
 * Asks the service to update one channel and runs the event loop until the end is announced for
 * that channel object. The outcome is printed before a failure is thrown, so the user sees both
 * the topic and the words for its reason.
 */
#include "host/src/catalogue/update.h"

#include <iostream>

#include "host/src/catalogue/announcement.h"
#include "host/src/catalogue/load.h"
#include "host/src/catalogue/lookup.h"
#include "koborvan/include/data_loader.h"

namespace nalto::host {

using namespace koborvan;

void Update(Runtime& runtime, const Options& options, const std::string& channel_name) {
  const Ref<IOrvanService> service = StartCatalogueService(runtime, options);
  const Ref<IOrvanChannel> channel = FindChannel(*service, channel_name);
  std::string urn;
  // The user may have typed an ID, but UpdateChannelNow is given the URN.
  channel->GetUrn(urn);

  const Ref<Announcement> end = Announcement::Expect(UpdateEndedTopic, channel);
  const Result asked = service->UpdateChannelNow(urn);
  if (asked == Result::Failure || asked == Result::Unexpected) {
    throw Failure(asked, channel_name + " is a channel that is never updated");
  }
  Check(asked, "cannot update " + channel_name);

  const std::string outcome = end->Wait();
  if (outcome.empty()) {
    throw Failure(Result::NotAvailable,
                  "updates of " + channel_name + " are switched off, or it has no address to get them from");
  }
  std::cout << outcome << std::endl;
  if (outcome.starts_with(UpdateFailureTopic)) {
    // From "update-failure 404" the substring is " 404"; stoul skips the space and gives 404.
    throw LoadFailure(std::stoul(outcome.substr(outcome.find(' '))));
  }
}

}  // namespace nalto::host
