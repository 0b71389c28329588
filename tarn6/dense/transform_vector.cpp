// The vector transform engine: transforms of lengths m and 3m (m a power of
// two) in four lanes of doubles modulo primes q < 2^50, and the remainder
// step back to p.
//
// A residue is a double holding an integer, kept signed and lazily reduced.
// x*w mod q is exact in a double and its fused error term: h = x*w rounded,
// l = x*w - h exactly (one fused multiply-subtract), t = round(x*(w/q)), and
// x*w - t*q = (h - t*q) + l, both sums exact since they are small integers.
// For |x| <= 4q < 2^52 and |w| <= q/2, t is within 1 of x*w/q, so the result
// lies in [-q, q]. The butterflies keep their values within 4q on the way in
// (2q on the way back); each loop states the ranges it keeps.
//
// Every function here is compiled for AVX2 and FMA and runs only when the
// processor has them (transform.cpp asks available() first); nothing in
// this file is inline in a header, so no copy of it reaches portable code.
#include "tarn6/dense/transform_vector.h"

#include <immintrin.h>
#include <string.h>

#define VEC __attribute__((target("avx2,fma")))
#define VEC_INLINE inline __attribute__((always_inline, target("avx2,fma")))

namespace tarn6 {
namespace vector {
namespace {

// q - 1 divisible by 3 * 2^34 (lengths past any int32 degree), q < 2^50,
// and g of order q - 1.
struct VectorPrime {
  u64 q, g;
};
constexpr VectorPrime kQ[kPrimes] = {
    {0x3ffc000000001ULL, 11}, {0x3ff1800000001ULL, 5}, {0x3fe6400000001ULL, 5}, {0x3fe4c00000001ULL, 11}};

constexpr u64 const_pow(u64 a, u64 e, u64 q) {
  u64 r = 1;
  for (; e; e >>= 1, a = (u64)((u128)a * a % q))
    if (e & 1) r = (u64)((u128)r * a % q);
  return r;
}
constexpr double signed_residue(u64 w, u64 q) { return w > q / 2 ? (double)(i64)(w - q) : (double)(i64)w; }

// The first roots of each prime, in the order of the portable engine's
// tables: root[s + i] = root[i] * root[s], root[s] of order 4s. Transforms of
// up to 2 * kStaticRoots points read them in place; longer ones extend a copy.
constexpr i64 kStaticRoots = 4096;
struct alignas(64) StaticRoots {
  double w[kPrimes][kStaticRoots];
  double wq[kPrimes][kStaticRoots];
};
constexpr StaticRoots make_static_roots() {
  StaticRoots t{};
  for (int k = 0; k < kPrimes; k++) {
    const u64 q = kQ[k].q;
    u64 r[kStaticRoots] = {1};
    for (i64 s = 1; s < kStaticRoots; s <<= 1) {
      const u64 ws = const_pow(kQ[k].g, (q - 1) / (u64)(4 * s), q);
      for (i64 i = 0; i < s; i++) r[s + i] = (u64)((u128)r[i] * ws % q);
    }
    for (i64 i = 0; i < kStaticRoots; i++) {
      t.w[k][i] = signed_residue(r[i], q);
      t.wq[k][i] = t.w[k][i] / (double)q;
    }
  }
  return t;
}
constexpr StaticRoots kStatic = make_static_roots();

// The constants of each count of primes that depend on neither p nor the
// length, made by the compiler: a transform's set-up then divides only a few
// times, which short products notice.
struct PrimeConstants {
  u64 inv_other[kPrimes][kPrimes];  // [np - 1][k]: (Q/q_k)^-1 mod q_k over the first np primes
  double c1[kPrimes], c1q[kPrimes], c2[kPrimes], c2q[kPrimes];  // the length-3 step's
};
constexpr PrimeConstants make_prime_constants() {
  PrimeConstants c{};
  for (int np = 1; np <= kPrimes; np++)
    for (int k = 0; k < np; k++) {
      const u64 q = kQ[k].q;
      u64 other = 1;
      for (int j = 0; j < np; j++)
        if (j != k) other = (u64)((u128)other * (kQ[j].q % q) % q);
      c.inv_other[np - 1][k] = const_pow(other, q - 2, q);
    }
  for (int k = 0; k < kPrimes; k++) {
    const u64 q = kQ[k].q, w3 = const_pow(kQ[k].g, (q - 1) / 3, q);
    const u64 t = (w3 + q - (u64)((u128)w3 * w3 % q)) % q;
    c.c1[k] = signed_residue((q - 1) / 2, q), c.c1q[k] = c.c1[k] / (double)q;
    c.c2[k] = signed_residue((u64)((u128)t * ((q + 1) / 2) % q), q), c.c2q[k] = c.c2[k] / (double)q;
  }
  return c;
}
constexpr PrimeConstants kConstants = make_prime_constants();

// ---- Arithmetic in four lanes ------------------------------------------------
typedef __m256d V;

VEC_INLINE V vround(V x) { return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
// x*w mod q in [-q, q] for |x| <= 4q, |w| <= q/2, wq = w/q.
VEC_INLINE V mulw(V x, V w, V wq, V q) {
  const V h = _mm256_mul_pd(x, w);
  const V t = vround(_mm256_mul_pd(x, wq));
  const V l = _mm256_fmsub_pd(x, w, h);
  return _mm256_add_pd(_mm256_fnmadd_pd(t, q, h), l);
}
// x mod q within q/2 (and a hair) for |x| < 2^53.
VEC_INLINE V reduce(V x, V q, V qinv) { return _mm256_fnmadd_pd(vround(_mm256_mul_pd(x, qinv)), q, x); }
// a*b mod q within q for |a|, |b| <= q/2 (and a hair): the quotient from h.
VEC_INLINE V mulab(V a, V b, V q, V qinv) {
  const V h = _mm256_mul_pd(a, b);
  const V l = _mm256_fmsub_pd(a, b, h);
  const V t = vround(_mm256_mul_pd(h, qinv));
  return _mm256_add_pd(_mm256_fnmadd_pd(t, q, h), l);
}
// [-c, c] (integers) -> [0, c): c added to the negative lanes, then taken off those at c.
VEC_INLINE V nonnegative(V x, V c) {
  x = _mm256_add_pd(x, _mm256_and_pd(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ), c));
  return _mm256_sub_pd(x, _mm256_and_pd(_mm256_cmp_pd(x, c, _CMP_GE_OQ), c));
}
// Words below 2^52 to doubles and back, through the exponent of 2^52.
VEC_INLINE V from_words52(__m256i x) {
  const __m256i magic = _mm256_set1_epi64x(0x4330000000000000LL);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(x, magic)), _mm256_set1_pd(4503599627370496.0));
}
VEC_INLINE __m256i to_words52(V x) {
  const V magic = _mm256_set1_pd(4503599627370496.0);
  return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(x, magic)), _mm256_castpd_si256(magic));
}

