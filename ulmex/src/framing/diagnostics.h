// The one-line messages that the framing code writes to the standard error stream.
#pragma once

#include "ulmex/src/framing/byte_stream.h"

namespace nalto::ulmex {

// Writes the message and answers StreamError.
[[gnu::format(printf, 1, 2)]] StreamResult Complain(const char* format, ...);

}  // namespace nalto::ulmex
