// Internal: fell's arithmetic steps, each defined once and inlined into the
// exported routine and into every loop that performs it. fell shares nothing
// with tarn6.
#pragma once
#include <stdint.h>

#include "fell/fell.h"

namespace fell {

using u64 = uint64_t;
using i64 = int64_t;
using u128 = unsigned __int128;

// With residues below p < 2^63, a + b - p and a - b fit a signed word, so the
// sign bit alone says whether p goes back. Wrapping (unsigned) arithmetic keeps
// unreduced inputs defined.
inline i64 add_mod(i64 a, i64 b, i64 p) {
  i64 t = (i64)((u64)a + (u64)b - (u64)p);
  return (i64)((u64)t + ((u64)p & (u64)(t >> 63)));
}
// The same word as add_mod, by a select on the sign instead of a mask.
inline i64 add_mod_select(i64 a, i64 b, i64 p) {
  i64 t = (i64)((u64)a + (u64)b - (u64)p);
  return t >= 0 ? t : (i64)((u64)a + (u64)b);
}
inline i64 sub_mod(i64 a, i64 b, i64 p) {
  i64 t = (i64)((u64)a - (u64)b);
  return (i64)((u64)t + ((u64)p & (u64)(t >> 63)));
}
inline i64 neg_mod(i64 a, i64 p) { return a == 0 ? 0 : p - a; }

// a*b mod p: one 64x64->128 product and one hardware 128-by-64 division.
// The quotient must fit a word, i.e. a*b < p*2^64 (true for residues).
inline i64 mul_mod(u64 a, u64 b, i64 p) {
  u128 t = (u128)a * b;
#if defined(__x86_64__)
  u64 q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"((u64)t), "d"((u64)(t >> 64)), "rm"((u64)p) : "cc");
  (void)q;
  return (i64)r;
#else
  return (i64)(t % (u64)p);
#endif
}

// Extended Euclid on (a, p) with truncating signed division, tracking only
// the coefficient of a; 0 when a has no inverse. An a >= p is reduced by the
// first step.
inline i64 inv_mod(i64 a, i64 p) {
  i64 r0 = a, r1 = p, s0 = 1, s1 = 0;
  while (r1 != 0) {
    i64 q = r0 / r1;
    i64 t = r0 - q * r1;
    r0 = r1;
    r1 = t;
    t = s0 - q * s1;
    s0 = s1;
    s1 = t;
  }
  if (r0 != 1) return 0;
  return s0 < 0 ? s0 + p : s0;
}

// One step of the generator: the state advances by mult^2 per draw.
inline i64 draw(i64 n) {
  u64 t = (u64)mult * (u64)seed;
  seed = (i64)((u64)mult * t);
  i64 r = (i64)(((t >> 32) << 31) | ((u64)seed >> 32));
  return r % n;
}

}  // namespace fell
