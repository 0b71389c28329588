// Rational function reconstruction: ours runs the whole remainder sequence
// with one cofactor; FLINT's Euclidean extended gcd on the same A and B.
#include <benchmark/benchmark.h>
#include <flint/nmod_poly.h>

#include "fell/inputs.h"

namespace {

using namespace bench_fell;
const int64_t P = support::P63;

// A = the product of (y - x_i), B = the interpolant of values of N/D.
struct Pair {
  Vec A, B;
  int dA, dB;
  explicit Pair(int n) {
    Vec x = points(n, P, 8), y = ratio_values(x, P, 9);
    int64_t* a = treemul1(x.data(), n, P);
    A.assign(a, a + n + 1);
    free(a);
    B.resize(n);
    dA = n;
    dB = (int)Interp(x.data(), y.data(), n, B.data(), P);
  }
};

// polGCDEX overwrites A and B: each run restores them first.
void polgcdex_fell(benchmark::State& st) {
  Pair in((int)st.range(0));
  Vec A(in.A.size()), B(in.B.size()), N(in.dB + 1), D(in.dA + 1), W(4 * (in.dA + 1));
  int64_t dN, dD;
  for (auto _ : st) {
    A = in.A;
    B = in.B;
    benchmark::DoNotOptimize(
        polGCDEX(A.data(), in.dA, B.data(), in.dB, N.data(), &dN, D.data(), &dD, W.data(), P));
    benchmark::ClobberMemory();
  }
}
void polgcdex_flint(benchmark::State& st) {
  Pair in((int)st.range(0));
  nmod_poly_t a, b, g, s, t;
  for (auto* f : {a, b, g, s, t}) nmod_poly_init(f, (mp_limb_t)P);
  for (int i = 0; i <= in.dA; i++) nmod_poly_set_coeff_ui(a, i, (mp_limb_t)in.A[i]);
  for (int i = 0; i <= in.dB; i++) nmod_poly_set_coeff_ui(b, i, (mp_limb_t)in.B[i]);
  for (auto _ : st) {
    nmod_poly_xgcd_euclidean(g, s, t, a, b);
    benchmark::ClobberMemory();
  }
  for (auto* f : {a, b, g, s, t}) nmod_poly_clear(f);
}

BENCHMARK(polgcdex_fell)->Name("polGCDEX/fell")->Arg(100)->Arg(1000);
BENCHMARK(polgcdex_flint)->Name("polGCDEX/flint_xgcd_euclidean")->Arg(100)->Arg(1000);

}  // namespace
