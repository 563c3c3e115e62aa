// The players' error codes, in words.
#pragma once

#include <cstdint>

#include "host/src/failure.h"

namespace nalto::host {

Failure PlayerFailure(uint32_t code);

}  // namespace nalto::host
