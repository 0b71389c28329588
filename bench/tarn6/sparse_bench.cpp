// Berlekamp-Massey on 2t values of a sum of t geometric sequences, ours
// against FLINT's nmod_berlekamp_massey and NTL's MinPolySeq; the product of
// linear factors against FLINT's; the transposed Vandermonde solver on t
// points against two solves written on FLINT's routines (below); and steps
// 4-6 of the sparse road, values to coefficients, against FLINT's equivalent.
// FLINT 3's rows, when the build has it, run the same calls on the same inputs.
//
// The road from 3000 terms on and the product at 10^5 take a second or more
// per iteration: they are registered only when TARN6_BENCH_LARGE is set.
#include <NTL/lzz_pX.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#include <flint/nmod_vec.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "common/peers.h"
#include "flint3.h"
#include "flint_road.h"
#include "common/sparse_interp.h"
#include "common/support.h"
#include "tarn6/tarn6.h"
#include "versus.h"

namespace {

using V = std::vector<int64_t>;

// t distinct non-zero points (without the quadratic search of distinct_nonzero,
// too slow at 10^5: a repeat among random 63-bit residues is astronomically
// unlikely and would only cost one term).
std::vector<int64_t> points(int t, int64_t p, uint64_t s) {
  support::Rng rng(s);
  std::vector<int64_t> m(t);
  for (auto& x : m) x = 1 + (int64_t)(rng.word() % (uint64_t)(p - 1));
  return m;
}

// 2t values of sum_j c_j m_j^k with random ratios and coefficients.
std::vector<int64_t> sequence(int t, int64_t p) {
  support::Rng rng(100 + t);
  std::vector<int64_t> m = points(t, p, 700 + t), c(t);
  for (auto& x : c) x = rng.nonzero(p);
  return support::fast_geometric_sum(c, m, 1, 2 * t, p);
}

// The quadratic formula with FLINT's steps: Q_i = Lambda / (x - m_i) by
// _nmod_poly_div_root, Q_i(m_i) by its Horner evaluation, the dot product with
// v, and one inverse per point.
void flint_horner_solve(mp_limb_t* c, const mp_limb_t* v, const mp_limb_t* m, slong t, nmod_t mod,
                        mp_limb_t* L, mp_limb_t* Q) {
  _nmod_poly_product_roots_nmod_vec(L, m, t, mod);
  int limbs = _nmod_vec_dot_bound_limbs(t, mod);
  for (slong i = 0; i < t; i++) {
    _nmod_poly_div_root(Q, L, t + 1, m[i], mod);
    mp_limb_t g = _nmod_poly_evaluate_nmod(Q, t, m[i], mod);
    mp_limb_t u = _nmod_vec_dot(Q, v, t, mod, limbs);
    c[i] = n_mulmod2_preinv(u, n_invmod(n_mulmod2_preinv(g, m[i], mod.n, mod.ninv), mod.n), mod.n, mod.ninv);
  }
}

// Steps 4-6 of the road: 2t values of t terms (coefficients c_j at the
// monomial values m_j, the first value at power 1) back to the roots and
// their coefficients.
struct RoadInput {
  std::vector<int64_t> a, m, c;
  explicit RoadInput(int t) : m(points(t, support::P63, 600 + t)), c(t) {
    support::Rng rng(500 + t);
    for (auto& x : c) x = rng.nonzero(support::P63);
    a = support::fast_geometric_sum(c, m, 1, 2 * t, support::P63);
  }
};


// Vander's inputs: t points and values; ours() is Vander's solution, against
// which each peer solve is checked once before it is timed.
struct VanderInput {
  V m, v;
  explicit VanderInput(int64_t t) : m(points((int)t, support::P63, 200 + t)), v(t) {
    support::Rng rng(400 + t);
    for (auto& x : v) x = rng.residue(support::P63);
  }
  V ours() const {
    int t = (int)m.size();
    V c(t), L(t + 1), W(t + 1), D(2);
    Vander(c.data(), v.data(), m.data(), L.data(), W.data(), D.data(), t, support::P63, 1);
    return c;
  }
};

// A peer solve that does not solve would time the wrong thing.
[[noreturn]] void disagree(const char* who, int64_t t) {
  fprintf(stderr, "Vander/%s/%lld disagrees with Vander\n", who, (long long)t);
  abort();
}

// FLINT 3's rows (flint3.h), each checked against ours, FLINT 2.9's result on
// the same inputs, or the terms chosen.
const bool kFlint3 = bench::flint3::api() != nullptr;
using bench::flint3::Op;

auto flint3_bm() {
  return bench::flint3::checked(
      "BerlekampMassey64s/flint3_nmod_berlekamp_massey",
      [](int64_t t) { return std::make_shared<Op>(BENCH_FLINT3_BM, support::P63, sequence((int)t, support::P63)); },
      [](int64_t t, const Op& op) {
        // FLINT's V is our monic Lambda times its leading word.
        V a = sequence((int)t, support::P63), lambda(t + 1), W(6 * t + 3);
        BerlekampMassey64s(a.data(), 2 * (int32_t)t, lambda.data(), W.data(), support::P63);
        V v = op.result();
        if (v.empty()) return false;
        for (auto& x : lambda) x = (int64_t)n_mulmod2((mp_limb_t)x, (mp_limb_t)v.back(), (mp_limb_t)support::P63);
        return v == bench::flint3::trim(lambda);
      });
}
auto flint3_product_roots() {
  return bench::flint3::checked(
      "polLambda64s/flint3_product_roots",
      [](int64_t n) {
        return std::make_shared<Op>(BENCH_FLINT3_PRODUCT_ROOTS, support::P63, points((int)n, support::P63, 300 + n));
      },
      [](int64_t n, const Op& op) {
        support::FPoly f(support::P63);
        V m = points((int)n, support::P63, 300 + n);
        nmod_poly_product_roots_nmod_vec(f, (mp_srcptr)m.data(), n);
        return bench::flint3::gives(op, {f.coeffs()});
      });
}
auto flint3_tree() {
  return bench::flint3::checked(
      "Vander/flint3_tree",
      [](int64_t t) {
        VanderInput in(t);
        return std::make_shared<Op>(BENCH_FLINT3_TREE_SOLVE, support::P63, in.v, in.m, 1);
      },
      [](int64_t t, const Op& op) { return op.result() == VanderInput(t).ours(); });
}
auto flint3_road() {
  return bench::flint3::checked(
      "road_steps_4_6/flint3",
      [](int64_t t) { return std::make_shared<Op>(BENCH_FLINT3_ROAD, support::P63, RoadInput((int)t).a, V{}, 1); },
      [](int64_t t, const Op& op) {
        RoadInput in((int)t);
        V got = op.result(0), roots = op.result(1);
        return bench::flint3::same_pairs(roots, &got, in.m, &in.c);
      });
}

bool large() { return getenv("TARN6_BENCH_LARGE") != nullptr; }
std::vector<int64_t> lambda_sizes() {
  std::vector<int64_t> s = {1000, 3000, 10000, 30000};
  if (large()) s.push_back(100000);
  return s;
}
// FLINT's and NTL's Berlekamp-Massey are quadratic: about a second each at 10^4.
std::vector<int64_t> bm_sizes() {
  std::vector<int64_t> s = {50, 200, 1000, 3000};
  if (large()) s.insert(s.end(), {10000, 100000});
  return s;
}
std::vector<int64_t> road_sizes() {
  std::vector<int64_t> s = {1000};
  if (large()) s.insert(s.end(), {3000, 10000});
  return s;
}

const bool registered =
    (bench::Versus("BerlekampMassey64s", bm_sizes())
         .add("tarn6",
              [](int64_t t) {
                return [a = sequence((int)t, support::P63), lambda = V(t + 1), W = V(6 * t + 3), t]() mutable {
                  return BerlekampMassey64s(a.data(), 2 * (int32_t)t, lambda.data(), W.data(), support::P63);
                };
              })
         .add("flint_nmod_berlekamp_massey",
              [](int64_t t) {
                return [a = sequence((int)t, support::P63), t]() {
                  nmod_berlekamp_massey_t B;
                  nmod_berlekamp_massey_init(B, (mp_limb_t)support::P63);
                  nmod_berlekamp_massey_add_points(B, (const mp_limb_t*)a.data(), 2 * t);
                  nmod_berlekamp_massey_reduce(B);
                  benchmark::DoNotOptimize(nmod_berlekamp_massey_V_poly(B)->coeffs);
                  nmod_berlekamp_massey_clear(B);
                };
              })
         .add_if(kFlint3, "flint3_nmod_berlekamp_massey", flint3_bm())
         .add("ntl_MinPolySeq_p60",
              [](int64_t t) {
                NTL::zz_p::init(support::P60);
                V a = sequence((int)t, support::P60);
                NTL::vec_zz_p v;
                v.SetLength(2 * t);
                for (int i = 0; i < 2 * t; i++) v[i] = NTL::to_zz_p((long)a[i]);
                return [v, h = NTL::zz_pX(), t]() mutable { NTL::MinPolySeq(h, v, t); };
              }),
     bench::Versus("polLambda64s", lambda_sizes())
         .add("tarn6",
              [](int64_t n) {
                return [m = points((int)n, support::P63, 300 + n), L = V(n + 1), W = V(n), n]() mutable {
                  polLambda64s(m.data(), (int32_t)n, L.data(), W.data(), support::P63);
                };
              })
         .add("flint_product_roots",
              [](int64_t n) {
                auto f = std::make_shared<support::FPoly>(support::P63);
                return [m = points((int)n, support::P63, 300 + n), f, n]() {
                  nmod_poly_product_roots_nmod_vec(*f, (mp_srcptr)m.data(), n);
                };
              })
         .add_if(kFlint3, "flint3_product_roots", flint3_product_roots()),
     bench::Versus("Vander", {16, 50, 200, 1000, 3000, 10000})
         .add("tarn6",
              [](int64_t t) {
                return [in = VanderInput(t), c = V(t), L = V(t + 1), W = V(t + 1), D = V(2), t]() mutable {
                  Vander(c.data(), in.v.data(), in.m.data(), L.data(), W.data(), D.data(), (int32_t)t, support::P63,
                         1);
                };
              })
         .add("flint_tree",
              [](int64_t t) {
                auto solver = std::make_shared<bench::FlintTreeSolve>(t, support::P63);
                VanderInput in(t);
                V c(t);
                auto step = [solver, in, c]() mutable {
                  solver->solve((mp_limb_t*)c.data(), (const mp_limb_t*)in.v.data(), (const mp_limb_t*)in.m.data());
                  return c[0];
                };
                V check(t);
                solver->solve((mp_limb_t*)check.data(), (const mp_limb_t*)in.v.data(),
                              (const mp_limb_t*)in.m.data());
                if (check != in.ours()) disagree("flint_tree", t);
                return step;
              })
         .add_if(kFlint3, "flint3_tree", flint3_tree()),
     bench::Versus("Vander", {16, 50, 200, 1000})
         .add("flint_horner",
              [](int64_t t) {
                VanderInput in(t);
                nmod_t mod;
                nmod_init(&mod, (mp_limb_t)support::P63);
                auto step = [in, mod, c = V(t), L = V(t + 1), Q = V(t), t]() mutable {
                  flint_horner_solve((mp_limb_t*)c.data(), (const mp_limb_t*)in.v.data(),
                                     (const mp_limb_t*)in.m.data(), t, mod, (mp_limb_t*)L.data(),
                                     (mp_limb_t*)Q.data());
                  return c[0];
                };
                V check(t), L(t + 1), Q(t);
                flint_horner_solve((mp_limb_t*)check.data(), (const mp_limb_t*)in.v.data(),
                                   (const mp_limb_t*)in.m.data(), t, mod, (mp_limb_t*)L.data(), (mp_limb_t*)Q.data());
                if (check != in.ours()) disagree("flint_horner", t);
                return step;
              }),
     bench::Versus("road_steps_4_6", road_sizes())
         .unit(benchmark::kMillisecond)
         .add("tarn6",
              [](int64_t t) {
                return [in = RoadInput((int)t), lambda = V(t + 1), W = V(6 * t + 3), f = V(t + 1), roots = V(t),
                        RW = V(3 * t - 1), c = V(t), L = V(t + 1), D = V(2)]() mutable {
                  const int64_t p = support::P63;
                  int32_t d = BerlekampMassey64s(in.a.data(), (int32_t)(in.a.size()), lambda.data(), W.data(), p);
                  f = lambda;
                  int32_t k = polroots64s(f.data(), d, roots.data(), RW.data(), p);
                  Vander(c.data(), in.a.data(), roots.data(), L.data(), W.data(), D.data(), k, p, 1);
                  return c[0];
                };
              })
         .add("flint",
              [](int64_t t) {
                auto solver = std::make_shared<bench::FlintTreeSolve>(t, support::P63);
                auto r = std::shared_ptr<nmod_poly_factor_struct>(new nmod_poly_factor_struct, [](auto* f) {
                  nmod_poly_factor_clear(f);
                  delete f;
                });
                nmod_poly_factor_init(r.get());
                return [in = RoadInput((int)t), solver, r, t]() { return bench::flint_road(in.a, t, *solver, r.get())[0]; };
              })
         .add_if(kFlint3, "flint3", flint3_road()),
     true);

}  // namespace
