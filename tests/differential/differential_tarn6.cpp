// tarn6 against FLINT (scalars, one-word reciprocals, dense polynomials, GCD,
// roots, Berlekamp-Massey) and GMP (wide integers), case by case.
#include <flint/flint.h>
#include <flint/nmod_poly.h>
#include <flint/nmod_poly_factor.h>
#include <flint/nmod_vec.h>
#include <flint/ulong_extras.h>
#include <gmp.h>

#include <algorithm>

#include "differential/driver.h"
#include "common/peers.h"
#include "common/support.h"
#include "tarn6/dense/dense.h"
#include "tarn6/gcdroots/gcdroots.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"

using differential::Case;
using differential::in;
using differential::linear_case;
using differential::padded;
using differential::pinv;
using differential::V;
using support::FPoly;
using support::Guarded;

namespace {

using support::deg_of;

// A word for the routines that take any unsigned word: half the time a residue.
uint64_t any_word(Case& c) { return c.rng.range(0, 1) ? c.rng.word() : (uint64_t)c.rng.residue(c.p); }

// An exponent: small ones (0 and 1 included), any non-negative word, or negative.
int64_t exponent(Case& c) {
  switch (c.rng.range(0, 3)) {
    case 0: return c.rng.range(-3, 130);
    case 1: return (int64_t)(c.rng.word() >> c.rng.range(1, 62));
    case 2: return (int64_t)(c.rng.word() >> 1);
    default: return -(int64_t)(c.rng.word() >> c.rng.range(1, 63));
  }
}

}  // namespace

// ---- Scalars ---------------------------------------------------------------

DIFFERENTIAL(add64s) {
  int64_t a = c.rng.residue(c.p), b = c.rng.residue(c.p);
  int64_t got = add64s(a, b, c.p), want = (int64_t)n_addmod(a, b, c.p);
  DIFF_CHECK(c, got == want, in("a", a), in("b", b), in("got", got), in("want", want));
}

DIFFERENTIAL(sub64s) {
  int64_t a = c.rng.residue(c.p), b = c.rng.residue(c.p);
  int64_t got = sub64s(a, b, c.p), want = (int64_t)n_submod(a, b, c.p);
  DIFF_CHECK(c, got == want, in("a", a), in("b", b), in("got", got), in("want", want));
}

DIFFERENTIAL(neg64s) {
  int64_t a = c.rng.residue(c.p);
  int64_t got = neg64s(a, c.p), want = (int64_t)n_negmod(a, c.p);
  DIFF_CHECK(c, got == want, in("a", a), in("got", got), in("want", want));
}

// a any word and b a residue keep hi(a*b) below p.
DIFFERENTIAL_OF(mul64s, "mul64s, mulmod64") {
  uint64_t a = any_word(c), b = (uint64_t)c.rng.residue(c.p);
  if (c.rng.range(0, 1)) std::swap(a, b);
  int64_t want = (int64_t)n_mulmod2_preinv(a, b, c.p, pinv(c.p));
  int64_t got = mul64s(a, b, c.p), got2 = mulmod64(a, b, c.p);
  DIFF_CHECK(c, got == want && got2 == want, in("a", (int64_t)a), in("b", (int64_t)b), in("mul64s", got),
             in("mulmod64", got2), in("want", want));
}

DIFFERENTIAL(modinv64s) {
  int64_t a = c.rng.residue(c.p);
  int64_t got = modinv64s(a, c.p), want = a == 0 ? 0 : (int64_t)n_invmod(a, c.p);
  DIFF_CHECK(c, got == want, in("a", a), in("got", got), in("want", want));
}

// a in (-p, p); every exponent n <= 0 gives 1.
DIFFERENTIAL_OF(powmod64s, "powmod64s, powmodP64s") {
  int64_t a = c.rng.residue(c.p), n = exponent(c);
  if (c.rng.range(0, 3) == 0) a = -a;
  uint64_t base = (uint64_t)(a < 0 ? a + c.p : a);
  int64_t want = n <= 0 ? 1 : (int64_t)n_powmod2_ui_preinv(base, (uint64_t)n, c.p, pinv(c.p));
  recip R = recip1((uint64_t)c.p);
  int64_t got = powmod64s(a, n, c.p), gotP = powmodP64s(a, n, c.p, R);
  DIFF_CHECK(c, got == want && gotP == want, in("a", a), in("n", n), in("powmod64s", got), in("powmodP64s", gotP),
             in("want", want));
}

// T[k] = a^k for k < 64; n >= 0.
DIFFERENTIAL(powmodPnew) {
  int64_t a = c.rng.residue(c.p), n = exponent(c);
  if (n < 0) n = -(n + 1);
  int64_t T[64];
  for (int k = 0; k < 64; k++) T[k] = (int64_t)n_powmod2_ui_preinv(a, k, c.p, pinv(c.p));
  int64_t got = powmodPnew(a, n, T, recip1((uint64_t)c.p));
  int64_t want = (int64_t)n_powmod2_ui_preinv(a, (uint64_t)n, c.p, pinv(c.p));
  DIFF_CHECK(c, got == want, in("a", a), in("n", n), in("got", got), in("want", want));
}

// The record of any non-zero word, not only of the test primes.
DIFFERENTIAL(recip1) {
  uint64_t m = c.rng.word() >> c.rng.range(0, 63);
  if (m == 0) m = 1;
  recip R = recip1(m);
  uint64_t s = (uint64_t)__builtin_clzll(m), d = m << s;
  bool ok = R.shift == s && R.d0 == d && R.d1 == d && R.v == n_preinvert_limb(d);
  DIFF_CHECK(c, ok, in("m", (int64_t)m), in("shift", (int64_t)R.shift), in("v", (int64_t)R.v),
             in("want v", (int64_t)n_preinvert_limb(d)));
}

