// Sums, differences and derivatives: ours next to FLINT's vector and
// polynomial routines at p = 2^63 - 25.
#include <benchmark/benchmark.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_vec.h>

#include <vector>

#include "support/support.h"
#include "tarn6/tarn6.h"

namespace {

using V = std::vector<int64_t>;
constexpr int64_t P = support::P63;

struct Inputs {
  V a, b, z;
  explicit Inputs(int d) : z(d + 1) {
    support::Rng rng(d);
    a = rng.poly(d, P);
    b = rng.poly(d, P);
  }
  mp_srcptr fa() const { return (mp_srcptr)a.data(); }
  mp_srcptr fb() const { return (mp_srcptr)b.data(); }
  mp_ptr fz() { return (mp_ptr)z.data(); }
};
nmod_t flint_mod() {
  nmod_t m;
  nmod_init(&m, (mp_limb_t)P);
  return m;
}

void add_tarn6(benchmark::State& st) {
  int d = (int)st.range(0);
  Inputs in(d);
  for (auto _ : st) {
    benchmark::DoNotOptimize(poladd64s(in.a.data(), in.b.data(), in.z.data(), d, d, P));
    benchmark::ClobberMemory();
  }
}
void add_flint(benchmark::State& st) {
  int d = (int)st.range(0);
  Inputs in(d);
  nmod_t m = flint_mod();
  for (auto _ : st) {
    _nmod_vec_add(in.fz(), in.fa(), in.fb(), d + 1, m);
    benchmark::ClobberMemory();
  }
}
void sub_tarn6(benchmark::State& st) {
  int d = (int)st.range(0);
  Inputs in(d);
  for (auto _ : st) {
    benchmark::DoNotOptimize(polsub64s(in.a.data(), in.b.data(), in.z.data(), d, d, P));
    benchmark::ClobberMemory();
  }
}
void sub_flint(benchmark::State& st) {
  int d = (int)st.range(0);
  Inputs in(d);
  nmod_t m = flint_mod();
  for (auto _ : st) {
    _nmod_vec_sub(in.fz(), in.fa(), in.fb(), d + 1, m);
    benchmark::ClobberMemory();
  }
}
void diff_tarn6(benchmark::State& st) {
  int d = (int)st.range(0);
  Inputs in(d);
  for (auto _ : st) {
    benchmark::DoNotOptimize(poldiff64s(in.a.data(), d, in.z.data(), P));
    benchmark::ClobberMemory();
  }
}
void diff_flint(benchmark::State& st) {
  int d = (int)st.range(0);
  Inputs in(d);
  nmod_t m = flint_mod();
  for (auto _ : st) {
    _nmod_poly_derivative(in.fz(), in.fa(), d + 1, m);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(add_tarn6)->Name("poladd/tarn6")->Arg(100)->Arg(1000);
BENCHMARK(add_flint)->Name("poladd/flint_nmod_vec_add")->Arg(100)->Arg(1000);
BENCHMARK(sub_tarn6)->Name("polsub/tarn6")->Arg(100)->Arg(1000);
BENCHMARK(sub_flint)->Name("polsub/flint_nmod_vec_sub")->Arg(100)->Arg(1000);
BENCHMARK(diff_tarn6)->Name("poldiff/tarn6")->Arg(100)->Arg(1000);
BENCHMARK(diff_flint)->Name("poldiff/flint_derivative")->Arg(100)->Arg(1000);

}  // namespace
