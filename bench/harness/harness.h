// What the benchmarks share. A benchmark makes its input, measures whole programs side by side, and holds the
// figures against its goals. To add one, put a file with a Benchmark into bench/benchmarks.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nalto::bench {

// Registers itself. The body gets an empty folder, and throws if it cannot do its work.
struct Benchmark {
  using Body = void (*)(const std::filesystem::path& folder);

  Benchmark(const char* name, Body body);
};

// A program's name is looked up in the build's bin/ folder and then on the search path.
using Command = std::vector<std::string>;

// Runs a program that must succeed, and gives its standard output.
std::string Run(const Command& command);

struct Contestant {
  std::string name;
  Command command;
  std::function<void()> prepare;  // If set, it is called before each run, and is not measured.
};

struct Cost {
  double cpu_seconds;  // User and system time, of all threads.
  double wall_seconds;
  double peak_mib;
};

// Runs the contestants in turns, so that a busy spell slows them all, and prints a table. It gives each one's
// shortest times and highest memory, by name.
std::map<std::string, Cost> Measure(const std::vector<Contestant>& contestants, int rounds = 3);

// For runs of seconds that only compute. A shared machine's speed can change by half within such a run, so
// here each contestant runs once, alone but in short slices between the others', and all meet the same
// conditions.
std::map<std::string, Cost> MeasureInSlices(const std::vector<Contestant>& contestants);

// Prints a figure, usually a ratio, beside the most that it may be.
void Goal(std::string_view figure, double value, double at_most);

// Runs the named benchmarks, or all of them. False if one fails or misses a goal.
bool RunBenchmarks(const std::vector<std::string>& names);

}  // namespace nalto::bench