VEC_INLINE V load(const u64* a) { return _mm256_loadu_pd((const double*)a); }
VEC_INLINE void store(u64* a, V x) { _mm256_storeu_pd((double*)a, x); }

// The 4x4 transpose of rows r0..r3.
VEC_INLINE void transpose(V& r0, V& r1, V& r2, V& r3) {
  const V t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
  const V t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
  r0 = _mm256_permute2f128_pd(t0, t2, 0x20);
  r1 = _mm256_permute2f128_pd(t1, t3, 0x20);
  r2 = _mm256_permute2f128_pd(t0, t2, 0x31);
  r3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

struct Prime {
  V q, qinv;
  const double *w, *wq;
};
VEC_INLINE Prime prime(const Form& f, int k) {
  return Prime{_mm256_set1_pd((double)kQ[k].q), _mm256_set1_pd(1.0 / (double)kQ[k].q), f.w[k], f.wq[k]};
}

// ---- Forward levels (natural order in, the engine's order out) ----------------
// The level pairs follow the portable engine: count blocks of 2t words from
// root index base; block g's level with root[g], then its halves' with
// root[2g], root[2g+1]. In: within 4q; out: within 2.5q.
// The roots of two levels: block g's own (w) and its halves' (w0, w1), with w/q.
struct Roots4 {
  V w, wq, w0, w0q, w1, w1q;
};
VEC_INLINE Roots4 broadcast_roots(const Prime& P, i64 g) {
  return Roots4{_mm256_set1_pd(P.w[g]),      _mm256_set1_pd(P.wq[g]),        _mm256_set1_pd(P.w[2 * g]),
                _mm256_set1_pd(P.wq[2 * g]), _mm256_set1_pd(P.w[2 * g + 1]), _mm256_set1_pd(P.wq[2 * g + 1])};
}

VEC_INLINE void forward4(V& x0, V& x1, V& x2, V& x3, const Roots4& r, const Prime& P) {
  x0 = reduce(x0, P.q, P.qinv);
  x1 = reduce(x1, P.q, P.qinv);
  V t = mulw(x2, r.w, r.wq, P.q);
  x2 = _mm256_sub_pd(x0, t), x0 = _mm256_add_pd(x0, t);
  t = mulw(x3, r.w, r.wq, P.q);
  x3 = _mm256_sub_pd(x1, t), x1 = _mm256_add_pd(x1, t);
  t = mulw(x1, r.w0, r.w0q, P.q);
  x1 = _mm256_sub_pd(x0, t), x0 = _mm256_add_pd(x0, t);
  t = mulw(x3, r.w1, r.w1q, P.q);
  x3 = _mm256_sub_pd(x2, t), x2 = _mm256_add_pd(x2, t);
}

// Block 0, whose roots are 1 but for root[1]: out within 2q.
VEC __attribute__((noinline)) void forward_first4(u64* x, i64 t, const Prime& P) {
  const i64 h = t / 2;
  const V w1 = _mm256_set1_pd(P.w[1]), w1q = _mm256_set1_pd(P.wq[1]);
  for (i64 j = 0; j < h; j += 4) {
    V x0 = reduce(load(x + j), P.q, P.qinv), x1 = reduce(load(x + j + h), P.q, P.qinv);
    V x2 = reduce(load(x + j + t), P.q, P.qinv), x3 = reduce(load(x + j + t + h), P.q, P.qinv);
    V y0 = _mm256_add_pd(x0, x2), y2 = _mm256_sub_pd(x0, x2);
    V y1 = _mm256_add_pd(x1, x3), y3 = _mm256_sub_pd(x1, x3);
    store(x + j, _mm256_add_pd(y0, y1));
    store(x + j + h, _mm256_sub_pd(y0, y1));
    const V u = mulw(y3, w1, w1q, P.q);
    store(x + j + t, _mm256_add_pd(y2, u));
    store(x + j + t + h, _mm256_sub_pd(y2, u));
  }
}

// t / 2 >= 4.
VEC void forward_pass4(u64* a, i64 t, i64 count, i64 base, const Prime& P) {
  const i64 h = t / 2;
  i64 i = 0;
  if (base == 0 && count > 0) forward_first4(a, t, P), i = 1;
  for (; i < count; i++) {
    const Roots4 r = broadcast_roots(P, base + i);
    u64* x = a + 2 * i * t;
    for (i64 j = 0; j < h; j += 4) {
      V x0 = load(x + j), x1 = load(x + j + h), x2 = load(x + j + t), x3 = load(x + j + t + h);
      forward4(x0, x1, x2, x3, r, P);
      store(x + j, x0), store(x + j + h, x1), store(x + j + t, x2), store(x + j + t + h, x3);
    }
  }
}

// One level, count blocks of 2t words (t >= 4): in within 4q, out within 1.5q.
VEC void forward_level(u64* a, i64 t, i64 count, i64 base, const Prime& P) {
  for (i64 i = 0; i < count; i++) {
    const V w = _mm256_set1_pd(P.w[base + i]), wq = _mm256_set1_pd(P.wq[base + i]);
    u64* x = a + 2 * i * t;
    for (i64 j = 0; j < t; j += 4) {
      const V x0 = reduce(load(x + j), P.q, P.qinv), u = mulw(load(x + j + t), w, wq, P.q);
      store(x + j, _mm256_add_pd(x0, u));
      store(x + j + t, _mm256_sub_pd(x0, u));
    }
  }
}

// Roots root[2g], root[2g + 2], ... and root[2g + 1], root[2g + 3], ... for
// four blocks g from g0: the last level's, split by parity.
VEC_INLINE void split_roots(const double* r, i64 g0, V& even, V& odd) {
  const V A = _mm256_loadu_pd(r + 2 * g0), B = _mm256_loadu_pd(r + 2 * g0 + 4);
  even = _mm256_permute4x64_pd(_mm256_unpacklo_pd(A, B), 0xD8);
  odd = _mm256_permute4x64_pd(_mm256_unpackhi_pd(A, B), 0xD8);
}
// The last two levels' roots of four blocks from g0, one block a lane.
VEC_INLINE Roots4 lane_roots(const Prime& P, i64 g0) {
  Roots4 r;
  r.w = _mm256_loadu_pd(P.w + g0), r.wq = _mm256_loadu_pd(P.wq + g0);
  split_roots(P.w, g0, r.w0, r.w1);
  split_roots(P.wq, g0, r.w0q, r.w1q);
  return r;
}

// The last two levels on groups of 16 words (four blocks of 4 from root index
// base): transposed, so that each lane is one block; left transposed, since
// only the pointwise products and backward() read them.
VEC void forward_tail(u64* a, i64 groups, i64 base, const Prime& P) {
  for (i64 G = 0; G < groups; G++) {
    u64* x = a + 16 * G;
    const i64 g0 = base + 4 * G;
    V x0 = load(x), x1 = load(x + 4), x2 = load(x + 8), x3 = load(x + 12);
    transpose(x0, x1, x2, x3);
    forward4(x0, x1, x2, x3, lane_roots(P, g0), P);
    store(x, x0), store(x + 4, x1), store(x + 8, x2), store(x + 12, x3);
  }
}

// All levels of a block of S words (a power of two, >= 16) whose top level is
// block `base`.
VEC void forward_block(u64* x, i64 S, i64 base, const Prime& P) {
  i64 t = S / 2, count = 1;
  if ((__builtin_ctzll((u64)S) & 1) == 1) {  // an odd number of levels above the last two
    forward_level(x, t, count, base, P);
    t /= 2, count *= 2, base *= 2;
  }
  for (; t >= 8; t /= 4, count *= 4, base *= 4) forward_pass4(x, t, count, base, P);
  forward_tail(x, S / 16, base, P);
}

// Blocks of this many words are finished level after level while they sit
// in the first-level cache; the levels above run across the whole array.
constexpr i64 kCacheBlock = 2048;

VEC void forward2(u64* a, i64 m, i64 len, const Prime& P) {
  i64 t = m / 2, blocks = 1;
  if (len <= t && t >= kMinLength) {  // the top level copies the lower half up
    memcpy(a + t, a, (size_t)t * sizeof(u64));
    t /= 2, blocks = 2;
  }
  while (2 * t > kCacheBlock) {
    if (t >= 2 * kCacheBlock) {
      forward_pass4(a, t, blocks, 0, P);
      t /= 4, blocks *= 4;
    } else {
      forward_level(a, t, blocks, 0, P);
      t /= 2, blocks *= 2;
    }
  }
  for (i64 b = 0; b < blocks; b++) forward_block(a + 2 * b * t, 2 * t, b, P);
}

// ---- Inverse levels (the engine's order in, natural order out) ----------------
// Block g's halves with root[2g] and root[2g + 1], then g with root[g]: the
// portable engine's butterflies (x + y, (x - y) w), on the same roots, so
// coefficient k comes back at -k mod m. In: within 2q; out: within 2q.
VEC_INLINE void inverse4(V& x0, V& x1, V& x2, V& x3, const Roots4& r, const Prime& P) {
  V s = _mm256_add_pd(x0, x1);
  x1 = mulw(_mm256_sub_pd(x0, x1), r.w0, r.w0q, P.q);
  x0 = reduce(s, P.q, P.qinv);
  s = _mm256_add_pd(x2, x3);
  x3 = mulw(_mm256_sub_pd(x2, x3), r.w1, r.w1q, P.q);
  x2 = reduce(s, P.q, P.qinv);
  s = _mm256_add_pd(x0, x2);
  x2 = mulw(_mm256_sub_pd(x0, x2), r.w, r.wq, P.q);
  x0 = s;
  s = _mm256_add_pd(x1, x3);
  x3 = mulw(_mm256_sub_pd(x1, x3), r.w, r.wq, P.q);
  x1 = s;
}

VEC __attribute__((noinline)) void inverse_first4(u64* x, i64 t, const Prime& P) {
  const V w1 = _mm256_set1_pd(P.w[1]), w1q = _mm256_set1_pd(P.wq[1]);
  for (i64 j = 0; j < t; j += 4) {
    const V x0 = load(x + j), x1 = load(x + j + t), x2 = load(x + j + 2 * t), x3 = load(x + j + 3 * t);
    const V y0 = reduce(_mm256_add_pd(x0, x1), P.q, P.qinv), y1 = reduce(_mm256_sub_pd(x0, x1), P.q, P.qinv);
    const V y2 = reduce(_mm256_add_pd(x2, x3), P.q, P.qinv);
    const V y3 = mulw(_mm256_sub_pd(x2, x3), w1, w1q, P.q);
    store(x + j, _mm256_add_pd(y0, y2));
    store(x + j + 2 * t, _mm256_sub_pd(y0, y2));
    store(x + j + t, _mm256_add_pd(y1, y3));
    store(x + j + 3 * t, _mm256_sub_pd(y1, y3));
  }
}

// count blocks of 4t words (t >= 4), block g = base + i.
VEC void inverse_pass4(u64* a, i64 t, i64 count, i64 base, const Prime& P) {
  i64 i = 0;
  if (base == 0 && count > 0) inverse_first4(a, t, P), i = 1;
  for (; i < count; i++) {
    const Roots4 r = broadcast_roots(P, base + i);
    u64* x = a + 4 * i * t;
    for (i64 j = 0; j < t; j += 4) {
      V x0 = load(x + j), x1 = load(x + j + t), x2 = load(x + j + 2 * t), x3 = load(x + j + 3 * t);
      inverse4(x0, x1, x2, x3, r, P);
      store(x + j, x0), store(x + j + t, x1), store(x + j + 2 * t, x2), store(x + j + 3 * t, x3);
    }
  }
}

// One level, count blocks of 2t words (t >= 4): in and out within 2q.
VEC void inverse_level(u64* a, i64 t, i64 count, i64 base, const Prime& P) {
  for (i64 i = 0; i < count; i++) {
    const V w = _mm256_set1_pd(P.w[base + i]), wq = _mm256_set1_pd(P.wq[base + i]);
    u64* x = a + 2 * i * t;
    for (i64 j = 0; j < t; j += 4) {
      const V x0 = load(x + j), x1 = load(x + j + t);
      store(x + j, reduce(_mm256_add_pd(x0, x1), P.q, P.qinv));
      store(x + j + t, mulw(_mm256_sub_pd(x0, x1), w, wq, P.q));
    }
  }
}

VEC void inverse_tail(u64* a, i64 groups, i64 base, const Prime& P) {
  for (i64 G = 0; G < groups; G++) {
    u64* x = a + 16 * G;
    const i64 g0 = base + 4 * G;
    V x0 = load(x), x1 = load(x + 4), x2 = load(x + 8), x3 = load(x + 12);
    inverse4(x0, x1, x2, x3, lane_roots(P, g0), P);
    transpose(x0, x1, x2, x3);
    store(x, x0), store(x + 4, x1), store(x + 8, x2), store(x + 12, x3);
  }
}

// All levels of a block of S words (>= 16) whose top level is block base.
VEC void inverse_block(u64* x, i64 S, i64 base, const Prime& P) {
  inverse_tail(x, S / 16, base * (S / 4), P);
  i64 t = 4;
  if ((__builtin_ctzll((u64)S) & 1) == 1) {
    inverse_level(x, 4, S / 8, base * (S / 8), P);
    t = 8;
  }
  for (; t < S; t *= 4) inverse_pass4(x, t, S / (4 * t), base * (S / (4 * t)), P);
}

VEC void inverse2(u64* a, i64 m, const Prime& P) {
  const i64 S = m < kCacheBlock ? m : kCacheBlock;
  for (i64 b = 0; b < m / S; b++) inverse_block(a + b * S, S, b, P);
  for (i64 t = S; t < m;) {
    if (4 * t <= m) {
      inverse_pass4(a, t, m / (4 * t), 0, P);
      t *= 4;
    } else {
      inverse_level(a, t, m / (2 * t), 0, P);
      t *= 2;
    }
  }
}

// ---- Loading, the pointwise products ------------------------------------------
// Four words below 2^63 mod q within 2q: the high half times 2^32 mod q,
// plus the low half.
VEC_INLINE V residue_lanes(__m256i x, const Prime& P, V c32, V c32q) {
  const V lo = from_words52(_mm256_and_si256(x, _mm256_set1_epi64x(0xffffffffLL)));
  const V hi = from_words52(_mm256_srli_epi64(x, 32));
  return _mm256_add_pd(mulw(hi, c32, c32q, P.q), lo);
}

// a[0..len-1] := A mod q within 2q (A's words below 2^63), a[len..to-1] := 0.
VEC void load_residues(u64* a, const i64* A, i64 len, i64 to, const Prime& P, V c32, V c32q) {
  i64 i = 0;
  for (; i + 4 <= len; i += 4)
    store(a + i, residue_lanes(_mm256_loadu_si256((const __m256i*)(A + i)), P, c32, c32q));
  if (i < len) {
    i64 tail[4] = {0, 0, 0, 0};
    memcpy(tail, A + i, (size_t)(len - i) * sizeof(i64));
    u64 out[4];
    store(out, residue_lanes(_mm256_loadu_si256((const __m256i*)tail), P, c32, c32q));
    memcpy(a + i, out, (size_t)(len - i) * sizeof(u64));
  }
  if (to > len) memset(a + len, 0, (size_t)(to - len) * sizeof(u64));
}

// Results within q each, so sums within 2q: backward()'s range.
VEC void mul_points(u64* a, const u64* b, i64 n, const Prime& P) {
  for (i64 i = 0; i < n; i += 4)
    store(a + i, mulab(reduce(load(a + i), P.q, P.qinv), reduce(load(b + i), P.q, P.qinv), P.q, P.qinv));
}
VEC void square_points(u64* a, i64 n, const Prime& P) {
  for (i64 i = 0; i < n; i += 4) {
    const V x = reduce(load(a + i), P.q, P.qinv);
    store(a + i, mulab(x, x, P.q, P.qinv));
  }
}
VEC void sum_points(u64* a, const u64* b, const u64* c, const u64* d, i64 n, const Prime& P) {
  for (i64 i = 0; i < n; i += 4) {
    const V x = mulab(reduce(load(a + i), P.q, P.qinv), reduce(load(b + i), P.q, P.qinv), P.q, P.qinv);
    const V y = mulab(reduce(load(c + i), P.q, P.qinv), reduce(load(d + i), P.q, P.qinv), P.q, P.qinv);
    store(a + i, _mm256_add_pd(x, y));
  }
}

// ---- The length-3 step of 3m points ----------------------------------------------
// As on the portable engine, x^k = y^(k mod 3) z^(k mod m) (3 and m coprime):
// column i of the three rows of m words holds z^i's coefficients, word j of
// it the y-slot (R + j*MM) mod 3, R = i mod 3 and MM = m mod 3. A group of
// four columns has one R per lane, so its slots are gathered by blends.
constexpr int mod3(int x) { return ((x % 3) + 3) % 3; }
// Lanes whose slot s sits in row j (forward: j = (s - R) MM mod 3, MM^2 = 1 mod 3).
template <int MM, int R0, int R1, int R2, int R3>
constexpr int in_mask(int s, int j) {
  return (mod3((s - R0) * MM) == j) | (mod3((s - R1) * MM) == j) << 1 | (mod3((s - R2) * MM) == j) << 2 |
         (mod3((s - R3) * MM) == j) << 3;
}
// Lanes whose row j takes slot s (backward: s = (R + j MM) mod 3).
template <int MM, int R0, int R1, int R2, int R3>
constexpr int out_mask(int j, int s) {
  return (mod3(R0 + j * MM) == s) | (mod3(R1 + j * MM) == s) << 1 | (mod3(R2 + j * MM) == s) << 2 |
         (mod3(R3 + j * MM) == s) << 3;
}
template <int M1, int M2>
VEC_INLINE V select3(V a0, V a1, V a2) {
  return _mm256_blend_pd(_mm256_blend_pd(a0, a1, M1), a2, M2);
}

struct Radix3 {
  V c1, c1q, c2, c2q;
};
// (x0, x1, x2) within q/2 -> x0 + x1 + x2, x0 + w x1 + w^2 x2, x0 + w^2 x1 + w x2
// within 2.5q: with s = x1 + x2, d = x1 - x2, the last two are
// x0 - s/2 +- d (w - w^2)/2. The inverse runs on -c2 (w^-1 = w^2).
VEC_INLINE void dft3(V& x0, V& x1, V& x2, const Radix3& c, const Prime& P) {
  const V s = _mm256_add_pd(x1, x2), d = _mm256_sub_pd(x1, x2);
  const V h = _mm256_add_pd(x0, mulw(s, c.c1, c.c1q, P.q)), k = mulw(d, c.c2, c.c2q, P.q);
  x0 = _mm256_add_pd(x0, s);
  x1 = _mm256_add_pd(h, k);
  x2 = _mm256_sub_pd(h, k);
}

template <int MM, int R0, int R1, int R2, int R3>
VEC_INLINE void forward3_group(u64* a, i64 i, i64 m, const Radix3& c, const Prime& P) {
  const V A0 = reduce(load(a + i), P.q, P.qinv), A1 = reduce(load(a + i + m), P.q, P.qinv),
          A2 = reduce(load(a + i + 2 * m), P.q, P.qinv);
  V x0 = select3<in_mask<MM, R0, R1, R2, R3>(0, 1), in_mask<MM, R0, R1, R2, R3>(0, 2)>(A0, A1, A2);
  V x1 = select3<in_mask<MM, R0, R1, R2, R3>(1, 1), in_mask<MM, R0, R1, R2, R3>(1, 2)>(A0, A1, A2);
  V x2 = select3<in_mask<MM, R0, R1, R2, R3>(2, 1), in_mask<MM, R0, R1, R2, R3>(2, 2)>(A0, A1, A2);
  dft3(x0, x1, x2, c, P);
  store(a + i, x0), store(a + i + m, x1), store(a + i + 2 * m, x2);
}

// Group g of four columns has R = (g + l) mod 3 in lane l.
template <int MM>
VEC void forward3_all(u64* a, i64 m, const Radix3& c, const Prime& P) {
  const i64 groups = m / 4;
  i64 g = 0;
  for (; g + 3 <= groups; g += 3) {
    forward3_group<MM, 0, 1, 2, 0>(a, 4 * g, m, c, P);
    forward3_group<MM, 1, 2, 0, 1>(a, 4 * g + 4, m, c, P);
    forward3_group<MM, 2, 0, 1, 2>(a, 4 * g + 8, m, c, P);
  }
  if (g < groups) forward3_group<MM, 0, 1, 2, 0>(a, 4 * g, m, c, P);
  if (g + 1 < groups) forward3_group<MM, 1, 2, 0, 1>(a, 4 * g + 4, m, c, P);
}

// Backward, column x holds z-coefficient -x mod m: R = (MM - x) mod 3 but at x = 0.
template <int MM, int R0, int R1, int R2, int R3>
VEC_INLINE void backward3_group(u64* a, i64 x, i64 m, const Radix3& c, const Prime& P) {
  V y0 = reduce(load(a + x), P.q, P.qinv), y1 = reduce(load(a + x + m), P.q, P.qinv),
    y2 = reduce(load(a + x + 2 * m), P.q, P.qinv);
  dft3(y0, y1, y2, c, P);
  store(a + x, select3<out_mask<MM, R0, R1, R2, R3>(0, 1), out_mask<MM, R0, R1, R2, R3>(0, 2)>(y0, y1, y2));
  store(a + x + m,
        select3<out_mask<MM, R0, R1, R2, R3>(1, 1), out_mask<MM, R0, R1, R2, R3>(1, 2)>(y0, y1, y2));
  store(a + x + 2 * m,
        select3<out_mask<MM, R0, R1, R2, R3>(2, 1), out_mask<MM, R0, R1, R2, R3>(2, 2)>(y0, y1, y2));
}

template <int MM>
VEC void backward3_all(u64* a, i64 m, const Radix3& c, const Prime& P) {
  const i64 groups = m / 4;
  backward3_group<MM, 0, mod3(MM - 1), mod3(MM - 2), mod3(MM - 3)>(a, 0, m, c, P);
  i64 g = 1;
  for (; g + 3 <= groups; g += 3) {
    backward3_group<MM, mod3(MM - 1), mod3(MM - 2), mod3(MM - 3), mod3(MM - 4)>(a, 4 * g, m, c, P);
    backward3_group<MM, mod3(MM - 2), mod3(MM - 3), mod3(MM - 4), mod3(MM - 5)>(a, 4 * g + 4, m, c, P);
    backward3_group<MM, mod3(MM - 3), mod3(MM - 4), mod3(MM - 5), mod3(MM - 6)>(a, 4 * g + 8, m, c, P);
  }
  if (g < groups)
    backward3_group<MM, mod3(MM - 1), mod3(MM - 2), mod3(MM - 3), mod3(MM - 4)>(a, 4 * g, m, c, P);
  if (g + 1 < groups)
    backward3_group<MM, mod3(MM - 2), mod3(MM - 3), mod3(MM - 4), mod3(MM - 5)>(a, 4 * g + 4, m, c, P);
}

VEC_INLINE Radix3 radix3(const Form& f, int k, bool inverse) {
  const double c2 = inverse ? -f.c2[k] : f.c2[k], c2q = inverse ? -f.c2q[k] : f.c2q[k];
  return Radix3{_mm256_set1_pd(f.c1[k]), _mm256_set1_pd(f.c1q[k]), _mm256_set1_pd(c2), _mm256_set1_pd(c2q)};
}

u64 pow_q(u64 a, u64 e, u64 q) {
  u64 r = 1;
  for (; e; e >>= 1, a = (u64)mul_hw(a, a, (i64)q))
    if (e & 1) r = (u64)mul_hw(r, a, (i64)q);
  return r;
}

// root[from..half) from root[0..from), root[s] of order 4s: four at a time.
VEC void extend_roots(double* w, double* wq, i64 from, i64 half, int k) {
  const u64 q = kQ[k].q;
  const V Q = _mm256_set1_pd((double)q), Qh = _mm256_set1_pd((double)(q / 2));
  const V zero = _mm256_setzero_pd();
  for (i64 s = from; s < half; s <<= 1) {
    const double ws = signed_residue(pow_q(kQ[k].g, (q - 1) / (u64)(4 * s), q), q);
    const V W = _mm256_set1_pd(ws), Wq = _mm256_set1_pd(ws / (double)q);
    for (i64 i = 0; i < s; i += 4) {
      V r = mulw(_mm256_loadu_pd(w + i), W, Wq, Q);  // within q: back to within q/2
      r = _mm256_sub_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, Qh, _CMP_GT_OQ), Q));
      r = _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_sub_pd(zero, Qh), _CMP_LT_OQ), Q));
      _mm256_storeu_pd(w + s + i, r);
      _mm256_storeu_pd(wq + s + i, _mm256_div_pd(r, Q));  // rounded as w/q itself
    }
  }
}

}  // namespace

