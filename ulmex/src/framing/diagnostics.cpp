/*
 * Hands the arguments to vfprintf; the fixed answer lets a caller report and fail in one return
 * statement.
 */
#include "ulmex/src/framing/diagnostics.h"

#include <cstdarg>
#include <cstdio>

namespace nalto::ulmex {

StreamResult Complain(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  return StreamError;
}

}  // namespace nalto::ulmex
