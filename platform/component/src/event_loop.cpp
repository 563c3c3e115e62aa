#include "platform/component/event_loop.h"

#include <uv.h>

#include <deque>

#include "platform/component/owned.h"
#include "platform/component/ref.h"
#include "platform/component/src/lifetime.h"

namespace nalto {
namespace {

thread_local bool is_main_thread = false;

struct Loop {
  Loop() { uv_loop_init(&uv); }

  uv_loop_t uv;
  std::deque<std::function<void()>> posted;
};

Loop& TheLoop() {
  // Never destroyed: a timer or watcher may outlive the runtime, and closing it needs the loop.
  static Loop* const loop = new Loop;
  return *loop;
}

void RunPostedWork() {
  auto& posted = TheLoop().posted;
  for (size_t count = posted.size(); count > 0 && !posted.empty(); --count) {
    const std::function<void()> work = std::move(posted.front());
    posted.pop_front();
    work();
  }
}

// libuv uses a handle until a later turn of the loop, so the handle is freed from there.
template <class Handle>
void Close(std::unique_ptr<Handle> handle) {
  handle->callback = nullptr;
  uv_close(reinterpret_cast<uv_handle_t*>(&handle.release()->uv),
           [](uv_handle_t* closed) { delete static_cast<Handle*>(closed->data); });
}

// Calls a copy, since the callback may destroy its owner.
template <class Handle, class... Arguments>
void Call(void* handle, Arguments... arguments) {
  const auto callback = static_cast<Handle*>(handle)->callback;
  callback(arguments...);
  // Keeps libuv from going to sleep before the loop has seen what the callback did.
  uv_stop(&TheLoop().uv);
}

void StopTimer(LoopTimer* timer) { timer->Stop(); }

}  // namespace

void StartEventLoop() { is_main_thread = true; }

void StopEventLoop() {
  is_main_thread = false;
  std::exchange(TheLoop().posted, {}).clear();
  uv_run(&TheLoop().uv, UV_RUN_NOWAIT);
}

bool IsMainThread() { return is_main_thread; }

Result DispatchToCurrentThread(nsIRunnable* runnable) {
  if (!runnable) return Result::NullPointer;
  return Post([held = Ref(runnable)] { held->Run(); });
}

Result Post(std::function<void()> work) {
  if (!is_main_thread) return Result::NotAvailable;
  TheLoop().posted.push_back(std::move(work));
  return Result::Ok;
}

void RunOneTurn() {
  RunPostedWork();
  uv_run(&TheLoop().uv, UV_RUN_NOWAIT);
}

void RunUntilIdle() {
  do {
    RunOneTurn();
  } while (!TheLoop().posted.empty());
}

bool RunUntil(const std::function<bool()>& done, std::optional<std::chrono::milliseconds> limit) {
  // One timer serves every call: closing one would keep the next call's first turn from sleeping.
  static bool expired = false;
  static auto* const deadline = new LoopTimer([] { expired = true; });
  expired = false;
  if (limit) deadline->Start(*limit);

  Loop& loop = TheLoop();
  const Owned<LoopTimer, StopTimer> stop_on_return(deadline);
  while (!done()) {
    if (expired) return false;
    if (!loop.posted.empty()) {
      RunOneTurn();
    } else if (uv_loop_alive(&loop.uv)) {
      uv_run(&loop.uv, UV_RUN_ONCE);
    } else {
      return false;
    }
  }
  return true;
}

struct LoopTimer::Handle {
  std::function<void()> callback;
  uv_timer_t uv;
};

LoopTimer::LoopTimer(std::function<void()> on_fire) : handle_(new Handle{std::move(on_fire)}) {
  uv_timer_init(&TheLoop().uv, &handle_->uv);
  handle_->uv.data = handle_.get();
}

LoopTimer::~LoopTimer() { Close(std::move(handle_)); }

void LoopTimer::Start(std::chrono::milliseconds delay) {
  // libuv would fire a timer that another one starts without delay in the same pass, starving all else.
  static bool firing = false;
  const auto fire = [](uv_timer_t* timer) {
    firing = true;
    Call<Handle>(timer->data);
    firing = false;
  };
  uv_update_time(&TheLoop().uv);
  uv_timer_start(&handle_->uv, fire, std::max<int64_t>(delay.count(), firing ? 1 : 0), 0);
}

void LoopTimer::Stop() { uv_timer_stop(&handle_->uv); }

struct DescriptorWatcher::Handle {
  std::function<void(Events)> callback;
  uv_poll_t uv;
};

DescriptorWatcher::DescriptorWatcher(int descriptor, std::function<void(Events)> on_ready)
    : handle_(new Handle{std::move(on_ready)}) {
  handle_->uv.data = handle_.get();
  if (uv_poll_init(&TheLoop().uv, &handle_->uv, descriptor) != 0) handle_.reset();
}

DescriptorWatcher::~DescriptorWatcher() {
  if (handle_) Close(std::move(handle_));
}

Result DescriptorWatcher::Watch(Events events) {
  if (!handle_) return Result::InvalidArgument;
  const int wanted = (events.readable ? UV_READABLE : 0) | (events.writable ? UV_WRITABLE : 0);
  const int status = uv_poll_start(&handle_->uv, wanted, [](uv_poll_t* poll, int error, int ready) {
    Call<Handle>(poll->data, Events{.readable = error < 0 || (ready & UV_READABLE) != 0,
                                    .writable = error < 0 || (ready & UV_WRITABLE) != 0});
  });
  return status == 0 ? Result::Ok : Result::Failure;
}

}  // namespace nalto
