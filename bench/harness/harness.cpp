/*
 * Runs the registered benchmarks and measures the programs that they start. Static Benchmark
 * objects fill the registry before main, and RunBenchmarks then calls each chosen body with a
 * temporary folder. A body has its commands timed whole and in turns, or in slices between stops;
 * either way the CPU time and the peak memory come from the resource usage of the ended child.
 * Missed goals and exceptions both clear one shared flag, which becomes the result of the whole
 * run.
 */
#include "bench/harness/harness.h"

#include <malloc.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <list>
#include <stdexcept>
#include <thread>

#include "platform/testing/program.h"

namespace nalto::bench {
namespace {

// Goes from true to false and never back, so one missed goal or failed benchmark decides the
// result while the others still run.
bool all_well = true;

// The map is a local static because Benchmark objects in other source files register during static
// initialization, whose order across files is not fixed. It is built on first use, whichever
// object comes first. Being sorted, it also sets the order in which benchmarks run: by name.
std::map<std::string, Benchmark::Body>& Registry() {
  static std::map<std::string, Benchmark::Body> registry;
  return registry;
}

test::ProgramOutput WaitForSuccess(test::Program& program, const Command& command) {
  test::ProgramOutput output = program.Wait();
  if (output.status != 0) throw std::runtime_error(command[0] + " failed: " + output.err);
  return output;
}

test::ProgramOutput RunChecked(const Command& command) {
  test::Program program(command);
  return WaitForSuccess(program, command);
}

void Prepare(const Contestant& contestant) {
  if (contestant.prepare) contestant.prepare();
  // A child's peak memory starts out as its parent's, so that is made small and then forgotten.
  malloc_trim(0);
  // Writing 5 resets the peak resident size to the current one, so it must come after the trim.
  // The stream is a temporary, so it is flushed and closed by the end of this statement, before
  // any child starts.
  std::ofstream("/proc/self/clear_refs") << "5";
}

double Seconds(timeval time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Linux gives ru_maxrss in KiB, so 76,800 becomes 75 MiB.
Cost CostOf(const rusage& usage, double wall_seconds) {
  return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), wall_seconds,
          static_cast<double>(usage.ru_maxrss) / 1024};
}

// The clock starts after the preparation, so wall time covers starting the program, its run and
// the wait for its end.
Cost MeasureOnce(const Contestant& contestant) {
  Prepare(contestant);
  const auto start = std::chrono::steady_clock::now();
  const rusage usage = RunChecked(contestant.command).usage;
  return CostOf(usage, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// A program that stands still except during its slices.
class SlicedRun {
 public:
  // The program begins to run as soon as it is constructed and is stopped at once. The contestant
  // is kept by reference, so it must outlive the run.
  explicit SlicedRun(const Contestant& contestant) : contestant_(contestant), program_(contestant.command) {
    kill(program_.pid(), SIGSTOP);
  }

  // False once the program has ended and its cost is known.
  bool RunSlice(std::map<std::string, Cost>& costs) {
    kill(program_.pid(), SIGCONT);
    std::this_thread::sleep_for(Slice);
    kill(program_.pid(), SIGSTOP);
    // Whole slices are counted, even when the program ends within one. If it ends 10 ms into its
    // third slice, its wall time is 0.15 s.
    wall_ += Slice;

    siginfo_t change{};
    // Waits until the program has either stopped or ended, since the signal takes effect only some
    // time after kill returns. WNOWAIT leaves an ended child unreaped, so that WaitForSuccess can
    // still collect its status and usage.
    waitid(P_PID, program_.pid(), &change, WSTOPPED | WEXITED | WNOWAIT);
    if (change.si_code == CLD_STOPPED) return true;
    costs[contestant_.name] = CostOf(WaitForSuccess(program_, contestant_.command).usage, wall_.count());
    return false;
  }

 private:
  static constexpr std::chrono::milliseconds Slice{50};

  const Contestant& contestant_;
  test::Program program_;
  std::chrono::duration<double> wall_{};
};

void PrintTable(const std::vector<Contestant>& contestants, const std::map<std::string, Cost>& costs) {
  std::printf("  %-56s %9s %9s %9s\n", "", "CPU s", "wall s", "peak MiB");
  for (const Contestant& contestant : contestants) {
    const Cost& cost = costs.at(contestant.name);
    std::printf("  %-56s %9.3f %9.3f %9.1f\n", contestant.name.c_str(), cost.cpu_seconds, cost.wall_seconds,
                cost.peak_mib);
  }
}

// The handler belongs to the whole function, so an exception from the folder or the body ends this
// benchmark only, and the next one still runs.
void RunBenchmark(const std::string& name, Benchmark::Body body) try {
  std::printf("== %s\n", name.c_str());
  const test::TempFolder folder;
  body(folder.path());
  std::printf("\n");
} catch (const std::exception& error) {
  std::fprintf(stderr, "error: %s\n", error.what());
  all_well = false;
}

}  // namespace

Benchmark::Benchmark(const char* name, Body body) { Registry()[name] = body; }

std::string Run(const Command& command) { return RunChecked(command).out; }

std::map<std::string, Cost> Measure(const std::vector<Contestant>& contestants, int rounds) {
  std::map<std::string, Cost> costs;
  for (int round = 0; round < rounds; ++round) {
    for (const Contestant& contestant : contestants) {
      const Cost cost = MeasureOnce(contestant);
      // In the first round this stores the cost, and comparing it with itself changes nothing.
      // Later rounds find the stored one. The two times are kept separately and may stem from
      // different rounds. Contestants need distinct names, or their costs would merge.
      Cost& kept = costs.try_emplace(contestant.name, cost).first->second;
      kept = {std::min(kept.cpu_seconds, cost.cpu_seconds), std::min(kept.wall_seconds, cost.wall_seconds),
              std::max(kept.peak_mib, cost.peak_mib)};
    }
  }
  PrintTable(contestants, costs);
  return costs;
}

std::map<std::string, Cost> MeasureInSlices(const std::vector<Contestant>& contestants) {
  // A list, because runs are built in place and removed without moving the others. Each pass of
  // the loop below gives every remaining program one slice and drops those that have ended.
  std::list<SlicedRun> runs;
  for (const Contestant& contestant : contestants) {
    Prepare(contestant);
    runs.emplace_back(contestant);
  }
  std::map<std::string, Cost> costs;
  while (!runs.empty()) runs.remove_if([&](SlicedRun& run) { return !run.RunSlice(costs); });
  PrintTable(contestants, costs);
  return costs;
}

void Goal(std::string_view figure, double value, double at_most) {
  // A value equal to the limit meets the goal. NaN, as from 0 / 0, compares false and so counts as
  // missed.
  const bool met = value <= at_most;
  std::printf("  %-56s %9.2f   at most %-6g %s\n", std::string(figure).c_str(), value, at_most,
              met ? "met" : "MISSED");
  all_well = all_well && met;
}

bool RunBenchmarks(const std::vector<std::string>& names) {
  // All names are checked before anything runs, so a misspelt one fails at once and not after
  // minutes of measuring.
  for (const std::string& name : names) {
    if (Registry().contains(name)) continue;
    std::fprintf(stderr, "There is no benchmark \"%s\". There are:\n", name.c_str());
    for (const auto& benchmark : Registry()) std::fprintf(stderr, "  %s\n", benchmark.first.c_str());
    return false;
  }
  for (const auto& [name, body] : Registry()) {
    // No names means all benchmarks. A name given twice still runs once, because the loop goes
    // over the registry.
    if (names.empty() || std::find(names.begin(), names.end(), name) != names.end()) RunBenchmark(name, body);
  }
  return all_well;
}

}  // namespace nalto::bench
