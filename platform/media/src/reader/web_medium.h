// A medium on a web server. It is fetched only as far as it is read, into a temporary file, so that the
// tracks share one transfer and a server that cannot give ranges serves as well.
#pragma once

#include "platform/media/src/reader/medium.h"

namespace nalto::media {

// Waits for the first bytes.
Result OpenWebMedium(const std::string& url, std::shared_ptr<Medium>& medium);

}  // namespace nalto::media
