#pragma once
// A benchmark main that also prints each figure as a ratio to its baseline, both measured in
// the same run, so the figures hold on any machine. With --benchmark_repetitions the median is
// used. A program lists its pairs and calls runWithRatios from its own main; after the usual
// table it prints one `figure NAME: TIME UNIT` line a benchmark and one `ratio` line a pair,
// which bench/run.sh collects.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The baseline that reference-counting figures are measured against: one atomic increment and
// one decrement, as a retain and a release make. Registered as BM_AtomicPair.
inline void atomicPair(benchmark::State& state) {
  std::atomic<uint32_t> count{1};
  for (auto _ : state) {
    count.fetch_add(1, std::memory_order_relaxed);
    uint32_t before = count.fetch_sub(1, std::memory_order_acq_rel);
    benchmark::DoNotOptimize(before);
  }
}

struct Ratio {
  const char* measured;
  const char* baseline;
  double target;  // the ratio must not exceed this
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Figure {
    double time = 0;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
  };

  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      Figure figure{run.GetAdjustedCPUTime(), run.time_unit};
      if (run.run_type == Run::RT_Iteration) {
        if (last_.find(name) == last_.end()) order_.push_back(name);
        last_[name] = figure;
      } else if (run.aggregate_name == "median") {
        if (last_.find(name) == last_.end() && median_.find(name) == median_.end()) {
          order_.push_back(name);
        }
        median_[name] = figure;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const Figure* figure(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return &it->second;
    if (auto it = last_.find(name); it != last_.end()) return &it->second;
    return nullptr;
  }
  const std::vector<std::string>& names() const { return order_; }

 private:
  std::vector<std::string> order_;
  std::map<std::string, Figure> last_;
  std::map<std::string, Figure> median_;
};

// Runs the registered benchmarks, then prints the figures and each ratio whose two were measured.
inline int runWithRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& name : reporter.names()) {
    const RatioReporter::Figure* f = reporter.figure(name);
    std::printf("figure %s: %.3g %s\n", name.c_str(), f->time,
                benchmark::GetTimeUnitString(f->unit));
  }
  for (const Ratio& r : ratios) {
    const RatioReporter::Figure* measured = reporter.figure(r.measured);
    const RatioReporter::Figure* baseline = reporter.figure(r.baseline);
    if (measured == nullptr || baseline == nullptr) continue;
    // Both in the unit of their own run; the ratio needs them in one.
    double ratio = (measured->time / benchmark::GetTimeUnitMultiplier(measured->unit)) /
                   (baseline->time / benchmark::GetTimeUnitMultiplier(baseline->unit));
    std::printf("ratio %s / %s = %.2f (target <= %.2f) %s\n", r.measured, r.baseline, ratio,
                r.target, ratio <= r.target ? "ok" : "MISSED");
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace bench
