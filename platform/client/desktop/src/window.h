// A resizable window with one picture in it.
#pragma once

#include "platform/client/desktop/desktop.h"
#include "platform/client/desktop/src/subsystem.h"
#include "platform/component/event_loop.h"
#include "platform/component/implements.h"
#include "platform/component/owned.h"

namespace nalto {

class Window final : public Implements<IWindow> {
 public:
  Result Open(const std::string& title, IWindowObserver* observer, std::string& reason) override;
  Result Show(const ScreenPicture& picture) override;

 private:
  void Appear();
  void FitTo(SDL_Point picture_size);
  void Draw();
  void TakeEvents();
  void Handle(const SDL_Event& event);

  Subsystem video_;
  Owned<SDL_Window, SDL_DestroyWindow> window_;
  Owned<SDL_Renderer, SDL_DestroyRenderer> renderer_;
  Owned<SDL_Texture, SDL_DestroyTexture> texture_;
  SDL_Point picture_size_{};  // The texture's; zero before the first picture.
  Ref<IWindowObserver> observer_;

  // The window waits a moment for its first picture, to appear in the right size, and not at all if playing
  // fails at once. Sound without pictures still needs it for the keys.
  LoopTimer appear_timer_{[this] { Appear(); }};
  // SDL offers no descriptor to wait on.
  LoopTimer event_timer_{[this] { TakeEvents(); }};
};

}  // namespace nalto
