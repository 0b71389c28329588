// Reduction modulo a two-word modulus by a precomputed reciprocal: no division
// instruction after recip2.
#include "tarn6/wide/wide.h"

using namespace tarn6;

extern "C" {

TARN6_API recip recip2(const uint64_t* m) { return make_recip2(m[0], m[1]); }

TARN6_API void rec256(uint64_t* x, recip R) {
  u128 q, r;
  _rec42(x[0], x[1], x[2], x[3], R, &q, &r);
  store128(x, q);
  store128(x + 2, r);
}

TARN6_API void mulrec128(uint64_t* out, const uint64_t* a, const uint64_t* b, recip R) {
  store128(out, mulrec_128(a[0], a[1], b[0], b[1], R));
}

TARN6_API unsigned __int128 mulrec128i(uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1, recip R) {
  return mulrec_128(a0, a1, b0, b1, R);
}

}  // extern "C"
