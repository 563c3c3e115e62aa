// A compositor that keeps every picture it shows. The test loads the module "compositor".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/client/compositor/compositor.h"
#include "platform/component/implements.h"
#include "platform/component/managers.h"
#include "platform/component/value_bag.h"

namespace nalto::test {

class PictureLog final : public Implements<IScreen> {
 public:
  struct Picture {
    uint32_t width;
    uint32_t height;
    std::string pixels;
  };

  // The parameters of a sprite node whose pictures end here.
  Ref<IValueBag> SpriteParameters() {
    const auto compositor = CreateInstance<ICompositorOutput>(CompositorContractId);
    compositor->SetScreen(this);
    return MakeBag({{u"compositor", compositor.get()}});
  }

  Result Show(const ScreenPicture& picture) override {
    pictures.push_back({picture.width, picture.height, std::string(picture.pixels)});
    if (on_picture) on_picture();
    return Result::Ok;
  }

  std::vector<Picture> pictures;
  std::function<void()> on_picture;
};

}  // namespace nalto::test
