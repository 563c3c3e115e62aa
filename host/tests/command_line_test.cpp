/*
 * Checks the command line from outside, by running the program and reading its exit status and
 * output. Help succeeds on standard output, while wrong usage gives status 2 and a single line on
 * standard error.
 */
#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"

namespace nalto::host {
namespace {

using test::RunProgram;
using testing::HasSubstr;

TEST(CommandLine, HelpGoesToStandardOutputAndSucceeds) {
  const auto help = RunProgram({"nalto", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("--profile DIR"));
}

TEST(CommandLine, WrongUsageIsOneLineThatNamesTheMistake) {
  // Each mistake is a piece of text that the message must contain, mostly the offending word
  // itself. 65536 is one more than the largest port number.
  const struct {
    std::vector<std::string> command;
    const char* mistake;
  } cases[] = {{{"nalto"}, "command"},
               {{"nalto", "dance"}, "dance"},
               {{"nalto", "--length", "-5"}, "-5"},
               {{"nalto", "play"}, "kind of thing to play"},
               {{"nalto", "play", "tennis"}, "tennis"},
               {{"nalto", "play", "live"}, "--id"},
               {{"nalto", "play", "station", "--host", "a", "--port", "65536"}, "65536"},
               {{"nalto", "--pref", "a=1", "--pref", "novalue"}, "novalue"},
               {{"nalto", "--ca", "/no/such.pem"}, "/no/such.pem"}};
  for (const auto& each : cases) {
    const auto output = RunProgram(each.command);
    EXPECT_EQ(output.status, 2) << each.mistake;
    EXPECT_THAT(output.err, HasSubstr(each.mistake));
    // The line break at the end is the only one allowed, so a usage text after the message would
    // fail.
    EXPECT_EQ(std::ranges::count(output.err, '\n'), 1) << output.err;
  }
}

}  // namespace
}  // namespace nalto::host
