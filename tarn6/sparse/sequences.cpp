// Monomial evaluation sequences: term values stepped along the powers of a
// point and summed, run by run, into univariate images.
#include "tarn6/modarith/modarith.h"

using namespace tarn6;

extern "C" {

TARN6_API void evalinit64s(int64_t* E, int32_t n, int64_t alpha, int64_t p) {
  recip R = make_recip1((u64)p);
  u64 a = (u64)(alpha < 0 ? alpha + p : alpha);
  for (int32_t i = 0; i < n; i++) {
    i64 e = E[i];
    if (e <= 0) { E[i] = 1; continue; }  // 1 also for a = 0 and for a negative exponent
    if (e == 1) { E[i] = (i64)a; continue; }
    u64 r = 1, b = a;
    for (u64 k = (u64)e; k; k >>= 1) {
      u64 bs = b << R.shift;
      if (k & 1) r = mul_preinv(r, bs, R);
      b = mul_preinv(b, bs, R);
    }
    E[i] = (i64)r;
  }
}

TARN6_API void evalnext64s(uint64_t* T, const int64_t* B, int32_t n, int64_t p) {
  recip R = make_recip1((u64)p);
  for (int32_t i = 0; i < n; i++) T[i] = mul_preinv(T[i], (u64)B[i] << R.shift, R);
}

TARN6_API int32_t evaladd64s(const int64_t* T, const void* Z, const int32_t* counts, int32_t d, int64_t* out,
                             int64_t p) {
  (void)Z;  // kept in the interface, never read
  if (d < 0) return d;
  i64 q = 0;
  for (int32_t j = 0; j <= d; j++) {
    i64 s = 0;
    for (int32_t k = 0; k < counts[j]; k++) s = add_mod(s, T[q + k], p);
    if (counts[j] > 0) q += counts[j];  // a negative count consumes nothing
    out[j] = s;
  }
  while (d >= 0 && out[d] == 0) d--;
  return d;
}

}  // extern "C"
