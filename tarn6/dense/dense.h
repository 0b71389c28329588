// Internal: the dense polynomial conventions of tarn6 and the steps every
// polynomial loop shares. A polynomial is a word array, lowest degree first,
// with a separate int32_t degree; -1 is the zero polynomial.
#pragma once
#include <stdint.h>

#include "tarn6/modarith/modarith.h"

namespace tarn6 {

// The largest i <= bound with A[i] != 0, or -1. Words above are left as they are.
inline int32_t trimmed_degree(const int64_t* A, int32_t bound) {
  while (bound >= 0 && A[bound] == 0) bound--;
  return bound;
}

// Delayed reduction: a 128-bit sum h*2^64 + l of products of residues, with one
// hardware division when the coefficient is finished.
//
// A product of residues is below p^2 < p*2^63 (p < 2^63), so two of them add
// less than p*2^64 to the sum: h grows by at most p. Checking after at most
// every second product therefore keeps h < p after each check and h < 2p
// between checks, far from overflow. Because h < 2p at all times, reducing h
// modulo p before the final division is the same as one more check.
struct Accumulator {
  u64 h = 0, l = 0;

  // Adds a*b in full, the carry from l entering h.
  inline void add(u64 a, u64 b) {
    u128 t = (u128)a * b;
    u128 s = (((u128)h << 64) | l) + t;
    h = hi(s);
    l = lo(s);
  }
  // Subtracts p*2^64 when h >= p (a selection, not a branch).
  inline void check(u64 p) { h -= p & -(u64)(h >= p); }
  // Doubles the sum; needs h < p (after a check), leaves h < 2p.
  inline void twice() {
    h = (h << 1) | (l >> 63);
    l <<= 1;
  }
  // The residue of the sum: h mod p (one check, h < 2p), then one division.
  inline u64 finish(u64 p) {
    check(p);
    return rem_hw(h, l, p);
  }
};

// acc += sum of a[t] * b[-t] for t = 0..n-1 (b runs downward), two products
// per step with the check after the first of the two, and a check at the end,
// so that acc.h < p on return; needs acc.h < p on entry (fresh or just
// checked). n <= 0 adds nothing.
inline void add_dot_reversed(Accumulator& acc, const int64_t* a, const int64_t* b, int64_t n, u64 p) {
  int64_t t = 0;
  for (; t + 1 < n; t += 2) {
    acc.add((u64)a[t], (u64)b[-t]);
    acc.check(p);
    acc.add((u64)a[t + 1], (u64)b[-t - 1]);
  }
  if (t < n) acc.add((u64)a[t], (u64)b[-t]);
  acc.check(p);
}

}  // namespace tarn6
