// What a session plays. Each kind of source builds its nodes and starts them in its constructor, which takes
// the session first and throws a Failure if it cannot. It shows pictures through the session's sprite, and
// tells the session when it ends or fails.
#pragma once

#include <cstdint>
#include <string>

namespace nalto::host {

class Source {
 public:
  virtual ~Source() = default;

  // The next few milliseconds of audio, in the format of Session::AudioParameters; empty when there is none
  // now. The session calls whenever its output wants more, and soon again after an empty answer, so this is
  // also the moment to show the pictures that are due.
  virtual std::string PullAudio() = 0;

  // The session does not pull while it is paused, and for many sources that is all it takes.
  virtual void SetPaused(bool /*paused*/) {}

  // In milliseconds from the start of the programme. Asked for before a seek, and before the first pull of
  // each stretch.
  virtual uint64_t Position() { return 0; }

  // Whether it went there, or near. The position may lie beyond the end.
  virtual bool Seek(uint64_t /*position*/) { return false; }
};

}  // namespace nalto::host
