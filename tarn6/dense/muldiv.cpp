// Dense polynomials: product, square, division in place, and the single
// Euclidean step A - (a*x + b)*B.
#include <stdio.h>
#include <stdlib.h>

#include "tarn6/dense/dense.h"

using namespace tarn6;

extern "C" {

// Z[k] is formed from the top down and reads only A[0..k], B[0..k], so Z may
// be A or B.
TARN6_API int32_t polmul64s(const int64_t* A, const int64_t* B, int64_t* Z, int32_t dA, int32_t dB,
                            int64_t p) {
  if (dA < 0 || dB < 0) return -1;
  for (int32_t k = dA + dB; k >= 0; k--) {
    int32_t first = k > dB ? k - dB : 0;
    int32_t last = k < dA ? k : dA;
    Accumulator acc;
    add_dot_reversed(acc, A + first, B + (k - first), last - first + 1, (u64)p);
    Z[k] = (int64_t)acc.finish((u64)p);
  }
  return trimmed_degree(Z, dA + dB);
}

// Each cross product A[i]*A[j], i < j, once; the sum doubled; the middle
// square added. Top down as in polmul64s, so Z may be A.
TARN6_API int32_t polsqr64s(const int64_t* A, int64_t* Z, int32_t d, int64_t p) {
  if (d < 0) return d;
  u64 q = (u64)p;
  for (int32_t k = 2 * d; k >= 0; k--) {
    int32_t i = k > d ? k - d : 0;
    int32_t j = k < d ? k : d;
    Accumulator acc;
    for (; j - i > 2; i += 2, j -= 2) {
      acc.add((u64)A[i], (u64)A[j]);
      acc.check(q);
      acc.add((u64)A[i + 1], (u64)A[j - 1]);
    }
    if (i < j) {
      acc.add((u64)A[i], (u64)A[j]);
      i++, j--;
      acc.check(q);
    }
    acc.check(q);
    acc.twice();
    acc.check(q);
    if (i == j) acc.add((u64)A[i], (u64)A[i]);
    Z[k] = (int64_t)acc.finish(q);
  }
  return trimmed_degree(Z, 2 * d);
}

// Quotient and remainder share A: the coefficient at j needs only quotient
// words above j, which are final when j is reached from the top.
TARN6_API int32_t poldiv64s(int64_t* A, const int64_t* B, int32_t dA, int32_t dB, int64_t p) {
  if (dB < 0) {
    puts("division by zero");
    exit(1);
  }
  if (dA < dB) return dA;
  u64 q = (u64)p;
  int64_t inv = inverse(B[dB], p);
  int32_t dQ = dA - dB;
  for (int32_t j = dA; j >= 0; j--) {
    int32_t first = j > dQ ? j - dQ : 0;
    int32_t last = j < dB - 1 ? j : dB - 1;
    Accumulator acc;
    // Ascending i: the newest quotient word, A[j+1], enters last.
    add_dot_reversed(acc, B + first, A + (j - first + dB), last - first + 1, q);
    int64_t t = sub_mod(A[j], (int64_t)acc.finish(q), p);
    if (j >= dB && inv != 1) t = mul_hw((u64)t, (u64)inv, p);
    A[j] = t;
  }
  return trimmed_degree(A, dB - 1);
}

}  // extern "C"

namespace {

// The working degree after clearing A[dA+1..dB+1] when B reaches past A.
int32_t widen(int64_t* A, int32_t dA, int32_t dB) {
  if (dB < dA) return dA;
  for (int32_t i = dA + 1; i <= dB + 1; i++) A[i] = 0;
  return dB + 1;
}

// Trimmed degree where a word equal to p also counts as zero.
int32_t trimmed_degree_mod(const int64_t* A, int32_t w, int64_t p) {
  while (w >= 0 && (A[w] == 0 || A[w] == p)) w--;
  return w;
}

}  // namespace

extern "C" {

TARN6_API int32_t polsubmul(int64_t* A, const int64_t* B, int64_t a, int64_t b, int32_t dA, int32_t dB,
                            int64_t p) {
  if (dB == -1) return dA;
  int32_t w = widen(A, dA, dB);
  u64 q = (u64)p;
  A[0] = sub_mod(A[0], mul_hw((u64)b, (u64)B[0], p), p);
  for (int32_t i = 1; i <= dB; i++) {
    Accumulator acc;
    acc.add((u64)a, (u64)B[i - 1]);
    acc.add((u64)b, (u64)B[i]);
    A[i] = sub_mod(A[i], (int64_t)acc.finish(q), p);
  }
  A[dB + 1] = sub_mod(A[dB + 1], mul_hw((u64)a, (u64)B[dB], p), p);
  return trimmed_degree_mod(A, w, p);
}

// As polsubmul, every product reduced by R with the B coefficient shifted.
TARN6_API int32_t polsubmulP(int64_t* A, const int64_t* B, int64_t a, int64_t b, int32_t dA, int32_t dB,
                             int64_t p, recip R) {
  if (dB == -1) return dA;
  int32_t w = widen(A, dA, dB);
  A[0] = sub_mod(A[0], (int64_t)mul_preinv((u64)b, (u64)B[0] << R.shift, R), p);
  for (int32_t i = 1; i <= dB; i++) {
    int64_t s = add_mod((int64_t)mul_preinv((u64)a, (u64)B[i - 1] << R.shift, R),
                        (int64_t)mul_preinv((u64)b, (u64)B[i] << R.shift, R), p);
    A[i] = sub_mod(A[i], s, p);
  }
  A[dB + 1] = sub_mod(A[dB + 1], (int64_t)mul_preinv((u64)a, (u64)B[dB] << R.shift, R), p);
  int32_t r = trimmed_degree_mod(A, w, p);
  if (r == dA) printf("polsubmul failure: dAin=%d dAout=%d\n", dA, r);
  return r;
}

}  // extern "C"
