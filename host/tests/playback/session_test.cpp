/*
 * Runs Session inside the test process on a scripted source and SDL's dummy drivers. The session
 * pulls audio from the source, which pushes key presses into SDL's queue as its grants run out.
 * The keys come back to the source as calls to Seek and SetPaused, which it logs and answers with
 * a new grant. The tests compare that log, and the stretches and the ending that Run returns, with
 * the script.
 */
#include "host/src/playback/session.h"

#include <SDL.h>

#include "host/src/playback/audio_format.h"
#include "platform/testing/runtime_test.h"

namespace nalto::host {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// SDL copies the event into its queue, so the local variable may go. The key takes effect when the
// session reads the queue, not inside this call.
void Press(SDL_Keycode key) {
  SDL_Event event{.key = {.type = SDL_KEYDOWN, .keysym = {.sym = key}}};
  SDL_PushEvent(&event);
}

// Gives the audio that it is granted, 10 ms at a time, and presses its next key when that is used
// up. It seeks to whole seconds, and not beyond a minute. Each seek and each resumption grants 20 ms more.
class ScriptedSource final : public Source {
 public:
  std::string PullAudio() override {
    EXPECT_FALSE(paused_);
    ++pull_count;
    if (granted_ms == 0) return "";
    // Grants must be multiples of 10, or this unsigned subtraction would wrap around.
    granted_ms -= 10;
    // The key is queued while the last piece is still being handed over, so that piece counts as
    // played before the key acts.
    if (granted_ms == 0 && next_key_ < keys.size()) Press(keys[next_key_++]);
    position_ += 10;
    return std::string(10 * BytesPerMillisecond, '\0');
  }

  void SetPaused(bool paused) override {
    paused_ = paused;
    log.emplace_back(paused ? "pause" : "resume");
    granted_ms = 20;
    // No audio is pulled during a pause, so the script cannot go on by itself. The timer presses
    // the space bar to resume.
    if (paused) resume_timer_.Start(std::chrono::milliseconds(20));
  }

  uint64_t Position() override { return position_; }

  bool Seek(uint64_t position) override {
    log.push_back("seek " + std::to_string(position));
    granted_ms = 20;
    // A refused seek leaves the position alone but has already granted audio, so the next key
    // still follows.
    if (position > 60'000) return false;
    position_ = position / 1000 * 1000;
    return true;
  }

  uint64_t granted_ms = 0;
  int pull_count = 0;
  std::vector<SDL_Keycode> keys;
  std::vector<std::string> log;

 private:
  LoopTimer resume_timer_{[] { Press(SDLK_SPACE); }};
  size_t next_key_ = 0;
  uint64_t position_ = 5000;
  bool paused_ = false;
};

class PlaybackSession : public test::RuntimeTest {
 protected:
  PlaybackSession() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  ~PlaybackSession() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }

  Options options_;
  ScriptedSource source_;
};

TEST_F(PlaybackSession, KeysPauseSeekAndQuitAndEachSeekBeginsAStretch) {
  source_.granted_ms = 50;
  source_.keys = {SDLK_RIGHT, SDLK_SPACE, SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_q};
  const Viewing viewing = Session(runtime_, options_).Run(source_);

  // Left and right move by 10 s, up and down by 60 s. From 15040, up asks for 75040 and is
  // refused, so the second stretch runs on to 15060. Down from 5020 stops at 0.
  EXPECT_THAT(source_.log, ElementsAre("seek 15050", "pause", "resume", "seek 75040", "seek 5060", "seek 0"));
  EXPECT_THAT(viewing.stretches,
              ElementsAre(Stretch{5000, 5050}, Stretch{15'000, 15'060}, Stretch{5000, 5020}, Stretch{0, 20}));
  EXPECT_EQ(viewing.ending, Ending::Quit);
}

TEST_F(PlaybackSession, NeverRunsAheadOfRealTimeWithOrWithoutASoundDevice) {
  // Not a multiple of the source's 10 ms, so the last piece has to be cut.
  options_.playback.length_ms = 295;
  for (const std::string driver : {"dummy", "unheard-of"}) {
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    source_.granted_ms = 1000;
    Viewing viewing;
    std::chrono::steady_clock::duration taken{};
    const std::string notices = test::StandardErrorOf([&] {
      Session session(runtime_, options_);
      const auto start = std::chrono::steady_clock::now();
      viewing = session.Run(source_);
      taken = std::chrono::steady_clock::now() - start;
    });

    EXPECT_EQ(notices.find("no sound device") != std::string::npos, driver != "dummy") << notices;
    EXPECT_GT(taken, std::chrono::milliseconds(250)) << driver;
    EXPECT_EQ(viewing.ending, Ending::LengthReached);
    ASSERT_EQ(viewing.stretches.size(), 1);
    // The source keeps its position between the two rounds, so only the difference can be
    // compared.
    EXPECT_EQ(viewing.stretches[0].end - viewing.stretches[0].start, 295);
  }
}

TEST_F(PlaybackSession, WhatWasPlayedBeforeAFailureStillCounts) {
  options_.playback = {.headless = true, .unpaced = true, .audio_out = "/dev/full"};
  source_.granted_ms = 1000;
  const Viewing viewing = Session(runtime_, options_).Run(source_);

  EXPECT_EQ(viewing.ending, Ending::Failed);
  EXPECT_THAT([&] { viewing.ThrowIfFailed(); }, testing::ThrowsMessage<Failure>(HasSubstr("/dev/full")));
  // The failure comes back inside the viewing instead of being thrown by Run, so the stretch
  // played until then is not lost.
  EXPECT_THAT(viewing.stretches,
              ElementsAre(testing::FieldsAre(5000, testing::AllOf(testing::Gt(5000), testing::Lt(6000)))));
}

TEST_F(PlaybackSession, SleepsWhileThereIsNoAudio) {
  options_.playback = {.headless = true, .unpaced = true};
  Session session(runtime_, options_);
  LoopTimer end([&] { session.End(Ending::Finished); });
  end.Start(std::chrono::milliseconds(50));
  session.Run(source_);
  // The source has nothing granted and returns empty strings. A loop that did not sleep would ask
  // far more than 50 times in 50 ms.
  EXPECT_LT(source_.pull_count, 50);
}

TEST_F(PlaybackSession, ASignalEndsItLikeTheKey) {
  options_.playback.headless = true;
  for (const int signal : {SIGINT, SIGTERM}) {
    Session session(runtime_, options_);
    // The signal comes after the session is made but before it runs, so the session must already
    // catch it and remember it. The source grants nothing that could end the run otherwise.
    std::raise(signal);
    EXPECT_EQ(session.Run(source_).ending, Ending::Quit);
  }
}

}  // namespace
}  // namespace nalto::host
