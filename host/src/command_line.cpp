/*
 * Turns the command line into an Invocation: the options, and a function to run once there is a
 * Runtime. Nothing is played or looked up while parsing; the callbacks of the commands merely
 * store a closure in invocation.command. General and playback options are bound to the
 * invocation's own fields, while a command's arguments are copied or shared into its closure.
 * ParseCommandLine builds the app, adds options before commands, and parses.
 */
#include "host/src/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <memory>

#include "host/src/catalogue/download.h"
#include "host/src/catalogue/listings.h"
#include "host/src/catalogue/load.h"
#include "host/src/catalogue/open.h"
#include "host/src/catalogue/search.h"
#include "host/src/catalogue/update.h"
#include "host/src/playback/live_source.h"
#include "host/src/playback/media_source.h"
#include "host/src/playback/stored_source.h"
#include "host/src/watch.h"

namespace nalto::host {
namespace {

// CLI11 would wrap a negative number around, and read one with a leading zero as octal.
const CLI::Validator WholeNumber(
    [](std::string& text) -> std::string {
      uint64_t number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      // from_chars accepts digits alone, so "-5" and an empty text are refused, as is a number
      // beyond 64 bits. For "12ms" it stops at the m, which is not the string's closing null.
      if (error != std::errc() || *end != '\0') return text + " is not a whole number";
      // Written back without leading zeros: "010" becomes "10", which CLI11 then reads as ten and
      // not as eight.
      text = std::to_string(number);
      return "";
    },
    "");

void AddGeneralOptions(CLI::App& app, Options& options) {
  // Set before parsing, so that it stays in force unless --profile replaces it.
  options.settings.profile = DefaultProfile();
  app.add_option("--profile", options.settings.profile,
                 "The profile folder (default: nalto under the XDG data folder)")
      ->type_name("DIR");
  app.add_option("--store", options.settings.store, "Where streams are found: DIR/<URN> and DIR/live/<id>")
      ->type_name("DIR");
  app.add_option("--ca", options.settings.ca_file, "Trust this certificate authority instead of the system's")
      ->type_name("FILE")
      ->check(CLI::Validator(CLI::ExistingFile).description(""));
  // The option may be repeated. StartCatalogue sets the preferences in the order given here, so a
  // later value for a key is set after an earlier one.
  app.add_option("--pref", "Set a preference; true, false and whole numbers take those types")
      ->type_name("KEY=VALUE")
      ->take_all()
      ->each([&options](const std::string& assignment) {
        const std::optional<Preference> preference = ParsePreference(assignment);
        if (!preference) throw CLI::ValidationError(assignment + " is not of the form KEY=VALUE");
        options.preferences.push_back(*preference);
      });
}

void AddPlaybackOptions(CLI::App& app, PlaybackOptions& playback) {
  app.option_defaults()->group("Playback options");
  app.add_flag("--headless", playback.headless, "No window and no sound");
  app.add_flag("--unpaced", playback.unpaced, "Headless, and as fast as the audio comes");
  app.add_option("--length", playback.length_ms, "Stop after this much audio")
      ->type_name("MS")
      ->transform(WholeNumber);
  app.add_option("--video-out", playback.video_out, "Write each picture shown as raw BGRA rows")
      ->type_name("FILE");
  app.add_option("--audio-out", playback.audio_out, "Write the audio as raw s16le, 48000 Hz, stereo")
      ->type_name("FILE");
  app.add_option("--trace", playback.trace,
                 "Write a line for each picture: width, height, ms of audio before it")
      ->type_name("FILE");
  // Subcommands copy these defaults when they are made, which happens later; without the reset
  // their options would be listed under the playback group.
  app.option_defaults()->group("Options");
}

// A command with one argument; with a vector as its type, that may be several words.
template <class Argument>
void AddCommand(CLI::App& app, Invocation& invocation, const char* name, const char* help,
                void (*run)(Runtime&, const Options&, const Argument&), const char* argument_name,
                const char* argument_help) {
  // The argument's type is deduced from the function to run, so Search with its vector takes
  // several words and Load a single one.
  const auto take = [&invocation, run](const Argument& argument) {
    // The stored command holds copies and no reference to the invocation, which leaves
    // ParseCommandLine before the command runs.
    invocation.command = [run, argument](Runtime& runtime, const Options& options) {
      run(runtime, options, argument);
    };
  };
  app.add_subcommand(name, help)
      ->add_option_function<Argument>(argument_name, take, argument_help)
      ->type_name("")
      ->required();
}

void AddCommand(CLI::App& app, Invocation& invocation, const char* name, const char* help,
                void (*run)(Runtime&, const Options&)) {
  app.add_subcommand(name, help)->callback([&invocation, run] { invocation.command = run; });
}

void AddCatalogueCommands(CLI::App& app, Invocation& invocation) {
  // The number of values chooses the overload of AddCommand: three for a command without an
  // argument, five for one with an argument.
  const auto add = [&](auto... command) { AddCommand(app, invocation, command...); };
  const char* const channel = "A channel's ID, as nalto channels prints it, or its URN";
  const char* const entry = "A programme's ID, as nalto entries prints it, or its URN";
  add("watch", "Play a programme of the catalogue, and record it in the history", Watch, "ENTRY", entry);
  add("load", "Bring a channel document or a feed into the catalogue", Load, "URL|FILE",
      "An http or https URL, or the file of a channel document");
  add("open", "Open a link, such as the address of a podcast", Open, "URL|URN",
      "The address of a feed or a channel document, a short link, or a URN");
  add("channels", "List the channels: ID, programme count, title", ListChannels);
  add("entries", "List a channel's programmes: ID, title", ListEntries, "CHANNEL", channel);
  add("update", "Update a channel now", Update, "CHANNEL", channel);
  add("download", "Download a programme of a feed, and print the path of its file", Download, "ENTRY", entry);
  add("search", "Ask the back end for programmes, and print the result document", Search, "WORDS",
      "What to look for");
  add("history", "List what has been watched, the latest first: ID, share watched, title", ListHistory);
}

// Has the command play a source that is made from what its options will fill in.
template <class KindOfSource, class Arguments>
Arguments& PlayWith(CLI::App& command, Invocation& invocation) {
  // CLI11 writes into these arguments during parsing, after this function has returned, and the
  // command reads them later still. The shared pointer keeps them alive throughout: first the
  // callback holds it, then the command too, which outlives the app.
  const auto arguments = std::make_shared<Arguments>();
  command.callback([&invocation, arguments] {
    invocation.command = [arguments](Runtime& runtime, const Options& options) {
      Play<KindOfSource>(runtime, options, *arguments).ThrowIfFailed();
    };
  });
  return *arguments;
}

template <class KindOfSource>
void AddPlayFileCommand(CLI::App& play, Invocation& invocation, const char* name, const char* description) {
  CLI::App& command = *play.add_subcommand(name, description);
  command.add_option("FILE", PlayWith<KindOfSource, std::string>(command, invocation))
      ->type_name("")
      ->required();
}

void AddPlayCommands(CLI::App& app, Invocation& invocation) {
  CLI::App& play = *app.add_subcommand("play", "Play a programme, a channel or a file");
  // None is allowed here so that the callback can word the complaint: CLI11 makes "The kind of
  // thing to play is required" of the name it throws.
  play.require_subcommand(0, 1);
  play.callback([&play] {
    if (play.get_subcommands().empty()) throw CLI::RequiredError("The kind of thing to play");
  });
  play.footer("In the window, space pauses, the arrow keys seek and q quits.");

  CLI::App& stored = *play.add_subcommand("stored", "Play a stored programme from its three streams");
  auto& programme = PlayWith<StoredSource, StoredProgramme>(stored, invocation);
  stored.add_option("--video", programme.video_urn, "The video stream")->type_name("URN")->required();
  stored.add_option("--audio", programme.audio_urn, "The audio stream")->type_name("URN")->required();
  stored.add_option("--header", programme.header_urn, "The header stream")->type_name("URN")->required();
  stored.add_option("--start", programme.start_ms, "Start at the last seek point up to this time")
      ->type_name("MS")
      ->transform(WholeNumber);

  CLI::App& live = *play.add_subcommand("live", "Play a live stream of the content-delivery service");
  auto& stream = PlayWith<LiveSource, LiveStream>(live, invocation);
  live.add_option("--id", stream.id, "The stream's identifier")
      ->type_name("NUMBER")
      ->transform(WholeNumber)
      ->required();

  CLI::App& remote = *play.add_subcommand("station", "Play the live stream of a station server, over TLS");
  auto& station = PlayWith<LiveSource, Station>(remote, invocation);
  remote.add_option("--host", station.host, "The server's name")->type_name("HOST")->required();
  // The transform runs before the check, so "0443" first becomes "443" and is then compared with 1
  // to 65535; 70000 is refused.
  remote.add_option("--port", station.port, "The server's port")
      ->type_name("PORT")
      ->transform(WholeNumber)
      ->check(CLI::Range(1, UINT16_MAX).description(""))
      ->required();

  AddPlayFileCommand<QuicktimeSource>(play, invocation, "quicktime",
                                      "Play a .mov or .mp4 file that has sound");
  AddPlayFileCommand<DirectShowSource>(
      play, invocation, "directshow", "Play a video or audio file of any common format, always in real time");
  AddPlayFileCommand<AsfSource>(play, invocation, "asf", "Play a .wmv, .wma or .asf file");
}

}  // namespace

// A request for help gives ExitSuccess and a mistake gives ExitUsage; otherwise the caller gets an
// invocation whose command is set.
std::variant<Invocation, ExitStatus> ParseCommandLine(int argc, const char* const* argv) {
  Invocation invocation;
  CLI::App app("Nalto: internet television. Options are accepted before or after the command.", "nalto");
  // Subcommands inherit this when they are made, so it comes before they are added. It passes an
  // option that a subcommand does not know to its parent, which makes "nalto load --profile DIR"
  // work.
  app.fallthrough();
  app.require_subcommand(0, 1);
  AddGeneralOptions(app, invocation.options);
  AddPlaybackOptions(app, invocation.options.playback);
  AddPlayCommands(app, invocation);
  AddCatalogueCommands(app, invocation);

  try {
    app.parse(argc, argv);
    // An empty function means that no command's callback has run. Thrown inside the try, this is
    // reported like a parsing error: "nalto: A command is required (see nalto --help)".
    if (!invocation.command) throw CLI::RequiredError("A command");
  } catch (const CLI::Success& help) {
    // Success derives from ParseError, so its handler has to stand first, or a request for help
    // would end as a usage error.
    app.exit(help);
    return ExitSuccess;
  } catch (const CLI::ParseError& error) {
    std::cerr << "nalto: " << error.what() << " (see nalto --help)\n";
    return ExitUsage;
  }
  // Done after parsing, since the flags come in either order: --unpaced alone turns headless on,
  // while --headless alone leaves unpaced off.
  invocation.options.playback.headless |= invocation.options.playback.unpaced;
  return invocation;
}

}  // namespace nalto::host
