// What the three players share: a sub-graph around the two decoders, the ports "vout" and "aout", the poll
// that follows every notification, and the reporting of errors. Its children hold a player for as long as it
// is in a graph, so a host removes it before letting go.
#pragma once

#include <list>

#include "ulmex/include/wiring.h"
#include "ulmex/src/nodes/decoders/aac_decoder_node.h"
#include "ulmex/src/nodes/decoders/h264_decoder_node.h"

namespace nalto::ulmex {

class PlayerNode : public Implements<IMediaNode, IMediaGraph> {
 public:
  // Replaces any earlier sub-graph. After a failure the player is in no graph.
  Result AddedToGraph(IMediaGraph* graph, IValueBag* parameters) final;
  Result RemovedFromGraph() final;
  Result GetSource(IValueBag* port_parameters, ISourcePort** port) final;
  Result GetSink(IValueBag* port_parameters, ISinkPort** port) final;

  Result OnNodeEvent(IMediaNode* node, IValueBag* event) final;
  Result Reserved1(nsISupports* argument) final { return Forward(&IMediaGraph::Reserved1, argument); }
  Result Reserved2(nsISupports* argument) final { return Forward(&IMediaGraph::Reserved2, argument); }
  Result Reserved4(nsISupports* argument) final { return Forward(&IMediaGraph::Reserved4, argument); }

 protected:
  struct Child {
    IMediaNode* node;
    Ref<IValueBag> parameters = nullptr;
  };

  struct Link {
    IMediaNode* source;
    IMediaNode* sink;
    Ref<IValueBag> source_port = nullptr;
    Ref<IValueBag> sink_port = nullptr;
  };

  // Null for an unknown type, which then fails AddChildren.
  static Ref<IMediaNode> NewHostNode(std::string_view type);
  static Ref<IValueBag> PortNamed(std::string_view name) { return MakeBag({{u"name", name}}); }

  // Makes the other children, calls AddChildren and MakeLinks, and sets the two outputs. The decoders have
  // been made but not added; the parameters are not null.
  virtual Result BuildGraph(IValueBag* parameters) = 0;
  Result AddChildren(std::initializer_list<Child> children);
  Result MakeLinks(std::initializer_list<Link> links);

  // Lets go of the children that the subclass keeps, once they have been removed.
  virtual void ForgetChildren() = 0;

  // Stop is the control interface's, and calls no listener.
  virtual Result Stop() = 0;
  virtual bool IsStopped() const = 0;

  // Runs on a later turn of the loop, once for any number of SchedulePoll calls, and only in a graph.
  virtual void Poll() = 0;
  Result SchedulePoll();

  // Stops, and then tells the listener. The player may be gone afterwards.
  void ReportError(uint32_t code);
  virtual void TellError(uint32_t code) = 0;

  bool in_graph() const { return graph_; }

  // All null outside a graph.
  Ref<H264DecoderNode> video_decoder_;
  Ref<AacDecoderNode> audio_decoder_;
  Ref<IMediaNode> video_output_;
  Ref<IMediaNode> audio_output_;

 private:
  class PlayerPollEvent;

  void DestroyGraph();
  Result Forward(Result (IMediaGraph::*operation)(nsISupports*), nsISupports* argument);

  Ref<IMediaGraph> graph_;
  std::list<ChildNodeRef> children_;
  std::list<PortConnection> links_;
  bool poll_pending_ = false;
};

}  // namespace nalto::ulmex
