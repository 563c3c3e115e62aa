// The fixture for tests that need the component platform, and the assertions for result codes.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/component/event_loop.h"
#include "platform/component/managers.h"
#include "platform/component/runtime.h"
#include "platform/testing/files.h"

#define EXPECT_OK(...) EXPECT_EQ((__VA_ARGS__), ::nalto::Result::Ok)
#define ASSERT_OK(...) ASSERT_EQ((__VA_ARGS__), ::nalto::Result::Ok)

namespace nalto::test {

// A runtime with an empty profile and store. It trusts the certificate authority in folder_ / "ca.pem", which
// a test that uses TLS writes. It outlives the members of a derived fixture, so those may hold references.
class RuntimeTest : public ::testing::Test {
 protected:
  explicit RuntimeTest(std::initializer_list<std::string_view> modules = {});

  TempFolder folder_;
  Runtime runtime_;
};

// Runs the event loop until the condition holds, which another thread or process may bring about. False if it
// never does.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition);

// What a call writes to the standard error stream.
std::string StandardErrorOf(const std::function<void()>& call);

}  // namespace nalto::test
