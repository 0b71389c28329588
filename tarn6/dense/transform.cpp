// The transform engine: fields, butterflies, lengths, roots, the transforms
// of lengths 2^k, 3*2^k and 5*2^k, and the remainder step back to p.
#include "tarn6/dense/transform.h"

#include <stdlib.h>
#include <string.h>

namespace tarn6 {
namespace {

using engine::Field;
using engine::NttField;
using engine::Radix5;
using engine::Roots;

// q - 1 divisible by 15 * 2^40 (lengths far past any int32 degree), q < 2^62
// for the lazy [0, 4q) ranges, and g of order q - 1. Their product exceeds
// 2^185, above min(nA, nB) * (p-1)^2 < 2^31 * 2^126 for every p < 2^63.
struct TransformPrime {
  u64 q, g;
};
constexpr TransformPrime kPrimes[3] = {
    {0x3fffc00000000001ULL, 11}, {0x3fff840000000001ULL, 19}, {0x3fff390000000001ULL, 13}};

// a^e mod q by the hardware product and division (set-up only).
u64 pow_hw(u64 a, u64 e, u64 q) {
  u64 r = 1;
  for (; e; e >>= 1) {
    if (e & 1) r = (u64)mul_hw(r, a, (i64)q);
    a = (u64)mul_hw(a, a, (i64)q);
  }
  return r;
}

// a*b/R mod q, in (0, 2q); needs a*b < q*2^64 (a < 4q and b < q will do).
// t - m*q is divisible by 2^64 and lies in (-q*2^64, q*2^64).
TARN6_INLINE u64 mont_mul(u64 a, u64 b, const NttField& f) {
  u128 t = (u128)a * b;
  u64 m = lo(t) * f.qinv;
  return hi(t) - hi((u128)m * f.q) + f.q;
}
// [0, 2c) -> [0, c) by one selection. On x86-64 a conditional move by hand:
// the outcome is a coin toss, and the compiler turns some of these into
// branches.
TARN6_INLINE u64 reduce_below(u64 x, u64 c) {
#if defined(__x86_64__)
  u64 d = x;
  __asm__("subq %2, %0\n\tcmovbq %1, %0" : "+&r"(d) : "r"(x), "r"(c) : "cc");
  return d;
#else
  return x >= c ? x - c : x;
#endif
}

// Forward butterfly (natural input, bit-reversed output): x, y in [0, 4q) ->
// x + w*y, x - w*y in [0, 4q).
TARN6_INLINE void ntt_forward_step(u64& x, u64& y, NttRoot w, u64 q, u64 q2) {
  u64 X = reduce_below(x, q2);
  u64 T = shoup_mul(y, w, q);
  x = X + T;
  y = X - T + q2;
}
// Inverse butterfly (Gentleman-Sande): x, y in [0, 2q) -> x + y, (x - y)*w in [0, 2q).
TARN6_INLINE void ntt_inverse_step(u64& x, u64& y, NttRoot w, u64 q, u64 q2) {
  u64 X = x, Y = y;
  x = reduce_below(X + Y, q2);
  y = shoup_mul(X - Y + q2, w, q);
}
// The same two butterflies at w = 1, the root of every level's first block:
// no product, the same ranges out.
TARN6_INLINE void ntt_forward_step1(u64& x, u64& y, u64 q2) {
  u64 X = reduce_below(x, q2), Y = reduce_below(y, q2);
  x = X + Y;
  y = X - Y + q2;
}
TARN6_INLINE void ntt_inverse_step1(u64& x, u64& y, u64 q2) {
  u64 X = x, Y = y;
  x = reduce_below(X + Y, q2);
  y = reduce_below(X - Y + q2, q2);
}

Field make_field(u64 q) {
  u64 inv = q;  // Newton's iteration for q^-1 mod 2^64: 5 steps from 3 bits
  for (int i = 0; i < 5; i++) inv *= 2 - q * inv;
  Field F;
  F.f = NttField{q, 2 * q, inv};
  F.r1 = rem_hw(1, 0, q);
  F.r2 = rem_hw(F.r1, 0, q);
  return F;
}

// Roots for one prime. For a power-of-two transform of length m, block i of
// every level uses root[i] = w^bitrev(i) with its companion, w of order m
// (bit reversal over log2(m/2) bits): root[s + i] = root[i] * root[s] with
// root[s] of order 4s. The inverse transform runs on the same roots and so
// leaves coefficient k at index -k mod m (see position()). For 3m, a cube
// root of unity and its inverse.
// A length-5 step takes five products (see radix5), by constants made from a
// fifth root of unity: one set for the forward transform, one for the inverse.
struct RootMaker {
  const Field& F;
  recip R;  // of q, for the companions' quotients
  explicit RootMaker(const Field& F_) : F(F_), R(make_recip1(F_.f.q)) {}
  NttRoot of(u64 w) const {
    u64 quot;
    reduce_preinv(w << R.shift, 0, R.v, R.d0, &quot);
    return NttRoot{w, quot};
  }
  // root[from..half) from root[0..from), from a power of two.
  void roots(NttRoot* root, i64 from, i64 half, u64 w, i64 m) const {
    for (i64 s = from; s < half; s <<= 1) {
      NttRoot ws = of(pow_hw(w, (u64)(m / (4 * s)), F.f.q));
      for (i64 i = 0; i < s; i++) root[s + i] = of(reduce_below(shoup_mul(root[i].w, ws, F.f.q), F.f.q));
    }
  }
};

// The first roots of each prime, made by the compiler: every transform up to
// 2 * kStaticRoots points reads them in place, and longer ones extend a copy.
// They are root[i] for the root of order 2 * kStaticRoots, and root[s] has
// order 4s whatever the length, so every shorter table is their prefix.
constexpr i64 kStaticRoots = 4096;
struct alignas(64) StaticRoots {
  NttRoot r[3][kStaticRoots];
};
constexpr u64 const_pow(u64 a, u64 e, u64 q) {
  u64 r = 1;
  for (; e; e >>= 1, a = (u64)((u128)a * a % q))
    if (e & 1) r = (u64)((u128)r * a % q);
  return r;
}
constexpr StaticRoots make_static_roots() {
  StaticRoots t{};
  for (int k = 0; k < 3; k++) {
    const u64 q = kPrimes[k].q;
    auto root = [q](u64 w) { return shoup_constant(w, q); };
    t.r[k][0] = root(1);
    for (i64 s = 1; s < kStaticRoots; s <<= 1) {
      const u64 ws = const_pow(kPrimes[k].g, (q - 1) / (u64)(4 * s), q);
      for (i64 i = 0; i < s; i++) t.r[k][s + i] = root((u64)((u128)t.r[k][i].w * ws % q));
    }
  }
  return t;
}
constexpr StaticRoots kStatic = make_static_roots();

// Words of roots per prime: m/2 roots with companions (past the static ones).
i64 table_words(const TransformShape& s) { return 2 * (s.m / 2 > 0 ? s.m / 2 : 1); }
bool static_roots(const TransformShape& s) { return s.m / 2 <= kStaticRoots; }

// The roots of prime k laid out at T (table_words words).
Roots view_roots(const u64* T, const TransformShape& s, const Field& F, int k) {
  Roots r{};
  r.root = static_roots(s) ? kStatic.r[k] : (const NttRoot*)T;
  RootMaker mk(F);
  const u64 q = F.f.q;
  if (s.radix == 3) {
    u64 w3 = pow_hw(kPrimes[k].g, (q - 1) / 3, q);
    r.w3 = mk.of(w3);
    r.iw3 = mk.of((u64)mul_hw(w3, w3, (i64)q));
  }
  if (s.radix == 5) {
    auto mul = [q](u64 a, u64 b) { return (u64)mul_hw(a, b, (i64)q); };
    auto add = [q](u64 a, u64 b) { return reduce_below(a + b, q); };
    auto sub = [q](u64 a, u64 b) { return reduce_below(a + q - b, q); };
    const u64 w = pow_hw(kPrimes[k].g, (q - 1) / 5, q), w2 = mul(w, w), w3 = mul(w2, w), w4 = mul(w3, w);
    const u64 half = (q + 1) / 2, quarter = mul(half, half);
    const u64 c1 = mul(add(w, w4), half), c2 = mul(add(w2, w3), half);
    const u64 s1 = mul(sub(w, w4), half), s2 = mul(sub(w2, w3), half);
    const NttRoot kq = mk.of(sub(0, quarter)), kd = mk.of(mul(sub(c1, c2), half));
    // The inverse runs on w^-1: the same c1, c2, and s1, s2 negated.
    r.f5 = Radix5{kq, kd, mk.of(s1), mk.of(sub(0, add(s1, s2))), mk.of(sub(s1, s2))};
    r.i5 = Radix5{kq, kd, mk.of(sub(0, s1)), mk.of(add(s1, s2)), mk.of(sub(s2, s1))};
  }
  return r;
}

Roots build_roots(u64* T, const TransformShape& s, const Field& F, int k) {
  if (!static_roots(s)) {
    u64 q = F.f.q;
    memcpy(T, kStatic.r[k], sizeof kStatic.r[k]);
    RootMaker(F).roots((NttRoot*)T, kStaticRoots, s.m / 2, pow_hw(kPrimes[k].g, (q - 1) / (u64)s.m, q), s.m);
  }
  return view_roots(T, s, F, k);
}

// Where backward() leaves coefficient k: at -k mod m within its part of m words.
TARN6_INLINE i64 position(i64 k, i64 m) {
  i64 i = k & (m - 1);
  return (k - i) + ((m - i) & (m - 1));
}

// Blocks of this many words are finished level after level while they sit in
// the first-level cache; the levels above run across the whole array.
constexpr i64 kCacheBlock = 2048;

// Block 0 of two forward levels, whose roots are 1 but for root[1]: one
// product in four butterflies. Apart, so that the general loop keeps its
// registers.
__attribute__((noinline)) void forward_first4(u64* x, i64 t, NttRoot w1, u64 q, u64 q2) {
  const i64 h = t / 2;
  for (i64 j = 0; j < h; j++) {
    u64 x0 = x[j], x1 = x[j + h], x2 = x[j + t], x3 = x[j + t + h];
    ntt_forward_step1(x0, x2, q2);
    ntt_forward_step1(x1, x3, q2);
    ntt_forward_step1(x0, x1, q2);
    ntt_forward_step(x2, x3, w1, q, q2);
    x[j] = x0, x[j + h] = x1, x[j + t] = x2, x[j + t + h] = x3;
  }
}

// Two forward levels on count blocks of 2t words from a, whose first-level
// roots are root[base..base+count): block g (half t) with root[g], then its
// halves with root[2g] and root[2g+1].
void forward_pass4(u64* a, i64 t, i64 count, i64 base, const NttRoot* root, u64 q, u64 q2) {
  const i64 h = t / 2;
  i64 i = 0;
  if (base == 0 && count > 0) forward_first4(a, t, root[1], q, q2), i = 1;
  for (; i < count; i++) {
    const i64 g = base + i;
    const NttRoot w = root[g], w0 = root[2 * g], w1 = root[2 * g + 1];
    u64* x = a + 2 * i * t;
    for (i64 j = 0; j < h; j++) {
      u64 x0 = x[j], x1 = x[j + h], x2 = x[j + t], x3 = x[j + t + h];
      ntt_forward_step(x0, x2, w, q, q2);
      ntt_forward_step(x1, x3, w, q, q2);
      ntt_forward_step(x0, x1, w0, q, q2);
      ntt_forward_step(x2, x3, w1, q, q2);
      x[j] = x0, x[j + h] = x1, x[j + t] = x2, x[j + t + h] = x3;
    }
  }
}

// The remaining levels of count blocks of 2t words, block i with root base + i.
void forward_levels(u64* a, i64 t, i64 count, i64 base, const NttRoot* root, u64 q, u64 q2) {
  for (; t >= 2; t /= 4, count *= 4, base *= 4) forward_pass4(a, t, count, base, root, q, q2);
  if (t == 1)
    for (i64 i = 0; i < count; i++) ntt_forward_step(a[2 * i], a[2 * i + 1], root[base + i], q, q2);
}

// Power-of-two forward transform of a[0..m-1] (values in [0, 4q)), of which
// only a[0..len-1] may be non-zero; when len <= m/2 the words past m/2 need
// not be cleared, since the first level then copies the lower half up.
void forward2(u64* a, i64 m, i64 len, const NttRoot* root, NttField f) {
  const u64 q = f.q, q2 = f.q2;
  i64 t = m / 2, blocks = 1;
  if (t >= 1 && len <= t) {
    for (i64 j = 0; j < t; j++) a[j + t] = a[j] = reduce_below(a[j], q2);
    t /= 2, blocks = 2;
  }
  for (; 2 * t > kCacheBlock; t /= 4, blocks *= 4) forward_pass4(a, t, blocks, 0, root, q, q2);
  for (i64 b = 0; b < blocks; b++) forward_levels(a + 2 * b * t, t, 1, b, root, q, q2);
}

// Block 0 of two inverse levels, roots 1 but for root[1].
__attribute__((noinline)) void inverse_first4(u64* x, i64 t, NttRoot w1, u64 q, u64 q2) {
  for (i64 j = 0; j < t; j++) {
    u64 x0 = x[j], x1 = x[j + t], x2 = x[j + 2 * t], x3 = x[j + 3 * t];
    ntt_inverse_step1(x0, x1, q2);
    ntt_inverse_step(x2, x3, w1, q, q2);
    ntt_inverse_step1(x0, x2, q2);
    ntt_inverse_step1(x1, x3, q2);
    x[j] = x0, x[j + t] = x1, x[j + 2 * t] = x2, x[j + 3 * t] = x3;
  }
}

// Two inverse levels: count blocks of 4t words from a, block g's halves (half
// t) with root[2g] and root[2g+1], then block g itself with root[g].
void inverse_pass4(u64* a, i64 t, i64 count, i64 base, const NttRoot* root, u64 q, u64 q2) {
  i64 i = 0;
  if (base == 0 && count > 0) inverse_first4(a, t, root[1], q, q2), i = 1;
  for (; i < count; i++) {
    const i64 g = base + i;
    const NttRoot w = root[g], w0 = root[2 * g], w1 = root[2 * g + 1];
    u64* x = a + 4 * i * t;
    for (i64 j = 0; j < t; j++) {
      u64 x0 = x[j], x1 = x[j + t], x2 = x[j + 2 * t], x3 = x[j + 3 * t];
      ntt_inverse_step(x0, x1, w0, q, q2);
      ntt_inverse_step(x2, x3, w1, q, q2);
      ntt_inverse_step(x0, x2, w, q, q2);
      ntt_inverse_step(x1, x3, w, q, q2);
      x[j] = x0, x[j + t] = x1, x[j + 2 * t] = x2, x[j + 3 * t] = x3;
    }
  }
}

// The inverse levels of one block of S words (a power of two) whose root is
// root[b], from pairs up to the whole block.
void inverse_block(u64* a, i64 S, i64 b, const NttRoot* root, u64 q, u64 q2) {
  i64 t = 1, count = S / 2, base = b * (S / 2);
  if (count >= 1 && (__builtin_ctzll((u64)S) & 1)) {
    for (i64 i = 0; i < count; i++) ntt_inverse_step(a[2 * i], a[2 * i + 1], root[base + i], q, q2);
    t = 2, count /= 2, base /= 2;
  }
  for (; count >= 2; t *= 4, count /= 4, base /= 4) inverse_pass4(a, t, count / 2, base / 2, root, q, q2);
}

// Inverse of forward2 times m, on forward2's own roots: input in [0, 2q),
// output in [0, 2q), coefficient k at index -k mod m (the transform of w^-1
// read backwards). Cache-sized blocks first, then the levels above them, two
// at a time, the top one alone when their count is odd.
void inverse2(u64* a, i64 m, const NttRoot* root, NttField f) {
  const u64 q = f.q, q2 = f.q2;
  const i64 S = m < kCacheBlock ? m : kCacheBlock;
  for (i64 b = 0; b < m / S; b++) inverse_block(a + b * S, S, b, root, q, q2);
  i64 t = S;  // half the size of the next level's blocks
  for (; 4 * t <= m; t *= 4) inverse_pass4(a, t, m / (4 * t), 0, root, q, q2);
  if (2 * t == m)
    for (i64 j = 0; j < t; j++) ntt_inverse_step1(a[j], a[j + t], q2);
}

// (x0, x1, x2) in [0, 4q) -> the length-3 transform (x0 + x1 + x2,
// x0 + w x1 + w^2 x2, x0 + w^2 x1 + w x2) in [0, 4q), using w^2 = -1 - w.
TARN6_INLINE void radix3(u64& x0, u64& x1, u64& x2, NttRoot w, u64 q, u64 q2) {
  u64 a = reduce_below(x0, q2), b = reduce_below(x1, q2), c = reduce_below(x2, q2);
  u64 t = shoup_mul(b - c + q2, w, q);
  x0 = a + reduce_below(b + c, q2);
  x1 = reduce_below(a - c + q2, q2) + t;
  x2 = reduce_below(a - b + q2, q2) - t + q2;
}

// For 3m (m a power of two, prime to 3) the ring of x^3m - 1 is that of
// y^3 - 1 and z^m - 1 together, x^k = y^(k mod 3) z^(k mod m): a length-3
// transform on each triple k = i, i + m, i + 2m, its inputs in the slots
// k mod 3, then the length-m transforms, and no twists between them.
// Slot of coefficient i + j*m, for i = R mod 3 and m = MM mod 3.
template <int MM, int R>
constexpr int slot(int j) {
  return (R + j * MM) % 3;
}
// The input j that fills slot b.
template <int MM, int R>
constexpr int filler(int b) {
  return slot<MM, R>(0) == b ? 0 : slot<MM, R>(1) == b ? 1 : 2;
}

template <int MM, int R>
TARN6_INLINE void forward3(u64* a, i64 i, i64 m, i64 len, NttRoot w3, u64 q, u64 q2) {
  const u64 x[3] = {a[i], i + m < len ? a[i + m] : 0, i + 2 * m < len ? a[i + 2 * m] : 0};
  u64 c0 = x[filler<MM, R>(0)], c1 = x[filler<MM, R>(1)], c2 = x[filler<MM, R>(2)];
  radix3(c0, c1, c2, w3, q, q2);
  a[i] = c0, a[i + m] = c1, a[i + 2 * m] = c2;
}

template <int MM, int R>
TARN6_INLINE void backward3(u64* a, i64 x, i64 m, NttRoot iw3, u64 q, u64 q2) {
  u64 c[3] = {a[x], a[x + m], a[x + 2 * m]};
  radix3(c[0], c[1], c[2], iw3, q, q2);
  a[x] = c[slot<MM, R>(0)], a[x + m] = c[slot<MM, R>(1)], a[x + 2 * m] = c[slot<MM, R>(2)];
}

template <int MM>
void forward3_all(u64* a, i64 m, i64 len, NttRoot w3, u64 q, u64 q2) {
  const i64 top = len < m ? len : m;
  i64 i = 0;
  for (; i + 2 < top; i += 3) {
    forward3<MM, 0>(a, i, m, len, w3, q, q2);
    forward3<MM, 1>(a, i + 1, m, len, w3, q, q2);
    forward3<MM, 2>(a, i + 2, m, len, w3, q, q2);
  }
  if (i < top) forward3<MM, 0>(a, i, m, len, w3, q, q2);
  if (i + 1 < top) forward3<MM, 1>(a, i + 1, m, len, w3, q, q2);
  for (i = top; i < m; i++) a[i + m] = a[i + 2 * m] = 0;  // a[i] is zero already
}

// Position x holds z-coefficient i = -x mod m: i mod 3 is (MM - x) mod 3.
template <int MM>
void backward3_all(u64* a, i64 m, NttRoot iw3, u64 q, u64 q2) {
  constexpr int R1 = (MM + 2) % 3, R2 = (MM + 1) % 3, R3 = MM % 3;  // x = 1, 2, 3 mod 3
  backward3<MM, 0>(a, 0, m, iw3, q, q2);
  i64 x = 1;
  for (; x + 2 < m; x += 3) {
    backward3<MM, R1>(a, x, m, iw3, q, q2);
    backward3<MM, R2>(a, x + 1, m, iw3, q, q2);
    backward3<MM, R3>(a, x + 2, m, iw3, q, q2);
  }
  if (x < m) backward3<MM, R1>(a, x, m, iw3, q, q2);
  if (x + 1 < m) backward3<MM, R2>(a, x + 1, m, iw3, q, q2);
}

// (x0, ..., x4) in [0, 4q) -> the length-5 transform X_k = sum x_j w^(jk) in
// [0, 4q), by five products. With a1 = x1 + x4, b1 = x1 - x4, a2 = x2 + x3,
// b2 = x2 - x3, c_j = (w^j + w^-j)/2 and s_j = (w^j - w^-j)/2:
//   X1, X4 = x0 + c1 a1 + c2 a2 +- (s1 b1 + s2 b2)
//   X2, X3 = x0 + c2 a1 + c1 a2 +- (s2 b1 - s1 b2)
// where c1 + c2 = -1/2 gives the c-terms from (a1 + a2)/4 and (c1 - c2)(a1 - a2)/2,
// and the s-terms take three products as a complex product does. The inverse
// transform's inputs come from the length-m ones, already below 2q.
template <bool kBelow2q>
TARN6_INLINE void radix5(u64* x, const Radix5& c, u64 q, u64 q2) {
  auto in = [q2](u64 v) { return kBelow2q ? v : reduce_below(v, q2); };
  const u64 x0 = in(x[0]), x1 = in(x[1]), x2 = in(x[2]), x3 = in(x[3]), x4 = in(x[4]);
  const u64 a1 = reduce_below(x1 + x4, q2), b1 = reduce_below(x1 - x4 + q2, q2);
  const u64 a2 = reduce_below(x2 + x3, q2), b2 = reduce_below(x2 - x3 + q2, q2);
  const u64 s = reduce_below(a1 + a2, q2);
  const u64 t = reduce_below(x0 + shoup_mul(s, c.quarter, q), q2);  // x0 - (a1 + a2)/4
  const u64 d = shoup_mul(a1 - a2 + q2, c.half_diff, q);
  const u64 u = reduce_below(t + d, q2), v = reduce_below(t - d + q2, q2);
  const u64 k1 = shoup_mul(b1 + b2, c.g1, q), k2 = shoup_mul(b1, c.g2, q), k3 = shoup_mul(b2, c.g3, q);
  const u64 A = reduce_below(k1 - k3 + q2, q2), nB = reduce_below(k1 + k2, q2);  // nB = -B
  x[0] = x0 + s;
  x[1] = u + A;
  x[4] = u - A + q2;
  x[2] = v - nB + q2;
  x[3] = v + nB;
}

// The same split as for 3m, with x^k = y^(k mod 5) z^(k mod m): coefficient
// i + j*m, i = R mod 5, goes to slot (R + j*MM) mod 5.
template <int MM, int R>
constexpr int slot5(int j) {
  return (R + j * MM) % 5;
}

template <int MM, int R>
TARN6_INLINE void forward5(u64* a, i64 i, i64 m, i64 len, const Radix5& c, u64 q, u64 q2) {
  u64 x[5];
  for (int j = 0; j < 5; j++) x[slot5<MM, R>(j)] = j == 0 || i + j * m < len ? a[i + j * m] : 0;
  radix5<false>(x, c, q, q2);
  for (int b = 0; b < 5; b++) a[i + b * m] = x[b];
}

template <int MM, int R>
TARN6_INLINE void backward5(u64* a, i64 x, i64 m, const Radix5& c, u64 q, u64 q2) {
  u64 y[5];
  for (int b = 0; b < 5; b++) y[b] = a[x + b * m];
  radix5<true>(y, c, q, q2);
  for (int j = 0; j < 5; j++) a[x + j * m] = y[slot5<MM, R>(j)];
}

template <int MM>
void forward5_all(u64* a, i64 m, i64 len, const Radix5& c, u64 q, u64 q2) {
  const i64 top = len < m ? len : m;
  i64 i = 0;
  for (; i + 4 < top; i += 5) {
    forward5<MM, 0>(a, i, m, len, c, q, q2);
    forward5<MM, 1>(a, i + 1, m, len, c, q, q2);
    forward5<MM, 2>(a, i + 2, m, len, c, q, q2);
    forward5<MM, 3>(a, i + 3, m, len, c, q, q2);
    forward5<MM, 4>(a, i + 4, m, len, c, q, q2);
  }
  if (i < top) forward5<MM, 0>(a, i, m, len, c, q, q2);
  if (i + 1 < top) forward5<MM, 1>(a, i + 1, m, len, c, q, q2);
  if (i + 2 < top) forward5<MM, 2>(a, i + 2, m, len, c, q, q2);
  if (i + 3 < top) forward5<MM, 3>(a, i + 3, m, len, c, q, q2);
  for (i = top; i < m; i++)
    for (int j = 1; j < 5; j++) a[i + j * m] = 0;  // a[i] is zero already
}

// Position x holds z-coefficient i = -x mod m: i mod 5 is (MM - x) mod 5.
template <int MM>
void backward5_all(u64* a, i64 m, const Radix5& c, u64 q, u64 q2) {
  constexpr int R1 = (MM + 4) % 5, R2 = (MM + 3) % 5, R3 = (MM + 2) % 5, R4 = (MM + 1) % 5, R5 = MM % 5;
  backward5<MM, 0>(a, 0, m, c, q, q2);
  i64 x = 1;
  for (; x + 4 < m; x += 5) {
    backward5<MM, R1>(a, x, m, c, q, q2);
    backward5<MM, R2>(a, x + 1, m, c, q, q2);
    backward5<MM, R3>(a, x + 2, m, c, q, q2);
    backward5<MM, R4>(a, x + 3, m, c, q, q2);
    backward5<MM, R5>(a, x + 4, m, c, q, q2);
  }
  if (x < m) backward5<MM, R1>(a, x, m, c, q, q2);
  if (x + 1 < m) backward5<MM, R2>(a, x + 1, m, c, q, q2);
  if (x + 2 < m) backward5<MM, R3>(a, x + 2, m, c, q, q2);
  if (x + 3 < m) backward5<MM, R4>(a, x + 3, m, c, q, q2);
}

// The whole forward transform of the n words at a, only a[0..len-1] non-zero
// (load() has cleared what is read beyond). For 3m the words past len are
// taken as zero: operands rarely reach past 2m.
void transform_forward(u64* a, const TransformShape& s, i64 len, const Roots& r, NttField f) {
  const i64 m = s.m;
  if (s.radix == 1) {
    forward2(a, m, len, r.root, f);
    return;
  }
  if (s.radix == 3) {
    if (m % 3 == 1)
      forward3_all<1>(a, m, len, r.w3, f.q, f.q2);
    else
      forward3_all<2>(a, m, len, r.w3, f.q, f.q2);
  } else {
    switch (m % 5) {
      case 1:
        forward5_all<1>(a, m, len, r.f5, f.q, f.q2);
        break;
      case 2:
        forward5_all<2>(a, m, len, r.f5, f.q, f.q2);
        break;
      case 3:
        forward5_all<3>(a, m, len, r.f5, f.q, f.q2);
        break;
      default:
        forward5_all<4>(a, m, len, r.f5, f.q, f.q2);
        break;
    }
  }
  for (int j = 0; j < s.radix; j++) forward2(a + j * m, m, m, r.root, f);
}

// The inverse of forward times n, output in [0, 4q), coefficient k at
// position(k, m): the inverse length-3 step's outputs go back to the slots
// their coefficients came from.
void transform_backward(u64* a, const TransformShape& s, const Roots& r, NttField f) {
  const i64 m = s.m;
  if (s.radix == 1) {
    inverse2(a, m, r.root, f);
    return;
  }
  for (int j = 0; j < s.radix; j++) inverse2(a + j * m, m, r.root, f);
  if (s.radix == 3) {
    if (m % 3 == 1)
      backward3_all<1>(a, m, r.iw3, f.q, f.q2);
    else
      backward3_all<2>(a, m, r.iw3, f.q, f.q2);
    return;
  }
  switch (m % 5) {
    case 1:
      backward5_all<1>(a, m, r.i5, f.q, f.q2);
      break;
    case 2:
      backward5_all<2>(a, m, r.i5, f.q, f.q2);
      break;
    case 3:
      backward5_all<3>(a, m, r.i5, f.q, f.q2);
      break;
    default:
      backward5_all<4>(a, m, r.i5, f.q, f.q2);
      break;
  }
}

// a := (a*b + c*d)/R pointwise, b and d kept spectra ([0, 2q)), a and c
// forward outputs ([0, 4q)); result in [0, 2q).
void sum_points(u64* a, const u64* b, const u64* c, const u64* d, i64 n, NttField f) {
  for (i64 i = 0; i < n; i++)
    a[i] = reduce_below(
        mont_mul(reduce_below(a[i], f.q2), b[i], f) + mont_mul(reduce_below(c[i], f.q2), d[i], f), f.q2);
}

// a := a*b/R pointwise, a and b forward outputs ([0, 4q)); result in [0, 2q).
void mul_points(u64* a, const u64* b, i64 n, NttField f) {
  for (i64 i = 0; i < n; i++) a[i] = mont_mul(reduce_below(a[i], f.q2), reduce_below(b[i], f.q2), f);
}
void square_points(u64* a, i64 n, NttField f) {
  for (i64 i = 0; i < n; i++) {
    u64 x = reduce_below(a[i], f.q2);
    a[i] = mont_mul(x, x, f);
  }
}

// Copies len residues into the n-word transform buffer a, clearing what the
// forward transform reads beyond them.
void load(u64* a, const i64* A, i64 len, const TransformShape& s) {
  memcpy(a, A, (size_t)len * sizeof(u64));
  i64 clear_to = s.radix > 1 ? s.m : len <= s.m / 2 ? s.m / 2 : s.m;
  if (clear_to > len) memset(a + len, 0, (size_t)(clear_to - len) * sizeof(u64));
}

}  // namespace

namespace {
// -1 until first asked; then 1 for the vector engine, 0 for the portable one.
int engine_choice = -1;
int choose_engine() {
  const char* e = getenv("TARN6_TRANSFORM");
  return vector::available() && !(e && strcmp(e, "portable") == 0) ? 1 : 0;
}
}  // namespace

bool vector_transforms() {
  int c = __atomic_load_n(&engine_choice, __ATOMIC_RELAXED);
  if (c < 0) {
    c = choose_engine();
    __atomic_store_n(&engine_choice, c, __ATOMIC_RELAXED);
  }
  return c == 1;
}
bool vector_transforms_available() { return vector::available(); }
void force_portable_transforms(bool portable) {
  __atomic_store_n(&engine_choice, portable || !vector::available() ? 0 : 1, __ATOMIC_RELAXED);
}

// The shortest of 2^k, 5*2^k and 3*2^k holding len words (2^k on the vector engine).
TransformShape transform_shape(i64 len) {
  i64 m = 1;
  while (m < len) m <<= 1;
  if (vector_transforms())
    return m >= 64 && 3 * (m / 4) >= len ? TransformShape{3 * (m / 4), m / 4, 3} : TransformShape{m, m, 1};
  if (m >= 16 && 5 * (m / 8) >= len) return TransformShape{5 * (m / 8), m / 8, 5};
  if (m >= 8 && 3 * (m / 4) >= len) return TransformShape{3 * (m / 4), m / 4, 3};
  return TransformShape{m, m, 1};
}

// The longest transform below len, for a product that wraps its top words.
TransformShape transform_shape_below(i64 len) {
  i64 m = 1;
  while (2 * m < len) m <<= 1;  // m < len <= 2m
  if (vector_transforms())
    return m >= 32 && 3 * (m / 2) < len ? TransformShape{3 * (m / 2), m / 2, 3} : TransformShape{m, m, 1};
  if (m >= 4 && 3 * (m / 2) < len) return TransformShape{3 * (m / 2), m / 2, 3};
  if (m >= 8 && 5 * (m / 4) < len) return TransformShape{5 * (m / 4), m / 4, 5};
  return TransformShape{m, m, 1};
}

// Relative cost of a transform product: points times levels, a length-3 step
// counting as 1.2 levels and a length-5 step as 3 (measured in the products
// at 3072 and 2560 points against their power-of-two levels). In tenths.
i64 transform_cost(const TransformShape& s) {
  const i64 levels = 10 * (63 - __builtin_clzll((u64)s.m)) + (s.radix == 3 ? 12 : s.radix == 5 ? 30 : 0);
  return s.n * levels;
}

// Primes needed for coefficients up to terms * (p-1)^2.
int transform_primes(i64 terms, i64 p) {
  if (vector_transforms()) return vector::primes_for(terms, p);
  u128 top = (u128)(u64)(p - 1) * (u64)(p - 1), bound;
  if (__builtin_mul_overflow(top, (u128)(u64)terms, &bound)) return 3;
  if (bound < kPrimes[0].q) return 1;
  if (bound < (u128)kPrimes[0].q * kPrimes[1].q) return 2;
  return 3;
}

i64 transform_roots_words(const TransformShape& s) { return table_words(s); }

// The remainder step from the inverse transforms v[k] (each c * n / R mod
// q_k, below 4q_k, coefficient i at position(i, m)) to c mod p, for c below
// the product of the primes used. Every factor is a constant, so each product
// by one is Shoup's.
//
// Three primes take the explicit form: with y_k = c (Q/q_k)^-1 mod q_k and
// Q = q1 q2 q3, c = sum y_k Q/q_k - r Q for the integer r nearest to
// sum y_k/q_k, which the doubles give: c < 2^158 against Q > 2^185 puts that
// sum within 2^-27 above r, and their error is below 2^-49. Fewer primes take
// Garner's form, whose digits need no such margin.
// The portable engine takes the vector engine's count of primes when a shape
// is too short for that one: its primes are larger, so as many hold more.
Transform::Transform(const TransformShape& s, int np, i64 p)
    : s_(s),
      primes_(np),
      vector_((s.radix == 1 || s.radix == 3) && s.m >= vector::kMinLength && vector_transforms()),
      R_(make_recip1((u64)p)) {
  if (vector_) {
    vector::init(V_, s.m, s.radix, np, p, R_);
    return;
  }
  if (primes_ > kPortablePrimes) primes_ = kPortablePrimes;
  np = primes_;
  for (int k = 0; k < kPortablePrimes; k++) {
    F_[k] = make_field(kPrimes[k].q);
    roots_[k] = Roots{};
  }
  auto inverse_of = [](u64 a, u64 q) { return (u64)inverse((i64)(a % q), (i64)q); };
  auto mul = [](u64 a, u64 b, u64 q) { return (u64)mul_hw(a % q, b % q, (i64)q); };
  const u64 q1 = kPrimes[0].q, q2 = kPrimes[1].q, n = (u64)s.n, P = (u64)p;
  if (np < 3) {
    // c = v * R/n; then x2 = (c - x1)/q1 mod q2.
    c1_ = RootMaker(F_[0]).of(mul(inverse_of(n, q1), F_[0].r1, q1));
    RootMaker m2(F_[1]);
    d21_ = m2.of(inverse_of(q1, q2));
    c2_ = m2.of(mul(mul(inverse_of(n, q2), F_[1].r1, q2), d21_.w, q2));
    a_s_ = (q1 % P) << R_.shift;
    return;
  }
  u64 Q = 1;
  for (int k = 0; k < 3; k++) {
    const u64 q = kPrimes[k].q, a = kPrimes[(k + 1) % 3].q, b = kPrimes[(k + 2) % 3].q;
    e_[k] = RootMaker(F_[k]).of(mul(mul(inverse_of(n, q), F_[k].r1, q), inverse_of(mul(a, b, q), q), q));
    inv_[k] = 1.0 / (double)q;
    ms_[k] = mul(a, b, P) << R_.shift;
    Q = mul(Q, q, P);
  }
  for (u64 r = 0; r < 4; r++) back_[r] = (u64)neg_mod((i64)mul(r, Q, P), p) << R_.shift;
}

// On the portable engine a prime past its three has nothing to do.
void Transform::make_roots(int k, u64* T) {
  if (vector_) return vector::make_roots(V_, k, T);
  if (k < primes_) roots_[k] = build_roots(T, s_, F_[k], k);
}
void Transform::use_roots(int k, const u64* T) {
  if (vector_) return vector::use_roots(V_, k, T);
  if (k < primes_) roots_[k] = view_roots(T, s_, F_[k], k);
}

void Transform::forward(int k, u64* a, const i64* A, i64 len) const {
  if (vector_) return vector::forward(V_, k, a, A, len);
  if (k >= primes_) return;
  load(a, A, len, s_);
  transform_forward(a, s_, len, roots_[k], F_[k].f);
}
void Transform::forward_kept(int k, u64* a, const i64* A, i64 len) const {
  forward(k, a, A, len);
  if (vector_ || k >= primes_) return;  // the vector products reduce both sides
  const u64 q2 = F_[k].f.q2;
  for (i64 i = 0; i < s_.n; i++) a[i] = reduce_below(a[i], q2);
}
void Transform::pointwise(int k, u64* a, const u64* b) const {
  if (vector_) return vector::pointwise(V_, k, a, b);
  if (k < primes_) mul_points(a, b, s_.n, F_[k].f);
}
void Transform::pointwise_square(int k, u64* a) const {
  if (vector_) return vector::pointwise_square(V_, k, a);
  if (k < primes_) square_points(a, s_.n, F_[k].f);
}
void Transform::pointwise_sum(int k, u64* a, const u64* b, const u64* c, const u64* d) const {
  if (vector_) return vector::pointwise_sum(V_, k, a, b, c, d);
  if (k < primes_) sum_points(a, b, c, d, s_.n, F_[k].f);
}
void Transform::backward(int k, u64* a) const {
  if (vector_) return vector::backward(V_, k, a);
  if (k < primes_) transform_backward(a, s_, roots_[k], F_[k].f);
}

namespace {

// (x - y) mod q for x, y in [0, 2q).
TARN6_INLINE u64 crt_diff(u64 x, u64 y, u64 q) { return reduce_below(reduce_below(x - y + 2 * q, 2 * q), q); }

// The remainder step's constants by value: a store to Z may alias any word
// of the Transform, so the loop reads none of it.
struct CrtForm {
  u64 s, d, rv;  // p's record
  i64 m;
  u64 q1, q2, q3;
  NttRoot k1, k2, k3;  // three primes: R/n (Q/q_k)^-1; fewer: c1, c2 and 1/q1 mod q2
  double i1, i2, i3;
  u64 m1, m2, m3, as;
  u64 bk[4];
};

// One instance per count of primes, and one for windows that start past 0,
// so that the whole result keeps the loop of one index and its registers.
template <int kPrimes, bool kOffset>
__attribute__((noinline)) void crt_run(const CrtForm c, const u64* v0, const u64* v1, const u64* v2, i64 from,
                                       i64 count, i64* Z) {
  const i64 base = kOffset ? from : 0;
  // S < 2^127.6, so hi(S) < 2d: one subtraction of d*2^64, then the shifted
  // reduction (the record rebuilt from the form's words, which stay in registers).
  const recip R{c.s, c.rv, c.d, c.d};
  auto mod_p = [&](u128 S) __attribute__((always_inline)) {
    return (i64)reduce_shifted(((u128)reduce_below(hi(S), c.d) << 64) | lo(S), R);
  };
  auto one = [&](i64 i) __attribute__((always_inline)) {
    const i64 at = position(i, c.m);
    if constexpr (kPrimes == 3) {
      const u64 y1 = reduce_below(shoup_mul(v0[at], c.k1, c.q1), c.q1);
      const u64 y2 = reduce_below(shoup_mul(v1[at], c.k2, c.q2), c.q2);
      const u64 y3 = reduce_below(shoup_mul(v2[at], c.k3, c.q3), c.q3);
      // r is 0, 1 or 2; a load rather than a branch on it.
      const i64 r = (i64)((double)(i64)y1 * c.i1 + (double)(i64)y2 * c.i2 + (double)(i64)y3 * c.i3 + 0.5);
      return mod_p((u128)y1 * c.m1 + (u128)y2 * c.m2 + (u128)y3 * c.m3 + c.bk[r & 3]);
    } else {
      u64 x1 = reduce_below(shoup_mul(v0[at], c.k1, c.q1), c.q1);
      u128 S = (u128)x1 << c.s;
      if constexpr (kPrimes == 2)
        S += (u128)c.as * crt_diff(shoup_mul(v1[at], c.k2, c.q2), shoup_mul(x1, c.k3, c.q2), c.q2);
      return mod_p(S);
    }
  };
  // Two coefficients per step, so that their dependency chains overlap.
  i64 i = 0;
  for (; i + 1 < count; i += 2) {
    i64 z0 = one(base + i), z1 = one(base + i + 1);
    Z[i] = z0, Z[i + 1] = z1;
  }
  if (i < count) Z[i] = one(base + i);
}

}  // namespace

void Transform::to_residues(u64* const v[kMaxTransformPrimes], i64 from, i64 count, i64* Z) const {
  if (vector_) return vector::to_residues(V_, v, from, count, Z);
  CrtForm c{};
  c.s = R_.shift, c.d = R_.d0, c.rv = R_.v, c.m = s_.m;
  c.q1 = F_[0].f.q, c.q2 = F_[1].f.q, c.q3 = F_[2].f.q;
  if (primes_ == 3) {
    c.k1 = e_[0], c.k2 = e_[1], c.k3 = e_[2];
    c.i1 = inv_[0], c.i2 = inv_[1], c.i3 = inv_[2];
    c.m1 = ms_[0], c.m2 = ms_[1], c.m3 = ms_[2];
    for (int r = 0; r < 4; r++) c.bk[r] = back_[r];
  } else {
    c.k1 = c1_, c.k2 = c2_, c.k3 = d21_, c.as = a_s_;
  }
  const u64 *v0 = v[0], *v1 = v[1], *v2 = v[2];
  const bool offset = from != 0;
  switch (primes_ * 2 + offset) {
    case 2: crt_run<1, false>(c, v0, v1, v2, from, count, Z); break;
    case 3: crt_run<1, true>(c, v0, v1, v2, from, count, Z); break;
    case 4: crt_run<2, false>(c, v0, v1, v2, from, count, Z); break;
    case 5: crt_run<2, true>(c, v0, v1, v2, from, count, Z); break;
    case 6: crt_run<3, false>(c, v0, v1, v2, from, count, Z); break;
    default: crt_run<3, true>(c, v0, v1, v2, from, count, Z); break;
  }
}

}  // namespace tarn6
