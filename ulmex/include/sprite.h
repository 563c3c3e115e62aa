// The node type "sprite" shows the pictures pushed into it. It takes the parameter "compositor", and
// optionally "spritename" and "zplace". Its output is the allocator for whoever makes the pictures.
#pragma once

#include "platform/component/supports.h"

namespace nalto::ulmex {

struct ISpriteControl : nsISupports {
  static constexpr InterfaceId<ISpriteControl> Iid{"C1A932B3-CAE8-4CD8-B508-58E6705ED6E0"};

  // Shows black in place of the last picture.
  virtual Result Clear() = 0;
};

}  // namespace nalto::ulmex
