// An input node on a file, with a sprite for its allocator, driven the way a host drives it.
#pragma once

#include "platform/graph/byte_source.h"
#include "platform/net/io_service.h"
#include "platform/testing/clip.h"
#include "platform/testing/runtime_test.h"
#include "ulmex/include/input_nodes.h"
#include "ulmex/include/picture_frame.h"
#include "ulmex/include/wiring.h"

namespace nalto::ulmex {

using Frames = std::vector<Ref<IMediaFrame>>;

inline Ref<IMediaFrame> PullFrom(ISourcePort* port) {
  Ref<IMediaFrame> frame;
  const Result result = port->ProduceFrame(frame.Out());
  EXPECT_EQ(result, frame ? Result::Ok : Result::Failure);
  return frame;
}

inline std::vector<std::string> EachData(const Frames& frames) {
  std::vector<std::string> data;
  for (IMediaFrame* frame : frames) data.push_back(DataOf(frame));
  return data;
}

inline std::string AllData(const Frames& frames) {
  std::string data;
  for (IMediaFrame* frame : frames) data += DataOf(frame);
  return data;
}

class InputFixture : public test::RuntimeTest {
 protected:
  struct Played {
    Frames pictures;
    Frames sound;
  };

  InputFixture() : RuntimeTest({"ulmex", "graph", "services", "net"}) {}

  // Takes a path or a URL.
  Result Open(std::string_view type, const std::string& location) {
    threaded_ = type == "directshow";
    TRY(CreateInstance(NodeContractId(type), node_));
    TRY(node_->GetSink(nullptr, input_.Out()));
    Ref<nsIURI> uri;
    TRY(NewUri(location.starts_with('/') ? "file://" + location : location, nullptr, uri.Out()));
    if (const auto quicktime = Query<IQuicktimeInputControl>(node_)) {
      control_ = quicktime;
      TRY(quicktime->SetURI(uri));
    } else if (const auto directshow = Query<IDirectShowAdapterControl>(node_)) {
      control_ = directshow;
      TRY(directshow->SetURI(uri));
    } else {
      control_ = Query<IAsfDecoderControl>(node_);
      TRY(file_.CreateHostNode("file-source", nullptr, MakeBag({{u"path", location}})));
      TRY(input_->ConnectSource(Query<ISourcePort>(file_.get())));
    }
    TRY(node_->AddedToGraph(nullptr, parameters_));
    TRY(node_->GetSource(MakeTypeBag("video"), video_.Out()));
    if (wants_audio_) TRY(node_->GetSource(MakeTypeBag("audio"), audio_.Out()));
    return input_->ConnectSource(allocator_);
  }

  void ReleaseNode() {
    video_ = nullptr;
    input_ = nullptr;
    control_ = nullptr;
    EXPECT_EQ(node_.Detach()->Release(), 0u);
  }

  int64_t Position() const { return Ask(&InputControl::GetCurrentPosition); }
  int64_t Duration() const { return Ask(&InputControl::GetDuration); }

  Played PlayToEnd() {
    if (threaded_) {
      EXPECT_TRUE(test::WaitFor([this] { return Duration() > 0 && Position() == Duration(); }));
    }
    Played played;
    while (const Ref<IMediaFrame> frame = PullFrom(video_)) played.pictures.push_back(frame);
    while (const Ref<IMediaFrame> frame = PullFrom(audio_)) played.sound.push_back(frame);
    return played;
  }

  Ref<IValueBag> parameters_ = MakeBag(
      {{u"sample_rate", 48000u}, {u"samples", 1024u}, {u"channels", 2u}, {u"sample_format", "float"}});
  bool wants_audio_ = true;
  const Ref<ISourcePort> allocator_ = CreateInstance<ISourcePort>(NodeContractId("sprite"));
  ChildNodeRef file_;
  Ref<IMediaNode> node_;
  Ref<InputControl> control_;
  Ref<ISinkPort> input_;
  Ref<ISourcePort> video_;
  Ref<ISourcePort> audio_;

 private:
  int64_t Ask(Result (InputControl::*getter)(int64_t*)) const {
    int64_t time = -1;
    EXPECT_OK((control_.get()->*getter)(&time));
    return time;
  }

  bool threaded_ = false;
};

}  // namespace nalto::ulmex
