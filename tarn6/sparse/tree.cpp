// The halving tree of the points, and the transposed Vandermonde solve on it:
// with N = (Lambda * sum_k v[k] x^(n-1-k)) div x^n, the quadratic formula's
// two sums at point i are N(m_i) = sum_k Q_i[k] v[k] and Lambda'(m_i) = Q_i(m_i),
// for every m_i (Q_i[k] = (Lambda div x^(k+1))(m_i) by synthetic division), so
// evaluating N and Lambda' on the tree gives the same words. The evaluation
// descends the tree with scaled remainders, which need no division.
#include <string.h>

#include "tarn6/dense/classical.h"
#include "tarn6/dense/kernels.h"
#include "tarn6/sparse/sparse.h"

namespace tarn6 {

namespace {

// F[0..k] := prod (x - m[i]) one factor at a time, from the top down so that
// each word is read before it is overwritten. Every point passes through a
// leaf, where it is reduced: polLambda64s takes any words.
// F[0..i+1] := F[0..i] (x - m), r = -m mod p shifted; monic F.
TARN6_INLINE void times_linear(i64* F, i32 i, u64 r, const Modulus& M) {
  F[i + 1] = F[i];
  for (i32 j = i; j >= 1; j--) F[j] = add_mod(F[j - 1], (i64)mul_preinv((u64)F[j], r, M.R), M.p);
  F[0] = (i64)mul_preinv((u64)F[0], r, M.R);
}
// -m mod p, shifted by p's record, for any word m.
TARN6_INLINE u64 negated_point(i64 m, const Modulus& M) {
  return (u64)neg_mod(reduce_integer(m, M.p), M.p) << M.R.shift;
}

void leaf_product(const i64* m, i32 k, i64* F, const Modulus& M) {
  F[0] = 1;
  for (i32 i = 0; i < k; i++) times_linear(F, i, negated_point(m[i], M), M);
}

// leaf_product's F and, beside it, G[0..k-1] := sum_i w[i] F/(x - m[i]):
// each factor x - m turns G into G (x - m) + w F, F taken before its step.
void leaf_fraction(const i64* m, const i64* w, i32 k, i64* F, i64* G, const Modulus& M) {
  const i64 p = M.p;
  F[0] = 1;
  for (i32 i = 0; i < k; i++) {
    const u64 r = negated_point(m[i], M), ws = (u64)w[i] << M.R.shift;
    G[i] = i > 0 ? add_mod(G[i - 1], w[i], p) : w[i];  // F's leading word is 1
    for (i32 j = i - 1; j >= 1; j--)
      G[j] = add_mod(add_mod(G[j - 1], (i64)mul_preinv((u64)G[j], r, M.R), p),
                     (i64)mul_preinv((u64)F[j], ws, M.R), p);
    if (i > 0) G[0] = add_mod((i64)mul_preinv((u64)G[0], r, M.R), (i64)mul_preinv((u64)F[0], ws, M.R), p);
    times_linear(F, i, r, M);
  }
}

// The numerator of a node from its halves' (h and k - h words) and their
// tails T1, T2: N = N1 (x^(k-h) + T2) + N2 (x^h + T1).
void node_numerator(const HalvingTree& T, i32 k, i32 d, i32 o, const i64* T1, const i64* T2, const Modulus& M,
                    Scratch S) {
  const i32 h = k / 2;
  const i64* N1 = T.num[d + 1] + o;
  if (T.num_halves) {
    memcpy(T.num_halves + o, N1, sizeof(i64) * (size_t)k);
    N1 = T.num_halves + o;
  }
  const i64* N2 = N1 + h;
  i64* node = T.num[d] + o;
  mul_sum(N1, h, T2, k - h, N2, k - h, T1, h, node, M, S);  // node[0..k-2]
  node[k - 1] = 0;
  for (i32 i = 0; i < h; i++) node[k - h + i] = add_mod(node[k - h + i], N1[i], M.p);
  for (i32 i = 0; i < k - h; i++) node[h + i] = add_mod(node[h + i], N2[i], M.p);
}

void build(const HalvingTree& T, i32 k, i32 d, i32 o, const Modulus& M, Scratch S) {
  i64* node = T.level[d] + o;
  if (d == T.depth) {
    if (T.w)
      leaf_fraction(T.m + o, T.w + o, k, node, T.num[d] + o, M);
    else
      leaf_product(T.m + o, k, node, M);
    return;
  }
  const i32 h = k / 2;
  build(T, h, d + 1, o, M, S);
  build(T, k - h, d + 1, o + h, M, S);
  // With the halves' tails T1 and T2 (their leading 1s left out, so their
  // product is one word shorter than the node),
  // node = x^k + x^(k-h) T1 + x^h T2 + T1 T2.
  const i64* T1 = T.level[d + 1] + o;
  if (T.halves) {
    memcpy(T.halves + o, T1, sizeof(i64) * (size_t)k);
    T1 = T.halves + o;
  }
  const i64* T2 = T1 + h;
  mul(T1, h, T2, k - h, node, M, S);  // node[0..k-2]
  node[k - 1] = 0;
  node[k] = 1;
  for (i32 i = 0; i < h; i++) node[k - h + i] = add_mod(node[k - h + i], T1[i], M.p);
  for (i32 i = 0; i < k - h; i++) node[h + i] = add_mod(node[h + i], T2[i], M.p);
  if (T.w) node_numerator(T, k, d, o, T1, T2, M, S);
}

// The values of F and G (degree below k) at the k points m[0..k-1], by Horner.
void horner_pair(const i64* F, const i64* G, i32 k, const i64* m, i64* u, i64* g, const Modulus& M) {
  const i64 p = M.p;
  for (i32 i = 0; i < k; i++) {
    const u64 x = (u64)m[i] << M.R.shift;
    i64 a = F[k - 1], b = G[k - 1];
    for (i32 t = k - 2; t >= 0; t--) {
      a = add_mod(F[t], (i64)mul_preinv((u64)a, x, M.R), p);
      b = add_mod(G[t], (i64)mul_preinv((u64)b, x, M.R), p);
    }
    u[i] = a;
    g[i] = b;
  }
}

// Words of S that a sibling of e low words takes in a node of k points:
// the classical middle product below tuning::kMiddleClassical, above it the
// sibling's kept transforms and their products (or, where they cannot be
// kept, the plain middle product on the padded sibling).
i64 sibling_scratch(i64 k, i64 e, const Modulus& M) {
  if (e < tuning::kMiddleClassical) return 0;
  const i64 product = KeptOperand::product_scratch(2 * k), plain = mulmid_scratch(k, k, e, k - e);
  return KeptOperand::wrapped_scratch(k, M) + (product > plain ? product : plain);
}

// The descent works on scaled remainders (F mod M)/M = sum_{j>=1} s_j x^-j
// of a node M of degree k, kept as S[l] = s_(k-l), l < k. For M = A*B (A of
// degree a first), (F mod A)/A is the fractional part of B * (F mod M)/M, so
// A's words are S_A[l] = (B*S)[b + l] and B's are S_B[l] = (A*S)[a + l]:
// one middle product with the sibling per child, no division. At a leaf,
// F mod M has the words (M*S)[k + i], i < k.
struct Descent {
  const HalvingTree& T;
  const Modulus& M;
  i64* N[2];  // scaled remainders of N at even and odd depths, at the node's offset
  i64* D[2];  // the same for Lambda'
  i64* Y;     // a long sibling padded to its node's k words
  i64* u;     // N(m_i)
  i64* g;     // Lambda'(m_i)
  Scratch S;

