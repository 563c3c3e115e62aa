/*
 * Runs the "tcp-socket" node against local stations and checks the order of its states, the bytes
 * that it pushes and the calls that it refuses. The fixture joins the node to an observer, which
 * writes from inside its callback, and to a recording sink. Connect only begins the work, so each
 * test of a connection then waits until the observer or the sink shows the result.
 */
#include "platform/graph/node_controls.h"
#include "platform/testing/graph_ends.h"
#include "platform/testing/runtime_test.h"
#include "platform/testing/station.h"

namespace nalto {
namespace {

using test::Station;
using test::WaitFor;
using testing::ElementsAre;

// Greets as soon as the connection stands.
class Observer final : public Implements<ISocketObserver> {
 public:
  Result OnStateChanged(SocketState state) override {
    states.push_back(state);
    // The node changes its state before it notifies, so a write from inside this call is accepted.
    return state == SocketConnected ? socket->Write("GREETING") : Result::Ok;
  }

  // A plain pointer, since the node holds a reference to its observer and one back would keep both
  // alive.
  ITcpSocketControl* socket = nullptr;
  std::vector<SocketState> states;
};

class TcpSocket : public test::RuntimeTest {
 protected:
  TcpSocket() : RuntimeTest({"socket"}) {
    test::WriteFile(folder_ / "ca.pem", test::TestCertificates().authority);
    observer_->socket = socket_;
    socket_->SetObserver(observer_);
    Query<ISourcePort>(socket_)->ConnectSink(sink_);
  }

  Result Connect(std::string_view host, int port, const char* type = "ssl") {
    // A SocketClosed left from an earlier connection would make WaitUntilClosed return at once.
    observer_->states.clear();
    return socket_->Connect(&type, 1, host, port);
  }

  bool WaitUntilClosed() {
    return WaitFor([&] { return std::ranges::count(observer_->states, SocketClosed) > 0; });
  }

  std::string Received() const {
    std::string bytes;
    for (const auto& frame : sink_->frames) bytes += DataOf(frame);
    return bytes;
  }

  const Ref<Observer> observer_ = MakeRef<Observer>();
  const Ref<test::RecordingSink> sink_ = MakeRef<test::RecordingSink>();
  Ref<ITcpSocketControl> socket_ = CreateInstance<ITcpSocketControl>(NODE_CONTRACT("tcp-socket"));
};

TEST_F(TcpSocket, PushesAllThatThePeerSentBeforeItTellsOfTheEnd) {
  std::string stream;
  // Running numbers make a lost, repeated or swapped piece show. One turn reads at most 16 pieces
  // of 16 KiB, or 262,144 bytes, so 3,000,000 bytes take at least 12 turns.
  for (int number = 0; stream.size() < 3'000'000; ++number) stream += std::to_string(number);
  const Station station(stream, Station::Then::HangUp);

  ASSERT_OK(Connect("localhost", station.port()));
  EXPECT_EQ(Connect("localhost", station.port()), Result::AlreadyInitialized);
  ASSERT_TRUE(WaitUntilClosed());
  EXPECT_THAT(observer_->states, ElementsAre(SocketConnected, SocketClosed));
  EXPECT_THAT(station.greetings(), ElementsAre("GREETING"));
  // EXPECT_EQ would print megabytes on a mismatch.
  EXPECT_TRUE(Received() == stream);
}

TEST_F(TcpSocket, NeverConnectsToAPeerThatIsNotWhoItShouldBe) {
  const Station known("stream");
  const Station unknown("stream", Station::Then::Wait, test::MakeCertificates("DNS:localhost"));
  // The first peer has the right name but certificates of its own, the second is reached by an
  // address instead of its name, and the third is a temporary that is gone before the loop
  // connects to its port.
  const std::pair<const char*, int> peers[] = {
      {"localhost", unknown.port()}, {"127.0.0.1", known.port()}, {"localhost", Station("gone").port()}};
  for (const auto& [host, port] : peers) {
    ASSERT_OK(Connect(host, port));
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_THAT(observer_->states, ElementsAre(SocketClosed));
    EXPECT_EQ(socket_->Write("GREETING"), Result::NotAvailable);
  }
  EXPECT_THAT(known.greetings(), ElementsAre());
  EXPECT_THAT(unknown.greetings(), ElementsAre());
}

TEST_F(TcpSocket, RefusesWhatIsNoAddress) {
  for (const char* host : {"", "user@localhost", "localhost/path", "local host"}) {
    EXPECT_EQ(Connect(host, 443), Result::InvalidArgument) << host;
  }
  EXPECT_EQ(Connect("localhost", 65536), Result::InvalidArgument);
  // This also shows that the refusals before it left the node closed, or the result would be
  // AlreadyInitialized.
  EXPECT_EQ(Connect("localhost", 443, "plain"), Result::NotImplemented);
}

TEST_F(TcpSocket, MayBeReconnectedAndReleasedFromInsideAPush) {
  const Station first(std::string(100'000, 'a'));
  const Station second(std::string(100'000, 'b'));
  sink_->on_frame = [&] {
    // Either station has more to send than the 16 KiB that one push can carry, so both calls come
    // in mid-stream. The first frame moves the node to the second station, and the next one gives
    // up the fixture's reference.
    if (sink_->frames.size() == 1) {
      socket_->Close();
      EXPECT_OK(Connect("localhost", second.port()));
    } else {
      Query<IMediaNode>(std::exchange(socket_, nullptr))->RemovedFromGraph();
    }
  };
  ASSERT_OK(Connect("localhost", first.port()));
  ASSERT_TRUE(WaitFor([&] { return !socket_; }));
  RunUntilIdle();
  EXPECT_THAT(Received(), testing::MatchesRegex("a+b+"));
  // A third frame would mean that reading went on after the close or the removal.
  EXPECT_EQ(sink_->frames.size(), 2);
}

}  // namespace
}  // namespace nalto
