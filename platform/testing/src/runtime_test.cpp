/*
 * Sets up a runtime in a temporary folder for a test, and offers helpers that wait on the event
 * loop or capture the error stream.
 */
#include "platform/testing/runtime_test.h"

namespace nalto::test {

using namespace std::chrono_literals;

RuntimeTest::RuntimeTest(std::initializer_list<std::string_view> modules)
    : runtime_({.profile = folder_ / "profile", .store = folder_ / "store", .ca_file = folder_ / "ca.pem"}) {
  create_directory(Settings().profile);
  create_directory(Settings().store);
  for (const std::string_view module : modules)
    EXPECT_OK(runtime_.LoadModule(module)) << runtime_.load_error();
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // The short rounds look at the condition again even if the thread or process that changed it
  // posts nothing to this loop.
  while (!RunUntil(condition, 5ms)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

std::string StandardErrorOf(const std::function<void()>& call) {
  ::testing::internal::CaptureStderr();
  call();
  return ::testing::internal::GetCapturedStderr();
}

}  // namespace nalto::test
