// Schoolbook products and division with remainder: ours against FLINT's
// basecase routines on the same operands.
#include <benchmark/benchmark.h>
#include <flint/nmod_poly.h>

#include "fell/inputs.h"

namespace {

using namespace bench_fell;
const int64_t P = support::P63;

// Two factors of n coefficients each.
void polmul_fell(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec a = poly(n - 1, P, 1), b = poly(n - 1, P, 2), r(2 * n - 1);
  for (auto _ : st) {
    benchmark::DoNotOptimize(polmul(a.data(), n - 1, b.data(), n - 1, r.data(), P));
    benchmark::ClobberMemory();
  }
}
void polmul_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec a = poly(n - 1, P, 1), b = poly(n - 1, P, 2), r(2 * n - 1);
  nmod_t mod = modulus(P);
  for (auto _ : st) {
    _nmod_poly_mul_classical((mp_ptr)r.data(), (mp_srcptr)a.data(), n, (mp_srcptr)b.data(), n, mod);
    benchmark::ClobberMemory();
  }
}

// A dividend of 2n - 1 coefficients by a divisor of n. Ours works in place,
// so each run first restores the dividend; FLINT's copies it into its scratch.
void poldiv_fell(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec a = poly(2 * n - 2, P, 3), b = poly(n - 1, P, 4), w(a.size()), q(n);
  for (auto _ : st) {
    w = a;
    benchmark::DoNotOptimize(poldiv(w.data(), 2 * n - 2, b.data(), n - 1, q.data(), P));
    benchmark::ClobberMemory();
  }
}
void poldiv_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec a = poly(2 * n - 2, P, 3), b = poly(n - 1, P, 4), q(n), r(n);
  nmod_t mod = modulus(P);
  std::vector<mp_limb_t> scratch(NMOD_DIVREM_BC_ITCH(2 * n - 1, n, mod));
  for (auto _ : st) {
    _nmod_poly_divrem_basecase((mp_ptr)q.data(), (mp_ptr)r.data(), scratch.data(), (mp_srcptr)a.data(), 2 * n - 1,
                               (mp_srcptr)b.data(), n, mod);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(polmul_fell)->Name("polmul/fell")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(polmul_flint)->Name("polmul/flint_mul_classical")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(poldiv_fell)->Name("poldiv/fell")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(poldiv_flint)->Name("poldiv/flint_divrem_basecase")->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
