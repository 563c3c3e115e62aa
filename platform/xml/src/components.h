// The constructors of this module's components, each defined beside its class.
#pragma once

#include "platform/component/module.h"

namespace nalto::xml {

extern const Constructor NewDomParser;
extern const Constructor NewDomSerializer;
extern const Constructor NewFeedProcessor;
extern const Constructor NewFeedSniffer;
extern const Constructor NewSaxReader;
extern const Constructor NewSyncLoadService;
extern const Constructor NewXsltProcessor;

}  // namespace nalto::xml
