// evalseq64s against the loop it replaces (evaladd64s and evalnext64s once
// per point, through the library's exported names as the host calls them)
// and against polLambda64s on the same t: one run of t terms with N = 2t
// values, many runs of about 1000 and of about 100 terms (N = 2 * the longest
// run), runs around the crossover with N = 2c, N = 16c and N = c/16.
//
// The loop at 10^5 terms takes about a minute, and evalseq64s at 10^5 a
// second or so: both are registered only when TARN6_BENCH_LARGE is set.
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "common/support.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"
#include "versus.h"

namespace {

using V = std::vector<int64_t>;
constexpr int64_t kP = support::P63;

bool large() { return getenv("TARN6_BENCH_LARGE") != nullptr; }

// A support laid out in runs: T, B, counts and N = `values` * the longest
// run (or `values` itself when `per_run` is false), out and degs for N rows.
struct Layout {
  V T, B, out;
  std::vector<int32_t> counts, degs;
  int32_t N = 0;

  Layout(const std::vector<int32_t>& runs, int64_t values, bool per_run, uint64_t s) : counts(runs) {
    support::Rng rng(s);
    int32_t longest = 0, t = 0;
    for (int32_t c : runs) longest = std::max(longest, c), t += std::max(c, 0);
    for (int32_t i = 0; i < t; i++) {
      T.push_back(rng.nonzero(kP));
      B.push_back(1 + (int64_t)(rng.word() % (uint64_t)(kP - 1)));
    }
    N = (int32_t)(per_run ? values * longest : values);
    out.resize((size_t)N * runs.size());
    degs.resize((size_t)N);
  }
  int32_t d() const { return (int32_t)counts.size() - 1; }
  int32_t seq() { return evalseq64s(T.data(), B.data(), counts.data(), d(), N, out.data(), degs.data(), kP); }
  int32_t loop() {
    int32_t most = -1;
    const int32_t t = (int32_t)T.size(), e = d();
    for (int32_t k = 0; k < N; k++) {
      most = std::max(most, evaladd64s(T.data(), nullptr, counts.data(), e, out.data() + (size_t)k * (e + 1), kP));
      evalnext64s((uint64_t*)T.data(), B.data(), t, kP);
    }
    return most;
  }
};

// Runs of lengths drawn from [lo, hi] until `total` terms (the last one cut).
std::vector<int32_t> runs_of(int64_t total, int32_t lo, int32_t hi, uint64_t s) {
  support::Rng rng(s);
  std::vector<int32_t> runs;
  for (int64_t left = total; left > 0;) {
    const int32_t c = (int32_t)std::min<int64_t>(left, rng.range(lo, hi));
    runs.push_back(c);
    left -= c;
  }
  return runs;
}

// The entries of one family: evalseq64s as "tarn6", the loop beside it.
template <class MakeLayout>
bench::Versus& seq_and_loop(bench::Versus& v, MakeLayout make, bool with_loop = true) {
  v.add("tarn6", [make](int64_t n) { return [in = make(n)]() mutable { return in.seq(); }; });
  if (with_loop) v.add("loop", [make](int64_t n) { return [in = make(n)]() mutable { return in.loop(); }; });
  return v;
}

Layout one_run(int64_t t) { return Layout({(int32_t)t}, 2, true, 10 + t); }

std::vector<int64_t> run_sizes() {
  std::vector<int64_t> s = {1000, 3000, 10000, 30000};
  if (large()) s.push_back(100000);
  return s;
}
std::vector<int64_t> loop_sizes() {
  std::vector<int64_t> s = {1000, 10000};
  if (large()) s.push_back(100000);
  return s;
}
// Sizes around the crossover.
const std::vector<int64_t> kAround = {8, 16, 32, 64, 128, 160, 192, 256, 512};

bench::Versus one_run_family = bench::Versus("evalseq64s_one_run", run_sizes()).unit(benchmark::kMillisecond);
bench::Versus one_run_loop = bench::Versus("evalseq64s_one_run", loop_sizes()).unit(benchmark::kMillisecond);
bench::Versus runs1000 = bench::Versus("evalseq64s_runs_1000", {100000}).unit(benchmark::kMillisecond);
bench::Versus runs100 = bench::Versus("evalseq64s_runs_100", {10000}).unit(benchmark::kMillisecond);
bench::Versus around = bench::Versus("evalseq64s_N_2c", kAround).unit(benchmark::kMicrosecond);
bench::Versus around_long = bench::Versus("evalseq64s_N_16c", kAround).unit(benchmark::kMicrosecond);
bench::Versus around_short = bench::Versus("evalseq64s_N_c_div16", {1024, 2048, 2560, 3072, 4096, 8192}).unit(benchmark::kMicrosecond);
bench::Versus small_runs = bench::Versus("evalseq64s_small_runs", {2, 8, 32}).unit(benchmark::kMicrosecond);

const bool registered = [] {
  seq_and_loop(one_run_family, one_run, false)
      .add("polLambda64s", [](int64_t t) {
        return [in = one_run(t), L = V(t + 1), W = V(t), t]() mutable {
          polLambda64s(in.B.data(), (int32_t)t, L.data(), W.data(), kP);
        };
      });
  one_run_loop.add("loop", [](int64_t t) { return [in = one_run(t)]() mutable { return in.loop(); }; });
  seq_and_loop(runs1000, [](int64_t t) { return Layout(runs_of(t, 900, 1100, 31), 2, true, 32); });
  seq_and_loop(runs100, [](int64_t t) { return Layout(runs_of(t, 90, 110, 33), 2, true, 34); });
  seq_and_loop(around, one_run);
  seq_and_loop(around_long, [](int64_t c) { return Layout({(int32_t)c}, 16, true, 40 + c); });
  seq_and_loop(around_short, [](int64_t c) { return Layout({(int32_t)c}, c / 16, false, 50 + c); });
  // Many short runs with negative counts between them, N = 2 * the longest.
  seq_and_loop(small_runs, [](int64_t c) {
    std::vector<int32_t> runs;
    for (int j = 0; j < 40; j++) runs.push_back(j % 5 == 4 ? -1 : (int32_t)c + j % 3);
    return Layout(runs, 2, true, 60 + c);
  });
  return true;
}();

}  // namespace