  // dst[0..k-e-1] := words e..k-1 of (x^e + T_sib) * F for F = n0 and d0 (k
  // words each), T_sib the sibling's e low words. A long sibling is kept
  // transformed at a cyclic length of at least k: padded to k words it makes
  // the kept operand that long, and the product's words past x^(k+e-2) are
  // zero, so the words that wrap land below e, outside the window, from a
  // transform two thirds the length of the full product's.
  void by_sibling(const i64* T_sib, i32 k, i32 e, const i64* n0, const i64* d0, i64* n1, i64* d1) {
    if (e < tuning::kMiddleClassical) {
      // e products a word: half of what the full product spends on them.
      mulmid_classical(T_sib, e, n0, k, e, k - e, n1, M.p);
      mulmid_classical(T_sib, e, d0, k, e, k - e, d1, M.p);
    } else {
      memcpy(Y, T_sib, sizeof(i64) * (size_t)e);
      memset(Y + e, 0, sizeof(i64) * (size_t)(k - e));
      Scratch kept = S;  // given back when the sibling is done with
      KeptOperand sibling;
      sibling.init_wrapped(Y, k, 0, M, kept);
      sibling.mulmid(n0, k, e, k - e, n1, kept);
      sibling.mulmid(d0, k, e, k - e, d1, kept);
    }
    for (i32 l = 0; l < k - e; l++) {
      n1[l] = add_mod(n1[l], n0[l], M.p);
      d1[l] = add_mod(d1[l], d0[l], M.p);
    }
  }

