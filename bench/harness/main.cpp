#include <cstdio>
#include <cstdlib>

#include "bench/harness/harness.h"

int main(int argc, char** argv) {
  // The figures come minutes apart, and should show as they come even in a log.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return nalto::bench::RunBenchmarks({argv + 1, argv + argc}) ? EXIT_SUCCESS : EXIT_FAILURE;
}
