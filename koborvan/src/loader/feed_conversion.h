// Turns a parsed feed into records: a programme for each item that has an enclosure, then the channel.
#pragma once

#include "koborvan/src/loader/record_writer.h"
#include "platform/xml/feed.h"

namespace nalto::koborvan {

// IDs and URNs are made from the URI that was asked for, so they outlast a redirect. An item that cannot be
// committed does not hold up the others, but its failure is the answer.
Result CommitFeed(nsIFeed& feed, nsIURI& uri, RecordWriter& writer);

}  // namespace nalto::koborvan