  // The node's words are in N[d&1], D[d&1] at o; its children's go to the
  // other parity at the same offsets, and a child's own descent overwrites
  // only its part of the parent's, which is spent by then.
  void run(i32 k, i32 d, i32 o) {
    const i64 *n0 = N[d & 1] + o, *d0 = D[d & 1] + o;
    if (d == T.depth) {
      // The leaf's leading 1 is implied: (M*S)[k + i] = S[i] + (tail*S)[k + i].
      const i64* tail = T.level[d] + o;
      i64 fN[tuning::kTreeLeaf], fD[tuning::kTreeLeaf];
      mulmid(tail, k, n0, k, k, k, fN, M, S);
      mulmid(tail, k, d0, k, k, k, fD, M, S);
      for (i32 i = 0; i < k; i++) {
        fN[i] = add_mod(fN[i], n0[i], M.p);
        fD[i] = add_mod(fD[i], d0[i], M.p);
      }
      horner_pair(fN, fD, k, T.m + o, u + o, g + o, M);
      return;
    }
    const i32 h = k / 2;
    const i64* A = T.level[d + 1] + o;  // h low words, then B's k - h
    const i64* B = A + h;
    i64 *n1 = N[(d + 1) & 1] + o, *d1 = D[(d + 1) & 1] + o;
    by_sibling(B, k, k - h, n0, d0, n1, d1);
    by_sibling(A, k, h, n0, d0, n1 + h, d1 + h);
    run(h, d + 1, o);
    run(k - h, d + 1, o + h);
  }
};

}  // namespace

i64 tree_product_scratch(i32 n, i32 depth) {
  i64 need = 0;
  for (i32 d = 0; d < depth; d++)
    for (i64 k : node_sizes(n, d)) {
      const i64 w = mul_scratch(k / 2, k - k / 2);
      if (w > need) need = w;
    }
  return need;
}

void build_halving_tree(HalvingTree& T, const Modulus& M, Scratch S) {
  TARN6_ASSERT(T.n >= 1 && T.depth <= HalvingTree::kMaxDepth);
  build(T, T.n, 0, 0, M, S);
}

namespace {
// polLambda64s's W holds the root's halves, so its root always splits.
i32 product_of_linear_depth(i32 n) {
  const i32 d = tree_depth(n);
  return d > 1 ? d : 1;
}
}  // namespace

i64 product_of_linear_scratch(i32 n) {
  return n <= 2 ? 0 : tree_product_scratch(n, product_of_linear_depth(n));
}

void product_of_linear(const i64* m, i32 n, i64* L, i64* W, const Modulus& M, Scratch S) {
  if (n <= 2) {
    product_of_linear_small(m, n, L, M.p);
    return;
  }
  HalvingTree T{m, n, product_of_linear_depth(n), {}, W};
  for (i32 d = 0; d <= T.depth; d++) T.level[d] = L;
  build_halving_tree(T, M, S);
}

i64 fraction_tree_scratch(i32 n) {
  const i32 depth = tree_depth(n);
  i64 need = tree_product_scratch(n, depth);
  for (i32 d = 0; d < depth; d++)
    for (i64 k : node_sizes(n, d)) need = max2(need, mul_sum_scratch(k / 2, k - k / 2, k - k / 2, k / 2));
  return need;
}

void fraction_tree(const i64* m, const i64* w, i32 n, i64* L, i64* N, i64* W, i64* NW, const Modulus& M,
                   Scratch S) {
  HalvingTree T{m, n, tree_depth(n), {}, W, w, {}, NW};
  for (i32 d = 0; d <= T.depth; d++) T.level[d] = L, T.num[d] = N;
  build_halving_tree(T, M, S);
}

i64 vander_tree_scratch(i32 n, const Modulus& M) {
  const i32 depth = tree_depth(n);
  i64 work = divide_scratch(n, 1);
  auto at_least = [&work](i64 w) {
    if (w > work) work = w;
  };
  if (depth == 0) {
    at_least(mulmid_scratch(n, n, 0, n - 1));
  } else {
    at_least(tree_product_scratch(n, depth));
    at_least(reversed_inverse_scratch(n));
    at_least(mulmid_scratch(n, n, 0, n));
    for (i32 d = 0; d < depth; d++)
      for (i64 k : node_sizes(n, d)) {
        at_least(sibling_scratch(k, k / 2, M));
        at_least(sibling_scratch(k, k - k / 2, M));
      }
    for (i64 k : node_sizes(n, depth)) at_least(mulmid_scratch(k, k, k, k));
  }
  // N and Lambda' at two parities, their products (2n), the values at the
  // points, a padded sibling; the levels below the root.
  return 8 * (i64)n + depth * ((i64)n + 1) + work;
}

void vander_tree(i64* c, const i64* v, const i64* m, i64* L, i64* W, i64* D, i32 n, i64 s, const Modulus& M,
                 Scratch S) {
  TARN6_ASSERT(n >= 2 && S.fits(vander_tree_scratch(n, M)));
  const i64 p = M.p;
  const recip& R = M.R;
  i64 *N0 = S.take(n), *D0 = S.take(n), *N1 = S.take(n), *D1 = S.take(n);
  i64 *X = S.take(2 * (i64)n), *g = S.take(n), *Y = S.take(n);
  HalvingTree T{m, n, tree_depth(n), {L}, nullptr};
  for (i32 d = 1; d <= T.depth; d++) T.level[d] = S.take((i64)n + 1);
  build_halving_tree(T, M, S);

  // Lambda'[k] = (k + 1) Lambda[k + 1], the factor taken mod p as a count.
  for (i32 k = 0; k < n; k++) D0[k] = mul_hw((u64)(k + 1) % (u64)p, (u64)L[k + 1], p);
  if (T.depth == 0) {
    // N = V + (T V) div x^n for Lambda = x^n + T and V = rev(v). The top n - 1
    // words of T V are, reversed, the low ones of rev(T) v: (T V)[n+j] =
    // (rev(T) v)[n-2-j].
    for (i32 k = 0; k < n; k++) X[k] = L[n - 1 - k];
    mulmid(X, n, v, n, 0, n - 1, X + n, M, S);
    for (i32 k = 0; k < n - 1; k++) N0[k] = add_mod(v[n - 1 - k], X[n + n - 2 - k], p);
    N0[n - 1] = v[0];
    horner_pair(N0, D0, n, m, c, g, M);
  } else {
    // The root's scaled remainders are F/Lambda itself (deg F < n). For N,
    // Lambda * sum_k v[k] x^(-k-1) is N plus terms of negative degree, so
    // N/Lambda begins with v: s_j = v[j-1] for j <= n, whatever the points.
    for (i32 l = 0; l < n; l++) N0[l] = v[n - 1 - l];
    // For Lambda', s_j = (rev(Lambda') / rev(Lambda))[j-1]: one low product
    // with I = 1/rev(Lambda) mod x^n (in g, free until the leaves).
    reversed_inverse(L, n, n, 1, g, M, S);
    for (i32 k = 0; k < n; k++) X[k] = D0[n - 1 - k];
    mulmid(X, n, g, n, 0, n, X + n, M, S);
    for (i32 l = 0; l < n; l++) D0[l] = X[n + n - 1 - l];
    Descent run{T, M, {N0, N1}, {D0, D1}, Y, c, g, S};
    run.run(n, 0, 0);
  }

  // c_i = N(m_i) / (Lambda'(m_i) m_i^s), 0 where the divisor is 0, with one
  // inverse for all: the prefix products of the non-zero divisors go to X.
  if (s >= 1)
    for (i32 i = 0; i < n; i++) g[i] = (i64)pow_preinv((u64)m[i], (u64)s, R, (u64)g[i]);
  u64 acc = 1;
  for (i32 i = 0; i < n; i++) {
    X[i] = (i64)acc;
    if (g[i] != 0) acc = mulrec(acc, (u64)g[i], R);
  }
  u64 inv = (u64)inverse((i64)acc, p);
  if (inv == 0) {
    // A modulus that is not prime: a divisor without inverse spoils the
    // batch, so each one is inverted alone (0 for those without).
    for (i32 i = 0; i < n; i++) c[i] = (i64)mulrec((u64)c[i], (u64)inverse(g[i], p), R);
  } else {
    for (i32 i = n - 1; i >= 0; i--) {
      if (g[i] == 0) {
        c[i] = 0;
        continue;
      }
      c[i] = (i64)mulrec(mulrec((u64)c[i], inv, R), (u64)X[i], R);
      inv = mulrec(inv, (u64)g[i], R);
    }
  }

  // W and D as the quadratic formula's last point leaves them: O(n) more.
  D[0] = neg_mod(m[n - 1], p);
  D[1] = 1;
  memcpy(W, L, sizeof(i64) * (size_t)(n + 1));
  divide(W, n, D, 1, M, S);
}

}  // namespace tarn6
