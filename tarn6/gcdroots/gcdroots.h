// Internal: the steps shared by the GCD, extended GCD and root routines.
#pragma once
#include <stdint.h>

#include "tarn6/dense/dense.h"

namespace tarn6 {

// dst[0..n-1] := src[0..n-1]; nothing for n <= 0.
inline void copy_words(const int64_t* src, int32_t n, int64_t* dst) {
  for (int32_t i = 0; i < n; i++) dst[i] = src[i];
}

// V[0..n-1] := c*V[i] mod p by the hardware product and division: the
// normalising multiplications run once per call, not per step, so they take
// no reciprocal.
inline void scale_hw(int64_t* V, int32_t n, int64_t c, int64_t p) {
  for (int32_t i = 0; i < n; i++) V[i] = mul_hw((u64)c, (u64)V[i], p);
}

// Makes F[0..d] monic in place: the lower words times the inverse of F[d]
// (0 when it has none), then F[d] := 1.
inline void make_monic(int64_t* F, int32_t d, int64_t p) {
  if (F[d] == 1) return;
  scale_hw(F, d, inverse(F[d], p), p);
  F[d] = 1;
}

}  // namespace tarn6
