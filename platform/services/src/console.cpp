/*
 * Formats an error as one line and prints it. The service asks the error for its text through the
 * interface, so Init has to come before LogMessage.
 */
#include "platform/services/console.h"

#include <cstdio>

#include "platform/component/implements.h"
#include "platform/component/text.h"
#include "platform/services/src/components.h"

namespace nalto {
namespace {

class ScriptError final : public Implements<nsIScriptError> {
 public:
  Result Init(std::u16string_view message, std::string_view category) override {
    line_ = std::string(category) + ": " + ToUtf8(message);
    return Result::Ok;
  }

  Result ToString(std::string& line) override { return Answer(&line, line_); }

 private:
  std::string line_;
};

class ConsoleService final : public Implements<nsIConsoleService> {
 public:
  Result LogMessage(nsIScriptError* error) override {
    if (!error) return Result::NullPointer;
    std::string line;
    TRY(error->ToString(line));
    // The line is passed as an argument, not as the format, so percent signs in it print as they
    // are.
    std::fprintf(stderr, "%s\n", line.c_str());
    return Result::Ok;
  }
};

}  // namespace

// The extern declaration in components.h gives this constant external linkage, which module.cpp's
// table needs.
constexpr Constructor NewScriptError = Construct<ScriptError>;
constexpr Constructor NewConsoleService = Construct<ConsoleService>;

}  // namespace nalto
