// Every fast path against the quadratic one on the same inputs, word for word:
// results, every word of the caller's arrays (with guards around them), lines
// printed and the generator's words. The quadratic paths run with every
// allocation refused; a second run refuses only requests above a random size,
// so that a fast path may sit on slower products or divisions below it.
// Inputs are the awkward ones: composite and tiny moduli, zero leading words,
// leading words without inverse, aliasing, lengths around powers of two and
// around each crossover. SAME_WORDS_ROUNDS=<k> runs the random sweep k times
// longer, SAME_WORDS_SEED=<s> from another seed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/alloc_hook.h"
#include "common/support.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"

using support::Guarded;
using support::Rng;
using V = std::vector<int64_t>;
namespace tuning = tarn6::tuning;

namespace {

// The transform engine the library takes in this process, by its own rule:
// AVX2 and FMA, unless TARN6_TRANSFORM=portable.
bool vector_engine() {
  const char* e = getenv("TARN6_TRANSFORM");
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && !(e && strcmp(e, "portable") == 0);
}

// Moduli: tiny, even and composite ones beside the primes. Products and
// divisions take any modulus, the GCDs a few composite ones besides the
// primes (their fast paths must decline where an inverse is missing), the
// roots only primes.
const V kPrimes = {2,
                   3,
                   7,
                   101,
                   2147483647LL,
                   2305843009213693951LL /* 2^61 - 1 */,
                   4611686018427387847LL,
                   9223372036854775783LL};
const V kComposite = {4, 6, 1000000016000000063LL /* (10^9+7)(10^9+9) */, 4611686018427387904LL /* 2^62 */,
                      9223372036854775807LL /* 2^63 - 1 */};
V all_moduli() {
  V m = kPrimes;
  m.insert(m.end(), kComposite.begin(), kComposite.end());
  return m;
}

struct Outcome {
  int64_t ret;
  std::vector<V> arrays;
  std::string out;
  int64_t seed, mult;
  bool intact;
  long refused;
};

// refuse_from: 0 runs with every allocation granted, 1 refuses them all (the
// quadratic paths), larger values refuse requests of at least that many bytes.
using Call = std::function<int64_t(int64_t**)>;
Outcome run(const std::vector<V>& init, const Call& fn, size_t refuse_from) {
  std::vector<Guarded<>> g;
  g.reserve(init.size());
  for (const V& v : init) g.emplace_back(v);
  std::vector<int64_t*> ptr;
  for (auto& x : g) ptr.push_back(x.data());
  seed = 77;
  mult = 0x5851F42D4C957F2BLL;
  Outcome r{};
  long refused = 0;
  r.out = support::capture_stdout([&] {
    if (refuse_from) {
      alloc_hook::Refuse no(refuse_from);
      r.ret = fn(ptr.data());
      refused = alloc_hook::refused;
    } else {
      r.ret = fn(ptr.data());
    }
  });
  r.refused = refused;
  r.seed = seed;
  r.mult = mult;
  r.intact = true;
  for (auto& x : g) {
    r.intact = r.intact && x.intact();
    r.arrays.push_back(x.vec());
  }
  return r;
}

// Words the header lets differ: in array `index`, from word `from` on.
struct Free {
  size_t index;
  int64_t from;
};

// Requests that the quadratic runs of one test refused: none would mean that
// no fast path was in play and the comparisons showed nothing.
long refused_in_test = 0;
struct ExpectFastPaths {
  ExpectFastPaths() { refused_in_test = 0; }
  ~ExpectFastPaths() { EXPECT_GT(refused_in_test, 0) << "no fast path asked for scratch"; }
};

// Compares the run with scratch granted (and one with a random part refused)
// against the quadratic run; returns how many requests the quadratic run
// refused, so that a case can show that a fast path was in play.
long same_words(const std::vector<V>& init, const Call& fn, const std::vector<Free>& free_words = {},
                size_t partial = 0) {
  Outcome q = run(init, fn, 1);
  EXPECT_TRUE(q.intact) << "quadratic path wrote outside its arrays";
  std::vector<Outcome> fast = {run(init, fn, 0)};
  if (partial > 1) fast.push_back(run(init, fn, partial));
  for (size_t k = 0; k < fast.size(); k++) {
    const Outcome& f = fast[k];
    SCOPED_TRACE(k == 0 ? "scratch granted" : "scratch refused from " + std::to_string(partial) + " bytes");
    EXPECT_TRUE(f.intact) << "fast path wrote outside its arrays";
    EXPECT_EQ(f.ret, q.ret);
    EXPECT_EQ(f.out, q.out);
    EXPECT_EQ(f.seed, q.seed);
    EXPECT_EQ(f.mult, q.mult);
    for (size_t i = 0; i < init.size(); i++) {
      V a = f.arrays[i], b = q.arrays[i];
      for (const Free& w : free_words)
        if (w.index == i)
          for (int64_t j = std::max<int64_t>(w.from, 0); j < (int64_t)a.size(); j++) a[j] = b[j] = 0;
      if (a == b) continue;
      size_t j = 0;
      while (a[j] == b[j]) j++;
      ADD_FAILURE() << "array " << i << " differs first at word " << j << " of " << a.size() << ": " << a[j]
                    << " against " << b[j];
    }
  }
  refused_in_test += q.refused;
  return q.refused;
}

V random_words(Rng& rng, int64_t n, int64_t p) {
  V a(n > 0 ? n : 0);
  for (auto& x : a) x = rng.residue(p);
  return a;
}

// Operand kinds: random residues; every word p - 1; random with the top
// words zero (a degree argument above the trimmed degree); all zero.
enum Kind { kRandom, kTop, kZeroTop, kZero };
V operand(Rng& rng, int64_t n, int64_t p, Kind kind) {
  V a = random_words(rng, n, p);
  if (kind == kTop) a.assign(a.size(), p - 1);
  if (kind == kZeroTop)
    for (int64_t i = n - 1; i >= 0 && i >= n - 3; i--) a[i] = 0;
  if (kind == kZero) a.assign(a.size(), 0);
  if (kind == kRandom && n > 0 && a[n - 1] == 0) a[n - 1] = 1;
  return a;
}

size_t rounds() {
  const char* e = getenv("SAME_WORDS_ROUNDS");
  return e ? (size_t)atol(e) : 1;
}
uint64_t sweep_seed() {
  const char* e = getenv("SAME_WORDS_SEED");
  return e ? (uint64_t)atoll(e) : 9;
}

#if ALLOC_HOOK
#define NEED_HOOK() ExpectFastPaths expect_fast_paths
#else
#define NEED_HOOK() GTEST_SKIP() << "allocation hook off under sanitizers"
#endif

// ---- products ---------------------------------------------------------------

// Z separate, Z = A, Z = B, A = B, A = B = Z.
enum Alias { kApart, kZisA, kZisB, kAisB, kAll };

void check_mul(const V& A, const V& B, int64_t p, Alias alias, size_t partial = 0) {
  const int32_t dA = (int32_t)A.size() - 1, dB = (int32_t)B.size() - 1;
  const int64_t nZ = std::max<int64_t>(dA + dB + 1, 0);
  std::vector<V> init;
  Call fn;
  switch (alias) {
    case kApart:
      init = {A, B, V(nZ, 0x33)};
      fn = [=](int64_t** a) { return polmul64s(a[0], a[1], a[2], dA, dB, p); };
      break;
    case kZisA: {
      V z = A;
      z.resize(std::max<int64_t>(nZ, (int64_t)A.size()), 0x44);
      init = {z, B};
      fn = [=](int64_t** a) { return polmul64s(a[0], a[1], a[0], dA, dB, p); };
      break;
    }
    case kZisB: {
      V z = B;
      z.resize(std::max<int64_t>(nZ, (int64_t)B.size()), 0x44);
      init = {A, z};
      fn = [=](int64_t** a) { return polmul64s(a[0], a[1], a[1], dA, dB, p); };
      break;
    }
    case kAisB:
      init = {A, V(2 * A.size(), 0x33)};
      fn = [=](int64_t** a) { return polmul64s(a[0], a[0], a[1], dA, dA, p); };
      break;
    case kAll: {
      V z = A;
      z.resize(std::max<int64_t>(2 * (int64_t)A.size() - 1, (int64_t)A.size()), 0x44);
      init = {z};
      fn = [=](int64_t** a) { return polmul64s(a[0], a[0], a[0], dA, dA, p); };
      break;
    }
  }
  same_words(init, fn, {}, partial);
}

void check_sqr(const V& A, int64_t p, bool in_place, size_t partial = 0) {
  const int32_t d = (int32_t)A.size() - 1;
  const int64_t nZ = std::max<int64_t>(2 * d + 1, 0);
  if (in_place) {
    V z = A;
    z.resize(std::max<int64_t>(nZ, (int64_t)A.size()), 0x44);
    same_words(
        {z}, [=](int64_t** a) { return polsqr64s(a[0], a[0], d, p); }, {}, partial);
  } else {
    same_words(
        {A, V(nZ, 0x33)}, [=](int64_t** a) { return polsqr64s(a[0], a[1], d, p); }, {}, partial);
  }
}

// Shorter operand's length around the Karatsuba, Toom-3 and transform
// crossovers, at powers of two, 3*2^k and 5*2^k; the longer one far past it, or
// equal, or just inside and outside the balance that keeps Toom-3 past the
// first transform crossover.
TEST(SameWords, ProductsAcrossCrossovers) {
  NEED_HOOK();
  const int K = (int)tuning::kKaratsuba, Ks = (int)tuning::kKaratsubaSqr, Ts = (int)tuning::kToom3Sqr;
  std::vector<std::pair<int, int>> lengths = {
      {1, 2000},    {2, 1500},    {K - 1, K - 1}, {K, K},       {K + 1, 3000}, {Ks - 1, Ks},
      {Ks, Ks + 1}, {Ks + 1, Ks + 1}, {1023, 1025}, {1024, 1024}, {1536, 1536}, {1537, 1535},
      {2047, 2049}, {3072, 3072}, {1025, 1025}, {2049, 2049}, {1100, 1100},  // products just past a
                                                                            // transform length wrap
      {Ts - 1, Ts}, {Ts, Ts + 1}, {1200, 1275}, {1200, 1276}, {1200, 1300}, {1280, 1281}, {1281, 1281}};
  // The transform crossovers at each count of primes of the engine this
  // process runs (the test command runs this file on both): unbalanced,
  // nearly balanced (within 1/16, where Toom-3 stays longer) and squares.
  const bool v = vector_engine();
  for (int np = 1; np <= 3; np++) {
    const int T = (int)tuning::transform(np, v), B = (int)tuning::transform_toom3(np, v);
    const int S = (int)tuning::transform_toom3_sqr(np, v), Sn = (int)tuning::transform_sqr(np, v);
    for (auto l : std::vector<std::pair<int, int>>{{T - 1, T - 1}, {T, T}, {T + 1, 3 * T}, {B - 1, B},
                                                   {B, B}, {B + 1, B + 1}, {B, B + B / 16 + 1}, {S - 1, S - 1},
                                                   {S, S}, {Sn, Sn}})
      if (std::find(lengths.begin(), lengths.end(), l) == lengths.end()) lengths.push_back(l);
  }
  Rng rng(1);
  for (int64_t p : all_moduli()) {
    for (auto [nA, nB] : lengths) {
      SCOPED_TRACE("p=" + std::to_string(p) + " lengths " + std::to_string(nA) + "," + std::to_string(nB));
      Kind ka = (Kind)rng.range(0, 2), kb = (Kind)rng.range(0, 2);
      V A = operand(rng, nA, p, ka), B = operand(rng, nB, p, kb);
      check_mul(A, B, p, (Alias)rng.range(0, 2));
      check_mul(B, A, p, kApart);
      if (nA == nB) check_mul(A, A, p, (Alias)rng.range(3, 4));
      check_sqr(B, p, rng.range(0, 1));
    }
  }
}

// Moduli at which 1024 * (p-1)^2, the largest coefficient of a product of
// two 1024-word operands of words p - 1, crosses one and then two transform
// primes (just below 2^62): the number of primes changes between them.
TEST(SameWords, ProductsAtPrimeCountBoundaries) {
  NEED_HOOK();
  Rng rng(12);
  for (int64_t p : {67108352LL, 67108353LL, 144111958256762798LL, 144111958256762799LL}) {
    SCOPED_TRACE(p);
    V top(1024, p - 1);
    check_mul(top, top, p, kApart);
    check_mul(top, top, p, kAll);
    check_sqr(top, p, true);
    V mixed = top;
    mixed[rng.range(0, 1023)] = 0;
    check_mul(mixed, V(1100, p - 1), p, kZisB);
  }
}

// Zero and constant operands beside long ones, and all-zero long ones whose
// degree argument says otherwise: the product is trimmed to -1 with every
// word of Z written.
TEST(SameWords, ProductsOfZeroWords) {
  NEED_HOOK();
  Rng rng(2);
  for (int64_t p : {int64_t(2), int64_t(6), support::P63}) {
    for (int n : {1, 900, 1100, 2048}) {
      SCOPED_TRACE(n);
      V zero(n, 0), top = operand(rng, n, p, kTop);
      check_mul(zero, top, p, kApart);
      check_mul(top, zero, p, kZisA);
      check_mul(zero, zero, p, kAll);
      check_sqr(zero, p, true);
      check_mul(V{}, top, p, kApart);
      check_mul(top, V{}, p, kZisB);
      check_sqr(V{}, p, false);
      // Only the constant term non-zero.
      V low = zero;
      low[0] = p - 1;
      check_mul(low, top, p, kZisB);
      check_sqr(low, p, false);
    }
  }
}

// ---- division -----------------------------------------------------------------

void check_div(const V& A, const V& B, int64_t p, size_t partial = 0) {
  const int32_t dA = (int32_t)A.size() - 1, dB = (int32_t)B.size() - 1;
  same_words(
      {A, B}, [=](int64_t** a) { return poldiv64s(a[0], a[1], dA, dB, p); }, {}, partial);
}

// Quotient length and divisor degree each at, below and above the Newton
// bound; a divisor whose leading word is zero (degree argument above the
// trimmed degree) or a zero divisor of a composite modulus; a dividend with
// zero top words.
TEST(SameWords, DivisionAcrossNewton) {
  NEED_HOOK();
  // The bounds of the engine this process runs: two on the vector one (two
  // and three primes), each met from either side.
  std::vector<std::pair<int, int>> degrees = {{3071, 1536}, {4095, 2048}, {6000, 1500}};
  if (vector_engine()) {
    for (int N : {tuning::newton_division(true, 2), tuning::newton_division(true, 3)})
      for (auto d : std::vector<std::pair<int, int>>{{2 * N - 1, N}, {2 * N - 2, N - 1}, {2 * N + 1, N + 1}})
        degrees.push_back(d);
  } else {
    const int N = tuning::newton_division(false, 3);
    for (auto d : std::vector<std::pair<int, int>>{{2 * N - 1, N}, {2 * N - 2, N - 1}, {2 * N - 2, N}, {2 * N, N},
                                                   {2 * N + 1, N + 1}})
      degrees.push_back(d);
  }
  Rng rng(3);
  const V moduli = all_moduli();
  for (size_t pi = 0; pi < moduli.size(); pi++) {
    const int64_t p = moduli[pi];
    for (size_t k = pi % 2; k < degrees.size(); k += 2) {  // half the table for each modulus
      auto [dA, dB] = degrees[k];
      SCOPED_TRACE("p=" + std::to_string(p) + " degrees " + std::to_string(dA) + "," + std::to_string(dB));
      V A = operand(rng, dA + 1, p, (Kind)rng.range(0, 2));
      V B = operand(rng, dB + 1, p, kRandom);
      check_div(A, B, p);
      V Bz = B;
      Bz[dB] = 0;  // no inverse: every quotient word 0
      check_div(A, Bz, p);
      if (p % 2 == 0 && p > 2) {
        Bz[dB] = 2;  // a zero divisor (at p = 2 not a residue)
        check_div(A, Bz, p);
      }
      Bz[dB] = 1;
      check_div(A, Bz, p);
      check_div(operand(rng, dA + 1, p, kTop), operand(rng, dB + 1, p, kTop), p);
      // x^dB and x^dB + 1: trivial inverses; an all-zero dividend.
      V x(dB + 1, 0);
      x[dB] = 1;
      check_div(A, x, p);
      x[0] = 1 % p;
      check_div(A, x, p);
      check_div(V(dA + 1, 0), B, p);
    }
  }
}

// ---- powering ------------------------------------------------------------------

void check_powmod(const V& A, int64_t n, const V& M, int64_t p, size_t partial = 0) {
  const int32_t dA = (int32_t)A.size() - 1, dM = (int32_t)M.size() - 1;
  const int64_t nR = std::max(dM, 1), nW = std::max(2 * dM - 1, 1);
  same_words(
      {A, M, V(nR, 0x55), V(nW, 0x66)},
      [=](int64_t** a) { return polpowmod64s(a[0], n, a[1], dA, dM, a[2], a[3], p); }, {{3, 0}}, partial);
}

TEST(SameWords, PoweringAcrossNewton) {
  NEED_HOOK();
  Rng rng(4);
  const V exps = {0, 1, 2, 3, 6, 1000003, -1, INT64_MIN};
  const V moduli = all_moduli();
  // Moduli of a transform length's words (511: 512 words) and one past it.
  const int R = tuning::newton_reduction(vector_engine());  // this process's engine's
  const int dMs[] = {R - 1, R, R + 1, 511, 512, 767, 768};
  for (size_t pi = 0; pi < moduli.size(); pi++) {
    const int64_t p = moduli[pi];
    for (int dM : {dMs[pi % 7], dMs[(pi + 3) % 7]}) {
      for (int dA : {-1, 0, 1, dM - 1, dM, 2 * dM + 1}) {
        SCOPED_TRACE("p=" + std::to_string(p) + " dM=" + std::to_string(dM) + " dA=" + std::to_string(dA));
        V M = operand(rng, dM + 1, p, kRandom), A = operand(rng, dA + 1, p, (Kind)rng.range(0, 2));
        int64_t n = exps[rng.range(0, (int)exps.size() - 1)];
        check_powmod(A, n, M, p);
        if (dA == 1) check_powmod(A, (p - 1) / 2, M, p);
        // Leading word without inverse, and a modulus that divides a power.
        V Mz = M;
        Mz[dM] = p % 2 == 0 && p > 2 ? 2 : 0;  // a zero divisor, or no leading word
        check_powmod(A, 5, Mz, p);
        V xk(dM + 1, 0);
        xk[dM] = 1;
        check_powmod(V{0, 1}, dM + 7, xk, p);
      }
    }
  }
}

// ---- GCDs and Berlekamp-Massey ------------------------------------------------

V poly_mul(const V& a, const V& b, int64_t p) {
  if (a.empty() || b.empty()) return {};
  V z(a.size() + b.size() - 1);
  polmul64s(a.data(), b.data(), z.data(), (int32_t)a.size() - 1, (int32_t)b.size() - 1, p);
  return z;
}

// A pair with a common factor of degree g and cofactors of degrees a, b;
// `gaps` makes the remainder degrees fall by more than one: the cofactors
// share a factor x^k + c.
std::pair<V, V> gcd_pair(Rng& rng, int g, int a, int b, int64_t p, bool gaps) {
  V G = rng.poly(g, p), X = rng.poly(a, p), Y = rng.poly(b, p);
  if (gaps && a > 8 && b > 8) {
    V h(6, 0);
    h[0] = rng.nonzero(p);
    h[5] = 1;
    X = poly_mul(rng.poly(a - 5, p), h, p);
    Y = poly_mul(rng.poly(b - 5, p), V{rng.nonzero(p), 0, 0, 1}, p);
    Y = poly_mul(Y, V(1, 1), p);
  }
  return {poly_mul(G, X, p), poly_mul(G, Y, p)};
}

// polgcdext64s with S and/or T null; A, B and W are work space, and G, S and T
// above their returned degrees.
void check_gcdext(const V& A, const V& B, bool s, bool t, int64_t p, size_t partial = 0) {
  const int32_t dA = (int32_t)A.size() - 1, dB = (int32_t)B.size() - 1, m = std::max(dA, dB) + 1;
  Call ext = [=](int64_t** x) {
    int32_t* deg = (int32_t*)x[5];
    polgcdext64s(x[0], x[1], dA, dB, x[2], s ? x[3] : nullptr, t ? x[4] : nullptr, &deg[0], &deg[1], &deg[2],
                 x[6], p);
    return (int64_t)0;
  };
  std::vector<V> init = {
      A, B, V(m, 0x11), V(dB + 1, 0x22), V(dA + 1, 0x23), V(2, 0x7777777777777777LL), V(2 * m, 0x24)};
  Outcome q = run(init, ext, 1);
  const int32_t* deg = (const int32_t*)q.arrays[5].data();
  same_words(init, ext,
             {{0, 0},
              {1, 0},
              {6, 0},
              {2, deg[0] + 1},
              {3, s ? deg[1] + 1 : 1 << 30},
              {4, t ? deg[2] + 1 : 1 << 30}},
             partial);
}

TEST(SameWords, GcdsAcrossHalfGcd) {
  NEED_HOOK();
  Rng rng(5);
  // (g, a, b): degrees of the GCD and the two cofactors.
  const std::vector<std::array<int, 3>> shapes = {
      {0, 1000, 1000}, {3, 1000, 997}, {500, 600, 500}, {1, 1100, 1200}, {0, 64, 64},
      {10, 60, 54},    {0, 70, 300},   {64, 0, 10},     {200, 1, 0},     {1000, 5, 0},
      {1000, 0, 0},    {999, 1, 1},    {64, 0, 0},      {0, 0, 1200},   {2, 1800, 1790}};
  // Composite moduli too: a leading word without inverse part way makes the
  // fast sequences decline, and the quadratic one prints its lines.
  V moduli = kPrimes;
  for (int64_t p : {int64_t(15), int64_t(343), int64_t(9223372036854775807LL)}) moduli.push_back(p);
  for (int64_t p : moduli) {
    for (auto [g, a, b] : shapes) {
      {
        const bool gaps = rng.range(0, 1);
        SCOPED_TRACE("p=" + std::to_string(p) + " shape " + std::to_string(g) + "," + std::to_string(a) +
                     "," + std::to_string(b) + (gaps ? " gaps" : ""));
        auto [A, B] = gcd_pair(rng, g, a, b, p, gaps);
        if (a == 0 && b == 0) B = A;                   // equal inputs in two arrays
        if (A.back() == 0 || B.back() == 0) continue;  // a zero divisor's product
        const int32_t dA = (int32_t)A.size() - 1, dB = (int32_t)B.size() - 1;
        same_words({A, B}, [=](int64_t** x) { return polgcd64s(x[0], x[1], dA, dB, p); }, {{0, 0}, {1, 0}});
        // polgcd64s: only A[0..g] is the caller's; compare it through the
        // returned degree by a second look.
        Outcome f = run(
            {A, B}, [=](int64_t** x) { return polgcd64s(x[0], x[1], dA, dB, p); }, 0);
        Outcome q = run(
            {A, B}, [=](int64_t** x) { return polgcd64s(x[0], x[1], dA, dB, p); }, 1);
        ASSERT_EQ(f.ret, q.ret);
        EXPECT_EQ(f.out, q.out);
        EXPECT_EQ(V(f.arrays[0].begin(), f.arrays[0].begin() + f.ret + 1),
                  V(q.arrays[0].begin(), q.arrays[0].begin() + q.ret + 1));
        const int first = rng.range(0, 3);
        for (int mode : {first, 3 - first}) {  // S and T each null once
          check_gcdext(A, B, mode & 1, mode & 2, p);
        }
      }
    }
  }
}

TEST(SameWords, BerlekampMasseyAcrossHalfGcd) {
  NEED_HOOK();
  Rng rng(6);
  V moduli = kPrimes;
  for (int64_t p : {int64_t(15), int64_t(9223372036854775807LL)}) moduli.push_back(p);
  for (int64_t p : moduli) {
    // t = 1700: the matrix products sum in transform space.
    for (int t : {149, 150, 151, 256, 300, 1700}) {
      for (int shape = 0; shape < 8; shape++) {
        if (t == 1700 && shape % 3 != 0) continue;
        SCOPED_TRACE("p=" + std::to_string(p) + " t=" + std::to_string(t) + " shape " +
                     std::to_string(shape));
        // A recurrence of order L <= t: random start, random monic Lambda;
        // shapes: full order, low order, zero tail, sparse characteristic
        // polynomial, one odd extra term; then sequences whose remainder
        // degrees drop by more than one: leading zeros, a lone non-zero term,
        // a period of 3.
        int L = shape == 1 ? t / 3 : t;
        V lam = rng.poly(L, p);
        if (shape == 3)
          for (int i = 1; i < L; i++)
            if (i % 7) lam[i] = 0;
        lam[L] = 1;
        int N = 2 * t + (shape == 4);
        V a(N + (shape == 2 ? 40 : 0), 0);
        for (int i = 0; i < L; i++) a[i] = rng.residue(p);
        for (int i = L; i < N; i++) {
          __int128 s = 0;
          for (int j = 0; j < L; j++) s = (s + (__int128)lam[j] * a[i - L + j]) % p;
          a[i] = (int64_t)((p - (int64_t)s) % p);
        }
        if (shape == 5)
          for (int i = 0; i < 7; i++) a[i] = 0;
        if (shape == 6) {
          a.assign(a.size(), 0);
          a[t - 3] = rng.nonzero(p);
        }
        if (shape == 7)
          for (size_t i = 0; i < a.size(); i++) a[i] = i % 3 == 0 ? 1 : 0;
        const int32_t n = (int32_t)a.size();
        const int32_t h = n / 2;
        std::vector<V> init = {a, V(h + 1, 0x31), V(6 * h + 3, 0x32)};
        Call bm = [=](int64_t** x) { return BerlekampMassey64s(x[0], n, x[1], x[2], p); };
        Outcome q = run(init, bm, 1);
        same_words(init, bm, {{1, q.ret + 1}, {2, 0}});
      }
    }
  }
}

// ---- roots ---------------------------------------------------------------------

TEST(SameWords, RootsAcrossNewton) {
  NEED_HOOK();
  Rng rng(7);
  for (int64_t p : {int64_t(3), int64_t(7), int64_t(101), int64_t(2147483647), support::P63}) {
    for (int n : {420, 511}) {
      SCOPED_TRACE("p=" + std::to_string(p) + " n=" + std::to_string(n));
      // Repeated roots, the root 0 twice, and a factor without roots.
      V f{1};
      for (int i = 0; i < n - 4; i++) {
        int64_t r = i % 5 == 4 ? 0 : rng.residue(p);
        f = poly_mul(f, V{(p - r) % p, 1}, p);
      }
      f = poly_mul(f, V{0, 0, 1}, p);
      f = poly_mul(f, V{p == 3 ? 1 : 3, 0, 1}, p);  // x^2 + 1 mod 3, x^2 + 3 elsewhere
      const int32_t d = (int32_t)f.size() - 1;
      Call roots = [=](int64_t** x) { return polroots64s(x[0], d, x[1], x[2], p); };
      std::vector<V> init = {f, V(d, 0x41), V(3 * d - 1, 0x42)};
      Outcome q = run(init, roots, 1);
      same_words(init, roots, {{1, q.ret}, {2, 0}});
      // polsplit64s alone, drawing from whatever state it finds.
      if (p <= n) continue;
      V m = support::distinct_nonzero(rng, n, p), F(n + 1), w(n);
      polLambda64s(m.data(), n, F.data(), w.data(), p);
      // Every root distinct and non-zero (x^(p-1) mod f = 1, no GCD), no
      // root at all ((x^2 + 1)^k, p = 3 mod 4: the generator stays), and c*x^k.
      V none{1}, cx(n + 1, 0);
      for (int i = 0; i < n / 2; i++) none = poly_mul(none, V{1, 0, 1}, p);
      cx[n] = p - 1;
      for (const V& g : {F, none, cx}) {
        const int32_t dg = (int32_t)g.size() - 1;
        Call r = [=](int64_t** x) { return polroots64s(x[0], dg, x[1], x[2], p); };
        std::vector<V> in = {g, V(dg, 0x45), V(3 * dg - 1, 0x46)};
        Outcome qg = run(in, r, 1);
        same_words(in, r, {{1, qg.ret}, {2, 0}});
      }
      Call split = [=](int64_t** x) { return polsplit64s(x[0], n, x[1], x[2], p), (int64_t)0; };
      same_words({F, V(n, 0x43), V(3 * n - 1, 0x44)}, split, {{0, 0}, {2, 0}});
    }
  }
}

// ---- product of linear factors and Vander --------------------------------------

TEST(SameWords, LambdaAndVander) {
  NEED_HOOK();
  Rng rng(8);
  const V shifts = {INT64_MIN, -1, 0, 1, 2, 3, INT64_MAX};
  for (int64_t p : all_moduli()) {
    for (int n : {17, 31, 32, 33, 97, 200, 1100}) {
      SCOPED_TRACE("p=" + std::to_string(p) + " n=" + std::to_string(n));
      V m = random_words(rng, n, p), v = random_words(rng, n, p);
      m[rng.range(0, n - 1)] = 0;
      m[rng.range(0, n - 1)] = m[rng.range(0, n - 1)];
      V raw = m;  // points need not be reduced for polLambda64s
      if (p < (int64_t(1) << 60))
        for (auto& x : raw) x += (int64_t)(rng.word() % 3) * p - (rng.word() % 2 ? p : 0);
      same_words({raw, V(n + 1, 0x51), V(n, 0x52)},
                 [=](int64_t** x) { return polLambda64s(x[0], n, x[1], x[2], p), (int64_t)0; });
      // Long systems (siblings past the classical middle product) at one shift.
      for (int64_t s : n > 300 ? V{shifts[rng.range(0, (int)shifts.size() - 1)]} : shifts)
        same_words({V(n, 0x61), v, m, V(n + 1, 0x62), V(n + 1, 0x63), V(2, 0x64)}, [=](int64_t** x) {
          return Vander(x[0], x[1], x[2], x[3], x[4], x[5], n, p, s), (int64_t)0;
        });
    }
  }
}

// ---- evaluation sequences --------------------------------------------------------

// evalseq64s: runs below, at and past the crossover beside empty and negative
// counts; N = 2 * the longest run, far past it (the recurrence) and below it
// (the runs split into blocks); ratios 0, 1, p - 1 and repeats, terms 0.
TEST(SameWords, EvaluationSequences) {
  NEED_HOOK();
  Rng rng(11);
  const int32_t X = tuning::kEvalSeq;
  const std::vector<std::vector<int32_t>> layouts = {{X}, {3, -2, X + 1, 0, 2 * X + 5}, {5 * X + 1, -1, 1}};
  for (int64_t p : all_moduli())
    for (const auto& counts : layouts) {
      const int32_t d = (int32_t)counts.size() - 1;
      int32_t t = 0, longest = 0;
      for (int32_t c : counts) t += std::max(c, 0), longest = std::max(longest, c);
      for (int32_t N : {2 * longest, X + 7, longest > 3 * X ? 0 : 5 * longest + 3}) {
        if (N == 0) continue;
        SCOPED_TRACE("p=" + std::to_string(p) + " t=" + std::to_string(t) + " N=" + std::to_string(N));
        V T = random_words(rng, t, p), B = random_words(rng, t, p);
        for (int k = 0; k < 6; k++) {
          B[rng.range(0, t - 1)] = V{0, 1, p - 1}[k % 3];
          B[rng.range(0, t - 1)] = B[rng.range(0, t - 1)];
          T[rng.range(0, t - 1)] = 0;
        }
        // degs: N int32 words in an array of words.
        same_words({T, B, V((size_t)N * (d + 1), 0x71), V((N + 1) / 2, 0x72)}, [=](int64_t** x) {
          return (int64_t)evalseq64s(x[0], x[1], counts.data(), d, N, x[2], (int32_t*)x[3], p);
        },
                   {}, (size_t)(8 * (2 * N + 4 * X)));
      }
    }
}

// ---- small paths with no allocation to refuse ----------------------------------

int64_t mulm(int64_t a, int64_t b, int64_t p) {
  return (int64_t)((unsigned __int128)(uint64_t)a * (uint64_t)b % (uint64_t)p);
}

// The normalised remainder sequence of polgcd64s, step by step on the
// exported division and linear step; "failure" keeps the low words.
int32_t reference_gcd(int64_t* A, int64_t* B, int32_t dA, int32_t dB, int64_t p) {
  const recip P = recip1((uint64_t)p);
  int64_t *R0 = A, *R1 = B;
  int32_t c = dA, d = dB;
  if (dA < dB) R0 = B, R1 = A, c = dB, d = dA;
  for (;;) {
    int32_t e;
    if (d > 0 && c == d + 1) {
      const int64_t inv = modinv64s(R1[d], p);
      const int64_t q1 = mulm(R0[c], inv, p);
      const int64_t q0 = mulm(sub64s(R0[c - 1], mulm(q1, R1[d - 1], p), p), inv, p);
      e = polsubmulP(R0, R1, q1, q0, c, d, p, P);
      if (e >= d) {
        puts("failure");
        e = d - 1;
        while (e >= 0 && R0[e] == 0) e--;
      }
    } else {
      e = poldiv64s(R0, R1, c, d, p);
    }
    if (e < 0) break;
    int64_t* r = R0;
    R0 = R1, c = d;
    R1 = r, d = e;
  }
  if (R1 != A)
    for (int32_t i = 0; i <= d; i++) A[i] = R1[i];
  if (A[d] != 1) {
    const int64_t inv = modinv64s(A[d], p);
    for (int32_t i = 0; i < d; i++) A[i] = mulm(inv, A[i], p);
    A[d] = 1;
  }
  return d;
}

// polgcd64s keeps its sequence unnormalised on stack copies up to degree 510,
// whatever the allocator says: against the normalised sequence, on every
// modulus (the composite ones included, where a leading word may have no
// inverse) and with remainder degrees that drop by more than one.
TEST(SameWords, SmallGcdAgainstNormalisedSequence) {
  Rng rng(10);
  const std::vector<std::array<int, 3>> shapes = {{0, 1, 1},     {0, 2, 1},    {1, 1, 0},   {0, 5, 9},
                                                  {2, 30, 30},   {0, 31, 29},  {40, 60, 0}, {7, 200, 180},
                                                  {0, 505, 505}, {3, 100, 400}};
  for (int64_t p : all_moduli()) {
    for (auto [g, a, b] : shapes) {
      for (int variant = 0; variant < 3; variant++) {
        SCOPED_TRACE("p=" + std::to_string(p) + " shape " + std::to_string(g) + "," + std::to_string(a) +
                     "," + std::to_string(b) + " variant " + std::to_string(variant));
        auto [A, B] = gcd_pair(rng, g, a, b, p, variant == 1);
        if (variant == 2 && p != 2) {
          // A leading word that is a zero divisor (composite p), or p - 1.
          int64_t z = p - 1;
          for (int64_t f = 2; f < 100; f++)
            if (p % f == 0 && p != f) {
              z = f;
              break;
            }
          if (B.size() > 1) B[B.size() - 2] = z;
          A.back() = z;
        }
        if (A.back() == 0 || B.empty() || B.back() == 0) continue;
        const int32_t dA = (int32_t)A.size() - 1, dB = (int32_t)B.size() - 1;
        Guarded<> fa(A), fb(B), ra(A), rb(B);
        int32_t gf = 0, gr = 0;
        std::string of = support::capture_stdout([&] { gf = polgcd64s(fa.data(), fb.data(), dA, dB, p); });
        std::string orf =
            support::capture_stdout([&] { gr = reference_gcd(ra.data(), rb.data(), dA, dB, p); });
        ASSERT_EQ(gf, gr);
        EXPECT_EQ(of, orf);
        EXPECT_EQ(fa.vec(gf + 1), ra.vec(gr + 1));
        EXPECT_TRUE(fa.intact() && fb.intact());
      }
    }
  }
}

// Vander solves systems of up to 16 points on a tree held on the stack:
// against the quadratic formula in plain arithmetic (inverses 0 where there
// are none), with repeated and zero points and every kind of shift, on every
// modulus.
TEST(SameWords, SmallVanderAgainstFormula) {
  Rng rng(11);
  const V shifts = {INT64_MIN, -5, -1, 0, 1, 2, 63, INT64_MAX};
  for (int64_t p : all_moduli()) {
    for (int n = 1; n <= 17; n++) {
      for (int64_t s : shifts) {
        SCOPED_TRACE("p=" + std::to_string(p) + " n=" + std::to_string(n) + " s=" + std::to_string(s));
        V m = random_words(rng, n, p), v = random_words(rng, n, p);
        if (n > 2) {
          m[rng.range(0, n - 1)] = 0;
          m[rng.range(0, n - 1)] = m[rng.range(0, n - 1)];
        }
        Guarded<> c(n), L(n + 1), W(n + 1), D(2);
        Vander(c.data(), v.data(), m.data(), L.data(), W.data(), D.data(), n, p, s);
        EXPECT_TRUE(c.intact() && L.intact() && W.intact() && D.intact());
        V lam(n + 1), scratch(n + 1);
        polLambda64s(m.data(), n, lam.data(), scratch.data(), p);
        EXPECT_EQ(L.vec(), lam);
        for (int i = 0; i < n; i++) {
          V q = lam;
          const int64_t d[2] = {(p - m[i]) % p, 1};
          poldiv64s(q.data(), d, n, 1, p);  // quotient at q[1..n]
          int64_t g = 0, u = 0;
          for (int k = n - 1; k >= 0; k--) {
            g = (int64_t)(((unsigned __int128)mulm(g, m[i], p) + (uint64_t)q[k + 1]) % (uint64_t)p);
            u = (int64_t)(((unsigned __int128)mulm(q[k + 1], v[k], p) + (uint64_t)u) % (uint64_t)p);
          }
          int64_t y = mulm(u, modinv64s(g, p), p);
          if (s >= 1) {
            int64_t im = modinv64s(m[i], p), e = s, base = im, r = 1 % p;
            for (; e; e >>= 1, base = mulm(base, base, p))
              if (e & 1) r = mulm(r, base, p);
            y = mulm(y, r, p);
          }
          EXPECT_EQ(c[i], y) << "point " << i;
        }
        if (n > 0) {
          EXPECT_EQ(D[0], (p - m[n - 1]) % p);
          EXPECT_EQ(D[1], 1);
          V w = lam;
          const int64_t d[2] = {(p - m[n - 1]) % p, 1};
          poldiv64s(w.data(), d, n, 1, p);
          EXPECT_EQ(W.vec(), w);
        }
      }
    }
  }
}

// ---- random sweep --------------------------------------------------------------

// Random routines at random sizes around their crossovers, with a random
// refusal size, so that fast paths run on every mix of slower ones beneath.
TEST(SameWords, RandomSweep) {
  NEED_HOOK();
  Rng rng(sweep_seed());
  const V moduli = all_moduli();
  const int bases[] = {(int)tuning::kKaratsuba,   (int)tuning::kKaratsubaSqr, (int)tuning::kToom3Sqr,
                       tuning::kBerlekampMasseyHalf, (int)tuning::transform(2, false),  (int)tuning::transform(3, false),
                       (int)tuning::transform_toom3(3, false), 1024, tuning::kNewtonDivision, 1536};
  auto near = [&](int lo) {
    return bases[rng.range(0, 9)] + rng.range(-3, 3) + (lo > 0 ? rng.range(0, lo) : 0);
  };
  for (size_t round = 0; round < 16 * rounds(); round++) {
    const int64_t p = moduli[rng.range(0, (int)moduli.size() - 1)];
    const int64_t prime = kPrimes[rng.range(0, (int)kPrimes.size() - 1)];
    const size_t partial = 8 * (size_t)rng.range(2, 30000);
    const int what = rng.range(0, 6);
    SCOPED_TRACE("round " + std::to_string(round) + " routine " + std::to_string(what));
    if (what <= 2) {
      int nA = near(0), nB = nA + rng.range(0, 1200);
      V A = operand(rng, nA, p, (Kind)rng.range(0, 3)), B = operand(rng, nB, p, (Kind)rng.range(0, 3));
      if (what == 0) check_mul(A, B, p, (Alias)rng.range(0, 4), partial);
      if (what == 1) check_sqr(B, p, rng.range(0, 1), partial);
      if (what == 2) {
        V D = operand(rng, near(200) % 1700 + 1, p, (Kind)rng.range(0, 2));
        if (rng.range(0, 1)) D.back() = 1;
        V N = operand(rng, (int)D.size() + near(1000), p, (Kind)rng.range(0, 2));
        check_div(N, D, p, partial);
      }
    } else if (what == 3) {
      V M = operand(rng, near(0) % 700 + 2, prime, kRandom);
      check_powmod(operand(rng, rng.range(0, 2 * (int)M.size()), prime, kRandom), (int64_t)(rng.word() >> 1),
                   M, prime, partial);
    } else if (what == 4) {
      auto [A, B] = gcd_pair(rng, rng.range(0, 40), near(0) % 1100, near(0) % 1100, prime, rng.range(0, 1));
      check_gcdext(A, B, rng.range(0, 1), rng.range(0, 1), prime, partial);
    } else if (what == 5) {
      const int n = near(0) % 700;
      V a = random_words(rng, n, prime);
      for (int i = 0; i < n; i++)
        if (rng.range(0, 3) == 0) a[i] = 0;
      std::vector<V> init = {a, V(n / 2 + 1, 0x31), V(6 * (n / 2) + 3, 0x32)};
      Call bm = [=](int64_t** x) { return BerlekampMassey64s(x[0], n, x[1], x[2], prime); };
      Outcome q = run(init, bm, 1);
      same_words(init, bm, {{1, q.ret + 1}, {2, 0}}, partial);
    } else {
      const int n = near(0) % 600 + 1;
      V m = random_words(rng, n, p), v = random_words(rng, n, p);
      const int64_t sh = (int64_t)rng.word();
      same_words(
          {V(n, 0x61), v, m, V(n + 1, 0x62), V(n + 1, 0x63), V(2, 0x64)},
          [=](int64_t** x) { return Vander(x[0], x[1], x[2], x[3], x[4], x[5], n, p, sh), (int64_t)0; }, {},
          partial);
    }
  }
}

}  // namespace