DIFFERENTIAL(mulrec64) {
  uint64_t a = any_word(c);
  int64_t b = c.rng.residue(c.p);
  int64_t got = mulrec64(a, b, recip1((uint64_t)c.p));
  int64_t want = (int64_t)n_mulmod2_preinv(a, (uint64_t)b, c.p, pinv(c.p));
  DIFF_CHECK(c, got == want, in("a", (int64_t)a), in("b", b), in("got", got), in("want", want));
}

// X[1] < p, so that the quotient fits a word.
DIFFERENTIAL(rec128) {
  uint64_t x[2] = {c.rng.word(), (uint64_t)c.rng.residue(c.p)}, X[2] = {x[0], x[1]};
  rec128(X, recip1((uint64_t)c.p));
  mp_limb_t q[2];
  mp_limb_t r = mpn_divrem_1(q, 0, x, 2, (mp_limb_t)c.p);
  DIFF_CHECK(c, X[0] == q[0] && X[1] == r, in("x0", (int64_t)x[0]), in("x1", (int64_t)x[1]),
             in("q", (int64_t)X[0]), in("r", (int64_t)X[1]), in("want q", (int64_t)q[0]), in("want r", (int64_t)r));
}

// ---- Wide integers against GMP's mpn layer ---------------------------------

namespace {

using u128 = unsigned __int128;

// Words that favour the edges where carries and corrections happen.
uint64_t edge_word(Case& c) {
  switch (c.rng.range(0, 7)) {
    case 0: return (uint64_t)c.rng.range(0, 2);
    case 1: return ~(uint64_t)c.rng.range(0, 2);
    case 2: return (uint64_t)1 << 63 ^ (uint64_t)c.rng.range(0, 1);
    case 3: return c.rng.word() >> c.rng.range(1, 63);
    default: return c.rng.word();
  }
}
void words(Case& c, uint64_t* w, int n) {
  for (int i = 0; i < n; i++) w[i] = edge_word(c);
}
V as_v(const uint64_t* w, int n) { return V(w, w + n); }
bool same(const uint64_t* a, const uint64_t* b, int n) { return memcmp(a, b, n * sizeof(uint64_t)) == 0; }

// A non-zero two-word divisor: a one-word one (the test prime or any), or one
// with a top word of any size.
void divisor(Case& c, uint64_t* d) {
  switch (c.rng.range(0, 3)) {
    case 0: d[0] = (uint64_t)c.p, d[1] = 0; break;
    case 1: d[0] = edge_word(c) | 1, d[1] = 0; break;
    default:
      words(c, d, 2);
      if (d[1] == 0) d[1] = 1;
  }
}

// q := x / d mod 2^128, r := x mod d for a 4-word x.
void gmp_divide(const uint64_t* x, const uint64_t* d, uint64_t* q, uint64_t* r) {
  int dn = d[1] ? 2 : 1;
  mp_limb_t qq[4] = {0, 0, 0, 0}, rr[2] = {0, 0};
  mpn_tdiv_qr(qq, rr, 0, (mp_srcptr)x, 4, (mp_srcptr)d, dn);
  q[0] = qq[0], q[1] = qq[1], r[0] = rr[0], r[1] = dn == 2 ? rr[1] : 0;
}

}  // namespace

// z := z + x, z - x, a*b, z + a*b, z - a*b modulo 2^128; x may be z.
DIFFERENTIAL_OF(arith128, "add128, sub128, mul128, fma128, fms128") {
  uint64_t z[2], x[2], a = edge_word(c), b = edge_word(c);
  words(c, z, 2);
  words(c, x, 2);
  bool alias = c.rng.range(0, 3) == 0;
  if (alias) x[0] = z[0], x[1] = z[1];
  mp_limb_t prod[2], want[5][2];
  mpn_add_n(want[0], z, x, 2);
  mpn_sub_n(want[1], z, x, 2);
  prod[1] = mpn_mul_1(prod, &a, 1, b);
  memcpy(want[2], prod, sizeof prod);
  mpn_add_n(want[3], z, prod, 2);
  mpn_sub_n(want[4], z, prod, 2);
  uint64_t got[5][2];
  for (int k = 0; k < 5; k++) got[k][0] = z[0], got[k][1] = z[1];
  add128(got[0], alias ? got[0] : x);
  sub128(got[1], alias ? got[1] : x);
  mul128(got[2], a, b);
  fma128(got[3], a, b);
  fms128(got[4], a, b);
  for (int k = 0; k < 5; k++)
    DIFF_CHECK(c, same(got[k], want[k], 2), in("routine (add, sub, mul, fma, fms)", k), in("z", as_v(z, 2)),
               in("x", as_v(x, 2)), in("a", (int64_t)a), in("b", (int64_t)b), in("alias", alias),
               in("got", as_v(got[k], 2)), in("want", as_v(want[k], 2)));
}

