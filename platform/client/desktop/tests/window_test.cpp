/*
 * Opens a real window on SDL's dummy video driver, shows it pictures of one colour and reads the
 * window's surface back to see where they landed. The fixture sets the driver before the test body
 * opens the window.
 */
#include <SDL.h>

#include <sstream>

#include "platform/client/desktop/desktop.h"
#include "platform/component/implements.h"
#include "platform/testing/runtime_test.h"

namespace nalto {
namespace {

class Observer final : public Implements<IWindowObserver> {
 public:
  Result OnKey(Key) override { return Result::Ok; }
  Result OnCloseRequested() override { return Answer(&close_requested, true); }

  bool close_requested = false;
};

struct Desktop : test::RuntimeTest {
  Desktop() : RuntimeTest({"desktop"}) { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

// The bounds of all that has the colour, as "x,y wxh".
std::string BoundsOf(SDL_Window* window, Uint32 rgb) {
  const SDL_Surface& surface = *SDL_GetWindowSurface(window);
  std::vector<SDL_Point> points;
  for (int y = 0; y < surface.h; ++y) {
    // The pitch counts bytes and includes any padding, so it is divided by the pixel size to step
    // in pixels.
    const Uint32* row = static_cast<const Uint32*>(surface.pixels) + y * surface.pitch / sizeof(Uint32);
    for (int x = 0; x < surface.w; ++x) {
      // The mask drops the top byte, which holds no colour.
      if ((row[x] & 0xFFFFFF) == rgb) points.push_back({x, y});
    }
  }
  SDL_Rect bounds{};
  // Without a matching pixel the bounds stay zero and read "0,0 0x0".
  SDL_EnclosePoints(points.data(), points.size(), nullptr, &bounds);
  return (std::ostringstream() << bounds.x << ',' << bounds.y << ' ' << bounds.w << 'x' << bounds.h).str();
}

TEST_F(Desktop, ThePictureKeepsItsShapeAndColourWhenTheWindowIsResized) {
  const auto window = CreateInstance<IWindow>(WindowContractId);
  const auto observer = MakeRef<Observer>();
  std::string reason;
  ASSERT_OK(window->Open("test", observer, reason)) << reason;

  std::string red;
  // The bytes are blue, green, red and an unused one, which a little-endian machine reads as
  // 0x00FF0000.
  for (int pixel = 0; pixel < 400 * 200; ++pixel) red += test::FromHex("00 00 FF 00");
  ASSERT_OK(window->Show({400, 200, red}));
  // SDL numbers its windows from 1.
  SDL_Window* const shown = SDL_GetWindowFromID(1);
  ASSERT_TRUE(shown);
  constexpr Uint32 Red = 0xFF0000;
  EXPECT_EQ(BoundsOf(shown, Red), "0,0 400x200");

  // No new picture comes, as during a pause.
  SDL_SetWindowSize(shown, 200, 300);
  // Halved to fit the width, the picture is 200x100, and (300 - 100) / 2 leaves 100 rows above it.
  EXPECT_TRUE(test::WaitFor([&] { return BoundsOf(shown, Red) == "0,100 200x100"; }));
  ASSERT_OK(window->Show({100, 300, std::string_view(red).substr(0, 100 * 300 * 4)}));
  // The window keeps its 200x300, so (200 - 100) / 2 puts the picture at 50.
  EXPECT_EQ(BoundsOf(shown, Red), "50,0 100x300");

  SDL_Event quit{.type = SDL_QUIT};
  SDL_PushEvent(&quit);
  EXPECT_TRUE(test::WaitFor([&] { return observer->close_requested; }));
}

}  // namespace
}  // namespace nalto
