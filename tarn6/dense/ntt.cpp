// Products by number-theoretic transforms: the exact integer product of the
// residue arrays modulo up to three primes q < 2^62, brought back modulo p by
// the Chinese remainder theorem. Transform lengths are 2^k, 5*2^k or 3*2^k,
// so a product never pays for more than 4/3 times its length.
#include <string.h>

#include "tarn6/dense/dense.h"

namespace tarn6 {
namespace {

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

struct Field {
  NttField f;
  u64 r1, r2;  // R mod q, R^2 mod q
  explicit Field(u64 q) {
    u64 inv = q;  // Newton's iteration for q^-1 mod 2^64: 5 steps from 3 bits
    for (int i = 0; i < 5; i++) inv *= 2 - q * inv;
    f = NttField{q, 2 * q, inv};
    r1 = rem_hw(1, 0, q);
    r2 = rem_hw(r1, 0, q);
  }
  u64 to_mont(u64 a) const { return reduce_below(mont_mul(a, r2, f), f.q); }
  u64 mul(u64 a, u64 b) const { return reduce_below(mont_mul(a, b, f), f.q); }
};

// The length of the transform for a product of len words.
struct Shape {
  i64 n;      // transform length
  i64 m;      // power-of-two part: n = m, 3m or 5m
  int radix;  // 1, 3 or 5
};

// The shortest of 2^k, 5*2^k and 3*2^k holding len words.
Shape shape_for(i64 len) {
  i64 m = 1;
  while (m < len) m <<= 1;
  if (m >= 16 && 5 * (m / 8) >= len) return Shape{5 * (m / 8), m / 8, 5};
  if (m >= 8 && 3 * (m / 4) >= len) return Shape{3 * (m / 4), m / 4, 3};
  return Shape{m, m, 1};
}

// The longest transform below len, for a product that wraps its top words.
Shape shape_below(i64 len) {
  i64 m = 1;
  while (2 * m < len) m <<= 1;  // m < len <= 2m
  if (m >= 4 && 3 * (m / 2) < len) return Shape{3 * (m / 2), m / 2, 3};
  if (m >= 8 && 5 * (m / 4) < len) return Shape{5 * (m / 4), m / 4, 5};
  return Shape{m, m, 1};
}

// Relative cost of a transform product: points times levels, a length-3 step
// counting as 1.2 levels and a length-5 step as 3 (measured in the products
// at 3072 and 2560 points against their power-of-two levels). In tenths.
i64 transform_cost(const Shape& s) {
  const i64 levels = 10 * (63 - __builtin_clzll((u64)s.m)) + (s.radix == 3 ? 12 : s.radix == 5 ? 30 : 0);
  return s.n * levels;
}

// A product of e words past a transform length wraps onto it when that
// transform and the product of the top e words cost less than the transform
// above. A top product below the transform crossover costs about as much as
// kWrapCost/10 * e of the wrapped transform's points; above it, its own
// transform. Measured: 1000 x 1000 wrapped onto 1536 points (e = 463, the
// top product 53 us by Toom-3) loses 7% to 2048 points (168 us); wrapping
// 10^4 x 10^4 onto 16384 points loses to 20480, and 3*10^4 onto 49152 points
// (e = 10849) loses 11% to 65536.
constexpr i64 kWrapCost = 18;

// The transform of a product of nA and nB words, and in *e the number of its
// top words that wrap onto the bottom ones (0 when none).
Shape product_shape(i64 nA, i64 nB, i64* e) {
  const i64 len = nA + nB - 1;
  const Shape above = shape_for(len), below = shape_below(len);
  *e = 0;
  if (below.n >= nA && below.n >= nB) {
    const i64 top = len - below.n, b = transform_cost(below);
    const i64 top_cost = top < kNttCrossover ? top * kWrapCost * (b / below.n) / 10 : transform_cost(shape_for(2 * top - 1));
    if (b + top_cost <= transform_cost(above)) {
      *e = top;
      return below;
    }
  }
  return above;
}

// Primes needed for coefficients up to min(nA, nB) * (p-1)^2.
int primes_for(i64 shorter, i64 p) {
  u128 top = (u128)(u64)(p - 1) * (u64)(p - 1), bound;
  if (__builtin_mul_overflow(top, (u128)(u64)shorter, &bound)) return 3;
  if (bound < kPrimes[0].q) return 1;
  if (bound < (u128)kPrimes[0].q * kPrimes[1].q) return 2;
  return 3;
}

// Roots for one prime. For a power-of-two transform of length m, block i of
// every level uses root[i] = w^bitrev(i) with its companion, w of order m
// (bit reversal over log2(m/2) bits): root[s + i] = root[i] * root[s] with
// root[s] of order 4s. The inverse transform runs on the same roots and so
// leaves coefficient k at index -k mod m (see position()). For 3m, a cube
// root of unity and its inverse.
// A length-5 step takes five products (see radix5), by constants made from a
// fifth root of unity: one set for the forward transform, one for the inverse.
struct Radix5 {
  NttRoot quarter, half_diff, g1, g2, g3;
};
struct Roots {
  const NttRoot* root;
  NttRoot w3, iw3;
  Radix5 f5, i5;
};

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
struct StaticRoots {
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
i64 table_words(const Shape& s) { return 2 * (s.m / 2 > 0 ? s.m / 2 : 1); }
bool static_roots(const Shape& s) { return s.m / 2 <= kStaticRoots; }

// The roots of prime k laid out at T (table_words words).
Roots view_roots(const u64* T, const Shape& s, const Field& F, int k) {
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

Roots make_roots(u64* T, const Shape& s, const Field& F, int k) {
  if (!static_roots(s)) {
    u64 q = F.f.q;
    memcpy(T, kStatic.r[k], sizeof kStatic.r[k]);
    RootMaker(F).roots((NttRoot*)T, kStaticRoots, s.m / 2, pow_hw(kPrimes[k].g, (q - 1) / (u64)s.m, q), s.m);
  }
  return view_roots(T, s, F, k);
}

// Where backward() leaves coefficient k: at -k mod m within its part of m words.
TARN6_STEP i64 position(i64 k, i64 m) {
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
TARN6_STEP void radix3(u64& x0, u64& x1, u64& x2, NttRoot w, u64 q, u64 q2) {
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
TARN6_STEP void forward3(u64* a, i64 i, i64 m, i64 len, NttRoot w3, u64 q, u64 q2) {
  const u64 x[3] = {a[i], i + m < len ? a[i + m] : 0, i + 2 * m < len ? a[i + 2 * m] : 0};
  u64 c0 = x[filler<MM, R>(0)], c1 = x[filler<MM, R>(1)], c2 = x[filler<MM, R>(2)];
  radix3(c0, c1, c2, w3, q, q2);
  a[i] = c0, a[i + m] = c1, a[i + 2 * m] = c2;
}

template <int MM, int R>
TARN6_STEP void backward3(u64* a, i64 x, i64 m, NttRoot iw3, u64 q, u64 q2) {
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
TARN6_STEP void radix5(u64* x, const Radix5& c, u64 q, u64 q2) {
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
TARN6_STEP void forward5(u64* a, i64 i, i64 m, i64 len, const Radix5& c, u64 q, u64 q2) {
  u64 x[5];
  for (int j = 0; j < 5; j++) x[slot5<MM, R>(j)] = j == 0 || i + j * m < len ? a[i + j * m] : 0;
  radix5<false>(x, c, q, q2);
  for (int b = 0; b < 5; b++) a[i + b * m] = x[b];
}

template <int MM, int R>
TARN6_STEP void backward5(u64* a, i64 x, i64 m, const Radix5& c, u64 q, u64 q2) {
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
void forward(u64* a, const Shape& s, i64 len, const Roots& r, NttField f) {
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
      case 1: forward5_all<1>(a, m, len, r.f5, f.q, f.q2); break;
      case 2: forward5_all<2>(a, m, len, r.f5, f.q, f.q2); break;
      case 3: forward5_all<3>(a, m, len, r.f5, f.q, f.q2); break;
      default: forward5_all<4>(a, m, len, r.f5, f.q, f.q2); break;
    }
  }
  for (int j = 0; j < s.radix; j++) forward2(a + j * m, m, m, r.root, f);
}

// The inverse of forward times n, output in [0, 4q), coefficient k at
// position(k, m): the inverse length-3 step's outputs go back to the slots
// their coefficients came from.
void backward(u64* a, const Shape& s, const Roots& r, NttField f) {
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
    case 1: backward5_all<1>(a, m, r.i5, f.q, f.q2); break;
    case 2: backward5_all<2>(a, m, r.i5, f.q, f.q2); break;
    case 3: backward5_all<3>(a, m, r.i5, f.q, f.q2); break;
    default: backward5_all<4>(a, m, r.i5, f.q, f.q2); break;
  }
}

// a := (a*b + c*d)/R pointwise, b and d kept spectra ([0, 2q)), a and c
// forward outputs ([0, 4q)); result in [0, 2q).
void pointwise_sum(u64* a, const u64* b, const u64* c, const u64* d, i64 n, NttField f) {
  for (i64 i = 0; i < n; i++)
    a[i] = reduce_below(mont_mul(reduce_below(a[i], f.q2), b[i], f) + mont_mul(reduce_below(c[i], f.q2), d[i], f), f.q2);
}

// a := a*b/R pointwise, a and b forward outputs ([0, 4q)); result in [0, 2q).
void pointwise(u64* a, const u64* b, i64 n, NttField f) {
  for (i64 i = 0; i < n; i++) a[i] = mont_mul(reduce_below(a[i], f.q2), reduce_below(b[i], f.q2), f);
}
void pointwise_square(u64* a, i64 n, NttField f) {
  for (i64 i = 0; i < n; i++) {
    u64 x = reduce_below(a[i], f.q2);
    a[i] = mont_mul(x, x, f);
  }
}

// Copies len residues into the n-word transform buffer a, clearing what the
// forward transform reads beyond them.
void load(u64* a, const i64* A, i64 len, const Shape& s) {
  memcpy(a, A, (size_t)len * sizeof(u64));
  i64 clear_to = s.radix > 1 ? s.m : len <= s.m / 2 ? s.m / 2 : s.m;
  if (clear_to > len) memset(a + len, 0, (size_t)(clear_to - len) * sizeof(u64));
}

// The Chinese remainder step from the inverse transforms v[k] (each
// c * n / R mod q_k, below 4q_k, coefficient i at position(i, m)) to c mod p,
// for c below the product of the primes used. Every factor is a constant, so
// each product by one is Shoup's.
//
// Three primes take the explicit form: with y_k = c (Q/q_k)^-1 mod q_k and
// Q = q1 q2 q3, c = sum y_k Q/q_k - r Q for the integer r nearest to
// sum y_k/q_k, which the doubles give: c < 2^158 against Q > 2^185 puts that
// sum within 2^-27 above r, and their error is below 2^-49. Fewer primes take
// Garner's form, whose digits need no such margin.
struct Crt {
  int primes;
  i64 m;
  Field F[3] = {Field(kPrimes[0].q), Field(kPrimes[1].q), Field(kPrimes[2].q)};
  // Garner's form, one or two primes:
  NttRoot c1, c2, d21;
  u64 a_s;  // (q1 mod p) << shift
  // The explicit form, three primes:
  NttRoot e[3];   // R/n (Q/q_k)^-1 mod q_k
  double inv[3];  // 1/q_k
  u64 ms[3];      // (Q/q_k mod p) << shift
  u64 back[4];    // (-r Q mod p) << shift
  recip R;

  Crt(int np, const Shape& s, i64 p) : primes(np), m(s.m), R(make_recip1((u64)p)) {
    auto inverse_of = [](u64 a, u64 q) { return (u64)inverse((i64)(a % q), (i64)q); };
    auto mul = [](u64 a, u64 b, u64 q) { return (u64)mul_hw(a % q, b % q, (i64)q); };
    const u64 q1 = kPrimes[0].q, q2 = kPrimes[1].q, n = (u64)s.n, P = (u64)p;
    if (np < 3) {
      // c = v * R/n; then x2 = (c - x1)/q1 mod q2.
      c1 = RootMaker(F[0]).of(mul(inverse_of(n, q1), F[0].r1, q1));
      RootMaker m2(F[1]);
      d21 = m2.of(inverse_of(q1, q2));
      c2 = m2.of(mul(mul(inverse_of(n, q2), F[1].r1, q2), d21.w, q2));
      a_s = (q1 % P) << R.shift;
      return;
    }
    u64 Q = 1;
    for (int k = 0; k < 3; k++) {
      const u64 q = kPrimes[k].q, a = kPrimes[(k + 1) % 3].q, b = kPrimes[(k + 2) % 3].q;
      e[k] = RootMaker(F[k]).of(mul(mul(inverse_of(n, q), F[k].r1, q), inverse_of(mul(a, b, q), q), q));
      inv[k] = 1.0 / (double)q;
      ms[k] = mul(a, b, P) << R.shift;
      Q = mul(Q, q, P);
    }
    for (u64 r = 0; r < 4; r++) back[r] = (u64)neg_mod((i64)mul(r, Q, P), p) << R.shift;
  }

  // (x - y) mod q for x, y in [0, 2q).
  static u64 diff(u64 x, u64 y, u64 q) { return reduce_below(reduce_below(x - y + 2 * q, 2 * q), q); }

  void run(u64* const v[3], i64* Z, i64 len) const {
    // Locals: a store to Z may alias any word of *this.
    const u64 s = R.shift, d = R.d0, rv = R.v;
    const u64 *v0 = v[0], *v1 = v[1], *v2 = v[2];
    const i64 mm = m;
    // S < 2^127.6, so hi(S) < 2d: one subtraction of d*2^64, then one reduction.
    auto mod_p = [=](u128 S) __attribute__((always_inline)) {
      return (i64)(reduce_preinv(reduce_below(hi(S), d), lo(S), rv, d) >> s);
    };
    // Two coefficients per step, so that their dependency chains overlap.
    auto each = [&](auto one) __attribute__((always_inline)) {
      i64 i = 0;
      for (; i + 1 < len; i += 2) {
        i64 z0 = one(i), z1 = one(i + 1);
        Z[i] = z0, Z[i + 1] = z1;
      }
      if (i < len) Z[i] = one(i);
    };
    if (primes == 3) {
      const u64 q1 = F[0].f.q, q2 = F[1].f.q, q3 = F[2].f.q;
      const NttRoot k1 = e[0], k2 = e[1], k3 = e[2];
      const double i1 = inv[0], i2 = inv[1], i3 = inv[2];
      const u64 m1 = ms[0], m2 = ms[1], m3 = ms[2];
      const u64 bk[4] = {back[0], back[1], back[2], back[3]};
      each([&](i64 i) __attribute__((always_inline)) {
        const i64 at = position(i, mm);
        const u64 y1 = reduce_below(shoup_mul(v0[at], k1, q1), q1);
        const u64 y2 = reduce_below(shoup_mul(v1[at], k2, q2), q2);
        const u64 y3 = reduce_below(shoup_mul(v2[at], k3, q3), q3);
        // r is 0, 1 or 2; a load rather than a branch on it.
        const i64 r = (i64)((double)(i64)y1 * i1 + (double)(i64)y2 * i2 + (double)(i64)y3 * i3 + 0.5);
        return mod_p((u128)y1 * m1 + (u128)y2 * m2 + (u128)y3 * m3 + bk[r & 3]);
      });
      return;
    }
    const u64 q1 = F[0].f.q, q2 = F[1].f.q, as = a_s;
    const NttRoot k1 = c1, k2 = c2, k21 = d21;
    const int np = primes;
    each([&](i64 i) __attribute__((always_inline)) {
      const i64 at = position(i, mm);
      u64 x1 = reduce_below(shoup_mul(v0[at], k1, q1), q1);
      u128 S = (u128)x1 << s;
      if (np == 2) S += (u128)as * diff(shoup_mul(v1[at], k2, q2), shoup_mul(x1, k21, q2), q2);
      return mod_p(S);
    });
  }
};

}  // namespace

// Scratch words of a transform product of len words: the primes' results,
// one more buffer for the second operand, and one prime's roots.
static i64 ntt_scratch(const Shape& s, int np, bool square) {
  return (i64)np * s.n + (square ? 0 : s.n) + table_words(s);
}

// Z[0..nA+nB-2] := A*B (or A^2 when B is null) by transforms; false when the
// scratch cannot be had. Z may be A or B: both are read before Z is written.
//
// A product just longer than a transform length is taken modulo x^n - 1 with
// n below it: its top e = len - n words wrap onto the bottom ones. They are
// the upper half of the product H of the top e words of A and B (every pair
// of indices summing past n lies there), found apart and taken off again. With
// n >= nA, nB each wrapped coefficient still sums at most min(nA, nB)
// products, so the same primes suffice.
bool ntt_product(const i64* A, i64 nA, const i64* B, i64 nB, i64* Z, i64 p) {
  const bool square = B == nullptr;
  if (square) nB = nA;
  const i64 len = nA + nB - 1;
  i64 e = 0;
  const Shape s = product_shape(nA, nB, &e);
  const int np = primes_for(nA < nB ? nA : nB, p);
  // The top product first, before Z is written (Z may be A or B), and before
  // the transforms' scratch, so that its own scratch comes and goes alone.
  i64* H = nullptr;
  if (e) {
    H = try_scratch((size_t)(2 * e - 1));
    if (!H) return false;
    if (square)
      sqr_coeffs(A + nA - e, e, H, p);
    else
      mul_coeffs(A + nA - e, e, B + nB - e, e, H, p);
  }
  u64* W = (u64*)try_scratch((size_t)ntt_scratch(s, np, square));
  if (!W) {
    free(H);
    return false;
  }
  u64* res[3] = {W, W + s.n, W + 2 * s.n};
  u64* other = W + np * s.n;
  u64* T = other + (square ? 0 : s.n);
  const Crt crt(np, s, p);
  for (int k = 0; k < np; k++) {
    const NttField& f = crt.F[k].f;
    Roots r = make_roots(T, s, crt.F[k], k);
    load(res[k], A, nA, s);
    forward(res[k], s, nA, r, f);
    if (square) {
      pointwise_square(res[k], s.n, f);
    } else {
      load(other, B, nB, s);
      forward(other, s, nB, r, f);
      pointwise(res[k], other, s.n, f);
    }
    backward(res[k], s, r, f);
  }
  crt.run(res, Z, len - e);
  if (e) {
    // Coefficient n + i of the product is H[e - 1 + i].
    for (i64 i = 0; i < e; i++) {
      Z[i] = sub_mod(Z[i], H[e - 1 + i], p);
      Z[s.n + i] = H[e - 1 + i];
    }
  }
  free(H);
  free(W);
  return true;
}

// ---- One operand kept -----------------------------------------------------------

FixedOperand::~FixedOperand() { free(spectra); }

void FixedOperand::reset(const i64* B_, i64 nB_, i64 p_) {
  free(spectra);
  spectra = nullptr;
  wrap = 0;
  B = B_, nB = nB_, p = p_;
}

bool FixedOperand::init(const i64* B_, i64 nB_, i64 max_len, i64 p_, i64 min_len) {
  reset(B_, nB_, p_);
  if (nB < min_len || max_len < nB) return false;
  const int np = primes_for(nB < max_len - nB + 1 ? nB : max_len - nB + 1, p);
  return keep(np, max_len);
}

bool FixedOperand::init(const i64* B_, i64 nB_, i64 max_len, i64 p_) {
  return init(B_, nB_, max_len, p_, kNttCrossover);
}

// A length-L transform of B serves every A of at most L words: with both
// operands within L, each wrapped coefficient still sums at most nB products.
bool FixedOperand::init_wrapped(const i64* B_, i64 nB_, i64 p_, i64 min_len) {
  reset(B_, nB_, p_);
  if (nB < min_len) return false;
  if (!keep(primes_for(nB, p), nB)) return false;
  wrap = shape_for(nB).n;
  return true;
}

// B's transforms at shape_for(len_).
bool FixedOperand::keep(int np, i64 len_) {
  const Shape s = shape_for(len_);
  u64* W = (u64*)try_scratch((size_t)(np * (s.n + table_words(s))));
  if (!W) return false;
  for (int k = 0; k < np; k++) {
    Field F(kPrimes[k].q);
    u64* spectrum = W + k * (s.n + table_words(s));
    Roots r = make_roots(spectrum + s.n, s, F, k);
    load(spectrum, B, nB, s);
    forward(spectrum, s, nB, r, F.f);
    for (i64 i = 0; i < s.n; i++) spectrum[i] = reduce_below(spectrum[i], F.f.q2);
  }
  spectra = W;
  len = len_;
  primes = np;
  return true;
}

bool FixedOperand::init_wrapped(const i64* B_, i64 nB_, i64 p_) { return init_wrapped(B_, nB_, p_, kNttCrossover); }

// Each coefficient of U*B + V*B2 sums at most the two products' counts of
// terms, so the primes are chosen for their total.
bool FixedOperand::init_pair(FixedOperand& o, const i64* B_, i64 nB_, const i64* B2, i64 nB2, i64 max_len, i64 p_,
                             i64 min_len) {
  reset(B_, nB_, p_);
  o.reset(B2, nB2, p_);
  if (nB < min_len || nB2 < min_len || max_len < nB || max_len < nB2) return false;
  auto terms = [max_len](i64 n) { return n < max_len - n + 1 ? n : max_len - n + 1; };
  const int np = primes_for(terms(nB) + terms(nB2), p);
  if (!keep(np, max_len)) return false;
  if (!o.keep(np, max_len)) {
    free(spectra);
    spectra = nullptr;
    return false;
  }
  return true;
}

bool FixedOperand::dot(const FixedOperand& o, const i64* U, i64 nU, const i64* V, i64 nV, i64* Z, i64 nz) const {
  if (!spectra || !o.spectra || wrap || o.wrap || len != o.len || primes != o.primes) return false;
  return sum(&o, U, nU, V, nV, Z, nz);
}

// Four forward transforms and one inverse at the sum's length, against three
// and three at each product's own (wrapped where that pays): taken only when
// it is the cheaper count of transform points.
bool dot_fast(const i64* U, i64 nU, const i64* A, i64 nA, const i64* V, i64 nV, const i64* B, i64 nB, i64* Z,
              i64 p) {
  if ((nU < nA ? nU : nA) < kNttCrossover || (nV < nB ? nV : nB) < kNttCrossover) return false;
  const i64 l1 = nU + nA - 1, l2 = nV + nB - 1, nz = l1 > l2 ? l1 : l2;
  i64 e1, e2;
  const i64 apart = 3 * (product_shape(nU, nA, &e1).n + product_shape(nV, nB, &e2).n);
  if (5 * shape_for(nz).n >= apart) return false;
  FixedOperand fa, fb;
  return fa.init_pair(fb, A, nA, B, nB, nz, p, 1) && fa.dot(fb, U, nU, V, nV, Z, nz);
}

// The cyclic product by the kept transforms, its first nz words brought back
// modulo p; false when the scratch cannot be had.
bool FixedOperand::product(const i64* A, i64 nA, i64* Z, i64 nz) const { return sum(nullptr, A, nA, nullptr, 0, Z, nz); }

// The cyclic U*B (+ V*B2 when o keeps B2 at the same shape) by the kept
// transforms, its first nz words brought back modulo p; false when the
// scratch cannot be had.
bool FixedOperand::sum(const FixedOperand* o, const i64* U, i64 nU, const i64* V, i64 nV, i64* Z, i64 nz) const {
  const Shape s = shape_for(len);
  const int np = (int)primes;
  u64* W = (u64*)try_scratch((size_t)((np + (o ? 1 : 0)) * s.n));
  if (!W) return false;
  u64* res[3] = {W, W + s.n, W + 2 * s.n};
  u64* other = W + np * s.n;
  const Crt crt(np, s, p);
  for (int k = 0; k < np; k++) {
    const NttField& f = crt.F[k].f;
    const u64* spectrum = spectra + k * (s.n + table_words(s));
    Roots r = view_roots(spectrum + s.n, s, crt.F[k], k);
    load(res[k], U, nU, s);
    forward(res[k], s, nU, r, f);
    if (o) {
      load(other, V, nV, s);
      forward(other, s, nV, r, f);
      pointwise_sum(res[k], spectrum, other, o->spectra + k * (s.n + table_words(s)), s.n, f);
    } else {
      pointwise(res[k], spectrum, s.n, f);
    }
    backward(res[k], s, r, f);
  }
  crt.run(res, Z, nz);
  free(W);
  return true;
}

void FixedOperand::mul(const i64* A, i64 nA, i64* Z) const {
  if (!spectra || wrap || !product(A, nA, Z, nA + nB - 1)) mul_coeffs(A, nA, B, nB, Z, p);
}

void FixedOperand::mul_low(const i64* A, i64 nA, i64* Z, i64 n) const {
  if (!spectra || wrap || !product(A, nA, Z, n)) mullow_coeffs(A, nA, B, nB, Z, n, p);
}

bool FixedOperand::mul_wrapped(const i64* A, i64 nA, i64* Z, i64 n) const {
  return spectra && wrap && nA <= wrap && n <= wrap && product(A, nA, Z, n);
}

}  // namespace tarn6