// The same on 256 bits, a and b of two words; z may be x, a or b.
DIFFERENTIAL_OF(arith256, "add256, sub256, mul256, mul256i, fma256, fms256") {
  uint64_t z[4], x[4], a[2], b[2];
  words(c, z, 4);
  words(c, x, 4);
  words(c, a, 2);
  words(c, b, 2);
  int alias = c.rng.range(0, 3);  // 1: x = z, 2: a = z, 3: b = z (low words)
  if (alias == 1) memcpy(x, z, sizeof z);
  if (alias == 2) memcpy(a, z, sizeof a);
  if (alias == 3) memcpy(b, z, sizeof b);
  mp_limb_t prod[4], want[6][4];
  mpn_add_n(want[0], z, x, 4);
  mpn_sub_n(want[1], z, x, 4);
  mpn_mul_n(prod, a, b, 2);
  memcpy(want[2], prod, sizeof prod);
  memcpy(want[3], prod, sizeof prod);
  mpn_add_n(want[4], z, prod, 4);
  mpn_sub_n(want[5], z, prod, 4);
  uint64_t got[6][4];
  for (int k = 0; k < 6; k++) memcpy(got[k], z, sizeof z);
  add256(got[0], alias == 1 ? got[0] : x);
  sub256(got[1], alias == 1 ? got[1] : x);
  const uint64_t* A[6];
  const uint64_t* B[6];
  for (int k = 2; k < 6; k++) A[k] = alias == 2 ? got[k] : a, B[k] = alias == 3 ? got[k] : b;
  mul256(got[2], A[2], B[2]);
  mul256i(got[3], a[0], a[1], b[0], b[1]);
  fma256(got[4], A[4], B[4]);
  fms256(got[5], A[5], B[5]);
  for (int k = 0; k < 6; k++)
    DIFF_CHECK(c, same(got[k], want[k], 4), in("routine (add, sub, mul, muli, fma, fms)", k), in("z", as_v(z, 4)),
               in("x", as_v(x, 4)), in("a", as_v(a, 2)), in("b", as_v(b, 2)), in("alias", alias),
               in("got", as_v(got[k], 4)), in("want", as_v(want[k], 4)));
}

// z[1] < d.
DIFFERENTIAL(div128) {
  uint64_t d = edge_word(c) | 1, z[2] = {edge_word(c), 0}, x[2];
  z[1] = edge_word(c) % d;
  memcpy(x, z, sizeof z);
  mp_limb_t q[2];
  mp_limb_t r = mpn_divrem_1(q, 0, x, 2, d);
  div128(z, d);
  DIFF_CHECK(c, z[0] == q[0] && z[1] == r, in("x", as_v(x, 2)), in("d", (int64_t)d), in("got", as_v(z, 2)),
             in("want q", (int64_t)q[0]), in("want r", (int64_t)r));
}

// Any numerator: the quotient modulo 2^128 and the exact remainder.
DIFFERENTIAL_OF(div256, "div256, div256i") {
  uint64_t x[4], d[2], q[2], r[2];
  words(c, x, 4);
  if (c.rng.range(0, 1)) x[2] = x[3] = 0;
  divisor(c, d);
  gmp_divide(x, d, q, r);
  uint64_t got[4], qi[4], ri[2];
  memcpy(got, x, sizeof x);
  div256(got, d);
  // div256i with the quotient over the numerator's low half, or apart.
  bool over = c.rng.range(0, 1);
  memcpy(qi, x, sizeof x);
  div256i(qi, d[0], d[1], over ? qi : qi + 2, ri);
  uint64_t* qq = over ? qi : qi + 2;
  bool ok = got[0] == q[0] && got[1] == q[1] && got[2] == r[0] && got[3] == r[1] && same(qq, q, 2) && same(ri, r, 2);
  DIFF_CHECK(c, ok, in("x", as_v(x, 4)), in("d", as_v(d, 2)), in("div256", as_v(got, 4)), in("div256i q", as_v(qq, 2)),
             in("div256i r", as_v(ri, 2)), in("want q", as_v(q, 2)), in("want r", as_v(r, 2)));
}

// a*b mod p for any a, b; out may be a.
DIFFERENTIAL_OF(mulmod128, "mulmod128, mulmod128i") {
  uint64_t a[2], b[2], m[2], prod[4], q[2], r[2], out[2];
  words(c, a, 2);
  words(c, b, 2);
  divisor(c, m);
  mpn_mul_n(prod, a, b, 2);
  gmp_divide(prod, m, q, r);
  bool over = c.rng.range(0, 1);
  memcpy(out, a, sizeof a);
  mulmod128(out, over ? out : a, b, m);
  u128 wi = mulmod128i(a[0], a[1], b[0], b[1], m[0], m[1]);
  uint64_t got_i[2] = {(uint64_t)wi, (uint64_t)(wi >> 64)};
  DIFF_CHECK(c, same(out, r, 2) && same(got_i, r, 2), in("a", as_v(a, 2)), in("b", as_v(b, 2)), in("p", as_v(m, 2)),
             in("over", over), in("mulmod128", as_v(out, 2)), in("mulmod128i", as_v(got_i, 2)),
             in("want", as_v(r, 2)));
}

