/*
 * Makes short clips in several containers and codecs, plays each as a file of a given kind through
 * the command line, and compares the pictures, the sound and the trace of times with the clip. A
 * second test checks that a file that is no media, or does not exist, gives a single error line.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "platform/testing/clip.h"
#include "platform/testing/program.h"

namespace nalto::host {
namespace {

TEST(PlayFile, ShowsEachPictureInStepWithTheSoundAndEndsByItself) {
  const struct {
    std::string kind;
    std::string container;
    std::vector<std::string> options;
    // The number of pictures missing at the start of the output. With 1, the clip's 15 pictures
    // become 14, and the first is due at 40 ms.
    size_t first_picture = 0;
  } cases[] = {
      {"quicktime", "mp4", {}, 1},
      {"quicktime", "mov", {"-af", "atrim=end=0.2"}, 1},
      {"directshow", "mp4", {"-ar", "22050"}},
      {"directshow", "mp4", {"-an"}},
      {"asf", "wmv", {"-c:v", "wmv2", "-bf", "0", "-c:a", "pcm_s16le"}},
  };
  for (const auto& [kind, container, options, first_picture] : cases) {
    SCOPED_TRACE(kind + " " + testing::PrintToString(options));
    const test::Clip clip({.seconds = 0.6, .ffmpeg_options = options, .container = container});
    const test::TempFolder folder;
    // In a URL, "#" and "?" would cut the name short and "%41" would turn into "A". The file is
    // found only if its path is taken literally.
    const std::filesystem::path file = folder / ("caf\u00E9 #1?%41." + container);
    std::filesystem::copy(clip.file(), file);
    const test::ProgramOutput output =
        test::RunProgram({"nalto", "play", kind, file, "--unpaced", "--video-out", folder / "video",
                          "--audio-out", folder / "audio", "--trace", folder / "trace"});
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(output.out, "playing\nended\n");

    const auto pictures = test::SplitPictures(test::ReadFile(folder / "video"), 64, 48);
    EXPECT_EQ(pictures.size(), 15 - first_picture);
    EXPECT_GE(test::WorstPsnr(pictures, clip.Pictures(), first_picture), 35);
    // The same length is asked of the clip without sound and of the one whose sound stops after
    // 0.2 s, so silence has to fill the gap. 600 ms are 115200 bytes.
    EXPECT_NEAR(std::filesystem::file_size(folder / "audio") / 192.0, 600, 60);

    // DirectShow's threads may deliver a picture late, but none is shown early.
    std::istringstream trace(test::ReadFile(folder / "trace"));
    for (size_t width = 0, height = 0, shown = 0, due = first_picture * 40; trace >> width >> height >> shown;
         due += 40) {
      EXPECT_GE(shown, due);
      // A picture due at 40 ms may be shown from 40 to 51 ms, except with DirectShow, which has no
      // upper limit here.
      EXPECT_TRUE(kind == "directshow" || shown <= due + 11) << shown << " for " << due;
    }
  }
}

TEST(PlayFile, SaysInOneLineWhyAFileDoesNotPlay) {
  const test::TempFolder folder;
  test::WriteFile(folder / "text", "no media at all");
  for (const std::string kind : {"quicktime", "directshow", "asf"}) {
    for (const auto& [name, reason] : {std::pair{"text", "not a "}, {"missing", "no such file"}}) {
      const test::ProgramOutput output =
          test::RunProgram({"nalto", "play", kind, folder / name, "--unpaced"});
      EXPECT_EQ(output.status, 1);
      EXPECT_THAT(output.err, testing::MatchesRegex(std::string("error 0x[^\n]*") + reason + "[^\n]*\n"));
    }
  }
}

}  // namespace
}  // namespace nalto::host
