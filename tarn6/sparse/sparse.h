// Internal: the halving tree of the points, the product of linear factors
// built on it and the transposed Vandermonde solve that descends it.
#pragma once
#include <stdint.h>

#include "tarn6/modarith/modarith.h"
#include "tarn6/modarith/scratch.h"
#include "tarn6/tuning.h"

namespace tarn6 {

// The halving of the points m[0..n-1]: a node of k points at offset o splits
// into its first floor(k/2) points and the rest, down to `depth`, where each
// node's product is formed one linear factor at a time. Node (d, o) of k
// points is the monic product of its linear factors at level[d][o .. o+k];
// its leading 1 is implied where the next node's constant term overwrites
// it, so that a level takes n + 1 words. level[0] is the root, Lambda.
// halves: null when the levels are kept (the tree solve); for the root
// alone (polLambda64s) every level is the root's array, and each node's
// halves are copied to halves[o .. o+k-1] before their product overwrites
// them, so the root's halves are left there.
struct HalvingTree {
  static constexpr int32_t kMaxDepth = 31;
  const i64* m;
  i32 n, depth;
  i64* level[kMaxDepth + 1];
  i64* halves;
  // With weights w[0..n-1], each node of k points also gets its numerator
  // sum_i w[i] node/(x - m[i]), k words at num[d][o .. o+k-1], its halves
  // copied to num_halves as the levels' are to halves.
  const i64* w = nullptr;
  i64* num[kMaxDepth + 1] = {};
  i64* num_halves = nullptr;
};

// The first depth whose nodes have at most tuning::kTreeLeaf points.
inline i32 tree_depth(i32 n) {
  i32 d = 0;
  for (i64 k = n; k > tuning::kTreeLeaf; k = (k + 1) / 2) d++;
  return d;
}
// The points of the largest and the smallest node at depth d: the halving
// keeps the nodes of one depth within one point of each other, so the
// scratch bounds look at these two.
struct NodeSizes {
  i64 k[2];
  const i64* begin() const { return k; }
  const i64* end() const { return k + 2; }
};
inline NodeSizes node_sizes(i32 n, i32 d) {
  i64 largest = n;
  for (i32 e = d; e > 0; e--) largest = (largest + 1) / 2;
  return NodeSizes{{largest, (i64)n >> d}};
}

// Words of the kernels' scratch for the node products of a tree of n points
// and this depth.
i64 tree_product_scratch(i32 n, i32 depth);
// Builds every node; each level's array must hold n + 1 words.
void build_halving_tree(HalvingTree& T, const Modulus& M, Scratch S);

// L[0..n] := prod (x - m[i]) for n >= 0, every point reduced into [0, p)
// first: polLambda64s's words, the root's halves (without their leading 1s)
// left in W[0..n-1] for n >= 3, W untouched below. S: empty (every product
// classical) or product_of_linear_scratch(n) words.
void product_of_linear(const i64* m, i32 n, i64* L, i64* W, const Modulus& M, Scratch S);
i64 product_of_linear_scratch(i32 n);
// The root of a weighted tree, for n >= 1 points reduced into [0, p) and
// residues w: L[0..n] := prod (x - m[i]) and N[0..n-1] := sum_i w[i]
// prod_(j != i) (x - m[j]), so that N/L = sum_i w[i]/(x - m[i]). W and NW:
// n words each. S: fraction_tree_scratch(n) words, or fewer (classical).
i64 fraction_tree_scratch(i32 n);
void fraction_tree(const i64* m, const i64* w, i32 n, i64* L, i64* N, i64* W, i64* NW, const Modulus& M,
                   Scratch S);

// n <= 2: no halving, no modulus record.
inline void product_of_linear_small(const i64* m, i32 n, i64* L, i64 p) {
  if (n <= 0) {  // a negative count is taken as 0
    L[0] = 1;
    return;
  }
  // An unreduced point would make the hardware division trap.
  const i64 m0 = reduce_integer(m[0], p);
  if (n == 1) {
    L[0] = neg_mod(m0, p);
    L[1] = 1;
    return;
  }
  const i64 m1 = reduce_integer(m[1], p);
  L[0] = mul_hw((u64)m0, (u64)m1, p);
  L[1] = neg_mod(add_mod(m0, m1, p), p);
  L[2] = 1;
}

// Vander on the tree for n >= 2 points, p >= 2: the same c, L, W and D as
// its quadratic formula, in S of vander_tree_scratch(n, M) words.
i64 vander_tree_scratch(i32 n, const Modulus& M);
void vander_tree(i64* c, const i64* v, const i64* m, i64* L, i64* W, i64* D, i32 n, i64 s, const Modulus& M,
                 Scratch S);

// ---- Monomial evaluation sequences --------------------------------------
// The steps of evaladd64s and evalnext64s, which evalseq64s's loop repeats.

// The sum of a run of c residues (none for c <= 0) modulo p. Four running
// sums, so that consecutive additions do not wait for each other; every step
// is still one add64s.
inline i64 run_sum(const i64* run, i32 c, i64 p) {
  i64 s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  i32 k = 0;
  for (; k + 4 <= c; k += 4) {
    s0 = add_mod(s0, run[k], p);
    s1 = add_mod(s1, run[k + 1], p);
    s2 = add_mod(s2, run[k + 2], p);
    s3 = add_mod(s3, run[k + 3], p);
  }
  for (; k < c; k++) s0 = add_mod(s0, run[k], p);
  return add_mod(add_mod(s0, s1, p), add_mod(s2, s3, p), p);
}
// T[i] := T[i]*B[i] mod p for i < n, T[i] any word, B[i] a residue. R by
// value: a record behind a reference might alias T, and be read again per term.
inline void step_terms(u64* T, const i64* B, i32 n, const recip R) {
  for (i32 i = 0; i < n; i++) T[i] = mul_preinv(T[i], (u64)B[i] << R.shift, R);
}

// s[0..N-1] := sum_(j<c) w[j] m[j]^k, k < N, for the c terms of a run, as the
// series of sum_j w[j]/(1 - m[j] z); N >= 1, c >= 1, w and m residues.
// power_sums_scratch(c, N, M) words; a shorter S is a bound that came out short.
i64 power_sums_scratch(i32 c, i32 N, const Modulus& M);
void power_sums(const i64* w, const i64* m, i32 c, i32 N, i64* s, const Modulus& M, Scratch S);

}  // namespace tarn6
