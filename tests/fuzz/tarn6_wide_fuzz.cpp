// The wide division (div128, div256, div256i, mulmod128, mulmod128i) and the
// two-word reciprocal reduction (recip2, rec256, mulrec128, mulrec128i)
// against GMP's mpn division and product. Operands are built from words at
// the edges of the 32-bit digits (zero, one, all ones, single bits, short
// values) so that every path of the digit division and of the 3-by-2 step is
// reached; numerators mostly meet the precondition (upper half below the
// divisor), and the others check the documented quotient modulo 2^128.
#include <gmp.h>

#include <string>

#include "fuzz/fuzz.h"
#include "tarn6/tarn6.h"

using namespace fuzz;

namespace {

u64 edge_word(Source& s) {
  u64 w = s.range<u64>(0, ~(u64)0);
  switch (s.range(0, 12)) {
    case 0: return 0;
    case 9: return ((u64)1 << s.range(0, 63)) | ((u64)1 << s.range(0, 63)) | ((u64)1 << s.range(0, 63));  // sparse
    case 1: return 1;
    case 2: return ~(u64)0;
    case 3: return (u64)1 << s.range(0, 63);
    case 4: return ((u64)1 << s.range(0, 63)) - s.range<u64>(0, 2);
    case 5: return w >> s.range(0, 63);
    case 6: return w & 0xFFFFFFFFu;
    case 7: return w & ~(u64)0xFFFFFFFFu;
    case 8: return w | ((u64)1 << 63);
    default: return w;
  }
}
u128 edge128(Source& s) {
  u64 lo = edge_word(s), hi = edge_word(s);
  switch (s.range(0, 5)) {
    case 0: return lo;  // one word
    case 1: return (u128)lo << 64;
    default: return ((u128)hi << 64) | lo;
  }
}
u128 nonzero128(Source& s) {
  u128 v = edge128(s);
  return v ? v : (u128)s.range<u64>(1, ~(u64)0);
}

std::string hex(const u64* w, int n) {
  std::string s;
  char buf[24];
  for (int i = n - 1; i >= 0; i--) {
    snprintf(buf, sizeof buf, "%016llx", (unsigned long long)w[i]);
    s += buf;
    if (i) s += "_";
  }
  return s;
}
std::string hex(u128 v) {
  u64 w[2] = {(u64)v, (u64)(v >> 64)};
  return hex(w, 2);
}

// q = floor(x / d) modulo 2^128 and r = x mod d, by GMP.
void gmp_divide(const u64 x[4], u128 d, u64 q[2], u64 r[2]) {
  mp_limb_t n[4] = {x[0], x[1], x[2], x[3]}, dv[2] = {(mp_limb_t)d, (mp_limb_t)(d >> 64)}, qq[4] = {}, rr[2] = {};
  int dn = dv[1] ? 2 : 1;
  mpn_tdiv_qr(qq, rr, 0, n, 4, dv, dn);
  q[0] = qq[0], q[1] = qq[1];
  r[0] = rr[0], r[1] = dn == 2 ? rr[1] : 0;
}
void gmp_product(u128 a, u128 b, u64 z[4]) {
  mp_limb_t x[2] = {(mp_limb_t)a, (mp_limb_t)(a >> 64)}, y[2] = {(mp_limb_t)b, (mp_limb_t)(b >> 64)}, p[4];
  mpn_mul_n(p, x, y, 2);
  for (int i = 0; i < 4; i++) z[i] = p[i];
}
u128 gmp_mulmod(u128 a, u128 b, u128 m) {
  u64 z[4], q[2], r[2];
  gmp_product(a, b, z);
  gmp_divide(z, m, q, r);
  return ((u128)r[1] << 64) | r[0];
}
// floor((2^192 - 1) / d) - 2^64 for a normalised two-word d.
u64 gmp_reciprocal(u128 d) {
  mp_limb_t n[3] = {~(mp_limb_t)0, ~(mp_limb_t)0, ~(mp_limb_t)0}, dv[2] = {(mp_limb_t)d, (mp_limb_t)(d >> 64)}, q[2],
            r[2];
  mpn_tdiv_qr(q, r, 0, n, 3, dv, 2);
  return q[0];  // q = 2^64 + v
}

// A numerator for divisor d: the upper half below d unless `any`.
void numerator(Source& s, u128 d, bool any, u64 x[4]) {
  u128 lo = edge128(s), hi = edge128(s);
  if (!any) {
    switch (s.range(0, 3)) {
      case 0: hi = d - 1 - (hi % d) % 3; break;  // just below d
      case 1: hi = 0; break;
      default: hi %= d;
    }
  }
  x[0] = (u64)lo, x[1] = (u64)(lo >> 64), x[2] = (u64)hi, x[3] = (u64)(hi >> 64);
}

bool same(const u64* a, const u64* b, int n) {
  for (int i = 0; i < n; i++)
    if (a[i] != b[i]) return false;
  return true;
}

// The message is built only for a mismatch.
#define CHECK(ok, message) \
  do {                       \
    if (!(ok)) fail(message); \
  } while (0)

void one_case(Source& s) {
  switch (s.range(0, 6)) {
    case 0: {  // div128: z[1] < d
      u64 d = edge_word(s);
      if (!d) d = 1;
      u64 z[2] = {edge_word(s), edge_word(s) % d};
      u128 n = ((u128)z[1] << 64) | z[0];
      u64 in[2] = {z[0], z[1]};
      div128(z, d);
      CHECK(z[0] == (u64)(n / d) && z[1] == (u64)(n % d),
            "div128 " + hex(in, 2) + " / " + hex(&d, 1) + " gave " + hex(z, 2));
      break;
    }
    case 1:
    case 2: {  // div256 and div256i, sometimes with the outputs over the input
      u128 d = nonzero128(s);
      bool any = s.one_in(5);
      u64 x[4], q[2], r[2], want_q[2], want_r[2];
      numerator(s, d, any, x);
      gmp_divide(x, d, want_q, want_r);
      auto what = [&] { return hex(x, 4) + " / " + hex(d) + (any ? " (any numerator)" : ""); };
      u64 y[4] = {x[0], x[1], x[2], x[3]};
      u64 dw[2] = {(u64)d, (u64)(d >> 64)};
      div256(y, dw);
      CHECK(same(y, want_q, 2) && same(y + 2, want_r, 2), "div256 " + what() + " gave " + hex(y, 4));
      if (s.one_in(3)) {
        u64 z[4] = {x[0], x[1], x[2], x[3]};
        div256i(z, dw[0], dw[1], z + 2, z);  // q over the upper words, r over the lower
        CHECK(same(z + 2, want_q, 2) && same(z, want_r, 2), "div256i in place " + what() + " gave " + hex(z, 4));
      } else {
        u64 orig[4] = {x[0], x[1], x[2], x[3]};
        div256i(x, dw[0], dw[1], q, r);
        CHECK(same(q, want_q, 2) && same(r, want_r, 2) && same(x, orig, 4),
              "div256i " + what() + " gave q=" + hex(q, 2) + " r=" + hex(r, 2));
      }
      break;
    }
    case 3: {  // mulmod128 and mulmod128i: exact for every a, b
      u128 p = nonzero128(s), a = edge128(s), b = edge128(s);
      if (!s.one_in(5)) a %= p, b %= p;
      if (s.one_in(8)) a = b = p - 1;
      u128 want = gmp_mulmod(a, b, p);
      u64 aw[2] = {(u64)a, (u64)(a >> 64)}, bw[2] = {(u64)b, (u64)(b >> 64)}, pw[2] = {(u64)p, (u64)(p >> 64)};
      auto what = [&] { return hex(a) + " * " + hex(b) + " mod " + hex(p); };
      u64 out[2];
      u64* dst = s.one_in(4) ? aw : out;  // out over a
      mulmod128(dst, aw, bw, pw);
      CHECK((((u128)dst[1] << 64) | dst[0]) == want, "mulmod128 " + what() + " gave " + hex(dst, 2));
      u128 got = mulmod128i((u64)a, (u64)(a >> 64), (u64)b, (u64)(b >> 64), (u64)p, (u64)(p >> 64));
      CHECK(got == want, "mulmod128i " + what() + " gave " + hex(got));
      break;
    }
    case 4: {  // mul256 and mul256i, the products the reductions start from
      u128 a = edge128(s), b = edge128(s);
      u64 aw[2] = {(u64)a, (u64)(a >> 64)}, bw[2] = {(u64)b, (u64)(b >> 64)}, z[4], zi[4], want[4];
      gmp_product(a, b, want);
      mul256(z, aw, bw);
      mul256i(zi, aw[0], aw[1], bw[0], bw[1]);
      CHECK(same(z, want, 4) && same(zi, want, 4),
            "mul256 " + hex(a) + " * " + hex(b) + " gave " + hex(z, 4) + " and " + hex(zi, 4));
      break;
    }
    default: {  // recip2, rec256, mulrec128, mulrec128i: a modulus of 65 to 128 bits
      u128 m = edge128(s);
      if ((m >> 64) == 0) m |= (u128)(edge_word(s) | 1) << 64;
      u64 mw[2] = {(u64)m, (u64)(m >> 64)};
      recip R = recip2(mw);
      int sh = __builtin_clzll(mw[1]);
      u128 d = m << sh;
      CHECK(R.shift == (u64)sh && R.d0 == (u64)d && R.d1 == (u64)(d >> 64) && R.v == gmp_reciprocal(d),
            "recip2 " + hex(m) + " gave shift=" + std::to_string(R.shift) + " v=" + hex(&R.v, 1) +
                " d0=" + hex(&R.d0, 1) + " d1=" + hex(&R.d1, 1));
      if (s.range(0, 1) == 0) {
        bool any = s.one_in(5);
        u64 x[4], want_q[2], want_r[2];
        numerator(s, m, any, x);
        gmp_divide(x, m, want_q, want_r);
        u64 y[4] = {x[0], x[1], x[2], x[3]};
        rec256(y, R);
        CHECK(same(y, want_q, 2) && same(y + 2, want_r, 2),
              "rec256 " + hex(x, 4) + " mod " + hex(m) + (any ? " (any numerator)" : "") + " gave " + hex(y, 4));
      } else {
        u128 a = edge128(s) % m, b = edge128(s) % m;
        if (s.one_in(8)) a = b = m - 1;
        u128 want = gmp_mulmod(a, b, m);
        u64 aw[2] = {(u64)a, (u64)(a >> 64)}, bw[2] = {(u64)b, (u64)(b >> 64)}, out[2];
        auto what = [&] { return hex(a) + " * " + hex(b) + " mod " + hex(m); };
        u64* dst = s.one_in(4) ? bw : out;  // out over b
        mulrec128(dst, aw, bw, R);
        CHECK((((u128)dst[1] << 64) | dst[0]) == want, "mulrec128 " + what() + " gave " + hex(dst, 2));
        u128 got = mulrec128i((u64)a, (u64)(a >> 64), (u64)b, (u64)(b >> 64), R);
        CHECK(got == want, "mulrec128i " + what() + " gave " + hex(got));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Source s(data, size);
  // Several cases per input: each is a few hundred nanoseconds.
  int n = s.range(1, 16);
  for (int i = 0; i < n; i++) one_case(s);
  return 0;
}
