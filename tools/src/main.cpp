// The nalto-pack program copies the H.264 video and AAC audio of an ordinary media file into the streams that
// the players read.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/src/live_packer.h"
#include "tools/src/stored_packer.h"

namespace nalto::pack {
namespace {

// Differs from EXIT_FAILURE, so a script can tell a wrong command line from a failed packing.
constexpr int ExitUsage = 2;

// The option keeps a reference to `input` and fills it during parsing, so the job that holds it
// must outlive the parse.
CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, std::filesystem::path& input) {
  CLI::App* command = app.add_subcommand(name, description);
  command->add_option("input", input, "A media file with H.264 video and AAC audio")
      ->type_name("FILE")
      ->required();
  return command;
}

void AddLiveCommand(CLI::App& app, LiveJob& job) {
  CLI::App* live = AddCommand(app, "live", "Write a live stream", job.input);
  live->add_option("output", job.output, "The stream; in a store it is live/<id>")
      ->type_name("FILE")
      ->required();
  live->add_flag("--plain", job.plain, "As a station sends it, without the escape coding of a store");
  live->add_option("--metadata", job.metadata, "A text for the viewers, such as the title");
  // Runs inside app.parse, once the options have been stored in the job; what PackLive throws
  // therefore passes through the parse.
  live->callback([&job] { PackLive(job); });
}

void AddStoredCommand(CLI::App& app, StoredJob& job) {
  CLI::App* stored = AddCommand(app, "stored", "Write a stored programme", job.input);
  stored->add_option("--store", job.store, "The folder for its three streams")->type_name("DIR")->required();
  stored->add_option("--video", job.video_urn, "The name of the video stream")->type_name("URN")->required();
  stored->add_option("--audio", job.audio_urn, "The name of the audio stream")->type_name("URN")->required();
  stored->add_option("--header", job.header_urn, "The name of the header stream")
      ->type_name("URN")
      ->required();
  // A version outside 1 to NewestHeaderVersion is a parse error, and so ends with ExitUsage before
  // anything is packed.
  stored->add_option("--header-version", job.header_version, "The header's format (default: the newest)")
      ->check(CLI::Range(1, NewestHeaderVersion));
  stored->callback([&job] { PackStored(job); });
}

int Run(int argc, char** argv) {
  CLI::App app("Packs a media file for Nalto's players.", "nalto-pack");
  // Both jobs exist whichever command is given, since the options and callbacks refer to them;
  // only the chosen command's callback runs.
  LiveJob live;
  StoredJob stored;
  AddLiveCommand(app, live);
  AddStoredCommand(app, stored);
  app.require_subcommand(1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help) {
    // A request for help arrives as an exception too. Success derives from ParseError, so it has
    // to be caught first, or --help would be reported as an error.
    app.exit(help);
  } catch (const CLI::ParseError& error) {
    std::cerr << "nalto-pack: " << error.what() << " (see nalto-pack --help)\n";
    return ExitUsage;
  }
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace nalto::pack

// Errors from the packing are not parse errors, so they pass the handlers in Run and end here with
// EXIT_FAILURE.
int main(int argc, char** argv) try {
  return nalto::pack::Run(argc, argv);
} catch (const std::exception& error) {
  std::cerr << "error: " << error.what() << '\n';
  return EXIT_FAILURE;
}
