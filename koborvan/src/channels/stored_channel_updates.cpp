// The update cycle of a StoredChannel.
#include <algorithm>
#include <limits>
#include <random>

#include "koborvan/src/channels/stored_channel.h"
#include "koborvan/src/loader/data_loader.h"
#include "koborvan/src/service/topics.h"
#include "koborvan/src/utilities/local_time.h"
#include "koborvan/src/utilities/settings.h"
#include "koborvan/src/utilities/urls.h"
#include "platform/net/uri.h"

namespace nalto::koborvan {
namespace {

// Two update times that lie in the past. The first is met after a short fixed delay, the second after the
// jitter.
constexpr int64_t AtOnce = 0;
constexpr int64_t Overdue = 200;
constexpr uint32_t AtOnceDelayMs = 100;

// What the loader reports, in the order of StoredChannel::UpdateResult.
constexpr std::string_view OutcomeTopics[] = {UpdateNopTopic, UpdateSuccessTopic, UpdateFailureTopic};

// Under ten minutes. It keeps the clients from all calling on the back end at the same moment.
int64_t JitterMs() {
  constexpr int64_t Steps = 1 << 15;
  constexpr int64_t SpanMs = 600'000;
  static std::minstd_rand generator(std::random_device{}());
  return std::uniform_int_distribution<int64_t>(0, Steps - 1)(generator) * SpanMs / Steps;
}

uint32_t ComputeUpdateDelay(int64_t next_update, int32_t base_ms) {
  const int64_t now = Now();
  const int64_t wait_ms = (std::max(next_update, now) - now) / 1000;
  return std::clamp<int64_t>(base_ms + wait_ms + JitterMs(), 0, std::numeric_limits<uint32_t>::max());
}

}  // namespace

Result StoredChannel::ArmUpdateTimer(int32_t base_delay_ms) {
  const bool barred =
      GetCatalogueSettings().disable_user_channel_updates && rows_.type & ChannelTypeUserChannel;
  if (timer_armed_ || barred) return Result::Ok;

  if (rows_.update_interval != 0) {
    auto timer = CreateInstance<nsITimer>(TimerContractId);
    if (!timer) return Result::Unexpected;
    TRY(timer->Init(this, ComputeUpdateDelay(rows_.next_update, base_delay_ms), TimerType::OneShot));
    timer_ = std::move(timer);
  }
  timer_armed_ = true;
  return Result::Ok;
}

Result StoredChannel::ScheduleUpdateNow(bool with_jitter) {
  TRY(SetNextUpdate(with_jitter ? Overdue : AtOnce));
  if (!timer_armed_) AnnounceEndOfUpdate({});
  return Result::Ok;
}

void StoredChannel::Retire() {
  retired_ = true;
  timer_armed_ = false;
  if (const Ref<nsITimer> timer = std::move(timer_)) timer->Cancel();
  if (const Ref<OrvanDataLoader> loader = std::move(loader_)) loader->Abandon();
}

Result StoredChannel::Observe(nsISupports*, std::string_view topic, std::u16string_view data) {
  // Whoever hears of the update may remove this channel.
  const Ref<StoredChannel> keep_alive(this);
  if (topic == TimerTopic) {
    StartUpdate();
  } else if (topic == UpdateDeleteTopic) {
    OnDocumentGone();
  } else if (const auto* outcome = std::ranges::find(OutcomeTopics, topic);
             outcome != std::end(OutcomeTopics)) {
    loader_ = nullptr;
    OnUpdateFinished(static_cast<UpdateResult>(outcome - OutcomeTopics), ToUtf8(data));
  }
  return Result::Ok;
}

// If no load starts, the timer is spent, and the channel waits until it is told to update.
void StoredChannel::StartUpdate() {
  update_running_ = true;
  if (!rows_.update_uri.empty() && Succeeded(StartChannelLoad(rows_.update_uri, id_))) return;
  update_running_ = false;
  AnnounceEndOfUpdate({});
}

Result StoredChannel::StartChannelLoad(std::string_view url, std::string_view channel_id) {
  Ref<nsIURI> uri;
  TRY(NewBackendUri(url, uri.Out()));
  const auto loader = MakeRef<OrvanDataLoader>();
  loader->SetDatabase(database_.connection());
  TRY(loader->SetChannelId(channel_id));
  TRY(loader->SetObserver(this));
  TRY(loader->SetSkipUnmodified(true));

  loader_ = loader;
  const Result result = loader->LoadUrl(uri, rows_.etag);
  if (Failed(result)) loader_ = nullptr;
  return result;
}

void StoredChannel::OnUpdateFinished(UpdateResult result, std::string_view reason) {
  update_running_ = false;
  if (rows_.update_interval != 0) {
    const int32_t retry_interval = GetCatalogueSettings().retry_update_interval;
    SetNextUpdate(NowPlusMinutes(result == UpdateFailed ? retry_interval : rows_.update_interval));
  }
  if (result != UpdateFailed && Failed(Load(/*full=*/false))) result = UpdateFailed;

  if (result != UpdateNoChange && visible()) {
    NotifyAllChannelListeners(result == UpdateFailed ? NoticeUpdateFailed : NoticeChanged);
  }
  AnnounceEndOfUpdate(std::string(OutcomeTopics[result]).append(" ").append(reason));
}

// A running update sets the time again when it ends, and the timer with it.
Result StoredChannel::SetNextUpdate(int64_t next) {
  rows_.next_update = next;
  const Result stored =
      database_.Execute("UPDATE channel_localdata SET NextUpdate = ?1 WHERE ID = ?2", next, id_);
  if (timer_armed_ && !update_running_) TRY(RestartTimer());
  return stored;
}

Result StoredChannel::RestartTimer() {
  if (!timer_) return Result::Failure;
  const uint32_t delay_ms =
      rows_.next_update == AtOnce ? AtOnceDelayMs : ComputeUpdateDelay(rows_.next_update, 0);
  return timer_->Init(this, delay_ms, TimerType::OneShot);
}

void StoredChannel::AnnounceEndOfUpdate(std::string_view outcome) {
  Announce(Interface(), UpdateEndedTopic, outcome);
}

}  // namespace nalto::koborvan
