// Products, squares and division with remainder: ours next to FLINT's
// classical and default routines at p = 2^63 - 25 (products and division at
// 2^50 - 27 and 2^31 - 1 too, where FLINT's transforms take fewer primes),
// next to FLINT 3's when the build has it, and next to NTL's zz_pX at a 60-bit
// prime (its zz_p takes moduli below 2^60), all on the same inputs.
#include <NTL/lzz_pX.h>
#include <flint/nmod_poly.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/peers.h"
#include "common/support.h"
#include "flint3.h"
#include "tarn6/tarn6.h"
#include "versus.h"

namespace {

using V = std::vector<int64_t>;
using bench::with;
using support::FPoly;

// Two random polynomials of degree n (and a dividend of degree 2n) modulo P,
// with room for a product or a working copy of the dividend.
template <int64_t P>
struct Inputs {
  int n;
  V a, b, a2, z;
  explicit Inputs(int64_t size) : n((int)size), z(2 * size + 1) {
    support::Rng rng(1000 + n);
    a = rng.poly(n, P);
    b = rng.poly(n, P);
    a2 = rng.poly(2 * n, P);
  }
  const mp_limb_t* fa() const { return (const mp_limb_t*)a.data(); }
  const mp_limb_t* fb() const { return (const mp_limb_t*)b.data(); }
  const mp_limb_t* fa2() const { return (const mp_limb_t*)a2.data(); }
};
constexpr int64_t P50 = (1LL << 50) - 27;
constexpr int64_t P31 = (1LL << 31) - 1;
using In63 = Inputs<support::P63>;
using In60 = Inputs<support::P60>;

nmod_t flint_mod(int64_t p) {
  nmod_t m;
  nmod_init(&m, (mp_limb_t)p);
  return m;
}
NTL::zz_pX to_ntl(const V& a) {
  NTL::zz_pX f;
  f.SetLength((long)a.size());
  for (size_t i = 0; i < a.size(); i++) f[(long)i] = NTL::to_zz_p((long)a[i]);
  f.normalize();
  return f;
}
// FLINT's polynomials of the inputs, made once per size.
template <int64_t P>
struct FlintInputs {
  Inputs<P> in;
  FPoly a, b, a2, z, r;
  explicit FlintInputs(int64_t n) : in(n), a(in.a, in.n, P), b(in.b, in.n, P), a2(in.a2, 2 * in.n, P), z(P), r(P) {}
};
using Flint63 = FlintInputs<support::P63>;
// NTL's, at its 60-bit prime.
struct NtlInputs {
  In60 in;
  NTL::zz_pX a, b, a2, z, r;
  explicit NtlInputs(int64_t n) : in(n) {
    NTL::zz_p::init(support::P60);
    a = to_ntl(in.a), b = to_ntl(in.b), a2 = to_ntl(in.a2);
  }
};
// FPoly is neither copied nor moved: the step holds it by pointer.
template <int64_t P = support::P63, class Body>
auto with_flint(Body body) {
  return [body](int64_t n) {
    return [f = std::make_shared<FlintInputs<P>>(n), body]() { return body(*f); };
  };
}

// Ours works in place, so each division first copies the dividend back.
template <class In>
int32_t divide(In& in, int64_t p) {
  std::copy(in.a2.begin(), in.a2.end(), in.z.begin());
  return poldiv64s(in.z.data(), in.b.data(), 2 * in.n, in.n, p);
}

// FLINT 3's rows (flint3.h) on the same inputs: a product or square checked
// against ours, a division against FLINT 2.9's quotient and remainder.
template <int64_t P>
auto flint3_mul(const std::string& name, bool square) {
  using bench::flint3::Op;
  return bench::flint3::checked(
      name,
      [square](int64_t n) {
        Inputs<P> in(n);
        return std::make_shared<Op>(square ? BENCH_FLINT3_SQR : BENCH_FLINT3_MUL, P, in.a, in.b);
      },
      [square](int64_t n, const Op& op) {
        Inputs<P> in(n);
        if (square)
          polsqr64s(in.a.data(), in.z.data(), in.n, P);
        else
          polmul64s(in.a.data(), in.b.data(), in.z.data(), in.n, in.n, P);
        return bench::flint3::gives(op, {in.z});
      });
}
template <int64_t P>
auto flint3_divrem(const std::string& name) {
  using bench::flint3::Op;
  return bench::flint3::checked(
      name, [](int64_t n) { Inputs<P> in(n); return std::make_shared<Op>(BENCH_FLINT3_DIVREM, P, in.a2, in.b); },
      [](int64_t n, const Op& op) {
        FlintInputs<P> f(n);
        nmod_poly_divrem(f.z, f.r, f.a2, f.b);
        return bench::flint3::gives(op, {f.z.coeffs(), f.r.coeffs()});
      });
}

const std::vector<int64_t> kDegrees = {8, 32, 100, 300, 1000};
// Products reach 10^5; FLINT's classical loop stops where it takes seconds.
const std::vector<int64_t> kProductDegrees = {8, 32, 64, 100, 150, 187, 200, 250, 300, 375, 500, 600, 750, 800, 1000, 1100, 1300, 2000, 3000, 5000, 10000, 30000, 100000};
const std::vector<int64_t> kClassicalDegrees = {8, 32, 64, 100, 200, 300, 500, 600, 800, 1000, 1100, 1300, 2000, 3000};
// Division reaches 3*10^4, where its target ends.
const std::vector<int64_t> kDivisionDegrees = {8, 32, 64, 100, 200, 300, 600, 1000, 2000, 3000, 10000, 30000};

const bool kFlint3 = bench::flint3::api() != nullptr;

// Products and divisions at one prime, FLINT 3's rows when the build has it.
template <int64_t P>
bool products(const std::string& family) {
  bench::Versus(family, kProductDegrees)
      .add("tarn6", with<Inputs<P>>([](Inputs<P>& in) {
             return polmul64s(in.a.data(), in.b.data(), in.z.data(), in.n, in.n, P);
           }))
      .add("flint_nmod_poly_mul", with_flint<P>([](FlintInputs<P>& f) { nmod_poly_mul(f.z, f.a, f.b); }))
      .add_if(kFlint3, "flint3_nmod_poly_mul", flint3_mul<P>(family + "/flint3_nmod_poly_mul", false));
  return true;
}
template <int64_t P>
bool divisions(const std::string& family) {
  bench::Versus(family, kDivisionDegrees)
      .add("tarn6", with<Inputs<P>>([](Inputs<P>& in) { return divide(in, P); }))
      .add("flint_nmod_poly_divrem",
           with_flint<P>([](FlintInputs<P>& f) { nmod_poly_divrem(f.z, f.r, f.a2, f.b); }))
      .add_if(kFlint3, "flint3_nmod_poly_divrem", flint3_divrem<P>(family + "/flint3_nmod_poly_divrem"));
  return true;
}

const bool registered =
    (products<support::P63>("polmul"),
     bench::Versus("polmul", kClassicalDegrees)
         .add("flint_classical", with<In63>([m = flint_mod(support::P63)](In63& in) {
                _nmod_poly_mul_classical((mp_ptr)in.z.data(), in.fa(), in.n + 1, in.fb(), in.n + 1, m);
              })),
     bench::Versus("polmul_p60", kProductDegrees)
         .add("tarn6", with<In60>([](In60& in) {
                return polmul64s(in.a.data(), in.b.data(), in.z.data(), in.n, in.n, support::P60);
              }))
         .add("ntl_zz_pX_mul", with<NtlInputs>([](NtlInputs& t) { NTL::mul(t.z, t.a, t.b); })),
     bench::Versus("polsqr", kProductDegrees)
         .add("tarn6", with<In63>([](In63& in) { return polsqr64s(in.a.data(), in.z.data(), in.n, support::P63); }))
         .add("tarn6_polmul_AA", with<In63>([](In63& in) {
                return polmul64s(in.a.data(), in.a.data(), in.z.data(), in.n, in.n, support::P63);
              }))
         .add("flint_nmod_poly_mul_AA", with_flint([](Flint63& f) { nmod_poly_mul(f.z, f.a, f.a); }))
         .add_if(kFlint3, "flint3_nmod_poly_mul_AA", flint3_mul<support::P63>("polsqr/flint3_nmod_poly_mul_AA", true)),
     bench::Versus("polsqr", kClassicalDegrees)
         .add("flint_classical_AA", with<In63>([m = flint_mod(support::P63)](In63& in) {
                _nmod_poly_mul_classical((mp_ptr)in.z.data(), in.fa(), in.n + 1, in.fa(), in.n + 1, m);
              })),
     bench::Versus("polsqr_p60", kProductDegrees)
         .add("tarn6", with<In60>([](In60& in) { return polsqr64s(in.a.data(), in.z.data(), in.n, support::P60); }))
         .add("ntl_zz_pX_sqr", with<NtlInputs>([](NtlInputs& t) { NTL::sqr(t.z, t.a); })),
     // Degree 2n by degree n; the quadratic basecase at the small sizes only.
     divisions<support::P63>("poldiv"),
     bench::Versus("poldiv", kClassicalDegrees)
         .add("flint_divrem_basecase",
              [](int64_t n) {
                nmod_t m = flint_mod(support::P63);
                std::vector<mp_limb_t> w(NMOD_DIVREM_BC_ITCH(2 * n + 1, n + 1, m));
                return [in = In63(n), m, w]() mutable {
                  // Quotient into z, remainder above it.
                  _nmod_poly_divrem_basecase((mp_ptr)in.z.data(), (mp_ptr)in.z.data() + in.n + 1, w.data(), in.fa2(),
                                             2 * in.n + 1, in.fb(), in.n + 1, m);
                };
              }),
     bench::Versus("poldiv_p60", kDivisionDegrees)
         .add("tarn6", with<In60>([](In60& in) { return divide(in, support::P60); }))
         .add("ntl_zz_pX_DivRem", with<NtlInputs>([](NtlInputs& t) { NTL::DivRem(t.z, t.r, t.a2, t.b); })),
     products<P50>("polmul_p50"), products<P31>("polmul_p31"), divisions<P50>("poldiv_p50"),
     divisions<P31>("poldiv_p31"), true);

}  // namespace