// A two-word modulus (top word non-zero), its record against GMP's division
// of 2^192 - 1, and the reductions by it: any numerator for rec256, factors
// below m for mulrec128(i).
DIFFERENTIAL_OF(recip2, "recip2, rec256, mulrec128, mulrec128i") {
  uint64_t m[2];
  words(c, m, 2);
  if (m[1] == 0) m[1] = 1;
  recip R = recip2(m);
  uint64_t s = (uint64_t)__builtin_clzll(m[1]);
  uint64_t d[2] = {m[0] << s, s ? m[1] << s | m[0] >> (64 - s) : m[1]};
  mp_limb_t ones[3] = {~0UL, ~0UL, ~0UL}, v[2], rem[2];
  mpn_tdiv_qr(v, rem, 0, ones, 3, d, 2);  // v[1] = 1: the quotient lies in [2^64, 2^65)
  bool rec_ok = R.shift == s && R.d0 == d[0] && R.d1 == d[1] && R.v == v[0] && v[1] == 1;
  DIFF_CHECK(c, rec_ok, in("m", as_v(m, 2)), in("shift", (int64_t)R.shift), in("v", (int64_t)R.v),
             in("d0", (int64_t)R.d0), in("d1", (int64_t)R.d1), in("want v", (int64_t)v[0]));

  uint64_t x[4], q[2], r[2], got[4];
  words(c, x, 4);
  gmp_divide(x, m, q, r);
  memcpy(got, x, sizeof x);
  rec256(got, R);
  DIFF_CHECK(c, same(got, q, 2) && same(got + 2, r, 2), in("m", as_v(m, 2)), in("x", as_v(x, 4)),
             in("rec256", as_v(got, 4)), in("want q", as_v(q, 2)), in("want r", as_v(r, 2)));

  uint64_t a[2], b[2], wa[4] = {0, 0, 0, 0}, wb[4] = {0, 0, 0, 0}, prod[4], out[2];
  words(c, wa, 2);
  words(c, wb, 2);
  gmp_divide(wa, m, q, a);
  gmp_divide(wb, m, q, b);
  mpn_mul_n(prod, a, b, 2);
  gmp_divide(prod, m, q, r);
  bool over = c.rng.range(0, 1);
  memcpy(out, b, sizeof b);
  mulrec128(out, a, over ? out : b, R);
  u128 wi = mulrec128i(a[0], a[1], b[0], b[1], R);
  uint64_t got_i[2] = {(uint64_t)wi, (uint64_t)(wi >> 64)};
  DIFF_CHECK(c, same(out, r, 2) && same(got_i, r, 2), in("m", as_v(m, 2)), in("a", as_v(a, 2)), in("b", as_v(b, 2)),
             in("over", over), in("mulrec128", as_v(out, 2)), in("mulrec128i", as_v(got_i, 2)),
             in("want", as_v(r, 2)));
}

// ---- Dense polynomials: evaluation and Taylor shift ------------------------

DIFFERENTIAL(poleval64s) {
  int d = c.degree(2000);
  V a = c.poly(d, false);
  uint64_t x = any_word(c);
  FPoly F(a, d, c.p);
  int64_t got = poleval64s(a.data(), d, x, c.p);
  int64_t want = (int64_t)nmod_poly_evaluate_nmod(F, x % (uint64_t)c.p);
  DIFF_CHECK(c, got == want, in("A", a), in("x", (int64_t)x), in("got", got), in("want", want));
}

// Y separate from X, or the same array.
DIFFERENTIAL(polmultieval64s) {
  int d = c.degree(500), n = c.size(500);
  V a = c.poly(d, false);
  std::vector<uint64_t> x(n), xr(n);
  for (int i = 0; i < n; i++) xr[i] = (x[i] = any_word(c)) % (uint64_t)c.p;
  bool same = c.rng.range(0, 1);
  Guarded<> Y(n);
  if (same) std::copy(x.begin(), x.end(), (uint64_t*)Y.data());
  const uint64_t* X = same ? (const uint64_t*)Y.data() : x.data();
  polmultieval64s(a.data(), d, X, Y.data(), n, c.p);
  FPoly F(a, d, c.p);
  V want(n);
  if (n > 0) nmod_poly_evaluate_nmod_vec((mp_ptr)want.data(), F, xr.data(), n);
  DIFF_CHECK(c, Y.vec() == want && Y.intact(), in("A", a), in("X", V(x.begin(), x.end())), in("same", same),
             in("got", Y.vec()), in("want", want));
}

DIFFERENTIAL(poltranslate64s) {
  int d = c.size(500);
  V a = c.poly(d, false);
  int64_t s = c.rng.residue(c.p);
  Guarded<> B(d + 1);
  poltranslate64s(a.data(), d, s, B.data(), c.p);
  FPoly F(a, d, c.p), G(c.p);
  nmod_poly_taylor_shift(G, F, (mp_limb_t)s);
  V want = padded(G, d + 1);
  DIFF_CHECK(c, B.vec() == want && B.intact(), in("A", a), in("a", s), in("got", B.vec()), in("want", want));
}

// ---- Dense polynomials: linear operations ----------------------------------

// Z apart, Z = A or Z = B; the degree is trimmed only when dA = dB.
DIFFERENTIAL(poladd64s) {
  linear_case(c, true, false, [&](const int64_t* A, const int64_t* B, int64_t* Z, int dA, int dB) {
    return (int64_t)poladd64s(A, B, Z, dA, dB, c.p);
  });
}
DIFFERENTIAL(polsub64s) {
  linear_case(c, false, false, [&](const int64_t* A, const int64_t* B, int64_t* Z, int dA, int dB) {
    return (int64_t)polsub64s(A, B, Z, dA, dB, c.p);
  });
}

// d <= p; Z separate or Z = A.
DIFFERENTIAL(poldiff64s) {
  int d = std::min<int64_t>(c.degree(2000), c.p);
  V a = c.poly(d, false);
  bool same = c.rng.range(0, 1);
  Guarded<> A(a), Z(std::max(d, 0));
  int64_t* z = same ? A.data() : Z.data();
  int32_t r = poldiff64s(A.data(), d, z, c.p);
  FPoly F(a, d, c.p), D(c.p);
  nmod_poly_derivative(D, F);
  V want = padded(D, d), got(z, z + std::max(d, 0));
  DIFF_CHECK(c, got == want && r == D.degree() && A.intact() && Z.intact(), in("A", a), in("same", same),
             in("got", got), in("want", want), in("degree", r));
}

// ---- Dense polynomials: products and division ------------------------------

