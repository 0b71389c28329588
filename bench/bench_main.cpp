// Runs the benchmarks and then prints, for every routine of ours, its time
// divided by each peer's time on the same inputs in the same run.
// Names follow "family/who/args": "polmul/tarn6/100" against "polmul/flint/100".
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Entry { std::string family, who, args; double ns; };

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions keep the median only; without, the single run.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      size_t a = name.find('/');
      if (a == std::string::npos) continue;
      size_t b = name.find('/', a + 1);
      Entry e{name.substr(0, a), name.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1),
              b == std::string::npos ? "" : name.substr(b + 1), r.GetAdjustedRealTime()};
      entries_.push_back(e);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::map<std::string, double> ours;
    for (const Entry& e : entries_)
      if (e.who == "tarn6" || e.who == "fell") ours[e.family + "/" + e.args] = e.ns;
    printf("\n%-28s %-24s %-10s %12s %12s %8s\n", "family", "peer", "args", "ours", "peer", "ratio");
    for (const Entry& e : entries_) {
      if (e.who == "tarn6" || e.who == "fell") continue;
      auto it = ours.find(e.family + "/" + e.args);
      if (it == ours.end()) continue;
      printf("%-28s %-24s %-10s %12.1f %12.1f %8.3f\n", e.family.c_str(), e.who.c_str(), e.args.c_str(),
             it->second, e.ns, it->second / e.ns);
    }
    fflush(stdout);
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
