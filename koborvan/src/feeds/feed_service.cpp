/*
 * A repeating timer drives MaintainFeeds over the service's own database, and Observe answers both
 * its ticks and the shutdown. HandleEntry asks the handlers in the order they were added and gives
 * the entry the kind of the first that accepts it. Entries also report here as listeners, and some
 * of those reports go on to the service's own listeners.
 */
#include "koborvan/src/feeds/feed_service.h"

#include "koborvan/src/database/database.h"
#include "koborvan/src/feeds/maintenance.h"
#include "koborvan/src/service/topics.h"
#include "platform/services/preferences.h"

namespace nalto::koborvan {
namespace {

constexpr uint32_t FirstPassDelayMs = 10'000;
constexpr uint32_t PassIntervalMs = 120'000;

bool IsDisabled() {
  bool disabled = false;
  const auto preferences = GetService<nsIPrefBranch>(PreferencesContractId);
  if (preferences) preferences->GetBoolPref("kob.feeds.service.disabled", &disabled);
  return disabled;
}

}  // namespace

Result OrvanFeedService::Init() {
  if (!IsDisabled()) {
    TRY(OpenDatabase(database_));
    TRY(CreateInstance(TimerContractId, timer_));
    TRY(timer_->Init(this, FirstPassDelayMs, TimerType::RepeatingSlack));
  }
  // A disabled service needs this too, since it still takes handlers and listeners that must be
  // let go.
  ObserveShutdown(this);
  return Result::Ok;
}

Result OrvanFeedService::RunNow() {
  return database_.connection() ? MaintainFeeds(database_) : Result::Unexpected;
}

Result OrvanFeedService::AddHandler(IOrvanFeedHandler* handler) {
  if (!handler) return Result::InvalidArgument;
  handlers_.emplace_back(handler);
  return Result::Ok;
}

Result OrvanFeedService::HandleEntry(IOrvanFeedEntry* entry, nsIObserver* observer) {
  if (!entry) return Result::InvalidArgument;
  const Ref<IOrvanFeedHandler> handler = FindHandler(entry);
  if (int32_t kind = 0; handler && Succeeded(handler->GetKind(&kind))) entry->SetHandlerKind(kind);
  // The service calls the observer itself only if no handler accepts or the handler fails. A
  // loading entry passes no observer, so only its kind is set.
  if (observer && (!handler || Failed(handler->Handle(entry, observer)))) observer->Observe(entry, {}, {});
  return Result::Ok;
}

Ref<IOrvanFeedHandler> OrvanFeedService::FindHandler(IOrvanFeedEntry* entry) const {
  // A handler may add another from inside the call.
  for (const Ref<IOrvanFeedHandler>& handler : std::vector(handlers_)) {
    if (bool can = false; Succeeded(handler->CanHandle(entry, &can)) && can) return handler;
  }
  return nullptr;
}

Result OrvanFeedService::Observe(nsISupports*, std::string_view topic, std::u16string_view) {
  if (topic == TimerTopic && timer_) {
    // The first tick comes after 10 s, and each tick sets the interval to 120 s. A failed pass
    // does not stop the timer.
    timer_->Init(this, PassIntervalMs, TimerType::RepeatingSlack);
    RunNow();
  } else if (topic == ShutdownTopic) {
    timer_ = nullptr;
    database_ = {};
    listeners_.Clear();
    // The member is already empty while the handlers are released, so a call back from one of them
    // meets no half-cleared list.
    std::exchange(handlers_, {}).clear();
  }
  return Result::Ok;
}

Result OrvanFeedService::OnDownloadChanged(IOrvanFeedEntry* entry, int32_t progress, uint32_t state) {
  // A stop partway through the file is not passed on.
  if (state == DownloadStopped && (progress == 0 || progress == DownloadComplete)) {
    listeners_.ForEach(
        [&](IOrvanDownloadListener& listener) { listener.OnDownloadChanged(entry, progress, state); });
  }
  return Result::Ok;
}

}  // namespace nalto::koborvan