// Leading words may be zero (the degree is trimmed); Z separate, or Z = A or B
// in an array of dA + dB + 1 words.
DIFFERENTIAL(polmul64s) {
  int dA = c.degree(2000), dB = c.degree(c.rng.range(0, 1) ? 2000 : 16);
  V a = c.poly(dA, false), b = c.poly(dB, false);
  int n = dA >= 0 && dB >= 0 ? dA + dB + 1 : 0, alias = c.rng.range(0, 2);
  Guarded<> A(std::max<int>(n, a.size())), B(std::max<int>(n, b.size())), Z(n);
  std::copy(a.begin(), a.end(), A.data());
  std::copy(b.begin(), b.end(), B.data());
  int64_t* z = alias == 0 ? Z.data() : alias == 1 ? A.data() : B.data();
  V before(z, z + n);
  int32_t r = polmul64s(A.data(), B.data(), z, dA, dB, c.p);
  FPoly fa(a, dA, c.p), fb(b, dB, c.p), fz(c.p);
  nmod_poly_mul(fz, fa, fb);
  V got(z, z + n), want = n ? padded(fz, n) : before;
  int32_t want_r = n ? fz.degree() : -1;
  DIFF_CHECK(c, got == want && r == want_r && A.intact() && B.intact() && Z.intact(), in("A", a), in("B", b),
             in("alias", alias), in("got", got), in("want", want), in("degree", r));
}

DIFFERENTIAL(polsqr64s) {
  int d = c.degree(2000);
  V a = c.poly(d, false);
  int n = d >= 0 ? 2 * d + 1 : 0;
  bool same = c.rng.range(0, 1);
  Guarded<> A(std::max<int>(n, a.size())), Z(n);
  std::copy(a.begin(), a.end(), A.data());
  int64_t* z = same ? A.data() : Z.data();
  int32_t r = polsqr64s(A.data(), z, d, c.p);
  FPoly fa(a, d, c.p), fz(c.p);
  nmod_poly_mul(fz, fa, fa);
  V got(z, z + n), want = padded(fz, n);
  int32_t want_r = d >= 0 ? fz.degree() : d;
  DIFF_CHECK(c, got == want && r == want_r && A.intact() && Z.intact(), in("A", a), in("same", same),
             in("got", got), in("want", want), in("degree", r));
}

// Past the crossovers (Karatsuba, transforms of 2^k and 3*2^k points): both
// degrees large, coefficients often at the edges, Z separate or an operand.
DIFFERENTIAL_OF(products_fast, "polmul64s, polsqr64s") {
  auto large = [&] { return c.rng.range(0, 3) == 0 ? c.rng.range(40, 80) : c.rng.range(40, 2500); };
  int dA = large(), dB = c.rng.range(0, 4) == 0 ? dA : large();
  V a = c.poly(dA, false), b = c.poly(dB, false);
  if (c.rng.range(0, 3) == 0)
    for (auto& x : a) x = c.p - 1;
  int n = dA + dB + 1, m = 2 * dA + 1, alias = c.rng.range(0, 2);
  Guarded<> A(std::max(n, m)), B(n), Z(std::max(n, m));
  std::copy(a.begin(), a.end(), A.data());
  std::copy(b.begin(), b.end(), B.data());
  int64_t* z = alias == 0 ? Z.data() : alias == 1 ? A.data() : B.data();
  int32_t r = polmul64s(A.data(), B.data(), z, dA, dB, c.p);
  FPoly fa(a, dA, c.p), fb(b, dB, c.p), fz(c.p);
  nmod_poly_mul(fz, fa, fb);
  V got(z, z + n), want = padded(fz, n);
  DIFF_CHECK(c, got == want && r == fz.degree() && A.intact() && B.intact() && Z.intact(), in("A", a), in("B", b),
             in("alias", alias), in("got", got), in("want", want), in("degree", r));
  std::copy(a.begin(), a.end(), A.data());
  z = alias == 0 ? Z.data() : A.data();
  r = polsqr64s(A.data(), z, dA, c.p);
  nmod_poly_mul(fz, fa, fa);
  got.assign(z, z + m), want = padded(fz, m);
  DIFF_CHECK(c, got == want && r == fz.degree() && A.intact() && Z.intact(), in("A", a), in("alias", alias),
             in("got", got), in("want", want), in("square degree", r));
}

// B normalized; A any degree from -1, leading words possibly zero. One case
// in 16 is long enough for Newton's division.
DIFFERENTIAL(poldiv64s) {
  int dB = c.size(1000), dA = c.rng.range(0, 7) == 0 ? c.rng.range(-1, dB) : dB + c.size(1000);
  if (c.rng.range(0, 15) == 0) {
    dB = tarn6::tuning::kNewtonDivision + c.rng.range(-2, 300);
    dA = dB + tarn6::tuning::kNewtonDivision + c.rng.range(-3, 300);
  }
  V a = c.poly(dA, false), b = c.poly(dB);
  Guarded<> A(a), B(b);
  int32_t r = poldiv64s(A.data(), B.data(), dA, dB, c.p);
  V want = a;
  int32_t want_r = dA;
  if (dA >= dB) {
    FPoly fa(a, dA, c.p), fb(b, dB, c.p), fq(c.p), fr(c.p);
    nmod_poly_divrem(fq, fr, fa, fb);
    want = padded(fr, dB);
    V q = padded(fq, dA - dB + 1);
    want.insert(want.end(), q.begin(), q.end());
    want_r = fr.degree();
  }
  DIFF_CHECK(c, A.vec() == want && r == want_r && A.intact() && B.intact(), in("A", a), in("B", b),
             in("got", A.vec()), in("want", want), in("degree", r), in("want degree", want_r));
}

// ---- GCD, extended GCD, powering, roots ------------------------------------

