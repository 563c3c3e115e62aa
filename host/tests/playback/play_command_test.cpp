/*
 * Plays stored programmes, live streams and stations through the command line and judges each run
 * by its exit status, its printed lines and the files it writes: pictures, sound and a trace of
 * when pictures were shown. A test packs a generated clip into the store or serves it from a
 * station. Stored, Live and Tuned turn that into arguments, Command adds the store and the output
 * files, and Play runs the program to its end. Pictures, Samples and ExpectTrace then read the
 * files, so they must come after the run.
 */
#include <sstream>

#include "platform/testing/clip.h"
#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"
#include "platform/testing/station.h"

namespace nalto::host {
namespace {

using test::ProgramOutput;
using testing::HasSubstr;
using testing::MatchesRegex;
using Words = std::vector<std::string>;

// At 48000 Hz a millisecond has 48 sample frames, so 192 bytes make 4 bytes a frame.
constexpr size_t BytesPerMillisecond = 192;

Words operator+(Words first, const Words& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The pattern is a regular expression and must match all of standard error, so a second line fails
// the test. For "21: " the output has to be "error 21: ", the rest of that line and one line
// break.
void ExpectOneError(const ProgramOutput& output, const std::string& pattern) {
  EXPECT_EQ(output.status, 1) << pattern;
  EXPECT_THAT(output.err, MatchesRegex("error " + pattern + "[^\n]*\n"));
}

class PlayCommand : public test::RuntimeTest {
 protected:
  // Every output file goes into the test's folder, unless the arguments say otherwise.
  Words Command(const Words& arguments) const {
    Words command = Words{"nalto", "--store", store_, "play"} + arguments;
    for (const std::string option : {"video-out", "audio-out", "trace"}) {
      // Only a whole word counts as the option being given. With "--video-out /dev/full" in the
      // arguments, just audio-out and trace are added.
      if (std::ranges::count(arguments, "--" + option) == 0) {
        command = command + Words{"--" + option, folder_ / option};
      }
    }
    return command;
  }

  ProgramOutput Play(const Words& arguments) const {
    return test::RunProgram(Command(arguments) + Words{"--unpaced"});
  }

  static Words Stored(const test::ProgrammeUrns& urns = {}) {
    return {"stored", "--video", urns.video, "--audio", urns.audio, "--header", urns.header};
  }

  // The file is named by the largest unsigned 64-bit number, but the argument has a zero in front.
  // The ID must therefore reach the store without that zero and without loss to a narrower or
  // signed type.
  Words Live(const std::string& bytes) const {
    test::WriteFile(store_ / "live/18446744073709551615", bytes);
    return {"live", "--id", "018446744073709551615"};
  }

  Words Tuned(const test::Station& station, const std::string& host = "localhost") const {
    test::WriteFile(folder_ / "ca.pem", test::TestCertificates().authority);
    return {"station", "--host", host, "--port", std::to_string(station.port()), "--ca", folder_ / "ca.pem"};
  }

  Words Pictures() const { return test::SplitPictures(test::ReadFile(folder_ / "video-out"), 64, 48); }
  std::string Samples() const { return test::ReadFile(folder_ / "audio-out"); }

  // The trace has a line for each picture, each so far behind its place in a clip of 25 pictures a second.
  void ExpectTrace(int earliest, int latest) const {
    std::istringstream trace(test::ReadFile(folder_ / "trace"));
    int count = 0;
    for (std::string line; std::getline(trace, line); ++count) {
      // A malformed line ends the check here, before std::stoi could throw on it. The six
      // characters cut off below are "64 48 ".
      ASSERT_THAT(line, MatchesRegex("64 48 [0-9]+"));
      // Picture n is due at 40 * n milliseconds: a third line of "64 48 95" is 95 - 80 = 15 late.
      // A negative result means that the picture came early.
      EXPECT_THAT(std::stoi(line.substr(6)) - 40 * count,
                  testing::AllOf(testing::Ge(earliest), testing::Le(latest)))
          << "picture " << count;
    }
    // Two empty files would agree too, so this alone does not prove that anything was shown.
    EXPECT_EQ(count, Pictures().size());
  }

  // The folder belongs to the base class, so it exists before this path is built from it.
  const std::filesystem::path store_ = folder_ / "store";
};

TEST_F(PlayCommand, AStoredProgrammePlaysToItsEnd) {
  const test::Clip clip;
  const ProgramOutput output = Play(Stored(clip.PackStored(store_)));
  EXPECT_EQ(output.status, 0);
  EXPECT_EQ(output.out, "playing\nended\n");
  EXPECT_EQ(output.err, "");
  // 45 pictures of 40 ms are 1800 ms, the same least length that is asked of the sound below.
  EXPECT_GE(Pictures().size(), 45);
  EXPECT_GE(test::WorstPsnr(Pictures(), clip.Pictures()), 35);
  EXPECT_GE(Samples().size(), 1800 * BytesPerMillisecond);
  EXPECT_LE(test::WorstSampleError(Samples(), clip.Samples()), 2);
  ExpectTrace(-60, 60);
}

TEST_F(PlayCommand, StartAndLengthCutOutAPieceAt48000HzWhateverTheProgrammesRate) {
  const test::Clip clip({.sample_rate = 44100});
  const ProgramOutput output =
      Play(Stored(clip.PackStored(store_)) + Words{"--start", "900", "--length", "1001"});
  EXPECT_EQ(output.status, 0);
  // The length cuts the programme off before its end, so "ended" is not printed.
  EXPECT_EQ(output.out, "playing\n");
  // The length is exact to the millisecond: 1001 * 192 = 192192 bytes. Sound left at 44100 Hz
  // would give only about 176576.
  EXPECT_EQ(Samples().size(), 1001 * BytesPerMillisecond);
  // The start at 900 ms falls between the pictures due at 880 and 920, so the count may differ by
  // one from 1001 / 40.
  EXPECT_NEAR(Pictures().size(), 25, 1);
  EXPECT_GE(test::WorstPsnr(Pictures(), clip.Pictures(), 20), 35);
  ExpectTrace(-60, 60);
}

TEST_F(PlayCommand, ALiveStreamPlaysUntilItFallsSilent) {
  const test::Clip clip;
  const ProgramOutput output = Play(Live(clip.PackLive(test::LiveCoding::Escaped, "News\nended\x1B")) +
                                    Words{"--pref", "nalto.liveTimeout=500"});
  EXPECT_EQ(output.status, 0);
  // The line break and the escape character in the metadata come out as spaces. Otherwise its
  // second word would stand on a line of its own and read like the report that playing has ended.
  EXPECT_EQ(output.out, "playing\nmetadata News ended \n");
  EXPECT_THAT(output.err, HasSubstr("silent"));
  EXPECT_GE(Pictures().size(), 40);
  EXPECT_GE(test::WorstPsnr(Pictures(), clip.Pictures()), 35);
  EXPECT_GE(Samples().size(), 1900 * BytesPerMillisecond);
  EXPECT_LE(test::WorstSampleError(Samples(), clip.Samples()), 2);
  ExpectTrace(-60, 250);
}

TEST_F(PlayCommand, AStationPlaysUntilItsStreamBreaksOff) {
  // Five seconds hold 125 pictures, of which at least 90 must have been shown when the connection
  // breaks.
  const test::Clip clip({.seconds = 5});
  const test::Station station(clip.PackLive(test::LiveCoding::Plain), test::Station::Then::HangUp);
  const ProgramOutput output = Play(Tuned(station));
  EXPECT_EQ(output.out, "playing\n");
  ExpectOneError(output, "21: ");
  EXPECT_GE(Pictures().size(), 90);
  EXPECT_GE(test::WorstPsnr(Pictures(), clip.Pictures()), 35);
  EXPECT_LE(test::WorstSampleError(Samples(), clip.Samples()), 2);
  ExpectTrace(-60, 250);
}

TEST_F(PlayCommand, WithoutADisplayItPlaysHeadlessAndASignalLeavesWholeFiles) {
  // Without "--unpaced" the stream plays in real time, which leaves time for the signal to arrive
  // in the middle.
  const Words command = Command(Live(test::Clip().PackLive(test::LiveCoding::Escaped)));
  const std::string nalto = InstallFolder() / "bin/nalto";
  // With a display named, SDL would try to start a message bus for it.
  const std::string no_bus = "DBUS_SESSION_BUS_ADDRESS=disabled:";
  for (const char* display : {"DISPLAY=", "DISPLAY=:4999"}) {
    // The file of the first round would end the wait below before the second program has written
    // anything.
    std::filesystem::remove(folder_ / "video-out");
    test::Program program(
        Words{"env", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", no_bus, display, nalto} +
        Words(command.begin() + 1, command.end()));
    // file_size throws if there is no file, so exists has to come first. Some picture data must be
    // there before the signal, or the run would prove nothing about whole files.
    ASSERT_TRUE(
        test::WaitFor([&] { return exists(folder_ / "video-out") && file_size(folder_ / "video-out") > 0; }));
    const ProgramOutput output = program.Kill(SIGTERM);
    EXPECT_EQ(output.status, 0);
    EXPECT_THAT(output.err, MatchesRegex("nalto: no display[^\n]*; playing headless\n"));
    ExpectTrace(-60, 250);
  }
}

TEST_F(PlayCommand, WhatCannotBePlayedOrWrittenEndsInOneError) {
  const test::Clip clip({.seconds = 1});
  const test::ProgrammeUrns urns = clip.PackStored(store_);
  const test::ProgrammeUrns other = clip.PackStored(store_, 3, {"urn:tv:v", "urn:tv:a", "urn:tv:h"});
  // Twenty bytes of a real header make a stream that is found but cannot be read as a header.
  test::WriteFile(store_ / "urn:tv:cut", test::ReadFile(store_ / urns.header).substr(0, 20));
  const test::Station mute("");

  // Live and Tuned write their files while this table is built, so these are in place before the
  // first case runs. The errors are patterns for ExpectOneError.
  const struct {
    Words arguments;
    std::string error;
  } cases[] = {
      {Stored({urns.video, urns.audio, "urn:tv:missing"}), "[0-9]+: .*no such stream"},
      {Stored({other.video, urns.audio, urns.header}), "1001: the header names another video stream"},
      {Stored({urns.video, other.audio, urns.header}), "1002: the header names another audio stream"},
      {Stored({urns.video, urns.audio, "urn:tv:cut"}), "1004: "},
      {{"live", "--id", "7"}, "[0-9]+: .*no such stream"},
      {Live(std::string(50'000, 'x')) + Words{"--pref", "nalto.liveTimeout=100"}, ".*nothing playable"},
      {{"station", "--host", "localhost", "--port", "1"}, "3: "},
      {Tuned(mute, "127.0.0.1"), "3: "},
      {Tuned(mute, "no/host"), "1005: "},
      {Tuned(mute) + Words{"--pref", "nalto.liveTimeout=100"}, ".*nothing playable"},
      {Stored() + Words{"--audio-out", folder_ / "no/folder"}, ".*cannot write .*no/folder"},
      {Stored() + Words{"--video-out", "/dev/full"}, ".*cannot write /dev/full"},
      // So little that it only fails when the file is closed.
      {Stored() + Words{"--trace", "/dev/full"}, ".*cannot write /dev/full"}};
  for (const auto& each : cases) ExpectOneError(Play(each.arguments), each.error);
}

}  // namespace
}  // namespace nalto::host
