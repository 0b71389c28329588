// The product of linear factors and interpolation from values: ours against
// FLINT and NTL on the same points.
#include <NTL/lzz_pX.h>
#include <benchmark/benchmark.h>
#include <flint/nmod_poly.h>

#include "fell/inputs.h"

namespace {

using namespace bench_fell;
const int64_t P = support::P63;

void treemul1_fell(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec x = points(n, P, 5);
  for (auto _ : st) {
    int64_t* r = treemul1(x.data(), n, P);
    benchmark::DoNotOptimize(r);
    free(r);
  }
}
void treemul1_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec x = points(n, P, 5);
  nmod_poly_t f;
  nmod_poly_init(f, (mp_limb_t)P);
  for (auto _ : st) {
    nmod_poly_product_roots_nmod_vec(f, (mp_srcptr)x.data(), n);
    benchmark::ClobberMemory();
  }
  nmod_poly_clear(f);
}
// NTL's zz_p needs a modulus below 2^60.
void treemul1_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  NTL::zz_p::init(support::P60);
  Vec x = points(n, support::P60, 5);
  NTL::vec_zz_p a;
  a.SetLength(n);
  for (int i = 0; i < n; i++) a[i] = x[i];
  NTL::zz_pX f;
  for (auto _ : st) {
    NTL::BuildFromRoots(f, a);
    benchmark::ClobberMemory();
  }
}

void interp_fell(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec x = points(n, P, 6), y = poly(n - 1, P, 7), r(n);
  for (auto _ : st) {
    benchmark::DoNotOptimize(Interp(x.data(), y.data(), n, r.data(), P));
    benchmark::ClobberMemory();
  }
}
// FLINT's default interpolation, and its Newton form.
template <void (*interpolate)(nmod_poly_struct*, mp_srcptr, mp_srcptr, slong)>
void interp_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Vec x = points(n, P, 6), y = poly(n - 1, P, 7);
  nmod_poly_t f;
  nmod_poly_init(f, (mp_limb_t)P);
  for (auto _ : st) {
    interpolate(f, (mp_srcptr)x.data(), (mp_srcptr)y.data(), n);
    benchmark::ClobberMemory();
  }
  nmod_poly_clear(f);
}

BENCHMARK(treemul1_fell)->Name("treemul1/fell")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(treemul1_flint)->Name("treemul1/flint_product_roots")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(treemul1_ntl)->Name("treemul1/ntl_BuildFromRoots_p60")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(interp_fell)->Name("Interp/fell")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(interp_flint<nmod_poly_interpolate_nmod_vec>)->Name("Interp/flint_interpolate")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(interp_flint<nmod_poly_interpolate_nmod_vec_newton>)
    ->Name("Interp/flint_interpolate_newton")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000);

}  // namespace