namespace {

// A pair with a planted common factor, normalized, both non-zero; with
// `past`, both degrees from `past` up (a half-GCD's crossover).
struct Pair {
  V a, b;
};
Pair planted_pair(Case& c, int large, int past = 0) {
  int dG = c.rng.range(0, 3) == 0 ? 0 : c.size(large) / 2;
  int dA = dG + c.size(large) / 2, dB;
  if (past) dA = std::max(dA, past + c.rng.range(0, 200));
  switch (c.rng.range(0, 3)) {
    case 0: dB = dA; break;
    case 1: dB = std::max(dG, dA - 1); break;
    default: dB = std::max(dG + c.size(large) / 2, past);
  }
  V g = c.poly(dG), a1 = c.poly(dA - dG), b1 = c.poly(dB - dG);
  FPoly G(g, dG, c.p), A(a1, dA - dG, c.p), B(b1, dB - dG, c.p);
  nmod_poly_mul(A, A, G);
  nmod_poly_mul(B, B, G);
  if (c.rng.range(0, 1)) return {B.coeffs(), A.coeffs()};
  return {A.coeffs(), B.coeffs()};
}

}  // namespace

DIFFERENTIAL(polgcd64s) {
  Pair in_ = planted_pair(c, 600, c.rng.range(0, 63) == 0 ? tarn6::tuning::kGcdHalf : 0);
  int dA = deg_of(in_.a), dB = deg_of(in_.b);
  Guarded<> A(in_.a), B(in_.b);
  int32_t g = polgcd64s(A.data(), B.data(), dA, dB, c.p);
  FPoly fa(in_.a, dA, c.p), fb(in_.b, dB, c.p), fg(c.p);
  nmod_poly_gcd(fg, fa, fb);
  V got = A.vec(std::max(g + 1, 0));
  DIFF_CHECK(c, g == fg.degree() && got == fg.coeffs() && A.intact() && B.intact(), in("A", in_.a),
             in("B", in_.b), in("got", got), in("want", fg.coeffs()));
}

// G against FLINT; S*A + T*B = G; the cofactors equal FLINT's where the degree
// bounds make them unique. Either cofactor may be skipped with NULL.
DIFFERENTIAL(polgcdext64s) {
  int past = c.rng.range(0, 63) == 0 ? tarn6::tuning::kGcdHalf : c.rng.range(0, 7) == 0 ? tarn6::tuning::kGcdextHalf : 0;
  Pair in_ = planted_pair(c, 600, past);
  int dA = deg_of(in_.a), dB = deg_of(in_.b), m = std::max(dA, dB) + 1;
  int skip = c.rng.range(0, 5);  // 0: S skipped, 1: T skipped, else neither
  Guarded<> A(in_.a), B(in_.b), G(m), S(dB + 1), T(dA + 1), W(2 * m);
  int32_t dG = -9, dS = -9, dT = -9;
  polgcdext64s(A.data(), B.data(), dA, dB, G.data(), skip == 0 ? nullptr : S.data(), skip == 1 ? nullptr : T.data(),
               &dG, &dS, &dT, W.data(), c.p);
  FPoly fa(in_.a, dA, c.p), fb(in_.b, dB, c.p), fg(c.p), fs(c.p), ft(c.p);
  nmod_poly_xgcd(fg, fs, ft, fa, fb);
  bool ok = A.intact() && B.intact() && G.intact() && S.intact() && T.intact() && W.intact();
  V g = dG >= 0 ? G.vec(dG + 1) : V();
  ok = ok && dG == fg.degree() && g == fg.coeffs();
  bool unique = dG < dA && dG < dB;
  FPoly s(c.p), t(c.p), sum(c.p), tb(c.p);
  if (skip != 0) {
    ok = ok && dS < std::max(dB - dG, 1) && (!unique || S.vec(std::max(dS + 1, 0)) == fs.coeffs());
    s.set(S.vec(), dS);
  } else {
    ok = ok && dS == -9;
  }
  if (skip != 1) {
    ok = ok && dT < std::max(dA - dG, 1) && (!unique || T.vec(std::max(dT + 1, 0)) == ft.coeffs());
    t.set(T.vec(), dT);
  } else {
    ok = ok && dT == -9;
  }
  // The identity, modulo the input whose cofactor was skipped.
  nmod_poly_mul(sum, s, fa);
  nmod_poly_mul(tb, t, fb);
  nmod_poly_add(sum, sum, tb);
  nmod_poly_sub(sum, sum, fg);
  if (skip == 0) nmod_poly_rem(sum, sum, fa);
  if (skip == 1) nmod_poly_rem(sum, sum, fb);
  ok = ok && sum.degree() == -1;
  DIFF_CHECK(c, ok, in("A", in_.a), in("B", in_.b), in("skip", skip), in("G", g), in("dS", dS), in("dT", dT),
             in("S", S.vec()), in("T", T.vec()), in("want G", fg.coeffs()), in("want S", fs.coeffs()),
             in("want T", ft.coeffs()));
}

// M normalized; A of any degree (reduced in place when dA >= dM); n = 0 gives
// 1, a negative n gives A mod M.
DIFFERENTIAL(polpowmod64s) {
  int dM = c.size(200), dA = c.rng.range(0, 3) == 0 ? dM + c.size(200) : c.rng.range(-1, std::max(dM - 1, -1));
  bool long_m = c.rng.range(0, 31) == 0;  // reductions by the kept inverse, a short exponent
  if (long_m) {
    dM = tarn6::tuning::kNewtonReduction + c.rng.range(-2, 100);
    dA = c.rng.range(0, 3) == 0 ? dM + c.rng.range(0, 200) : c.rng.range(1, dM - 1);
  }
  V a = c.poly(dA), m = c.poly(dM);
  int64_t n = exponent(c);
  if ((long_m || c.rng.range(0, 1)) && n > 0) n %= 1000;
  int rn = std::max(dM, 1);
  Guarded<> A(std::max<int>(a.size(), 1)), M(m), R(rn), W(std::max(2 * dM - 1, 1));
  std::copy(a.begin(), a.end(), A.data());
  int32_t r = polpowmod64s(A.data(), n, M.data(), dA, dM, R.data(), W.data(), c.p);
  FPoly fa(a, dA, c.p), fm(m, dM, c.p), fr(c.p);
  nmod_poly_rem(fa, fa, fm);
  if (n == 0)
    nmod_poly_one(fr);
  else if (n < 0)
    nmod_poly_set(fr, fa);
  else if (dM == 0 || fa.degree() < 0)
    nmod_poly_zero(fr);
  else
    nmod_poly_powmod_ui_binexp(fr, fa, (mp_limb_t)n, fm);
  V got = R.vec(std::max(r + 1, 0));
  DIFF_CHECK(c, r == fr.degree() && got == fr.coeffs() && R.intact() && M.intact() && W.intact() && A.intact(),
             in("A", a), in("M", m), in("n", n), in("got", got), in("want", fr.coeffs()));
}

