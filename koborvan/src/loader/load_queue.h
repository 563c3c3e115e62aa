// The one queue in which the HTTP loads of all loaders wait. Only the load at its head runs.
#pragma once

#include <deque>

#include "platform/component/ref.h"

namespace nalto::koborvan {

class OrvanDataLoader;

class LoadQueue {
 public:
  static LoadQueue& Get();

  // From then on the queue knows when the application shuts down.
  void EnsureShutdownObserver();
  bool shutting_down() const { return shutting_down_; }

  bool empty() const { return loaders_.empty(); }

  // Holds the loader, and starts it if it is the only one.
  void Join(OrvanDataLoader* loader);

  // Takes out this loader's entry, if it has one, and starts nothing.
  void Leave(const OrvanDataLoader* loader);

  // Starts the head, unless it runs already.
  void RunNextLoader();

 private:
  std::deque<Ref<OrvanDataLoader>> loaders_;
  bool head_runs_ = false;
  bool starting_ = false;
  bool observes_shutdown_ = false;
  bool shutting_down_ = false;
};

}  // namespace nalto::koborvan
