// XML in its three forms: events, whole documents and feeds.
#include "platform/xml/dom.h"
#include "platform/xml/feed.h"
#include "platform/xml/sax.h"
#include "platform/xml/src/components.h"

namespace nalto::xml {
namespace {

// Each row ties a contract ID to the constructor of its component, and the list is handed over as
// a whole.
const ComponentInfo Components[] = {
    {"DOM parser", {}, DomParserContractId, NewDomParser},
    {"DOM serializer", {}, DomSerializerContractId, NewDomSerializer},
    {"Document loader", {}, SyncLoadServiceContractId, NewSyncLoadService},
    {"Feed processor", {}, FeedProcessorContractId, NewFeedProcessor},
    {"Feed sniffer", {}, FeedSnifferContractId, NewFeedSniffer},
    {"SAX reader", {}, SaxReaderContractId, NewSaxReader},
    {"XSLT processor", {}, XsltProcessorContractId, NewXsltProcessor},
};

}  // namespace
}  // namespace nalto::xml

// This stands outside the namespace, so the name is qualified. The unnamed namespace keeps the
// table visible to this file alone.
NALTO_MODULE("xml", nalto::xml::Components)