// ---- The interface ----------------------------------------------------------------

bool available() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

namespace {
// 192-bit words, low first.
struct W192 {
  u64 w[3];
};
W192 mul192(W192 a, u64 b) {
  W192 r{};
  u128 c = 0;
  for (int i = 0; i < 3; i++) {
    c += (u128)a.w[i] * b;
    r.w[i] = lo(c);
    c >>= 64;
  }
  return r;
}
bool below(W192 a, W192 b) {
  for (int i = 2; i >= 0; i--)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
  return false;
}
}  // namespace

// Coefficients c < Q/4, Q the product of the primes used: the remainder step
// finds the multiple of Q to take off from doubles, which needs that margin.
int primes_for(i64 terms, i64 p) {
  const u64 top = (u64)(p - 1);
  W192 bound = mul192(mul192(W192{{top, 0, 0}}, top), (u64)terms);
  bound = mul192(bound, 4);
  W192 Q{{1, 0, 0}};
  for (int k = 0; k < kPrimes - 1; k++) {
    Q = mul192(Q, kQ[k].q);
    if (below(bound, Q)) return k + 1;
  }
  return kPrimes;  // 4 * 2^31 * 2^126 < 2^160 < q1 q2 q3 q4
}

void init(Form& f, i64 m, int radix, int primes, i64 p, const recip& R) {
  f = Form{};
  f.n = radix * m, f.m = m, f.radix = radix, f.primes = primes, f.p = p;
  const u64 P = (u64)p;
  // Residues modulo p by the record: the primes exceed small p.
  auto mod_p = [&R](u64 a) { return reduce_shifted((u128)a << R.shift, R); };
  auto mul_p = [&R](u64 a, u64 b) { return mul_preinv(a, b << R.shift, R); };
  u64 Qp = 1;
  for (int k = 0; k < primes; k++) {
    const u64 q = kQ[k].q;
    u64 other_p = 1;  // Q/q_k mod p
    for (int j = 0; j < primes; j++)
      if (j != k) other_p = mul_p(other_p, mod_p(kQ[j].q));
    // n divides q - 1, so n^-1 = q - (q - 1)/n.
    const u64 e = (u64)mul_hw(q - (q - 1) / (u64)f.n, kConstants.inv_other[primes - 1][k], (i64)q);
    f.e[k] = signed_residue(e, q), f.eq[k] = f.e[k] / (double)q;
    if (radix == 3) {
      f.c1[k] = kConstants.c1[k], f.c1q[k] = kConstants.c1q[k];
      f.c2[k] = kConstants.c2[k], f.c2q[k] = kConstants.c2q[k];
    }
    f.mp[k] = signed_residue(other_p, P), f.mpq[k] = f.mp[k] / (double)P;
    f.mw[k] = other_p;
    Qp = mul_p(Qp, mod_p(q));
  }
  f.qp = (double)Qp;
  f.mw[primes] = (u64)neg_mod((i64)Qp, p);
  for (int k = 0; k <= primes; k++) {
    u64 r;
    f.mf[k] = (double)div_hw(f.mw[k], 0, P, &r) * 0x1p-64;  // M_k/p, one rounding
  }
}

