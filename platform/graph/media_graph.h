// The media graph: nodes, the ports through which frames move between them, and the graph they are added to.
// A frame is either pulled from a source port or pushed into a sink port. All calls come on the main thread.
//
// Operations named Reserved only keep their interface's slot order; nothing gives them a meaning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/component/value_bag.h"

// The contract ID of a node type.
#define NODE_CONTRACT(type) PLATFORM_CONTRACT("vaz/medianode;type=" type)

namespace nalto {

struct IMediaGraph;
struct ISinkPort;

inline std::string NodeContractId(std::string_view type) { return NODE_CONTRACT("") + std::string(type); }

// Filled before it is handed on, and only read afterwards.
struct IMediaFrame : nsISupports {
  static constexpr InterfaceId<IMediaFrame> Iid{"866288D7-0CD1-417A-8C35-B02A8A076824"};

  // Says what the bytes are. Frames share one bag until the stream changes or breaks, so receivers compare
  // the bags' addresses to notice that.
  virtual Result GetStreamInfo(IValueBag** info) = 0;
  virtual Result SetStreamInfo(IValueBag* info) = 0;
  virtual Result GetTimestamp(uint64_t* timestamp) = 0;
  virtual Result SetTimestamp(uint64_t timestamp) = 0;
  virtual Result GetData(std::string& data) = 0;
};

// Several H.264 units in one frame, each without a start code.
struct IMultiUnitFrame : IMediaFrame {
  static constexpr InterfaceId<IMultiUnitFrame, IMediaFrame> Iid{"E6F429EA-5B1D-480D-917F-19946F2166D8"};

  virtual Result GetUnitCount(uint32_t* count) = 0;
  virtual Result GetUnit(uint32_t index, IMediaFrame** unit) = 0;
};

struct ISourcePort : nsISupports {
  static constexpr InterfaceId<ISourcePort> Iid{"4BEE7EC8-BAA5-49E5-9C73-2BAF869FA8BA"};

  virtual Result ConnectSink(ISinkPort* sink) = 0;
  virtual Result DisconnectSink(ISinkPort* sink) = 0;

  // A failure means that there is no frame now; a later pull may give one.
  virtual Result ProduceFrame(IMediaFrame** frame) = 0;
};

struct ISinkPort : nsISupports {
  static constexpr InterfaceId<ISinkPort> Iid{"76AB2487-E3BB-41DE-872E-E587FC790EC5"};

  virtual Result ConnectSource(ISourcePort* source) = 0;
  virtual Result DisconnectSource(ISourcePort* source) = 0;
  virtual Result ConsumeFrame(IMediaFrame* frame) = 0;
};

// Every parameter bag may be null.
struct IMediaNode : nsISupports {
  static constexpr InterfaceId<IMediaNode> Iid{"8477A773-8B2E-4E8B-8CA7-D37886750074"};

  virtual Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) = 0;
  virtual Result RemovedFromGraph() = 0;
  virtual Result GetSource(IValueBag* port_parameters, ISourcePort** port) = 0;
  virtual Result GetSink(IValueBag* port_parameters, ISinkPort** port) = 0;
};

struct IMediaGraph : nsISupports {
  static constexpr InterfaceId<IMediaGraph> Iid{"07649CB4-246A-4118-B538-4257D66B73F0"};

  virtual Result Reserved1(nsISupports*) { return Result::NotImplemented; }
  virtual Result Reserved2(nsISupports*) { return Result::NotImplemented; }
  virtual Result OnNodeEvent(IMediaNode* node, IValueBag* event) = 0;
  virtual Result Reserved4(nsISupports*) { return Result::NotImplemented; }
};

inline Ref<IValueBag> StreamInfoOf(IMediaFrame* frame) {
  Ref<IValueBag> info;
  frame->GetStreamInfo(info.Out());
  return info;
}

inline uint64_t TimestampOf(IMediaFrame* frame) {
  uint64_t timestamp = 0;
  frame->GetTimestamp(&timestamp);
  return timestamp;
}

// Empty when the frame cannot give its bytes.
inline std::string DataOf(IMediaFrame* frame) {
  std::string data;
  frame->GetData(data);
  return data;
}

}  // namespace nalto
