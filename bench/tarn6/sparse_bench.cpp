// Berlekamp-Massey on 2t values of a sum of t geometric sequences, ours
// against FLINT's nmod_berlekamp_massey and NTL's MinPolySeq; the transposed
// Vandermonde solver on t points.
#include <benchmark/benchmark.h>
#include <NTL/lzz_pX.h>
#include <flint/nmod_poly.h>

#include <vector>

#include "support/sparse_interp.h"
#include "support/support.h"
#include "tarn6/tarn6.h"

namespace {

// 2t values of sum_j c_j m_j^k with random ratios and coefficients.
std::vector<int64_t> sequence(int t, int64_t p) {
  support::Rng rng(100 + t);
  std::vector<int64_t> m = support::distinct_nonzero(rng, t, p), c(t);
  for (auto& x : c) x = rng.nonzero(p);
  return support::geometric_sum(c, m, 1, 2 * t, p);
}

void bm_tarn6(benchmark::State& st) {
  int t = (int)st.range(0);
  int64_t p = support::P63;
  std::vector<int64_t> a = sequence(t, p), lambda(t + 1), W(6 * t + 3);
  for (auto _ : st) {
    int32_t L = BerlekampMassey64s(a.data(), 2 * t, lambda.data(), W.data(), p);
    benchmark::DoNotOptimize(L);
    benchmark::DoNotOptimize(lambda.data());
  }
}
void bm_flint(benchmark::State& st) {
  int t = (int)st.range(0);
  int64_t p = support::P63;
  std::vector<int64_t> a = sequence(t, p);
  for (auto _ : st) {
    nmod_berlekamp_massey_t B;
    nmod_berlekamp_massey_init(B, (mp_limb_t)p);
    nmod_berlekamp_massey_add_points(B, (const mp_limb_t*)a.data(), 2 * t);
    nmod_berlekamp_massey_reduce(B);
    benchmark::DoNotOptimize(nmod_berlekamp_massey_V_poly(B)->coeffs);
    nmod_berlekamp_massey_clear(B);
  }
}
void bm_ntl(benchmark::State& st) {
  int t = (int)st.range(0);
  NTL::zz_pPush push(support::P60);
  std::vector<int64_t> a = sequence(t, support::P60);
  NTL::vec_zz_p v;
  v.SetLength(2 * t);
  for (int i = 0; i < 2 * t; i++) v[i] = NTL::to_zz_p((long)a[i]);
  NTL::zz_pX h;
  for (auto _ : st) {
    NTL::MinPolySeq(h, v, t);
    benchmark::DoNotOptimize(h.rep.elts());
  }
}

void vander_tarn6(benchmark::State& st) {
  int t = (int)st.range(0);
  int64_t p = support::P63;
  support::Rng rng(200 + t);
  std::vector<int64_t> m = support::distinct_nonzero(rng, t, p), v(t), c(t), L(t + 1), W(t + 1), D(2);
  for (auto& x : v) x = rng.residue(p);
  for (auto _ : st) {
    Vander(c.data(), v.data(), m.data(), L.data(), W.data(), D.data(), t, p, 1);
    benchmark::DoNotOptimize(c.data());
  }
}

BENCHMARK(bm_tarn6)->Name("BerlekampMassey64s/tarn6")->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(bm_flint)->Name("BerlekampMassey64s/flint_nmod_berlekamp_massey")->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(bm_ntl)->Name("BerlekampMassey64s/ntl_MinPolySeq_p60")->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(vander_tarn6)->Name("Vander/tarn6")->Arg(50)->Arg(200)->Arg(1000);

}  // namespace
