// Wide division by long division on 32-bit digits, and the 128-bit modular
// product built on it.
#include "tarn6/wide/wide.h"

namespace tarn6 {

// u (256 bits) divided by v (128 bits): *q := the quotient modulo 2^128, *r :=
// the remainder, exact for every numerator. Knuth's Algorithm D on 32-bit
// digits; the work area is local. Every input word is read before q and r are
// written, so they may overlap u and v. A zero divisor raises the divide error
// of the hardware division, as div128 does.
void _div42(const u64* u, const u64* v, u64* q, u64* r) {
  u64 u0 = u[0], u1 = u[1], u2 = u[2], u3 = u[3], v0 = v[0], v1 = v[1];
  if ((u3 | u2) == 0 && join(u1, u0) < join(v1, v0)) {
    q[0] = q[1] = 0;
    r[0] = u0;
    r[1] = u1;
    return;
  }
  uint32_t un[9], vn[4], qd[8] = {0};
  const u64 uw[4] = {u0, u1, u2, u3}, vw[2] = {v0, v1};
  for (int i = 0; i < 4; i++) {
    un[2 * i] = (uint32_t)uw[i];
    un[2 * i + 1] = (uint32_t)(uw[i] >> 32);
  }
  for (int i = 0; i < 2; i++) {
    vn[2 * i] = (uint32_t)vw[i];
    vn[2 * i + 1] = (uint32_t)(vw[i] >> 32);
  }
  int m = 8;
  while (m > 0 && un[m - 1] == 0) m--;
  int n = 4;
  while (n > 1 && vn[n - 1] == 0) n--;
  uint32_t rd[4] = {0};
  if (n == 1) {
    // Short division. At least one digit is divided, so that a zero divisor
    // always reaches the hardware division and traps there.
    u64 carry = 0;
    for (int j = m > 0 ? m - 1 : 0; j >= 0; j--)
      qd[j] = (uint32_t)div_hw(0, (carry << 32) | un[j], vn[0], &carry);
    rd[0] = (uint32_t)carry;
  } else {
    // Normalise so that the divisor's top digit has its top bit set; the
    // numerator grows by one digit to take the bits shifted out.
    int s = __builtin_clz(vn[n - 1]);
    for (int i = n - 1; i > 0; i--)
      vn[i] = (uint32_t)(((u64)vn[i] << s) | ((u64)vn[i - 1] >> (32 - s)));
    vn[0] <<= s;
    un[m] = (uint32_t)((u64)un[m - 1] >> (32 - s));
    for (int i = m - 1; i > 0; i--)
      un[i] = (uint32_t)(((u64)un[i] << s) | ((u64)un[i - 1] >> (32 - s)));
    un[0] <<= s;
    const u64 b = (u64)1 << 32;
    for (int j = m - n; j >= 0; j--) {
      u64 top = ((u64)un[j + n] << 32) | un[j + n - 1];
      u64 qhat = top / vn[n - 1], rhat = top % vn[n - 1];
      // At most two corrections bring qhat to the true digit or one above it.
      while (qhat >= b || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
        qhat -= 1;
        rhat += vn[n - 1];
        if (rhat >= b) break;
      }
      int64_t k = 0, t;
      for (int i = 0; i < n; i++) {
        u64 p = qhat * vn[i];
        t = (int64_t)un[i + j] - k - (int64_t)(p & 0xFFFFFFFF);
        un[i + j] = (uint32_t)t;
        k = (int64_t)(p >> 32) - (t >> 32);
      }
      t = (int64_t)un[j + n] - k;
      un[j + n] = (uint32_t)t;
      qd[j] = (uint32_t)qhat;
      if (t < 0) {
        // qhat was one too large: add the divisor back.
        qd[j] -= 1;
        u64 c = 0;
        for (int i = 0; i < n; i++) {
          u64 w = (u64)un[i + j] + vn[i] + c;
          un[i + j] = (uint32_t)w;
          c = w >> 32;
        }
        un[j + n] += (uint32_t)c;
      }
    }
    for (int i = 0; i < n - 1; i++)
      rd[i] = (uint32_t)(((u64)un[i] >> s) | ((u64)un[i + 1] << (32 - s)));
    rd[n - 1] = un[n - 1] >> s;
  }
  q[0] = ((u64)qd[1] << 32) | qd[0];
  q[1] = ((u64)qd[3] << 32) | qd[2];
  r[0] = ((u64)rd[1] << 32) | rd[0];
  r[1] = ((u64)rd[3] << 32) | rd[2];
}

}  // namespace tarn6

using namespace tarn6;

extern "C" {

TARN6_API void div128(uint64_t* z, uint64_t d) {
  u64 r;
  z[0] = div_hw(z[1], z[0], d, &r);
  z[1] = r;
}

// _div42 reads every input word before it writes: the results may land on x.
TARN6_API void div256(uint64_t* x, const uint64_t* d) { _div42(x, d, x, x + 2); }

TARN6_API void div256i(const uint64_t* x, uint64_t d0, uint64_t d1, uint64_t* q, uint64_t* r) {
  const u64 d[2] = {d0, d1};
  _div42(x, d, q, r);
}

TARN6_API void mulmod128(uint64_t* out, const uint64_t* a, const uint64_t* b, const uint64_t* p) {
  u64 z[4], q[2], r[2];
  mul_256(z, a[0], a[1], b[0], b[1]);
  _div42(z, p, q, r);
  out[0] = r[0];
  out[1] = r[1];
}

TARN6_API unsigned __int128 mulmod128i(uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1, uint64_t p0,
                                       uint64_t p1) {
  u64 z[4], q[2], r[2];
  const u64 p[2] = {p0, p1};
  mul_256(z, a0, a1, b0, b1);
  _div42(z, p, q, r);
  return join(r[1], r[0]);
}

}  // extern "C"
