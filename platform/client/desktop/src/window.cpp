/*
 * Shows pictures in an SDL window and passes keys and close requests to an observer. Open must
 * succeed first; it leaves the window hidden until Appear, which the first picture reaches through
 * FitTo. Show copies each picture into a texture, and Draw scales that to the window, so the last
 * picture can be drawn again without its pixels. TakeEvents empties SDL's queue and restarts its
 * own timer.
 */
#include "platform/client/desktop/src/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nalto {
namespace {

using namespace std::chrono_literals;

constexpr auto AppearDelay = 500ms;
constexpr auto EventInterval = 20ms;
constexpr SDL_Point EmptySize{640, 360};
// A smaller first picture is enlarged: 160 x 90 opens a window of 320 x 180.
constexpr SDL_Point SmallestFirstSize{320, 240};

constexpr struct {
  SDL_Keycode code;
  Key key;
  // Whether holding the key down counts as pressing it again.
  bool repeats;
} Keys[] = {{SDLK_SPACE, Key::Space, false}, {SDLK_LEFT, Key::Left, true}, {SDLK_RIGHT, Key::Right, true},
            {SDLK_UP, Key::Up, true},        {SDLK_DOWN, Key::Down, true}, {SDLK_q, Key::Q, false}};

// The largest rectangle of the picture's shape in the middle of the area.
SDL_Rect Fit(SDL_Point picture, SDL_Point area) {
  // The tighter side decides. For 640 x 360 in 1280 x 1024 the scale is 2, giving 1280 x 720 with
  // 152 rows free above and below.
  const double scale = std::min(1.0 * area.x / picture.x, 1.0 * area.y / picture.y);
  const int width = static_cast<int>(std::lround(picture.x * scale));
  const int height = static_cast<int>(std::lround(picture.y * scale));
  return {(area.x - width) / 2, (area.y - height) / 2, width, height};
}

}  // namespace

Result Window::Open(const std::string& title, IWindowObserver* observer, std::string& reason) {
  if (window_) return Result::AlreadyInitialized;
  // Handle calls the observer without checking it.
  if (!observer) return Result::NullPointer;
  // Left to choose, SDL would settle for a window that nobody can see. The environment overrides these hints.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
  // A texture takes its scaling from this hint when it is created, so it is set before any Show.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!video_.Start(SDL_INIT_VIDEO)) return Refuse(reason);

  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, EmptySize.x,
                                 EmptySize.y,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) return Refuse(reason);
  // No waiting for the vertical blank: the same thread has to keep the sound going.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) return Refuse(reason);

  SDL_StopTextInput();
  observer_ = observer;
  appear_timer_.Start(AppearDelay);
  event_timer_.Start(EventInterval);
  return Result::Ok;
}

Result Window::Show(const ScreenPicture& picture) {
  if (!renderer_) return Result::NotInitialized;
  const SDL_Point size{static_cast<int>(picture.width), static_cast<int>(picture.height)};
  if (size.x != picture_size_.x || size.y != picture_size_.y) {
    // Only the first picture sizes the window. Later changes of size are fitted into whatever size
    // it has by then.
    if (picture_size_.x == 0) FitTo(size);
    picture_size_ = size;
    // The format is a little-endian word whose top byte is ignored.
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     size.x, size.y));
  }
  const int pitch = static_cast<int>(picture.width * ScreenPicture::BytesPerPixel);
  if (SDL_UpdateTexture(texture_.get(), nullptr, picture.pixels.data(), pitch) != 0) return Result::Failure;
  Draw();
  return Result::Ok;
}

void Window::Appear() {
  appear_timer_.Stop();
  SDL_ShowWindow(window_.get());
}

void Window::FitTo(SDL_Point picture_size) {
  SDL_Point area{std::max(picture_size.x, SmallestFirstSize.x),
                 std::max(picture_size.y, SmallestFirstSize.y)};
  // The usable bounds leave out panels and docks. A 3840 x 2160 picture on 1920 x 1040 usable gets
  // a window of 1849 x 1040.
  if (SDL_Rect display; SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_.get()), &display) == 0) {
    area = {std::min(area.x, display.w), std::min(area.y, display.h)};
  }
  const SDL_Rect fitted = Fit(picture_size, area);
  SDL_SetWindowSize(window_.get(), fitted.w, fitted.h);
  // The window was centred at its empty size, so it has to be centred again.
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  Appear();
}

void Window::Draw() {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  // Blackens everything, since the picture may leave bars at the sides.
  SDL_RenderClear(renderer_.get());
  // Asks for the size in pixels, which on a high-DPI display can exceed the window's own size.
  // Before the first picture there is no texture, and the window stays black.
  if (SDL_Point area; texture_ && SDL_GetRendererOutputSize(renderer_.get(), &area.x, &area.y) == 0) {
    const SDL_Rect place = Fit(picture_size_, area);
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &place);
  }
  SDL_RenderPresent(renderer_.get());
}

void Window::TakeEvents() {
  // The observer may release the window while an event is being handled.
  const Ref keep_alive(this);
  event_timer_.Start(EventInterval);
  for (SDL_Event event; SDL_PollEvent(&event) != 0;) Handle(event);
}

void Window::Handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    // Nothing here closes the window; that is up to the observer.
    observer_->OnCloseRequested();
  } else if (event.type == SDL_KEYDOWN) {
    for (const auto& [code, key, repeats] : Keys) {
      // SDL sets repeat to 0 for the first press and not for those that come from holding the key.
      if (code == event.key.keysym.sym && (repeats || event.key.repeat == 0)) observer_->OnKey(key);
    }
  } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    // While paused, no picture comes to repair the window.
    Draw();
  }
}

}  // namespace nalto
