// Products, squares and division with remainder: ours next to FLINT's
// classical and default routines at p = 2^63 - 25, and next to NTL's zz_pX at
// a 60-bit prime (its zz_p takes moduli below 2^60), all on the same inputs.
#include <benchmark/benchmark.h>
#include <NTL/lzz_pX.h>
#include <flint/nmod_poly.h>

#include <vector>

#include "support/support.h"
#include "tarn6/tarn6.h"

namespace {

using V = std::vector<int64_t>;

// Two random polynomials of degree n (and a dividend of degree 2n) modulo p.
struct Inputs {
  V a, b, a2;
  Inputs(int n, int64_t p) {
    support::Rng rng(1000 + n);
    a = rng.poly(n, p);
    b = rng.poly(n, p);
    a2 = rng.poly(2 * n, p);
  }
  const mp_limb_t* fa() const { return (const mp_limb_t*)a.data(); }
  const mp_limb_t* fb() const { return (const mp_limb_t*)b.data(); }
  const mp_limb_t* fa2() const { return (const mp_limb_t*)a2.data(); }
};

void set_flint(nmod_poly_t f, const V& a) {
  for (size_t i = 0; i < a.size(); i++) nmod_poly_set_coeff_ui(f, (slong)i, (mp_limb_t)a[i]);
}
void set_ntl(NTL::zz_pX& f, const V& a) {
  f.SetLength((long)a.size());
  for (size_t i = 0; i < a.size(); i++) f[(long)i] = NTL::to_zz_p((long)a[i]);
  f.normalize();
}
nmod_t flint_mod(int64_t p) {
  nmod_t m;
  nmod_init(&m, (mp_limb_t)p);
  return m;
}

// ---- Products ---------------------------------------------------------------

template <int64_t P>
void mul_tarn6(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, P);
  V z(2 * n + 1);
  for (auto _ : st) {
    benchmark::DoNotOptimize(polmul64s(in.a.data(), in.b.data(), z.data(), n, n, P));
    benchmark::ClobberMemory();
  }
}
void mul_flint_classical(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  nmod_t m = flint_mod(support::P63);
  std::vector<mp_limb_t> z(2 * n + 1);
  for (auto _ : st) {
    _nmod_poly_mul_classical(z.data(), in.fa(), n + 1, in.fb(), n + 1, m);
    benchmark::ClobberMemory();
  }
}
void mul_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  nmod_poly_t a, b, z;
  nmod_poly_init(a, support::P63), nmod_poly_init(b, support::P63), nmod_poly_init(z, support::P63);
  set_flint(a, in.a), set_flint(b, in.b);
  for (auto _ : st) {
    nmod_poly_mul(z, a, b);
    benchmark::ClobberMemory();
  }
  nmod_poly_clear(a), nmod_poly_clear(b), nmod_poly_clear(z);
}
void mul_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P60);
  NTL::zz_p::init(support::P60);
  NTL::zz_pX a, b, z;
  set_ntl(a, in.a), set_ntl(b, in.b);
  for (auto _ : st) {
    NTL::mul(z, a, b);
    benchmark::ClobberMemory();
  }
}

// ---- Squares ----------------------------------------------------------------

template <int64_t P>
void sqr_tarn6(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, P);
  V z(2 * n + 1);
  for (auto _ : st) {
    benchmark::DoNotOptimize(polsqr64s(in.a.data(), z.data(), n, P));
    benchmark::ClobberMemory();
  }
}
void sqr_tarn6_polmul(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  V z(2 * n + 1);
  for (auto _ : st) {
    benchmark::DoNotOptimize(polmul64s(in.a.data(), in.a.data(), z.data(), n, n, support::P63));
    benchmark::ClobberMemory();
  }
}
void sqr_flint_classical(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  nmod_t m = flint_mod(support::P63);
  std::vector<mp_limb_t> z(2 * n + 1);
  for (auto _ : st) {
    _nmod_poly_mul_classical(z.data(), in.fa(), n + 1, in.fa(), n + 1, m);
    benchmark::ClobberMemory();
  }
}
void sqr_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  nmod_poly_t a, z;
  nmod_poly_init(a, support::P63), nmod_poly_init(z, support::P63);
  set_flint(a, in.a);
  for (auto _ : st) {
    nmod_poly_mul(z, a, a);
    benchmark::ClobberMemory();
  }
  nmod_poly_clear(a), nmod_poly_clear(z);
}
void sqr_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P60);
  NTL::zz_p::init(support::P60);
  NTL::zz_pX a, z;
  set_ntl(a, in.a);
  for (auto _ : st) {
    NTL::sqr(z, a);
    benchmark::ClobberMemory();
  }
}

