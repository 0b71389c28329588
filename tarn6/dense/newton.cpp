// Division through the inverse of the reversed divisor: the inverse by
// Newton's iteration, then the quotient and the remainder by two middle
// products.
#include "tarn6/dense/newton.h"

#include "tarn6/dense/accumulator.h"
#include "tarn6/dense/division.h"
#include "tarn6/dense/products.h"
#include "tarn6/dense/transform.h"
#include "tarn6/tuning.h"

namespace tarn6 {
namespace {

// V[0..n-1] := 1/C mod x^n term by term, C = C[0..nC-1] with C[0] = 1/inv0.
void series_inverse_basecase(const int64_t* C, int32_t nC, int32_t n, int64_t inv0, int64_t* V, int64_t p) {
  V[0] = inv0;
  for (int32_t i = 1; i < n; i++) {
    int32_t c = i < nC - 1 ? i : nC - 1;
    Accumulator acc = dot_reversed(C + 1, V + i - 1, c, (u64)p);
    V[i] = mul_hw(acc.subtract_from(0, (u64)p), (u64)inv0, p);
  }
}

// The same words read from B itself (C[j] = B[dB - j]), for a region too
// short for C.
void series_inverse_in_place(const int64_t* B, int32_t dB, int32_t n, int64_t inv0, int64_t* V, int64_t p) {
  V[0] = inv0;
  for (int32_t i = 1; i < n; i++) {
    const int32_t c = i < dB ? i : dB;
    Accumulator acc;
    for (int32_t j = 1; j <= c; j++) {
      acc.add((u64)B[dB - j], (u64)V[i - j]);
      if (j & 1) acc.check((u64)p);
    }
    V[i] = mul_hw(acc.subtract_from(0, (u64)p), (u64)inv0, p);
  }
}

// Newton's lengths n, ceil(n/2), ... down to the base: steps[0..count-1]
// from the top, returning the base length.
int32_t newton_steps(int32_t n, int32_t* steps, int32_t* count) {
  *count = 0;
  int32_t m = n;
  while (m > tuning::kNewtonBase) {
    steps[(*count)++] = m;
    m = (m + 1) / 2;
  }
  return m;
}

}  // namespace

// Each step from k to m terms takes the middle product E = (C*V)[k..m-1] and
// the low product V*E mod x^(m-k), m - k words each.
int64_t reversed_inverse_scratch(int32_t n) {
  int32_t steps[32], count;
  int32_t k = newton_steps(n, steps, &count);
  i64 most = 0;
  while (count > 0) {
    const int32_t m = steps[--count];
    const i64 products = max2(mulmid_scratch(m, k, k, m - k), mulmid_scratch(k, m - k, 0, m - k));
    most = max2(most, 2 * (i64)(m - k) + products);
    k = m;
  }
  return n + max2(most, n);
}

void reversed_inverse(const i64* B, i32 dB, i32 n, i64 inv0, i64* V, const Modulus& M, Scratch S) {
  const i64 p = M.p;
  const int32_t nC = dB + 1 < n ? dB + 1 : n;
  if (!S.fits((i64)nC + n)) {
    series_inverse_in_place(B, dB, n, inv0, V, p);
    return;
  }
  int64_t* C = S.take(nC);  // rev(B) mod x^n
  for (int32_t i = 0; i < nC; i++) C[i] = B[dB - i];
  int32_t steps[32], count;
  int32_t k = newton_steps(n, steps, &count);
  series_inverse_basecase(C, nC, k, inv0, V, p);
  // From k terms to m <= 2k: with E = C*V, whose terms below k are 1, 0, ..., 0,
  // the new terms are V[k..m-1] = -(V * E[k..m-1]) mod x^(m-k).
  while (count > 0) {
    const int32_t m = steps[--count];
    Scratch R = S;
    int64_t* E = R.take(m - k);
    int64_t* F = R.take(m - k);
    mulmid(C, nC, V, k, k, m - k, E, M, R);
    mulmid(V, k, E, m - k, 0, m - k, F, M, R);
    for (int32_t i = 0; i < m - k; i++) V[k + i] = neg_mod(F[i], p);
    k = m;
  }
}

int64_t divide_by_inverse_scratch(int32_t dA, int32_t dB) {
  const i64 nQ = (i64)dA - dB + 1;
  return nQ + max2(nQ, dB) + max2(mulmid_scratch(nQ, nQ, 0, nQ), mulmid_scratch(nQ, dB, 0, dB));
}

// Q = rev(rev(A) * V mod x^(dQ+1)) from the top dQ + 1 words of A, then
// R = A - Q*B mod x^dB: only the low dB words of Q*B are needed. Wrapped
// modulo x^L - 1, L > dB (fB->wrap(), or the shortest transform holding Q
// and B): as Q*B = A - R agrees with A from x^dB up, the words that wrap onto
// R's are A's own, so R[i] = A[i] + A[i + L] + ... - (Q*B mod x^L - 1)[i].
int32_t divide_by_inverse(i64* A, i32 dA, const i64* B, i32 dB, const i64* V, const KeptOperand* fV,
                          const KeptOperand* fB, const Modulus& M, Scratch S) {
  const i64 p = M.p;
  const int32_t dQ = dA - dB, nQ = dQ + 1;
  int64_t* Q = S.take(nQ);                 // rev(A) top, then the quotient
  int64_t* T = S.take(nQ > dB ? nQ : dB);  // the products' words
  for (int32_t i = 0; i < nQ; i++) Q[i] = A[dA - i];
  if (fV)
    fV->mulmid(Q, nQ, 0, nQ, T, S);
  else
    mulmid(Q, nQ, V, nQ, 0, nQ, T, M, S);
  for (int32_t i = 0; i < nQ; i++) Q[i] = T[dQ - i];
  i64 L = fB ? fB->wrap() : 0;
  const bool wrapped =
      fB ? L && fB->mul_wrapped(Q, nQ, T, dB, S) : mul_wrapped(Q, nQ, B, (i64)dB + 1, dB, T, &L, M, S);
  if (wrapped) {
    for (int32_t i = 0; i < dB; i++) {
      int64_t a = A[i];
      for (int64_t j = i + L; j <= dA; j += L) a = add_mod(a, A[j], p);
      A[i] = sub_mod(a, T[i], p);
    }
  } else {
    mulmid(Q, nQ, B, dB, 0, dB, T, M, S);
    for (int32_t i = 0; i < dB; i++) A[i] = sub_mod(A[i], T[i], p);
  }
  for (int32_t i = 0; i < nQ; i++) A[dB + i] = Q[i];
  return trimmed_degree(A, dB - 1);
}

bool newton_divides(int64_t nQ, int32_t dB, int64_t p) {
  const int32_t c = tuning::newton_division(vector_transforms(), transform_primes(dB, p));
  return nQ >= c && dB >= c;
}

int64_t divide_scratch(int32_t dA, int32_t dB) {
  const i64 nQ = (i64)dA - dB + 1;
  const int32_t c = tuning::newton_division(vector_transforms(), 1);  // the lowest, for every p
  if (nQ < c || dB < c) return 0;
  return nQ + max2(reversed_inverse_scratch((int32_t)nQ), divide_by_inverse_scratch(dA, dB));
}

int32_t divide(i64* A, i32 dA, const i64* B, i32 dB, const Modulus& M, Scratch S) {
  const i64 p = M.p, inv = inverse(B[dB], p);
  const int32_t nQ = dA - dB + 1;
  if (newton_divides(nQ, dB, p) && mul_hw((u64)inv, (u64)B[dB], p) == 1 && S.fits(divide_scratch(dA, dB))) {
    int64_t* V = S.take(nQ);
    reversed_inverse(B, dB, nQ, inv, V, M, S);
    return divide_by_inverse(A, dA, B, dB, V, nullptr, nullptr, M, S);
  }
  return divide_classical(A, dA, B, dB, inv, p);
}

// ---- The powering's divisor -------------------------------------------------------

int64_t KeptDivisor::scratch(int32_t dB, int32_t max_dA, const Modulus& M) {
  const i64 nV = (i64)max_dA - dB + 1;
  if (nV < 1) return 0;
  const i64 kept = KeptOperand::scratch(nV, 2 * nV - 1, M) + KeptOperand::wrapped_scratch((i64)dB + 1, M);
  return nV + max2(reversed_inverse_scratch((int32_t)nV), kept);
}

int64_t KeptDivisor::reduce_scratch(int32_t dA, int32_t dB) {
  const i64 nQ = (i64)dA - dB + 1;
  const i64 kept = max2(KeptOperand::product_scratch(2 * nQ - 1), KeptOperand::product_scratch(nQ + dB));
  return max2(divide_by_inverse_scratch(dA, dB), nQ + max2(nQ, dB) + kept);
}

bool KeptDivisor::init(const i64* B, i32 dB, i32 max_dA, i32 min_degree, const Modulus& M, Scratch& S) {
  // The inverse of B's leading word once, for every reduction, kept or not.
  B_ = B, dB_ = dB, M_ = &M, V_ = nullptr, inv_ = inverse(B[dB], M.p);
  if (dB < min_degree || max_dA < dB) return false;
  const i64 inv = inv_;
  if (mul_hw((u64)inv, (u64)B[dB], M.p) != 1) return false;
  nV_ = max_dA - dB + 1;
  if (!S.fits(nV_ + reversed_inverse_scratch(nV_))) return false;
  V_ = S.take(nV_);
  reversed_inverse(B, dB, nV_, inv, V_, M, S);
  fV_.init(V_, nV_, 2 * (i64)nV_ - 1, min_degree, M, S);
  fB_.init_wrapped(B, (i64)dB + 1, min_degree, M, S);
  return true;
}

int32_t KeptDivisor::reduce(i64* A, i32 dA, Scratch S) const {
  const i32 nQ = dA - dB_ + 1;
  if (V_ && nQ >= tuning::newton_reduction(vector_transforms()) && nQ <= nV_ &&
      S.fits(divide_by_inverse_scratch(dA, dB_)))
    return divide_by_inverse(A, dA, B_, dB_, V_, &fV_, &fB_, *M_, S);
  return divide_classical(A, dA, B_, dB_, inv_, M_->p);
}

}  // namespace tarn6