void make_roots(Form& f, int k, u64* T) {
  const i64 half = f.m / 2;
  if (half <= kStaticRoots) {
    use_roots(f, k, T);
    return;
  }
  double* w = (double*)T;
  double* wq = w + half;
  memcpy(w, kStatic.w[k], sizeof kStatic.w[k]);
  memcpy(wq, kStatic.wq[k], sizeof kStatic.wq[k]);
  extend_roots(w, wq, kStaticRoots, half, k);
  f.w[k] = w, f.wq[k] = wq;
}
void use_roots(Form& f, int k, const u64* T) {
  const i64 half = f.m / 2;
  if (half <= kStaticRoots) {
    f.w[k] = kStatic.w[k], f.wq[k] = kStatic.wq[k];
  } else {
    f.w[k] = (const double*)T, f.wq[k] = (const double*)T + half;
  }
}

VEC void forward(const Form& f, int k, u64* a, const i64* A, i64 len) {
  const Prime P = prime(f, k);
  const u64 q = kQ[k].q;
  const double c32 = signed_residue((u64)(((u128)1 << 32) % q), q);
  const i64 m = f.m;
  const bool half = f.radix == 1 && len <= m / 2 && m / 2 >= kMinLength;
  load_residues(a, A, len, half ? m / 2 : f.n, P, _mm256_set1_pd(c32), _mm256_set1_pd(c32 / (double)q));
  if (f.radix == 1) {
    forward2(a, m, len, P);
    return;
  }
  if (m % 3 == 1)
    forward3_all<1>(a, m, radix3(f, k, false), P);
  else
    forward3_all<2>(a, m, radix3(f, k, false), P);
  for (int j = 0; j < 3; j++) forward2(a + j * m, m, m, P);
}
VEC void pointwise(const Form& f, int k, u64* a, const u64* b) { mul_points(a, b, f.n, prime(f, k)); }
VEC void pointwise_square(const Form& f, int k, u64* a) { square_points(a, f.n, prime(f, k)); }
VEC void pointwise_sum(const Form& f, int k, u64* a, const u64* b, const u64* c, const u64* d) {
  sum_points(a, b, c, d, f.n, prime(f, k));
}
VEC void backward(const Form& f, int k, u64* a) {
  const Prime P = prime(f, k);
  const i64 m = f.m;
  for (int j = 0; j < f.radix; j++) inverse2(a + j * m, m, P);
  if (f.radix == 1) return;
  if (m % 3 == 1)
    backward3_all<1>(a, m, radix3(f, k, true), P);
  else
    backward3_all<2>(a, m, radix3(f, k, true), P);
}