// f = u * x^k * prod (x - r_i)^e_i * h, h random: the distinct roots, sorted,
// against FLINT's, and 0 first when it is a root.
DIFFERENTIAL(polroots64s) {
  int k = c.rng.range(0, 5) == 0 ? c.rng.range(1, 3) : 0;
  int t = std::min<int64_t>(c.size(120), c.p - 1), e = c.rng.range(0, 3) == 0 ? c.size(40) : c.rng.range(0, 4);
  FPoly f(c.p), lin(c.p);
  nmod_poly_set_coeff_ui(f, 0, (mp_limb_t)c.rng.nonzero(c.p));
  for (int i = 0; i < t; i++) {
    nmod_poly_zero(lin);
    nmod_poly_set_coeff_ui(lin, 1, 1);
    nmod_poly_set_coeff_ui(lin, 0, (mp_limb_t)c.rng.nonzero(c.p));
    for (int j = c.rng.range(0, 4) == 0 ? c.rng.range(2, 3) : 1; j > 0; j--) nmod_poly_mul(f, f, lin);
  }
  V h = c.poly(e);
  FPoly H(h, e, c.p);
  nmod_poly_mul(f, f, H);
  nmod_poly_shift_left(f, f, k);
  V in_ = f.coeffs();
  int n = deg_of(in_);
  Guarded<> F(in_), roots(std::max(n, 0)), W(std::max(3 * n - 1, 0));
  int32_t got_k = polroots64s(F.data(), n, roots.data(), W.data(), c.p);
  V got = roots.vec(std::max(got_k, 0));
  nmod_poly_factor_t fac;
  nmod_poly_factor_init(fac);
  nmod_poly_roots(fac, f, 0);
  V want;
  for (slong i = 0; i < fac->num; i++) want.push_back((int64_t)n_negmod(nmod_poly_get_coeff_ui(fac->p + i, 0), c.p));
  nmod_poly_factor_clear(fac);
  std::sort(want.begin(), want.end());
  bool zero_first = want.empty() || want[0] != 0 || (!got.empty() && got[0] == 0);
  V sorted = got;
  std::sort(sorted.begin(), sorted.end());
  DIFF_CHECK(c, sorted == want && zero_first && roots.intact() && W.intact(), in("f", in_), in("got", got),
             in("want", want));
}

// Any sequence, zero runs included: the monic cofactor of FLINT's.
DIFFERENTIAL(BerlekampMassey64s) {
  // Now and then past the half-GCD's crossover.
  int N = c.rng.range(0, 31) == 0 ? 2 * tarn6::tuning::kBerlekampMasseyHalf + c.size(600) : c.size(600);
  V a(N);
  int zeros = c.rng.range(0, 3);
  for (auto& x : a) x = zeros && c.rng.range(0, zeros) == 0 ? 0 : c.rng.residue(c.p);
  int b = N;
  while (b > 0 && a[b - 1] == 0) b--;
  int used = b / 2 * 2, t = used / 2;
  bool all_zero = std::all_of(a.begin(), a.begin() + used, [](int64_t x) { return x == 0; });
  Guarded<> L(t + 1), W(6 * t + 3);
  V before = L.vec();
  int32_t r = BerlekampMassey64s(a.data(), N, L.data(), W.data(), c.p);
  V got = r >= 0 ? L.vec(r + 1) : L.vec(), want = {1};
  if (used > 0 && all_zero) {
    want = before;
  } else if (used > 0) {
    nmod_berlekamp_massey_t BM;
    nmod_berlekamp_massey_init(BM, (mp_limb_t)c.p);
    nmod_berlekamp_massey_add_points(BM, (const mp_limb_t*)a.data(), used);
    nmod_berlekamp_massey_reduce(BM);
    FPoly Vp(c.p);
    nmod_poly_make_monic(Vp, nmod_berlekamp_massey_V_poly(BM));
    nmod_berlekamp_massey_clear(BM);
    want = Vp.coeffs();
  }
  int32_t want_r = used > 0 && all_zero ? -1 : deg_of(want);
  DIFF_CHECK(c, r == want_r && got == want && L.intact() && W.intact(), in("a", a), in("got", got),
             in("want", want));
}

// Any residues, repeats and 0 included.
DIFFERENTIAL(polLambda64s) {
  int n = c.size(1000);
  V m(n);
  for (auto& x : m) x = c.rng.residue(c.p);
  Guarded<> L(n + 1), W(n);
  polLambda64s(m.data(), n, L.data(), W.data(), c.p);
  FPoly F(c.p);
  nmod_poly_product_roots_nmod_vec(F, (mp_srcptr)m.data(), n);
  DIFF_CHECK(c, L.vec() == F.coeffs() && L.intact() && W.intact(), in("m", m), in("got", L.vec()),
             in("want", F.coeffs()));
}

