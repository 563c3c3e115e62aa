/*
 * Lists what this module offers, pairing each contract ID with the function that constructs its
 * class. URIs and channels are absent because they need arguments, and come from the IO service
 * instead.
 */
#include "platform/component/module.h"

#include "platform/net/src/input_streams.h"
#include "platform/net/src/io_service.h"
#include "platform/net/src/web_browser_persist.h"

namespace nalto {
namespace {

constexpr ComponentInfo Components[] = {
    {"IO service", {}, IoServiceContractId, Construct<IoService>},
    {"Network utility", {}, NetUtilContractId, Construct<NetUtil>},
    {"String input stream", {}, StringInputStreamContractId, Construct<StringInputStream>},
    {"File input stream", {}, FileInputStreamContractId, Construct<FileInputStream>},
    {"Download", {}, WebBrowserPersistContractId, Construct<WebBrowserPersist>},
};

}  // namespace
}  // namespace nalto

NALTO_MODULE("net", nalto::Components)