// ---- Division: degree 2n by degree n ---------------------------------------
// Ours works in place, so each iteration first copies the dividend back.

template <int64_t P>
void div_tarn6(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, P);
  V w(in.a2);
  for (auto _ : st) {
    std::copy(in.a2.begin(), in.a2.end(), w.begin());
    benchmark::DoNotOptimize(poldiv64s(w.data(), in.b.data(), 2 * n, n, P));
    benchmark::ClobberMemory();
  }
}
void div_flint_basecase(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  nmod_t m = flint_mod(support::P63);
  std::vector<mp_limb_t> q(n + 1), r(n), w(NMOD_DIVREM_BC_ITCH(2 * n + 1, n + 1, m));
  for (auto _ : st) {
    _nmod_poly_divrem_basecase(q.data(), r.data(), w.data(), in.fa2(), 2 * n + 1, in.fb(), n + 1, m);
    benchmark::ClobberMemory();
  }
}
void div_flint(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P63);
  nmod_poly_t a, b, q, r;
  nmod_poly_init(a, support::P63), nmod_poly_init(b, support::P63);
  nmod_poly_init(q, support::P63), nmod_poly_init(r, support::P63);
  set_flint(a, in.a2), set_flint(b, in.b);
  for (auto _ : st) {
    nmod_poly_divrem(q, r, a, b);
    benchmark::ClobberMemory();
  }
  nmod_poly_clear(a), nmod_poly_clear(b), nmod_poly_clear(q), nmod_poly_clear(r);
}
void div_ntl(benchmark::State& st) {
  int n = (int)st.range(0);
  Inputs in(n, support::P60);
  NTL::zz_p::init(support::P60);
  NTL::zz_pX a, b, q, r;
  set_ntl(a, in.a2), set_ntl(b, in.b);
  for (auto _ : st) {
    NTL::DivRem(q, r, a, b);
    benchmark::ClobberMemory();
  }
}

void degrees(benchmark::internal::Benchmark* b) {
  for (int n : {8, 32, 100, 300, 1000}) b->Arg(n);
}

BENCHMARK(mul_tarn6<support::P63>)->Name("polmul/tarn6")->Apply(degrees);
BENCHMARK(mul_flint_classical)->Name("polmul/flint_classical")->Apply(degrees);
BENCHMARK(mul_flint)->Name("polmul/flint_nmod_poly_mul")->Apply(degrees);
BENCHMARK(mul_tarn6<support::P60>)->Name("polmul_p60/tarn6")->Apply(degrees);
BENCHMARK(mul_ntl)->Name("polmul_p60/ntl_zz_pX_mul")->Apply(degrees);

BENCHMARK(sqr_tarn6<support::P63>)->Name("polsqr/tarn6")->Apply(degrees);
BENCHMARK(sqr_flint_classical)->Name("polsqr/flint_classical_AA")->Apply(degrees);
BENCHMARK(sqr_tarn6_polmul)->Name("polsqr/tarn6_polmul_AA")->Apply(degrees);
BENCHMARK(sqr_flint)->Name("polsqr/flint_nmod_poly_mul_AA")->Apply(degrees);
BENCHMARK(sqr_tarn6<support::P60>)->Name("polsqr_p60/tarn6")->Apply(degrees);
BENCHMARK(sqr_ntl)->Name("polsqr_p60/ntl_zz_pX_sqr")->Apply(degrees);

BENCHMARK(div_tarn6<support::P63>)->Name("poldiv/tarn6")->Apply(degrees);
BENCHMARK(div_flint_basecase)->Name("poldiv/flint_divrem_basecase")->Apply(degrees);
BENCHMARK(div_flint)->Name("poldiv/flint_nmod_poly_divrem")->Apply(degrees);
BENCHMARK(div_tarn6<support::P60>)->Name("poldiv_p60/tarn6")->Apply(degrees);
BENCHMARK(div_ntl)->Name("poldiv_p60/ntl_zz_pX_DivRem")->Apply(degrees);

}  // namespace
