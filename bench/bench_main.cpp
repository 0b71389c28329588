// Runs the benchmarks and then prints, for every routine of ours, its time
// divided by each peer's time on the same inputs in the same run, and for
// every family/who its growth exponent between consecutive sizes,
// log(t2/t1)/log(n2/n1): 1 for linear, 2 for quadratic, 1.58 for Karatsuba.
// Names follow "family/who/args": "polmul/tarn6/100" against "polmul/flint/100".
// When the build has FLINT 3 (bench/flint3.h), a third table sets each
// "flint3..." row beside its FLINT 2.9 row, "flint..." with the same rest.
// All tables use CPU time: on a shared machine a run that is descheduled
// loses wall time, not CPU time (every routine here runs on one thread).
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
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
              b == std::string::npos ? "" : name.substr(b + 1), r.GetAdjustedCPUTime()};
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
    print_growth();
    print_flint3();
    fflush(stdout);
  }

 private:
  // The size is the first number of the args; entries without one (a named
  // argument such as "bits:127") are left out.
  void print_growth() const {
    std::map<std::string, std::vector<std::pair<double, double>>> runs;  // family/who -> (n, ns)
    for (const Entry& e : entries_) {
      char* end;
      double n = strtod(e.args.c_str(), &end);
      if (end == e.args.c_str() || n <= 0 || e.ns <= 0) continue;
      runs[e.family + "/" + e.who].push_back({n, e.ns});
    }
    printf("\n%-53s %10s %10s %8s\n", "family/who", "n1", "n2", "growth");
    for (auto& [name, points] : runs) {
      std::sort(points.begin(), points.end());
      for (size_t i = 1; i < points.size(); i++) {
        auto [n1, t1] = points[i - 1];
        auto [n2, t2] = points[i];
        if (n2 == n1) continue;
        printf("%-53s %10.0f %10.0f %8.2f\n", name.c_str(), n1, n2, log(t2 / t1) / log(n2 / n1));
      }
    }
  }

  // ours/FLINT 2.9, ours/FLINT 3 and FLINT 3/FLINT 2.9 from the same run.
  void print_flint3() const {
    std::map<std::string, double> ns;
    for (const Entry& e : entries_) ns[e.family + "/" + e.who + "/" + e.args] = e.ns;
    bool header = false;
    for (const Entry& e : entries_) {
      if (e.who.rfind("flint3", 0) != 0) continue;
      std::string who2 = "flint" + e.who.substr(6);
      auto two = ns.find(e.family + "/" + who2 + "/" + e.args);
      if (two == ns.end()) continue;
      auto it = ns.find(e.family + "/tarn6/" + e.args);
      if (it == ns.end()) it = ns.find(e.family + "/fell/" + e.args);
      if (it == ns.end()) continue;
      if (!header) {
        printf("\n%-28s %-24s %-10s %10s %10s %10s\n", "family", "FLINT 2.9 peer", "args", "ours/2.9", "ours/3",
               "3/2.9");
        header = true;
      }
      printf("%-28s %-24s %-10s %10.3f %10.3f %10.3f\n", e.family.c_str(), who2.c_str(), e.args.c_str(),
             it->second / two->second, it->second / e.ns, e.ns / two->second);
    }
  }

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
