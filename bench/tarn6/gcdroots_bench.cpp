// GCD, extended GCD, powering and roots: ours beside FLINT (same p = 2^63-25,
// same inputs) and NTL's zz_pX (p below 2^60, inputs drawn the same way).
// Ours destroy their inputs, so each iteration first copies them back; the
// copies are O(n) against O(n^2) work.
#include <benchmark/benchmark.h>
#include <NTL/lzz_pX.h>
#include <NTL/lzz_pXFactoring.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

#include <algorithm>
#include <vector>

#include "support/peers.h"
#include "support/support.h"
#include "tarn6/tarn6.h"

namespace {

using V = std::vector<int64_t>;
using support::FPoly;

// A random polynomial of degree n, monic when asked.
V random_poly(uint64_t s, int n, int64_t p, bool monic = false) {
  support::Rng rng(s);
  V a = rng.poly(n, p);
  if (monic) a[n] = 1;
  return a;
}

// The monic product of t distinct linear factors x - r.
V linear_product(int t, int64_t p) {
  support::Rng rng(1000 + t);
  FPoly f(p), lin(p);
  nmod_poly_one(f);
  std::vector<int64_t> seen;
  while ((int)seen.size() < t) {
    int64_t r = rng.nonzero(p);
    if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
    seen.push_back(r);
    nmod_poly_zero(lin);
    nmod_poly_set_coeff_ui(lin, 1, 1);
    nmod_poly_set_coeff_ui(lin, 0, (mp_limb_t)(p - r));
    nmod_poly_mul(f, f, lin);
  }
  return f.coeffs();
}

NTL::zz_pX to_ntl(const V& a) {
  NTL::zz_pX f;
  for (size_t i = 0; i < a.size(); i++) NTL::SetCoeff(f, (long)i, (long)a[i]);
  return f;
}

struct NtlModulus {
  NtlModulus() { NTL::zz_p::init((long)support::P60); }
};

// ---- polgcd64s --------------------------------------------------------------

void gcd_tarn6(benchmark::State& st) {
  int n = (int)st.range(0);
  int64_t p = support::P63;
  V a = random_poly(1, n, p), b = random_poly(2, n, p), x(n + 1), y(n + 1);
  for (auto _ : st) {
    std::copy(a.begin(), a.end(), x.begin());
    std::copy(b.begin(), b.end(), y.begin());
    benchmark::DoNotOptimize(polgcd64s(x.data(), y.data(), n, n, p));
  }
}
template <void (*gcd)(nmod_poly_struct*, const nmod_poly_struct*, const nmod_poly_struct*)>
void gcd_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  int64_t p = support::P63;
  FPoly a(random_poly(1, n, p), n, p), b(random_poly(2, n, p), n, p), g(p);
  for (auto _ : st) gcd(g, a, b);
}
void gcd_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  NtlModulus mod;
  NTL::zz_pX a = to_ntl(random_poly(1, n, support::P60)), b = to_ntl(random_poly(2, n, support::P60)), g;
  for (auto _ : st) NTL::GCD(g, a, b);
}

// ---- polgcdext64s -------------------------------------------------------------

template <bool kWantT>
void gcdext_tarn6(benchmark::State& st) {
  int n = (int)st.range(0);
  int64_t p = support::P63;
  V a = random_poly(1, n, p), b = random_poly(2, n, p), x(n + 1), y(n + 1);
  V g(n + 1), s(n + 1), t(n + 1), w(2 * (n + 1));
  int32_t dG, dS, dT;
  for (auto _ : st) {
    std::copy(a.begin(), a.end(), x.begin());
    std::copy(b.begin(), b.end(), y.begin());
    polgcdext64s(x.data(), y.data(), n, n, g.data(), s.data(), kWantT ? t.data() : nullptr, &dG, &dS, &dT,
                 w.data(), p);
    benchmark::DoNotOptimize(dG);
  }
}
template <void (*xgcd)(nmod_poly_struct*, nmod_poly_struct*, nmod_poly_struct*, const nmod_poly_struct*,
                       const nmod_poly_struct*)>
void gcdext_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  int64_t p = support::P63;
  FPoly a(random_poly(1, n, p), n, p), b(random_poly(2, n, p), n, p), g(p), s(p), t(p);
  for (auto _ : st) xgcd(g, s, t, a, b);
}
void gcdext_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  NtlModulus mod;
  NTL::zz_pX a = to_ntl(random_poly(1, n, support::P60)), b = to_ntl(random_poly(2, n, support::P60)), g, s, t;
  for (auto _ : st) NTL::XGCD(g, s, t, a, b);
}

