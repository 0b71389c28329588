// GCD, extended GCD, powering and roots: ours beside FLINT (same p = 2^63-25,
// same inputs), FLINT 3 when the build has it, and NTL's zz_pX (p below 2^60,
// inputs drawn the same way).
// Ours destroy their inputs, so each iteration first copies them back; the
// copies are O(n) against O(n^2) work.
#include <NTL/lzz_pX.h>
#include <NTL/lzz_pXFactoring.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

#include <stdlib.h>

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

// A random polynomial of degree n, monic when asked.
V random_poly(uint64_t s, int n, int64_t p, bool monic = false) {
  support::Rng rng(s);
  V a = rng.poly(n, p);
  if (monic) a[n] = 1;
  return a;
}

// The roots of linear_product(t, p).
V chosen_roots(int t, int64_t p) {
  support::Rng rng(1000 + t);
  return support::distinct_nonzero(rng, t, p);
}
// The monic product of t distinct linear factors x - r.
V linear_product(int t, int64_t p) {
  FPoly f(p), lin(p);
  nmod_poly_one(f);
  for (int64_t r : chosen_roots(t, p)) {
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

// Our inputs and room for the results; the copies x, y are what a call destroys.
struct Pair {
  int n;
  V a, b, x, y, g, s, t, w;
  explicit Pair(int64_t size)
      : n((int)size), a(random_poly(1, n, support::P63)), b(random_poly(2, n, support::P63)), x(n + 1), y(n + 1),
        g(n + 1), s(n + 1), t(n + 1), w(2 * (n + 1)) {}
  void restore() {
    std::copy(a.begin(), a.end(), x.begin());
    std::copy(b.begin(), b.end(), y.begin());
  }
};
// FLINT's polynomials: neither copied nor moved, so the step holds them by pointer.
struct FlintPair {
  FPoly a, b, g, s, t;
  explicit FlintPair(int64_t n)
      : a(random_poly(1, (int)n, support::P63), (int)n, support::P63),
        b(random_poly(2, (int)n, support::P63), (int)n, support::P63), g(support::P63), s(support::P63),
        t(support::P63) {}
};
template <void (*gcd)(nmod_poly_struct*, const nmod_poly_struct*, const nmod_poly_struct*)>
auto flint_gcd(int64_t n) {
  return [f = std::make_shared<FlintPair>(n)]() { gcd(f->g, f->a, f->b); };
}
template <void (*xgcd)(nmod_poly_struct*, nmod_poly_struct*, nmod_poly_struct*, const nmod_poly_struct*,
                       const nmod_poly_struct*)>
auto flint_xgcd(int64_t n) {
  return [f = std::make_shared<FlintPair>(n)]() { xgcd(f->g, f->s, f->t, f->a, f->b); };
}
struct NtlPair {
  NtlModulus mod;
  NTL::zz_pX a, b, g, s, t;
  explicit NtlPair(int64_t n)
      : a(to_ntl(random_poly(1, (int)n, support::P60))), b(to_ntl(random_poly(2, (int)n, support::P60))) {}
};

// FLINT 3's rows (flint3.h) on the same inputs, each checked against FLINT
// 2.9's result, or against the roots chosen.
const bool kFlint3 = bench::flint3::api() != nullptr;
using bench::flint3::Op;

auto flint3_gcd(const char* name, bool ext) {
  return bench::flint3::checked(
      name,
      [ext](int64_t n) {
        return std::make_shared<Op>(ext ? BENCH_FLINT3_XGCD : BENCH_FLINT3_GCD, support::P63,
                                    random_poly(1, (int)n, support::P63), random_poly(2, (int)n, support::P63));
      },
      [ext](int64_t n, const Op& op) {
        FlintPair f(n);
        if (!ext) {
          nmod_poly_gcd(f.g, f.a, f.b);
          return bench::flint3::gives(op, {f.g.coeffs()});
        }
        nmod_poly_xgcd(f.g, f.s, f.t, f.a, f.b);
        return bench::flint3::gives(op, {f.g.coeffs(), f.s.coeffs(), f.t.coeffs()});
      });
}

template <bool kWantT>
int32_t gcdext_tarn6(Pair& in) {
  int32_t dG, dS, dT;
  in.restore();
  polgcdext64s(in.x.data(), in.y.data(), in.n, in.n, in.g.data(), in.s.data(), kWantT ? in.t.data() : nullptr, &dG,
               &dS, &dT, in.w.data(), support::P63);
  return dG;
}

// A product of t distinct linear factors, and room for its roots.
struct Roots {
  int t;
  V f, x, roots, w;
  int64_t p;
  explicit Roots(int64_t size, int64_t p_ = support::P63)
      : t((int)size), f(linear_product(t, p_)), x(t + 1), roots(t), w(3 * t - 1), p(p_) {}
  // The generator as the benchmark found it: polroots64s reseeds it.
  ~Roots() { mult = 0, seed = 0; }
};
// The same at NTL's prime, for the comparison at one modulus.
struct Roots60 : Roots {
  explicit Roots60(int64_t size) : Roots(size, support::P60) {}
};

// FLINT takes seconds at the largest sizes: they are registered only when
// TARN6_BENCH_LARGE is set.
bool large() { return getenv("TARN6_BENCH_LARGE") != nullptr; }
std::vector<int64_t> with_large(std::vector<int64_t> sizes, std::vector<int64_t> more) {
  if (large()) sizes.insert(sizes.end(), more.begin(), more.end());
  return sizes;
}

const bool registered =
    (bench::Versus("polgcd", {30, 100, 300, 1000, 3000, 10000})
         .add("tarn6", with<Pair>([](Pair& in) {
                in.restore();
                return polgcd64s(in.x.data(), in.y.data(), in.n, in.n, support::P63);
              }))
         .add("flint_gcd_euclidean", flint_gcd<nmod_poly_gcd_euclidean>)
         .add("flint_gcd", flint_gcd<nmod_poly_gcd>)
         .add_if(kFlint3, "flint3_gcd", flint3_gcd("polgcd/flint3_gcd", false))
         .add("ntl_GCD_p60", with<NtlPair>([](NtlPair& t) { NTL::GCD(t.g, t.a, t.b); })),
     bench::Versus("polgcdext", {30, 100, 300, 1000, 3000, 10000})
         .add("tarn6", with<Pair>(gcdext_tarn6<true>))
         .add("tarn6_S_only", with<Pair>(gcdext_tarn6<false>))
         .add("flint_xgcd_euclidean", flint_xgcd<nmod_poly_xgcd_euclidean>)
         .add("flint_xgcd", flint_xgcd<nmod_poly_xgcd>)
         .add_if(kFlint3, "flint3_xgcd", flint3_gcd("polgcdext/flint3_xgcd", true))
         .add("ntl_XGCD_p60", with<NtlPair>([](NtlPair& t) { NTL::XGCD(t.g, t.s, t.t, t.a, t.b); })),
     // x^(p-1) modulo a monic M of degree n.
     bench::Versus("polpowmod", {10, 50, 200, 1000})
         .unit(benchmark::kMillisecond)
         .add("tarn6",
              [](int64_t n) {
                return [m = random_poly(3, (int)n, support::P63, true), r = V(n), w = V(2 * n - 1), n]() mutable {
                  int64_t x[2] = {0, 1};
                  return polpowmod64s(x, support::P63 - 1, m.data(), 1, (int32_t)n, r.data(), w.data(), support::P63);
                };
              })
         .add("flint_powmod_ui_binexp",
              [](int64_t n) {
                auto f = std::make_shared<FlintPair>(0);
                f->a.set(random_poly(3, (int)n, support::P63, true), (int)n);
                nmod_poly_zero(f->b);
                nmod_poly_set_coeff_ui(f->b, 1, 1);
                return [f]() { nmod_poly_powmod_ui_binexp(f->g, f->b, (ulong)(support::P63 - 1), f->a); };
              })
         .add("ntl_PowerXMod_p60",
              [](int64_t n) {
                NtlModulus mod;
                auto m = std::make_shared<NTL::zz_pXModulus>(to_ntl(random_poly(3, (int)n, support::P60, true)));
                return [m, r = NTL::zz_pX()]() mutable { NTL::PowerXMod(r, support::P60 - 1, *m); };
              }),
     // x^((p-1)/2) modulo a monic M of degree n, as splitting takes it. FLINT's
     // inverse of the reversed modulus and NTL's modulus are formed inside the
     // timing, as ours is inside every call.
     bench::Versus("polpowmod_half", with_large({30, 100, 300, 1000, 3000}, {10000}))
         .unit(benchmark::kMillisecond)
         .add("tarn6",
              [](int64_t n) {
                return [m = random_poly(3, (int)n, support::P63, true), r = V(n), w = V(2 * n - 1), n]() mutable {
                  int64_t x[2] = {0, 1};
                  return polpowmod64s(x, (support::P63 - 1) / 2, m.data(), 1, (int32_t)n, r.data(), w.data(),
                                      support::P63);
                };
              })
         .add("flint_powmod_x_ui_preinv",
              [](int64_t n) {
                auto f = std::make_shared<FlintPair>(0);
                f->a.set(random_poly(3, (int)n, support::P63, true), (int)n);
                return [f, n]() {
                  nmod_poly_reverse(f->b, f->a, n + 1);
                  nmod_poly_inv_series(f->b, f->b, n + 1);
                  nmod_poly_powmod_x_ui_preinv(f->g, (ulong)(support::P63 - 1) / 2, f->a, f->b);
                };
              })
         .add_if(kFlint3, "flint3_powmod_x_ui_preinv",
                 bench::flint3::checked(
                     "polpowmod_half/flint3_powmod_x_ui_preinv",
                     [](int64_t n) {
                       return std::make_shared<Op>(BENCH_FLINT3_POWMOD_X, support::P63,
                                                   random_poly(3, (int)n, support::P63, true), V{},
                                                   (uint64_t)(support::P63 - 1) / 2);
                     },
                     [](int64_t n, const Op& op) {
                       FlintPair f(0);
                       f.a.set(random_poly(3, (int)n, support::P63, true), (int)n);
                       nmod_poly_reverse(f.b, f.a, n + 1);
                       nmod_poly_inv_series(f.b, f.b, n + 1);
                       nmod_poly_powmod_x_ui_preinv(f.g, (ulong)(support::P63 - 1) / 2, f.a, f.b);
                       return bench::flint3::gives(op, {f.g.coeffs()});
                     }))
         .add("ntl_PowerXMod_p60",
              [](int64_t n) {
                NtlModulus mod;
                return [f = to_ntl(random_poly(3, (int)n, support::P60, true)), r = NTL::zz_pX()]() mutable {
                  NTL::zz_pXModulus m(f);
                  NTL::PowerXMod(r, (support::P60 - 1) / 2, m);
                };
              }),
     bench::Versus("polroots", with_large({10, 50, 200, 300, 1000}, {3000, 10000}))
         .unit(benchmark::kMillisecond)
         .add("tarn6", with<Roots>([](Roots& in) {
                std::copy(in.f.begin(), in.f.end(), in.x.begin());
                return polroots64s(in.x.data(), in.t, in.roots.data(), in.w.data(), support::P63);
              }))
         .add("flint_roots",
              [](int64_t t) {
                auto f = std::make_shared<FlintPair>(0);
                f->a.set(linear_product((int)t, support::P63), (int)t);
                auto r = std::shared_ptr<nmod_poly_factor_struct>(new nmod_poly_factor_struct, [](nmod_poly_factor_struct* q) {
                  nmod_poly_factor_clear(q);
                  delete q;
                });
                nmod_poly_factor_init(r.get());
                return [f, r]() { nmod_poly_roots(r.get(), f->a, 0); };
              })
         .add_if(kFlint3, "flint3_roots",
                 bench::flint3::checked(
                     "polroots/flint3_roots",
                     [](int64_t t) {
                       return std::make_shared<Op>(BENCH_FLINT3_ROOTS, support::P63,
                                                   linear_product((int)t, support::P63));
                     },
                     [](int64_t t, const Op& op) {
                       return bench::flint3::same_pairs(op.result(), nullptr, chosen_roots((int)t, support::P63),
                                                        nullptr);
                     })),
     bench::Versus("polroots_p60", with_large({10, 50, 200, 300, 1000}, {3000, 10000}))
         .unit(benchmark::kMillisecond)
         .add("tarn6", with<Roots60>([](Roots60& in) {
                std::copy(in.f.begin(), in.f.end(), in.x.begin());
                return polroots64s(in.x.data(), in.t, in.roots.data(), in.w.data(), in.p);
              }))
         .add("ntl_FindRoots_p60", [](int64_t t) {
           NtlModulus mod;
           return [f = to_ntl(linear_product((int)t, support::P60)), roots = NTL::vec_zz_p()]() mutable {
             NTL::FindRoots(roots, f);
           };
         }),
     true);

}  // namespace
