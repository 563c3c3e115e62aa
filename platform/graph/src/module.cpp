// The generic nodes, which players and hosts create by type.
#include "platform/component/module.h"

#include "platform/graph/media_graph.h"
#include "platform/graph/src/audio_reformatter_node.h"
#include "platform/graph/src/buffer_node.h"
#include "platform/graph/src/burster_node.h"
#include "platform/graph/src/file_source_node.h"
#include "platform/graph/src/pump_node.h"
#include "platform/graph/src/splitter_node.h"
#include "platform/graph/src/stream_syncer_node.h"
#include "platform/graph/src/stream_tap_node.h"
#include "platform/graph/src/timestamp_scaler_node.h"
#include "platform/graph/src/timestamp_trigger_node.h"

namespace nalto {
namespace {

// Each row ties the contract by which a node is created to the function that constructs it, so a
// new node needs its header above and a row here. A contract must be spelled as its users spell
// it, since they build it from the same kind of type string. The "tcp-socket" node has no row,
// because it belongs to the module "socket".
constexpr ComponentInfo Components[] = {
    {"Audio reformatter", {}, NODE_CONTRACT("audio-reformatter"), Construct<AudioReformatterNode>},
    {"Buffer", {}, NODE_CONTRACT("buffer"), Construct<BufferNode>},
    {"Burster", {}, NODE_CONTRACT("burster"), Construct<BursterNode>},
    {"File source", {}, NODE_CONTRACT("file-source"), Construct<FileSourceNode>},
    {"Pump", {}, NODE_CONTRACT("pump"), Construct<PumpNode>},
    {"Splitter", {}, NODE_CONTRACT("splitter"), Construct<SplitterNode>},
    {"Stream syncer", {}, NODE_CONTRACT("stream-syncer"), Construct<StreamSyncerNode>},
    {"Stream tap", {}, NODE_CONTRACT("stream-tap"), Construct<StreamTapNode>},
    {"Timestamp scaler", {}, NODE_CONTRACT("timestamp-scaler"), Construct<TimestampScalerNode>},
    {"Timestamp trigger", {}, NODE_CONTRACT("timestamp-trigger"), Construct<TimestampTriggerNode>},
};

}  // namespace
}  // namespace nalto

// Stands outside the namespace, so the table needs its qualified name; the unnamed namespace
// around it still lets it be reached from here.
NALTO_MODULE("graph", nalto::Components)
