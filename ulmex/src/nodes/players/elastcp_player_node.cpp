#include "ulmex/src/nodes/players/elastcp_player_node.h"

#include "ulmex/include/player_errors.h"

namespace nalto::ulmex {
namespace {

constexpr const char* SocketTypes[] = {"ssl"};
constexpr std::string_view Greeting = "STATION\n";

}  // namespace

Ref<IMediaNode> ElastcpPlayerNode::MakeFeed(IValueBag* parameters) {
  const auto host = Lookup<std::string>(parameters, u"surn");
  const auto port = Lookup<int32_t>(parameters, u"sport");
  if (!host || !port) return nullptr;
  station_host_ = *host;
  station_port_ = *port;
  socket_ = Query<ITcpSocketControl>(NewHostNode("tcp-socket"));
  return Query<IMediaNode>(socket_);
}

void ElastcpPlayerNode::ForgetChildren() {
  socket_ = nullptr;
  LivePlayerNode::ForgetChildren();
}

LivePlayerNode::Error ElastcpPlayerNode::OpenFeed() {
  socket_->SetObserver(this);
  const Result result = socket_->Connect(SocketTypes, std::size(SocketTypes), station_host_, station_port_);
  return Succeeded(result) ? Error() : PlayerErrorOpenFailed;
}

void ElastcpPlayerNode::CloseFeed() {
  socket_->SetObserver(nullptr);
  socket_->Close();
}

LivePlayerNode::Error ElastcpPlayerNode::CheckFeed() {
  // What is queued plays to its end, even when the station has hung up.
  if (state_ == LivePlayerPlaying) {
    return demultiplexer_->IsFlowing() ? Error() : PlayerErrorStreamInterrupted;
  }
  SocketState socket_state = SocketClosed;
  socket_->GetState(&socket_state);
  return socket_state == SocketClosed ? PlayerErrorSocketClosed : Error();
}

Result ElastcpPlayerNode::OnStateChanged(SocketState state) {
  if (state == SocketConnected) socket_->Write(Greeting);
  return SchedulePoll();
}

}  // namespace nalto::ulmex
