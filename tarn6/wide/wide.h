// Internal: the steps of the wide-integer routines, each defined once and
// inlined into every routine that performs it.
#pragma once
#include "tarn6/modarith/modarith.h"

namespace tarn6 {

inline u128 load128(const u64* x) { return ((u128)x[1] << 64) | x[0]; }
inline void store128(u64* z, u128 x) {
  z[0] = lo(x);
  z[1] = hi(x);
}
inline u128 join(u64 h, u64 l) { return ((u128)h << 64) | l; }

// The high word of (w, below) << s, and the low word of (above, w) >> s, for s
// in 0..63. Shifting in two steps keeps every count below 64, so s = 0 moves
// nothing in instead of shifting by 64.
inline u64 shift_in(u64 w, u64 below, u64 s) { return (w << s) | ((below >> 1) >> (63 - s)); }
inline u64 shift_out(u64 w, u64 above, u64 s) { return (w >> s) | ((above << 1) << (63 - s)); }

// The 256-bit product of (a0, a1) and (b0, b1), least significant word first:
// a0*b0 and a1*b1 side by side, then each cross product added into the middle
// words with its carry into the top one. Nothing leaves z[3]: the product of
// two 128-bit numbers fits in 256 bits.
inline void mul_256(u64 z[4], u64 a0, u64 a1, u64 b0, u64 b1) {
  u128 low = (u128)a0 * b0, high = (u128)a1 * b1;
  u64 z3 = hi(high);
  u128 mid = join(lo(high), hi(low));
  u128 t = (u128)a1 * b0;
  mid += t;
  z3 += mid < t;
  t = (u128)a0 * b1;
  mid += t;
  z3 += mid < t;
  z[0] = lo(low);
  z[1] = lo(mid);
  z[2] = hi(mid);
  z[3] = z3;
}

// One 3-by-2 division step by the normalised d = (d1, d0), top bit of d1 set,
// with v = floor((2^192 - 1) / d) - 2^64 (Moller-Granlund, Algorithm 5).
// Needs (u2, u1) < d. Returns the quotient word; *r := the remainder, below d.
inline u64 div_3by2(u64 u2, u64 u1, u64 u0, u64 d1, u64 d0, u64 v, u128* r) {
  u128 q = (u128)v * u2 + join(u2, u1);
  u64 q1 = hi(q), q0 = lo(q);
  u128 d = join(d1, d0);
  u128 rem = join(u1 - q1 * d1, u0) - (u128)d0 * q1 - d;
  // The estimate q1 + 1 is one too large exactly when the high word of rem
  // reaches q0: then d goes back. A selection, since either way is common.
  u64 back = -(u64)(hi(rem) >= q0);
  q1 = q1 + 1 + back;
  rem += join(d1 & back, d0 & back);
  if (__builtin_expect(rem >= d, 0)) {
    q1 += 1;
    rem -= d;
  }
  *r = rem;
  return q1;
}

// The two-word record: s = clz(m1), d = m << s, v the 3-by-2 reciprocal of d
// (Moller-Granlund, Algorithm 6, with the two-word comparison in the last
// correction: a one-word test there leaves v one too small for some d).
// m1 = 0 yields the all-zero record without dividing; reductions by it give
// unspecified words.
inline recip make_recip2(u64 m0, u64 m1) {
  if (m1 == 0) return recip{0, 0, 0, 0};
  u64 s = (u64)__builtin_clzll(m1);
  u64 d1 = shift_in(m1, m0, s), d0 = m0 << s;
  u64 v = make_recip1(d1).v;
  u64 p = d1 * v + d0;
  if (p < d0) {
    v -= 1;
    if (p >= d1) {
      v -= 1;
      p -= d1;
    }
    p -= d1;
  }
  u128 t = (u128)v * d0;
  p += hi(t);
  if (p < hi(t)) {
    v -= 1;
    if (join(p, lo(t)) >= join(d1, d0)) v -= 1;
  }
  return recip{s, v, d0, d1};
}

// x = (x0, x1, x2, x3) divided by the two-word modulus m of the record R, in
// two 3-by-2 steps on x << s. Needs (x3, x2) < m. *q := the quotient, *r :=
// the remainder.
inline void _rec42(u64 x0, u64 x1, u64 x2, u64 x3, const recip& R, u128* q, u128* r) {
  u64 s = R.shift;
  u128 rem;
  u64 qh = div_3by2(shift_in(x3, x2, s), shift_in(x2, x1, s), x1 << s, R.d1, R.d0, R.v, &rem);
  // The low s bits of rem are zero (so are those of x1 << s and of d): the
  // top bits of x0 fill them.
  u64 ql = div_3by2(hi(rem), lo(rem) | ((x0 >> 1) >> (63 - s)), x0 << s, R.d1, R.d0, R.v, &rem);
  *q = join(qh, ql);
  *r = join(hi(rem) >> s, shift_out(lo(rem), hi(rem), s));
}

// As _rec42 for every numerator: when (x3, x2) is not below m it is first
// replaced by its remainder, one more 3-by-2 step. The quotient is then the
// true one modulo 2^128; the remainder is exact.
inline void reduce_256(u64 x0, u64 x1, u64 x2, u64 x3, const recip& R, u128* q, u128* r) {
  u64 s = R.shift;
  u64 top = (x3 >> 1) >> (63 - s), u1 = shift_in(x3, x2, s), u0 = x2 << s;
  if (__builtin_expect(top != 0 || join(u1, u0) >= join(R.d1, R.d0), 0)) {
    u128 rem;
    div_3by2(top, u1, u0, R.d1, R.d0, R.v, &rem);
    x3 = hi(rem) >> s;
    x2 = shift_out(lo(rem), hi(rem), s);
  }
  _rec42(x0, x1, x2, x3, R, q, r);
}

}  // namespace tarn6
