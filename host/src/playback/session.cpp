/*
 * Plays one source in a loop: Step pulls audio, then Rest runs the event loop for the time that
 * Step gives. Pictures, keys and the closing of the window come in through Callbacks, and Attempt
 * turns a Failure thrown on the way into the end of the session. The first End or Fail raises
 * ended_, which stops the loop and silences later reports. The count of bytes pulled serves as the
 * clock for the length limit, the trace and the stretches of the viewing.
 */
#include "host/src/playback/session.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>

#include "host/src/playback/audio_format.h"
#include "platform/component/implements.h"

namespace nalto::host {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Not every source has an event to say that audio has come.
constexpr auto RetryInterval = 5ms;
// News cuts this rest short, so the key that ends a pause takes effect at once.
constexpr auto PausedInterval = 1s;
constexpr auto LongestDrain = 500ms;

constexpr struct {
  Key key;
  milliseconds distance;
} SeekKeys[] = {{Key::Left, -10s}, {Key::Right, 10s}, {Key::Down, -60s}, {Key::Up, 60s}};

// Spares loading SDL only to hear that there is no display.
bool DisplayIsNamed() {
  return std::ranges::any_of(std::array{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                             [](const char* name) {
                               const char* value = std::getenv(name);
                               return value && *value != '\0';
                             });
}

}  // namespace

// The session as the components see it. They call only while it runs or builds.
class Session::Callbacks final : public Implements<IMediaGraph, IScreen, IWindowObserver> {
 public:
  explicit Callbacks(Session& session) : session_(session) {}

  // The players tell their listeners all that the host needs.
  Result OnNodeEvent(IMediaNode*, IValueBag*) override { return Result::Ok; }

  // Answers Ok even when the work fails: Attempt has then ended the session, and no exception
  // passes through the component that called.
  Result Show(const ScreenPicture& picture) override {
    session_.Attempt([&] { session_.Show(picture); });
    return Result::Ok;
  }

  Result OnKey(Key key) override {
    session_.Attempt([&] { session_.OnKey(key); });
    return Result::Ok;
  }

  Result OnCloseRequested() override {
    session_.End(Ending::Quit);
    return Result::Ok;
  }

