// The records with which a player, or a host, owns the nodes of a graph and the links between them. Each
// undoes what it did when it is reused or destroyed.
#pragma once

#include <string>
#include <string_view>

#include "platform/component/managers.h"
#include "platform/graph/media_graph.h"

namespace nalto::ulmex {

// Port parameters or stream information that only name a media type.
inline Ref<IValueBag> MakeTypeBag(std::string_view type) {
  Ref<IValueBag> bag;
  if (Succeeded(NS_NewHashPropertyBag2(bag.Out()))) bag->SetCString(u"type", type);
  return bag;
}

inline std::string& AssignCString(std::string& destination, std::string_view source) {
  return destination.assign(source);
}

// A node for as long as it is in a graph.
class ChildNodeRef {
 public:
  ChildNodeRef() = default;
  ChildNodeRef(const ChildNodeRef&) = delete;
  ChildNodeRef& operator=(const ChildNodeRef&) = delete;
  ~ChildNodeRef() { Remove(); }

  // Creates a node by its type word, such as "buffer", and adds it.
  Result CreateHostNode(std::string_view type, IMediaGraph* graph, IValueBag* parameters) {
    Remove();
    return InsertOwnNode(CreateInstance<IMediaNode>(NodeContractId(type)), graph, parameters);
  }

  Result InsertOwnNode(IMediaNode* node, IMediaGraph* graph, IValueBag* parameters) {
    const Ref<IMediaNode> newcomer = node;
    Remove();
    if (!newcomer) return Result::Failure;
    node_ = newcomer;
    const Result result = newcomer->AddedToGraph(graph, parameters);
    if (Failed(result)) node_ = nullptr;
    return result;
  }

  void Remove() {
    if (const Ref<IMediaNode> leaving = std::move(node_)) leaving->RemovedFromGraph();
  }

  IMediaNode* get() const { return node_; }
  IMediaNode* operator->() const { return node_; }
  operator IMediaNode*() const { return node_; }

 private:
  Ref<IMediaNode> node_;
};

// One link from a node's output to a node's input.
class PortConnection {
 public:
  PortConnection() = default;
  PortConnection(const PortConnection&) = delete;
  PortConnection& operator=(const PortConnection&) = delete;
  ~PortConnection() { Disconnect(); }

  // After a failure neither port is connected.
  Result Connect(IMediaNode* source_node, IValueBag* source_parameters, IMediaNode* sink_node,
                 IValueBag* sink_parameters) {
    Disconnect();
    if (!source_node || !sink_node) return Result::Failure;
    Ref<ISourcePort> source;
    Ref<ISinkPort> sink;
    TRY(source_node->GetSource(source_parameters, source.Out()));
    TRY(sink_node->GetSink(sink_parameters, sink.Out()));
    TRY(source->ConnectSink(sink));
    if (const Result result = sink->ConnectSource(source); Failed(result)) {
      source->DisconnectSink(sink);
      return result;
    }
    source_ = source;
    sink_ = sink;
    return Result::Ok;
  }

  void Disconnect() {
    const Ref<ISourcePort> source = std::move(source_);
    const Ref<ISinkPort> sink = std::move(sink_);
    if (!source) return;
    sink->DisconnectSource(source);
    source->DisconnectSink(sink);
  }

 private:
  Ref<ISourcePort> source_;
  Ref<ISinkPort> sink_;
};

}  // namespace nalto::ulmex