namespace {

// The remainder step's constants, broadcast once per call: the loops load
// them, where a word of the Form would be read again after every store to Z.
struct Crt {
  V q[kPrimes], iq[kPrimes], e[kPrimes], eq[kPrimes];
  V P, Pinv, mp[kPrimes], mpq[kPrimes], qp;  // p < 2^50
  V mf[kPrimes + 1];                         // otherwise
  __m256i m0[kPrimes + 1], m1[kPrimes + 1], p0, p1, pw;
  i64 m;
};
VEC_INLINE __m256i low_half(u64 c) { return _mm256_set1_epi64x((i64)(c & 0xffffffffULL)); }
VEC_INLINE __m256i high_half(u64 c) { return _mm256_set1_epi64x((i64)(c >> 32)); }

VEC void make_crt(const Form& f, Crt& c) {
  for (int k = 0; k < kPrimes; k++) {
    c.q[k] = _mm256_set1_pd((double)kQ[k].q), c.iq[k] = _mm256_set1_pd(1.0 / (double)kQ[k].q);
    c.e[k] = _mm256_set1_pd(f.e[k]), c.eq[k] = _mm256_set1_pd(f.eq[k]);
    c.mp[k] = _mm256_set1_pd(f.mp[k]), c.mpq[k] = _mm256_set1_pd(f.mpq[k]);
  }
  for (int k = 0; k <= kPrimes; k++)
    c.mf[k] = _mm256_set1_pd(f.mf[k]), c.m0[k] = low_half(f.mw[k]), c.m1[k] = high_half(f.mw[k]);
  c.P = _mm256_set1_pd((double)f.p), c.Pinv = _mm256_set1_pd(1.0 / (double)f.p), c.qp = _mm256_set1_pd(-f.qp);
  c.p0 = low_half((u64)f.p), c.p1 = high_half((u64)f.p), c.pw = _mm256_set1_epi64x(f.p);
  c.m = f.m;
}

// The low 64 bits of x*c, x < 2^52 in each lane, c = c1*2^32 + c0.
VEC_INLINE __m256i low_product(__m256i x, __m256i c0, __m256i c1) {
  const __m256i cross =
      _mm256_add_epi64(_mm256_mul_epu32(x, c1), _mm256_mul_epu32(_mm256_srli_epi64(x, 32), c0));
  return _mm256_add_epi64(_mm256_mul_epu32(x, c0), _mm256_slli_epi64(cross, 32));
}
// whole + part += x*m for x < 2^52 and m < 1: whole the integer parts, exact,
// part the fractions with the product's exact error term.
VEC_INLINE void quotient_term(V x, V m, V& whole, V& part) {
  const V h = _mm256_mul_pd(x, m), l = _mm256_fmsub_pd(x, m, h);
  const V i = _mm256_floor_pd(h);
  whole = _mm256_add_pd(whole, i);
  part = _mm256_add_pd(part, _mm256_add_pd(_mm256_sub_pd(h, i), l));
}

// Four coefficients from their primes' backward outputs x[k] (within 2q):
// y_k = x_k n^-1 (Q/q_k)^-1 mod q_k in [0, q_k), c = sum y_k Q/q_k - r Q
// with r the integer nearest to sum y_k/q_k - 1/8 (c/Q is below 1/4 and the
// doubles' error far below 1/8), and c mod p.
template <int kNp, bool kSmallP>
VEC_INLINE void crt4(const Crt& c, const V* x, i64* Z) {
  V y[kNp];
  for (int k = 0; k < kNp; k++) y[k] = nonnegative(mulw(x[k], c.e[k], c.eq[k], c.q[k]), c.q[k]);
  if constexpr (kNp == 1) {
    // One prime serves only p < 2^25, whose coefficients lie below q/4.
    _mm256_storeu_si256((__m256i*)Z, to_words52(nonnegative(reduce(y[0], c.P, c.Pinv), c.P)));
    return;
  } else {
    V s = _mm256_set1_pd(-0.125);
    for (int k = 0; k < kNp; k++) s = _mm256_fmadd_pd(y[k], c.iq[k], s);
    const V r = vround(s);
    if constexpr (kSmallP) {
      // Each y_k * (Q/q_k mod p) within 5p/8 (y_k < 2^50), the sum within 5.5p < 2^53.
      V acc = _mm256_mul_pd(r, c.qp);
      for (int k = 0; k < kNp; k++) acc = _mm256_add_pd(acc, mulw(y[k], c.mp[k], c.mpq[k], c.P));
      _mm256_storeu_si256((__m256i*)Z, to_words52(nonnegative(reduce(acc, c.P, c.Pinv), c.P)));
    } else {
      // c = sum of the terms y_k M_k (r as the last y), below 2^116: its
      // quotient by p within 1/4 from the doubles (each M_k/p off by 2^-54,
      // the products' fractions kept exactly), so floor(c/p - 1/2 + that) is
      // the quotient or one less, and c less that many p's lies in [0, 2p)
      // in the low 64 bits of the lanes.
      V whole = _mm256_setzero_pd(), part = _mm256_set1_pd(-0.5);
      __m256i low = _mm256_setzero_si256();
      for (int k = 0; k <= kNp; k++) {
        const V yk = k < kNp ? y[k] : r;
        quotient_term(yk, c.mf[k], whole, part);
        low = _mm256_add_epi64(low, low_product(to_words52(yk), c.m0[k], c.m1[k]));
      }
      const V quot = _mm256_max_pd(_mm256_add_pd(whole, _mm256_floor_pd(part)), _mm256_setzero_pd());
      low = _mm256_sub_epi64(low, low_product(to_words52(quot), c.p0, c.p1));
      const __m256i less = _mm256_sub_epi64(low, c.pw);
      low = _mm256_blendv_epi8(less, low, _mm256_cmpgt_epi64(_mm256_setzero_si256(), less));
      _mm256_storeu_si256((__m256i*)Z, low);
    }
  }
}

// c <= 4 coefficients from i of a block of m, at any positions.
template <int kNp, bool kSmallP>
VEC_INLINE void crt_some(const Crt& C, const u64* const v[kPrimes], i64 i, i64 c, i64* Z) {
  const i64 m = C.m;
  double in[kPrimes][4] = {};
  for (int k = 0; k < kNp; k++)
    for (i64 l = 0; l < c; l++) memcpy(&in[k][l], v[k] + ((m - (i + l)) & (m - 1)), sizeof(double));
  V x[kNp];
  for (int k = 0; k < kNp; k++) x[k] = _mm256_loadu_pd(in[k]);
  i64 out[4];
  crt4<kNp, kSmallP>(C, x, out);
  memcpy(Z, out, (size_t)c * sizeof(i64));
}

// Coefficient i of a block of m sits at -i mod m within it.
template <int kNp, bool kSmallP>
VEC void crt_block(const Crt& C, const u64* const v[kPrimes], i64 from, i64 count, i64* Z) {
  const i64 m = C.m, end = from + count;
  i64 i = from;
  if (i == 0 && i < end) crt_some<kNp, kSmallP>(C, v, 0, 1, Z), i = 1;
  for (; i + 4 <= end; i += 4) {
    V x[kNp];
    for (int k = 0; k < kNp; k++)
      x[k] = _mm256_permute4x64_pd(_mm256_loadu_pd((const double*)(v[k] + (m - i - 3))), 0x1B);
    crt4<kNp, kSmallP>(C, x, Z + (i - from));
  }
  if (i < end) crt_some<kNp, kSmallP>(C, v, i, end - i, Z + (i - from));
}

// Coefficient j*m + i sits in block j (of 3 for 3m).
template <int kNp, bool kSmallP>
VEC void crt_run(const Form& f, u64* const v[kPrimes], i64 from, i64 count, i64* Z) {
  Crt C;
  make_crt(f, C);
  const i64 m = f.m, end = from + count;
  for (i64 j = from / m; j * m < end; j++) {
    const i64 lo = j * m > from ? j * m : from, hi = (j + 1) * m < end ? (j + 1) * m : end;
    const u64* vb[kPrimes] = {};
    for (int k = 0; k < kNp; k++) vb[k] = v[k] + j * m;
    crt_block<kNp, kSmallP>(C, vb, lo - j * m, hi - lo, Z + (lo - from));
  }
}

}  // namespace

void to_residues(const Form& f, u64* const v[kPrimes], i64 from, i64 count, i64* Z) {
  const bool small = f.p < ((i64)1 << 50);
  switch (f.primes * 2 + (small ? 1 : 0)) {
    case 2:
    case 3:
      crt_run<1, true>(f, v, from, count, Z);
      break;
    case 4:
      crt_run<2, false>(f, v, from, count, Z);
      break;
    case 5:
      crt_run<2, true>(f, v, from, count, Z);
      break;
    case 6:
      crt_run<3, false>(f, v, from, count, Z);
      break;
    case 7:
      crt_run<3, true>(f, v, from, count, Z);
      break;
    case 8:
      crt_run<4, false>(f, v, from, count, Z);
      break;
    default:
      crt_run<4, true>(f, v, from, count, Z);
      break;
  }
}

}  // namespace vector
}  // namespace tarn6
