// The power sums of a run at once: with L = prod (x - m_j) and N its weighted
// numerator (one tree), sum_j w_j/(1 - m_j z) = rev(N)/rev(L), and its series
// comes from Newton's inverse of rev(L) and one product. Past 2c values the
// sequence follows rev(L)'s recurrence: the next c values from the last c,
// by a middle product with rev(L) and a low one with the inverse.
#include <string.h>

#include "tarn6/dense/kernels.h"
#include "tarn6/dense/transform.h"
#include "tarn6/sparse/sparse.h"

namespace tarn6 {
namespace {

// The values formed by the one series product; the rest by blocks of c.
i32 series_values(i32 c, i32 N) { return (i32)min2(N, 2 * (i64)c); }
// Below this many terms a block's two products stay with the plain kernels:
// a kept transform saves a third of a product's transforms, so it pays from
// about half the products' crossover at three primes.
i64 kept_from() { return tuning::transform(3, vector_transforms()) / 2; }

}  // namespace

i64 power_sums_scratch(i32 c, i32 N, const Modulus& M) {
  const i32 first = series_values(c, N);
  // L, N, the halves' two copies (then rev(N) and a block's numerator), V.
  const i64 arrays = 4 * (i64)c + 1 + first;
  i64 work = max2(fraction_tree_scratch(c), reversed_inverse_scratch(first));
  work = max2(work, mulmid_scratch(c, first, 0, first));
  if (N > first) {
    const i64 kept = KeptOperand::scratch((i64)c + 1, 2 * (i64)c, M) + KeptOperand::scratch(c, 2 * (i64)c, M);
    work = max2(work, kept + KeptOperand::product_scratch(2 * (i64)c));
  }
  return arrays + work;
}

void power_sums(const i64* w, const i64* m, i32 c, i32 N, i64* s, const Modulus& M, Scratch S) {
  TARN6_ASSERT(c >= 1 && N >= 1 && S.fits(power_sums_scratch(c, N, M)));
  const i32 first = series_values(c, N);
  i64 *L = S.take((i64)c + 1), *Num = S.take(c), *W = S.take(c), *NW = S.take(c), *V = S.take(first);
  fraction_tree(m, w, c, L, Num, W, NW, M, S);

  // s = rev(N) / rev(L) mod z^first: rev(L)'s constant word is L[c] = 1.
  reversed_inverse(L, c, first, 1, V, M, S);
  i64* Pr = W;
  for (i32 i = 0; i < c; i++) Pr[i] = Num[c - 1 - i];
  mulmid(Pr, c, V, first, 0, first, s, M, S);
  if (N == first) return;

  // For k >= c, sum_(i<=c) Q[i] s[k-i] = 0 with Q = rev(L), so the series
  // from s[k] on has the numerator P[i] = -(Q * s[k-c .. k-1])[c + i], i < c,
  // and its next c values are P * V mod z^c. Q is kept negated, in L's place.
  for (i32 i = 0, j = c; i < j; i++, j--) {
    const i64 t = L[i];
    L[i] = neg_mod(L[j], M.p);
    L[j] = neg_mod(t, M.p);
  }
  if (c % 2 == 0) L[c / 2] = neg_mod(L[c / 2], M.p);
  i64* P = NW;
  KeptOperand fQ, fV;
  fQ.init(L, (i64)c + 1, 2 * (i64)c, kept_from(), M, S);
  fV.init(V, c, 2 * (i64)c, kept_from(), M, S);
  for (i32 k = first; k < N; k += c) {
    fQ.mulmid(s + k - c, c, c, c, P, S);
    fV.mulmid(P, c, 0, min2(c, N - k), s + k, S);
  }
}

}  // namespace tarn6
