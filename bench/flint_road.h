// Steps 4-6 of the sparse road on FLINT, for the benchmarks: its
// Berlekamp-Massey, its roots, and a subproduct-tree solve written on its
// public tree and evaluation routines. FLINT 2.9's headers and FLINT 3's
// both take it (the FLINT 3 shim builds it too): FLINT 3's nmod_poly.h brings
// neither GMP's limb types nor the word arithmetic.
#pragma once
#include <gmp.h>
#include <flint/flint.h>
#include <flint/ulong_extras.h>
#include <flint/nmod_vec.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>

#include <vector>

#include "common/support.h"

namespace bench {

using V = std::vector<int64_t>;

// FLINT's subproduct-tree solve of sum_i c_i m_i^(s+k) = v_k: the tree of the
// points (_nmod_poly_tree_build), Lambda as the product of its top two nodes,
// N = (Lambda * rev(v)) div x^t by _nmod_poly_mulhigh, N and Lambda' evaluated
// on the tree (_nmod_poly_evaluate_nmod_vec_fast_precomp), then one inverse
// for all c_i = N(m_i) / (Lambda'(m_i) m_i^s), s = 0 or 1.
// Ours (Vander) differs in its tree: halving as polLambda64s does, leaves of
// at most 16 points formed one factor at a time and evaluated by Horner, and
// N and Lambda' reduced together at every node.
struct FlintTreeSolve {
  nmod_t mod;
  slong t;
  mp_ptr* tree;
  std::vector<mp_limb_t> L, rv, prod, dL, N, g, pre;
  FlintTreeSolve(slong t_, int64_t p)
      : t(t_), tree(_nmod_poly_tree_alloc(t_)), L(t_ + 1), rv(t_), prod(2 * t_), dL(t_), N(t_), g(t_), pre(t_) {
    nmod_init(&mod, (mp_limb_t)p);
  }
  ~FlintTreeSolve() { _nmod_poly_tree_free(tree, t); }
  void solve(mp_limb_t* c, const mp_limb_t* v, const mp_limb_t* m, int s = 1) {
    _nmod_poly_tree_build(tree, m, t, mod);
    slong top = FLINT_CLOG2(t) - 1, half = (slong)1 << top;
    _nmod_poly_mul(L.data(), tree[top], half + 1, tree[top] + half + 1, t - half + 1, mod);
    for (slong k = 0; k < t; k++) rv[k] = v[t - 1 - k];
    _nmod_poly_mulhigh(prod.data(), L.data(), t + 1, rv.data(), t, t, mod);
    _nmod_poly_derivative(dL.data(), L.data(), t + 1, mod);
    _nmod_poly_evaluate_nmod_vec_fast_precomp(N.data(), prod.data() + t, t, tree, t, mod);
    _nmod_poly_evaluate_nmod_vec_fast_precomp(g.data(), dL.data(), t, tree, t, mod);
    mp_limb_t acc = 1;
    for (slong i = 0; i < t; i++) {
      if (s) g[i] = n_mulmod2_preinv(g[i], m[i], mod.n, mod.ninv);
      pre[i] = acc;
      acc = n_mulmod2_preinv(acc, g[i], mod.n, mod.ninv);
    }
    mp_limb_t inv = n_invmod(acc, mod.n);
    for (slong i = t - 1; i >= 0; i--) {
      c[i] = n_mulmod2_preinv(n_mulmod2_preinv(N[i], inv, mod.n, mod.ninv), pre[i], mod.n, mod.ninv);
      inv = n_mulmod2_preinv(inv, g[i], mod.n, mod.ninv);
    }
  }
};

// Steps 4-6 of the road on FLINT: its Berlekamp-Massey, its roots, its tree solve.
// The coefficients, in the order of the roots, which go to *roots_out when asked.
inline V flint_road(const V& a, slong t, FlintTreeSolve& solver, nmod_poly_factor_t r, int s = 1,
                    V* roots_out = nullptr) {
  const mp_limb_t p = (mp_limb_t)support::P63;
  nmod_berlekamp_massey_t B;
  nmod_berlekamp_massey_init(B, p);
  nmod_berlekamp_massey_add_points(B, (const mp_limb_t*)a.data(), 2 * t);
  nmod_berlekamp_massey_reduce(B);
  nmod_poly_roots(r, nmod_berlekamp_massey_V_poly(B), 0);
  nmod_berlekamp_massey_clear(B);
  V roots(t), c(t);
  for (slong i = 0; i < r->num && i < t; i++) {
    mp_limb_t c0 = nmod_poly_get_coeff_ui(r->p + i, 0);  // the factor x - root
    roots[i] = c0 == 0 ? 0 : (int64_t)(p - c0);
  }
  solver.solve((mp_limb_t*)c.data(), (const mp_limb_t*)a.data(), (const mp_limb_t*)roots.data(), s);
  if (roots_out) *roots_out = roots;
  return c;
}

}  // namespace bench
