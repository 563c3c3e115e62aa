#include "koborvan/src/loader/load_queue.h"

#include "koborvan/src/loader/data_loader.h"
#include "platform/component/managers.h"

namespace nalto::koborvan {

LoadQueue& LoadQueue::Get() {
  static LoadQueue queue;
  return queue;
}

void LoadQueue::EnsureShutdownObserver() {
  if (observes_shutdown_) return;
  const auto service = GetService<nsIObserverService>(ObserverServiceContractId);
  const auto observer = MakeObserver([this](auto, auto) { shutting_down_ = true; });
  observes_shutdown_ = service && Succeeded(service->AddObserver(observer, ShutdownTopic));
}

void LoadQueue::Join(OrvanDataLoader* loader) {
  loaders_.emplace_back(loader);
  RunNextLoader();
}

void LoadQueue::Leave(const OrvanDataLoader* loader) {
  if (!loaders_.empty() && loaders_.front() == loader) head_runs_ = false;
  std::erase(loaders_, loader);
}

// A load that ends as it starts comes back here; the loop, not the stack, then takes the next.
void LoadQueue::RunNextLoader() {
  if (std::exchange(starting_, true)) return;
  while (!head_runs_ && !loaders_.empty()) {
    head_runs_ = true;
    Ref(loaders_.front())->StartLoad();
  }
  starting_ = false;
}

}  // namespace nalto::koborvan
