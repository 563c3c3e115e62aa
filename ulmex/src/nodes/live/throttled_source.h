// A pushing source that can be asked to wait. Without it, a stream that is all there at once, such as a long
// file, would overflow the demultiplexer before any of it had played.
#pragma once

#include "platform/component/supports.h"

namespace nalto::ulmex {

struct IThrottledSource : nsISupports {
  static constexpr InterfaceId<IThrottledSource> Iid{"5E0C7B19-83D4-4F6A-B2E7-1A9D46C8F350"};

  // Only a wish: what is on its way may still be pushed. The call itself pushes nothing.
  virtual Result Throttle(bool throttled) = 0;
};

}  // namespace nalto::ulmex