// ---- polpowmod64s: x^(p-1) modulo a monic M of degree n ----------------------

void powmod_tarn6(benchmark::State& st) {
  int n = (int)st.range(0);
  int64_t p = support::P63;
  V m = random_poly(3, n, p, true), r(n), w(2 * n - 1);
  for (auto _ : st) {
    int64_t x[2] = {0, 1};
    benchmark::DoNotOptimize(polpowmod64s(x, p - 1, m.data(), 1, n, r.data(), w.data(), p));
  }
}
void powmod_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  int64_t p = support::P63;
  FPoly m(random_poly(3, n, p, true), n, p), x(p), r(p);
  nmod_poly_set_coeff_ui(x, 1, 1);
  for (auto _ : st) nmod_poly_powmod_ui_binexp(r, x, (ulong)(p - 1), m);
}
void powmod_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  NtlModulus mod;
  NTL::zz_pXModulus m(to_ntl(random_poly(3, n, support::P60, true)));
  NTL::zz_pX r;
  for (auto _ : st) NTL::PowerXMod(r, support::P60 - 1, m);
}

// ---- polroots64s: a product of t distinct linear factors ---------------------

void roots_tarn6(benchmark::State& st) {
  int t = (int)st.range(0);
  int64_t p = support::P63;
  V f = linear_product(t, p), x(t + 1), roots(t), w(3 * t - 1);
  for (auto _ : st) {
    std::copy(f.begin(), f.end(), x.begin());
    benchmark::DoNotOptimize(polroots64s(x.data(), t, roots.data(), w.data(), p));
  }
  mult = 0, seed = 0;
}
void roots_flint(benchmark::State& st) {
  int t = (int)st.range(0);
  int64_t p = support::P63;
  FPoly f(linear_product(t, p), t, p);
  nmod_poly_factor_t r;
  nmod_poly_factor_init(r);
  for (auto _ : st) nmod_poly_roots(r, f, 0);
  nmod_poly_factor_clear(r);
}
void roots_ntl(benchmark::State& st) {
  int t = (int)st.range(0);
  NtlModulus mod;
  NTL::zz_pX f = to_ntl(linear_product(t, support::P60));
  NTL::vec_zz_p roots;
  for (auto _ : st) NTL::FindRoots(roots, f);
}

void gcd_sizes(benchmark::internal::Benchmark* b) {
  for (int n : {30, 100, 300, 1000}) b->Arg(n);
}
void gcdext_sizes(benchmark::internal::Benchmark* b) {
  for (int n : {30, 100, 300}) b->Arg(n);
}
void root_counts(benchmark::internal::Benchmark* b) {
  for (int t : {10, 50, 200, 1000}) b->Arg(t);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(gcd_tarn6)->Name("polgcd/tarn6")->Apply(gcd_sizes);
BENCHMARK(gcd_flint<nmod_poly_gcd_euclidean>)->Name("polgcd/flint_gcd_euclidean")->Apply(gcd_sizes);
BENCHMARK(gcd_flint<nmod_poly_gcd>)->Name("polgcd/flint_gcd")->Apply(gcd_sizes);
BENCHMARK(gcd_ntl)->Name("polgcd/ntl_GCD_p60")->Apply(gcd_sizes);

BENCHMARK(gcdext_tarn6<true>)->Name("polgcdext/tarn6")->Apply(gcdext_sizes);
BENCHMARK(gcdext_tarn6<false>)->Name("polgcdext/tarn6_S_only")->Apply(gcdext_sizes);
BENCHMARK(gcdext_flint<nmod_poly_xgcd_euclidean>)->Name("polgcdext/flint_xgcd_euclidean")->Apply(gcdext_sizes);
BENCHMARK(gcdext_flint<nmod_poly_xgcd>)->Name("polgcdext/flint_xgcd")->Apply(gcdext_sizes);
BENCHMARK(gcdext_ntl)->Name("polgcdext/ntl_XGCD_p60")->Apply(gcdext_sizes);

BENCHMARK(powmod_tarn6)->Name("polpowmod/tarn6")->Apply(root_counts);
BENCHMARK(powmod_flint)->Name("polpowmod/flint_powmod_ui_binexp")->Apply(root_counts);
BENCHMARK(powmod_ntl)->Name("polpowmod/ntl_PowerXMod_p60")->Apply(root_counts);

BENCHMARK(roots_tarn6)->Name("polroots/tarn6")->Apply(root_counts);
BENCHMARK(roots_flint)->Name("polroots/flint_roots")->Apply(root_counts);
BENCHMARK(roots_ntl)->Name("polroots/ntl_FindRoots_p60")->Apply(root_counts);

}  // namespace