 private:
  Session& session_;
};

template <class Work>
void Session::Attempt(const Work& work) try {
  work();
} catch (const Failure& failure) {
  Fail(failure);
}

Session::Session(Runtime& runtime, const Options& options)
    : runtime_(runtime),
      options_(options),
      video_file_(options.playback.video_out),
      audio_file_(options.playback.audio_out),
      trace_file_(options.playback.trace),
      interruption_([this] { End(Ending::Quit); }),
      callbacks_(MakeRef<Callbacks>(*this)),
      audio_(!options.playback.unpaced) {
  LoadModules(runtime, {"graph", "compositor", "ulmex"});
  if (!options.playback.headless) OpenDesktop();

  Ref<ICompositorOutput> compositor;
  Check(CreateInstance(CompositorContractId, compositor), "cannot make the compositor");
  compositor->SetScreen(callbacks_);
  Check(sprite_.CreateHostNode("sprite", graph(),
                               MakeBag({{u"compositor", compositor.get()}, {u"spritename", "video"}})),
        "cannot make the sprite");
}

Session::~Session() = default;

void Session::OpenDesktop() {
  if (!DisplayIsNamed()) return Notice("no display; playing headless");
  LoadModules(runtime_, {"desktop"});
  Check(CreateInstance(WindowContractId, window_), "cannot make the window");
  // Without a window the session goes on: Show skips a null window_ but still writes the video
  // file and the trace. The speaker stays closed too, as both early returns come before it.
  if (std::string reason; Failed(window_->Open("Nalto", callbacks_, reason))) {
    window_ = nullptr;
    return Notice("no display (" + reason + "); playing headless");
  }
  audio_.OpenSpeaker();
}

IMediaGraph* Session::graph() const { return callbacks_; }

Ref<IValueBag> Session::AudioParameters() const {
  return MakeBag({{u"sample_rate", SampleRate},
                  {u"channels", Channels},
                  {u"sample_format", "int16"},
                  {u"samples", FrameSamples},
                  {u"audio_latency", AudioLatency()}});
}

void Session::Announce(std::string_view line) {
  if (ended_) return;
  has_news_ = true;
  // A stream's own text must not start another line, nor command the terminal.
  std::string printable(line);
  // Taken as unsigned, the bytes of UTF-8 text from 0x80 up are kept; as negative chars they would
  // count as less than a space.
  std::ranges::replace_if(
      printable, [](unsigned char letter) { return letter < ' ' || letter == 0x7F; }, ' ');
  std::cout << printable << std::endl;
}

void Session::End(Ending ending) {
  if (!std::exchange(ended_, true)) viewing_.ending = ending;
}

void Session::Fail(const Failure& failure) {
  // This must come before End, which raises ended_.
  if (!ended_) viewing_.failure = failure;
  End(Ending::Failed);
}

Viewing Session::Run(Source& source) {
  source_ = &source;
  while (!ended_) {
    Attempt([this] { Rest(Step()); });
  }
  source_ = nullptr;

  if (viewing_.ending == Ending::Finished || viewing_.ending == Ending::LengthReached) {
    // The condition never holds, so this waits out the time: a backlog of 200 ms takes 200 ms, one
    // of 2 s is cut to 500 ms. After Quit or Failed there is no wait.
    RunUntil([] { return false; }, std::min<milliseconds>(audio_.Backlog(), LongestDrain));
  }
  // However well playing went, a file that is incomplete makes it a failure.
  ended_ = viewing_.failure.has_value();
  // With ended_ lowered, a failed Close replaces the ending so far; after an earlier failure it
  // stays raised, and that failure stands. Each file has its own Attempt, so one failure does not
  // keep the others from closing.
  for (OutputFile* file : {&video_file_, &audio_file_, &trace_file_}) Attempt([file] { file->Close(); });
  ended_ = true;
  return viewing_;
}

// Pulls once, if the output wants more. Gives the time until it is worth trying again.
milliseconds Session::Step() {
  if (paused_) return PausedInterval;
  // With 120 ms of backlog and a latency of 100 ms, the next pull is 20 ms away.
  if (const milliseconds early = audio_.Backlog() - audio_.Latency(); early > 0ms) return early;

  const uint64_t stretch_start =
      bytes_in_stretch_ == 0 ? source_->Position() : viewing_.stretches.back().start;
  std::string samples = source_->PullAudio();
  if (samples.empty()) {
    audio_.NoteGap();
    return RetryInterval;
  }

  const std::optional<uint64_t> length = options_.playback.length_ms;
  const bool enough = length && (bytes_pulled_ + samples.size()) / BytesPerMillisecond >= *length;
  // Keeps only what the limit allows: with 990 ms pulled of 1000, a pull of 20 ms is cut to 10.
  // The difference cannot be negative, since reaching the limit earlier would have ended the
  // session.
  if (enough) samples.resize(*length * BytesPerMillisecond - bytes_pulled_);
  Output(samples, stretch_start);
  if (enough) End(Ending::LengthReached);
  return 0ms;
}

// Runs the event loop for that long, and for one turn at least, unless there is news.
void Session::Rest(milliseconds time) {
  has_news_ = false;
  if (time <= 0ms) return RunOneTurn();
  RunUntil([this] { return ended_ || has_news_; }, time);
}

void Session::Output(std::string_view samples, uint64_t stretch_start) {
  if (bytes_in_stretch_ == 0) viewing_.stretches.emplace_back();
  bytes_in_stretch_ += samples.size();
  bytes_pulled_ += samples.size();
  viewing_.stretches.back() = {stretch_start, stretch_start + bytes_in_stretch_ / BytesPerMillisecond};
  audio_.Write(samples);
  audio_file_.Write(samples);
}

void Session::Show(const ScreenPicture& picture) {
  if (ended_) return;
  const std::string width = std::to_string(picture.width);
  const std::string height = std::to_string(picture.height);
  if (window_) Check(window_->Show(picture), "cannot show a picture of " + width + " by " + height);
  video_file_.Write(picture.pixels);
  trace_file_.Write(width + ' ' + height + ' ' + std::to_string(bytes_pulled_ / BytesPerMillisecond) + '\n');
}

void Session::OnKey(Key key) {
  if (!source_) return;
  has_news_ = true;
  if (key == Key::Q) End(Ending::Quit);
  if (key == Key::Space) {
    paused_ = !paused_;
    audio_.NoteGap();
    source_->SetPaused(paused_);
  }
  for (const auto& [seek_key, distance] : SeekKeys) {
    if (key == seek_key) SeekBy(distance);
  }
}

void Session::SeekBy(milliseconds distance) {
  const milliseconds target = std::max(0ms, milliseconds(source_->Position()) + distance);
  // A refused seek leaves the stretch running. After a granted one the next pull opens a new
  // stretch at the position then reported, so several seeks without audio between them add only
  // one.
  if (source_->Seek(target.count())) bytes_in_stretch_ = 0;
}

}  // namespace nalto::host