// Runs of any length (negative and empty ones between), now and then one
// past the crossover in terms and values; ratios and terms any residues.
// Against the direct sums with FLINT's products: row k's run j is
// sum T_q B_q^k, T afterwards T_q B_q^N.
DIFFERENTIAL_OF(evalseq64s, "evaladd64s, evalnext64s") {
  const bool past = c.rng.range(0, 15) == 0;
  const int32_t X = tarn6::tuning::kEvalSeq;
  std::vector<int32_t> counts(c.rng.range(1, 6));
  for (auto& k : counts) k = c.rng.range(0, 5) == 0 ? -c.rng.range(0, 3) : c.size(40);
  if (past) counts[c.rng.range(0, (int)counts.size() - 1)] = X + c.size(300);
  const int32_t d = (int32_t)counts.size() - 1, N = past ? X + c.size(600) : c.size(60);
  int t = 0;
  for (int32_t k : counts) t += std::max(k, 0);
  V T(t), B(t);
  for (int i = 0; i < t; i++) T[i] = c.rng.residue(c.p), B[i] = c.rng.residue(c.p);
  Guarded<> Tg(T), out((size_t)N * (d + 1));
  Guarded<int32_t> degs(N);
  const int32_t r = evalseq64s(Tg.data(), B.data(), counts.data(), d, N, out.data(), degs.data(), c.p);
  nmod_t mod;
  nmod_init(&mod, (mp_limb_t)c.p);
  V want((size_t)N * (d + 1)), want_T(t), power(T);
  std::vector<int32_t> want_degs(N);
  int32_t want_r = -1;
  for (int32_t k = 0; k < N; k++) {
    for (int32_t j = 0, q = 0; j <= d; j++) {
      mp_limb_t sum = 0;
      for (int32_t i = 0; i < counts[j]; i++, q++) sum = n_addmod(sum, (mp_limb_t)power[q], mod.n);
      want[(size_t)k * (d + 1) + j] = (int64_t)sum;
    }
    int32_t e = d;
    while (e >= 0 && want[(size_t)k * (d + 1) + e] == 0) e--;
    want_degs[k] = e;
    want_r = std::max(want_r, e);
    for (int i = 0; i < t; i++) power[i] = (int64_t)n_mulmod2_preinv((mp_limb_t)power[i], (mp_limb_t)B[i], mod.n, mod.ninv);
  }
  for (int i = 0; i < t; i++)
    want_T[i] = (int64_t)n_mulmod2_preinv((mp_limb_t)T[i], n_powmod2_ui_preinv((mp_limb_t)B[i], (mp_limb_t)std::max(N, 0), mod.n, mod.ninv), mod.n, mod.ninv);
  DIFF_CHECK(c, r == want_r && out.vec() == want && degs.vec() == want_degs && Tg.vec() == want_T && Tg.intact() &&
                    out.intact() && degs.intact(),
             in("counts", V(counts.begin(), counts.end())), in("N", (int64_t)N), in("got", out.vec()),
             in("want", want));
}

// Any residues as points (repeats and 0 included), any values and shift: the
// quadratic formula on FLINT's steps, c_i = (Q_i . v) / Q_i(m_i) / m_i^s with
// Q_i = Lambda / (x - m_i) and 0 for a missing inverse; Lambda in L, the last
// quotient in W, x - m[n-1] in D.
DIFFERENTIAL_OF(Vander, "polLambda64s") {
  int n = c.size(600);
  int64_t s = exponent(c);
  V m(n), v(n);
  for (auto& x : m) x = c.rng.residue(c.p);
  for (auto& x : v) x = c.rng.residue(c.p);
  Guarded<> C(n), L(n + 1), W(n + 1), D(2);
  V w_before = W.vec(), d_before = D.vec();
  Vander(C.data(), v.data(), m.data(), L.data(), W.data(), D.data(), n, c.p, s);
  nmod_t mod;
  nmod_init(&mod, (mp_limb_t)c.p);
  auto inv = [&](mp_limb_t x) { return x == 0 ? 0 : n_invmod(x, mod.n); };
  V lambda(n + 1), want(n), Q(n), want_w = w_before, want_d = d_before;
  _nmod_poly_product_roots_nmod_vec((mp_ptr)lambda.data(), (mp_srcptr)m.data(), n, mod);
  if (n == 0) lambda[0] = 1;
  for (int i = 0; i < n; i++) {
    _nmod_poly_div_root((mp_ptr)Q.data(), (mp_srcptr)lambda.data(), n + 1, (mp_limb_t)m[i], mod);
    mp_limb_t g = _nmod_poly_evaluate_nmod((mp_srcptr)Q.data(), n, (mp_limb_t)m[i], mod);
    mp_limb_t u = _nmod_vec_dot((mp_srcptr)Q.data(), (mp_srcptr)v.data(), n, mod, _nmod_vec_dot_bound_limbs(n, mod));
    mp_limb_t y = n_mulmod2_preinv(u, inv(g), mod.n, mod.ninv);
    if (s >= 1) y = n_mulmod2_preinv(y, n_powmod2_ui_preinv(inv((mp_limb_t)m[i]), (mp_limb_t)s, mod.n, mod.ninv),
                                     mod.n, mod.ninv);
    want[i] = (int64_t)y;
  }
  if (n > 0) {
    want_w.assign(1, 0);
    want_w.insert(want_w.end(), Q.begin(), Q.end());
    want_d = {(int64_t)n_negmod((mp_limb_t)m[n - 1], mod.n), 1};
  } else {
    want_d[1] = 1;
  }
  DIFF_CHECK(c, C.vec() == want && L.vec() == lambda && W.vec() == want_w && D.vec() == want_d && C.intact() &&
                    L.intact() && W.intact() && D.intact(),
             in("m", m), in("v", v), in("s", s), in("got", C.vec()), in("want", want));
}

int main(int argc, char** argv) { return differential::main("tarn6", argc, argv); }
