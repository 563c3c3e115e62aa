/*
 * Examines the built Windows DLL as a file, without loading it: the cross-compiler's tools print
 * its headers and resources as text, and the tests search that text. Inspect runs one tool on the
 * installed DLL, and Matches cuts the output down to the parts that a pattern captures.
 */
#include <regex>

#include "platform/testing/program.h"
#include "platform/testing/runtime_test.h"

namespace nalto::plugin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// What one of the cross-compiler's tools says about the DLL.
std::string Inspect(const std::string& tool, const std::string& option) {
  const auto output =
      test::RunProgram({"i686-w64-mingw32-" + tool, option, InstallFolder() / "lib/npNaltoPlugin.dll"});
  EXPECT_EQ(output.status, 0) << output.err;
  return output.out;
}

// The 1 asks for the first capture group instead of the whole match, so a pattern needs at least
// one group.
std::vector<std::string> Matches(const std::string& text, const char* pattern) {
  const std::regex expression(pattern);
  return {std::sregex_token_iterator(text.begin(), text.end(), expression, 1), {}};
}

TEST(PluginDll, ExportsTheThreeEntryPointsAndNeedsOnlyTheSystem) {
  const std::string headers = Inspect("objdump", "--private-headers");
  EXPECT_THAT(headers, HasSubstr("file format pei-i386"));
  // ElementsAre fixes number and order as well, so a fourth export fails here.
  EXPECT_THAT(Matches(headers, R"(\+base\[ +(\d+)\])"), ElementsAre("1", "2", "3"));
  EXPECT_THAT(Matches(headers, R"(\t\[ +(\d+\] \w\S*)\n)"),
              ElementsAre("0] NP_GetEntryPoints", "1] NP_Initialize", "2] NP_Shutdown"));
  // A dependency on a compiler runtime DLL would show up as a third name and fail.
  EXPECT_THAT(Matches(headers, R"(DLL Name: (\S+))"), ElementsAre("KERNEL32.dll", "msvcrt.dll"));
}

TEST(PluginDll, CarriesTheVersionResourceThatABrowserReads) {
  const std::string resource = Inspect("windres", "--input");
  for (const char* line :
       {"FILEVERSION 1, 0, 0, 1", "PRODUCTVERSION 1, 0, 0, 1", "FILEFLAGSMASK 0x3f", "FILEOS 0x40004",
        "FILETYPE 0x2", R"(BLOCK "040904e4")", R"("MIMEType", "application/x-nalto-spoon")",
        R"("FileExtents", "None")", R"("FileDescription", "NaltoPlugin")", R"("ProductName", "NaltoPlugin")",
        R"("InternalName", "npNaltoPlugin")", R"("OriginalFilename", "npNaltoPlugin.dll")",
        R"("FileVersion", "1. 0. 0. 1")", R"("ProductVersion", "1. 0. 0. 1")"}) {
    EXPECT_THAT(resource, HasSubstr(line));
  }
}

}  // namespace
}  // namespace nalto::plugin
