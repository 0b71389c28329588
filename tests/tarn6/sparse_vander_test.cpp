#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/alloc_hook.h"
#include "common/peers.h"
#include "common/sparse_interp.h"
#include "common/support.h"
#include "tarn6/tuning.h"
#include "tarn6/tarn6.h"

using support::Guarded;
using support::ref_add;
using support::ref_mul;
using support::ref_pow;

namespace {

struct LambdaCase {
  std::vector<int64_t> m;
  std::vector<int64_t> L;
};

TEST(PolLambda, EdgeCasesModulo101) {
  const std::vector<LambdaCase> cases = {
      {{}, {1}},
      {{0}, {0, 1}},
      {{7}, {94, 1}},
      {{3, 5}, {15, 93, 1}},
      {{3, 5, 0}, {0, 15, 93, 1}},
      {{0, 3, 5}, {0, 15, 93, 1}},
      {{5, 0, 3}, {0, 15, 93, 1}},
      {{100, 100}, {1, 2, 1}},  // (x + 1)^2
  };
  for (const LambdaCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.m));
    int n = (int)c.m.size();
    Guarded<> L(n + 1), W(n);
    std::vector<int64_t> w_before = W.vec();
    polLambda64s(c.m.data(), n, L.data(), W.data(), 101);
    EXPECT_EQ(L.vec(), c.L);
    if (n <= 2) {
      EXPECT_EQ(W.vec(), w_before);  // small cases need no scratch
    }
    EXPECT_TRUE(L.intact() && W.intact());
  }
}

TEST(PolLambda, MatchesTheProductOfLinearFactors) {
  support::Rng rng(41);
  for (int64_t p : support::primes()) {
    for (int rep = 0; rep < 62; rep++) {
      // The last two reach the transforms of the products (halves past their crossover).
      const int big = 2 * (int)tarn6::tuning::transform(3, false);
      int n = rep < 8 ? rep : rep >= 60 ? rng.range(big, big + 1000) : rng.range(0, 300);
      std::vector<int64_t> m(n);
      for (auto& x : m) x = rng.residue(p);  // repeats and zeros allowed
      SCOPED_TRACE(::testing::Message() << "p=" << p << " n=" << n);
      Guarded<> L(n + 1), W(n);
      polLambda64s(m.data(), n, L.data(), W.data(), p);
      EXPECT_TRUE(L.intact() && W.intact());
#ifdef HAVE_PEERS
      support::FPoly f(p);
      nmod_poly_product_roots_nmod_vec(f, (mp_srcptr)m.data(), n);
      EXPECT_EQ(L.vec(), f.coeffs());
#else
      EXPECT_EQ(L.vec(), support::ref_product_of_linear(m, p));
#endif
    }
  }
}

// W is left holding the root's halves without their leading 1s: the product
// over the first floor(n/2) points, then the one over the rest, one tree leaf
// or many, with products past the transforms' crossover.
TEST(PolLambda, ScratchIsLeftHoldingTheRootsHalves) {
  support::Rng rng(46);
  const int x = tarn6::tuning::kTreeLeaf;
  for (int64_t p : {(int64_t)101, support::P63}) {
    for (int n : {3, 4, 5, x, x + 1, 2 * x + 1, 4 * (int)tarn6::tuning::transform(3, false) + 1}) {
      SCOPED_TRACE(::testing::Message() << "p=" << p << " n=" << n);
      std::vector<int64_t> m(n);
      for (auto& a : m) a = rng.residue(p);
      Guarded<> L(n + 1), W(n);
      polLambda64s(m.data(), n, L.data(), W.data(), p);
      const int h = n / 2;
      std::vector<int64_t> want = support::ref_product_of_linear({m.begin(), m.begin() + h}, p);
      std::vector<int64_t> second = support::ref_product_of_linear({m.begin() + h, m.end()}, p);
      want.pop_back();
      want.insert(want.end(), second.begin(), second.end() - 1);
      EXPECT_EQ(W.vec(), want);
      EXPECT_TRUE(L.intact() && W.intact());
    }
  }
}

// sum_i c[i] m[i]^(s+k) for k = 0..n-1, with no shift for s < 0.
std::vector<int64_t> transposed_times(const std::vector<int64_t>& c, const std::vector<int64_t>& m, int64_t s,
                                      int64_t p) {
  return support::geometric_sum(c, m, s < 0 ? 0 : (uint64_t)s, (int)m.size(), p);
}

struct VanderRun {
  std::vector<int64_t> c, L, W, D;
  bool intact;
};

// With refuse_from, the call runs with every request of that many bytes refused.
VanderRun run_vander(const std::vector<int64_t>& v, const std::vector<int64_t>& m, int64_t s, int64_t p,
                     size_t refuse_from = SIZE_MAX) {
  int n = (int)m.size();
  Guarded<> c(n), L(n + 1), W(n + 1), D(2);
  {
    alloc_hook::Refuse refuse(refuse_from);
    Vander(c.data(), v.data(), m.data(), L.data(), W.data(), D.data(), n, p, s);
  }
  return {c.vec(), L.vec(), W.vec(), D.vec(), c.intact() && L.intact() && W.intact() && D.intact()};
}

// The quadratic formula in reference arithmetic, for any points: Q_i = Lambda
// / (x - m_i) by synthetic division, c_i = (Q_i . v) / Q_i(m_i) / m_i^s with 0
// for a missing inverse; W and D as the last point leaves them.
VanderRun ref_vander(const std::vector<int64_t>& v, const std::vector<int64_t>& m, int64_t s, int64_t p) {
  const int n = (int)m.size();
  auto inv = [p](int64_t x) { return ref_pow(x, (uint64_t)p - 2, p); };  // 0 for 0
  VanderRun r{std::vector<int64_t>(n), support::ref_product_of_linear(m, p), {}, {}, true};
  std::vector<int64_t> Q(n);
  for (int i = 0; i < n; i++) {
    Q[n - 1] = 1;
    for (int k = n - 1; k >= 1; k--) Q[k - 1] = ref_add(r.L[k], ref_mul(m[i], Q[k], p), p);
    int64_t g = 0, u = 0;
    for (int k = n - 1; k >= 0; k--) {
      g = ref_add(ref_mul(g, m[i], p), Q[k], p);
      u = ref_add(u, ref_mul(Q[k], v[k], p), p);
    }
    int64_t y = ref_mul(u, inv(g), p);
    if (s >= 1) y = ref_mul(y, ref_pow(inv(m[i]), (uint64_t)s, p), p);
    r.c[i] = y;
  }
  r.W.assign(1, 0);
  r.W.insert(r.W.end(), Q.begin(), Q.end());
  r.D = {m[n - 1] == 0 ? 0 : p - m[n - 1], 1};
  return r;
}

// n = 0, and a negative count taken as 0.
TEST(Vander, EmptySystemStoresOnlyLambdaAndTheDivisorsOne) {
  for (int32_t n : {0, -1, -7}) {
    SCOPED_TRACE(n);
    Guarded<> c(0), L(1), W(1), D(2);
    std::vector<int64_t> w_before = W.vec(), d_before = D.vec();
    Vander(c.data(), nullptr, nullptr, L.data(), W.data(), D.data(), n, 101, 2);
    EXPECT_EQ(L[0], 1);
    EXPECT_EQ(D[1], 1);
    EXPECT_EQ(D[0], d_before[0]);
    EXPECT_EQ(W.vec(), w_before);
    EXPECT_TRUE(c.intact() && L.intact() && W.intact() && D.intact());
  }
}

TEST(PolLambda, NegativeCountIsTakenAsZero) {
  Guarded<> L(1), W(0);
  polLambda64s(nullptr, -3, L.data(), W.data(), 101);
  EXPECT_EQ(L[0], 1);
  EXPECT_TRUE(L.intact() && W.intact());
}

// The documented examples: values built from known coefficients come back.
TEST(Vander, KnownCoefficientsComeBack) {
  const int64_t p = 101;
  const std::vector<int64_t> m = {3, 7, 50, 100}, c = {1, 20, 99, 5};
  for (int64_t s : {0LL, 1LL, 2LL, 77LL}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(run_vander(transposed_times(c, m, s, p), m, s, p).c, c);
  }
  // s < 0: the values are built with the exponent k alone.
  EXPECT_EQ(run_vander(transposed_times(c, m, 0, p), m, -3, p).c, c);
}

TEST(Vander, RepeatedPointsGiveZeroAndTheOthersTheFormula) {
  const int64_t p = 101;
  const std::vector<int64_t> m = {3, 3, 5}, v = {4, 17, 60};
  for (int64_t s : {0LL, 1LL}) {
    SCOPED_TRACE(s);
    VanderRun r = run_vander(v, m, s, p);
    EXPECT_EQ(r.c[0], 0);
    EXPECT_EQ(r.c[1], 0);
    // Q = (x - 3)^2 = 9 - 6x + x^2, Q(5) = 4: c[2] = (Q . v) / 4 / 5^s.
    int64_t u = ref_add(ref_add(ref_mul(9, v[0], p), ref_mul(95, v[1], p), p), v[2], p);
    int64_t want = ref_mul(u, modinv64s(4, p), p);
    if (s == 1) want = ref_mul(want, modinv64s(5, p), p);
    EXPECT_EQ(r.c[2], want);
    EXPECT_TRUE(r.intact);
  }
}

TEST(Vander, ZeroPoint) {
  const int64_t p = 101;
  const std::vector<int64_t> m = {0, 4, 9}, c = {8, 1, 33};
  // s = 0: 0^0 = 1, the system is regular and solved.
  EXPECT_EQ(run_vander(transposed_times(c, m, 0, p), m, 0, p).c, c);
  // s >= 1: the zero point's column vanishes; its coefficient is 0.
  for (int64_t s : {1LL, 2LL, 9LL}) {
    SCOPED_TRACE(s);
    VanderRun r = run_vander(transposed_times(c, m, s, p), m, s, p);
    EXPECT_EQ(r.c, (std::vector<int64_t>{0, 1, 33}));
  }
}

// Random right-hand sides: the solution solves the shifted transposed
// system, Lambda is left in L and x - m[n-1] in D.
TEST(Vander, SolvesTheShiftedTransposedSystem) {
  support::Rng rng(42);
  const std::vector<int64_t> shifts = {0, 1, 2, 3, (1LL << 40) + 7, INT64_MAX, -1, -3, INT64_MIN};
  for (int64_t p : support::primes()) {
    for (int rep = 0; rep < 45; rep++) {
      int n = p == 7 ? rng.range(1, 6) : rng.range(1, 80);
      int64_t s = shifts[rep % shifts.size()];
      std::vector<int64_t> m = support::distinct_nonzero(rng, n, p), v(n);
      for (auto& x : v) x = rng.residue(p);
      SCOPED_TRACE(::testing::Message() << "p=" << p << " n=" << n << " s=" << s);
      VanderRun r = run_vander(v, m, s, p);
      EXPECT_EQ(transposed_times(r.c, m, s, p), v);
      EXPECT_EQ(r.L, support::ref_product_of_linear(m, p));
      EXPECT_EQ(r.D, (std::vector<int64_t>{m[n - 1] == 0 ? 0 : p - m[n - 1], 1}));
      EXPECT_TRUE(r.intact);
    }
  }
}

// One leaf, two leaves, deeper trees and sizes on both sides of powers of
// two, with repeated and zero points among random ones: the same c, L, W and
// D as the quadratic formula, for every kind of shift, on both paths.
TEST(Vander, TreeSolveGivesTheQuadraticWords) {
  support::Rng rng(43);
  const int32_t x = tarn6::tuning::kTreeLeaf;
  const std::vector<int> sizes = {2, x, x + 1, 2 * x + 1, 127, 256, 257, 700};
  const std::vector<int64_t> shifts = {0, 1, 2, INT64_MAX, -1, INT64_MIN, 12345};
  // Past twice the transforms' crossover, and four times the middle
  // product's bound so that siblings at two depths take kept transforms: one
  // size there, at the smallest and the largest prime (the reference is
  // quadratic).
  const int big = (int)std::max<int64_t>(2 * tarn6::tuning::transform(3, false), 4 * tarn6::tuning::kMiddleClassical) + 100;
  int rep = 0;
  for (int64_t p : support::primes()) {
    std::vector<int> ns = sizes;
    if (p == 7 || p == support::P63) ns.push_back(big);
    for (int n : ns) {
      int64_t s = shifts[rep++ % shifts.size()];
      std::vector<int64_t> m(n), v(n);
      // A zero point on every other case only: it makes Lambda[0] = 0.
      for (auto& a : m) a = rep % 2 ? rng.residue(p) : rng.nonzero(p);
      if (rep % 2) m[rng.range(0, n - 1)] = 0;
      m[rng.range(0, n - 1)] = m[rng.range(0, n - 1)];
      for (auto& a : v) a = rng.residue(p);
      SCOPED_TRACE(::testing::Message() << "p=" << p << " n=" << n << " s=" << s);
      VanderRun want = ref_vander(v, m, s, p);
      // The tree, and the loop that stands in when its scratch is refused.
      for (size_t refuse : {SIZE_MAX, (size_t)64}) {
        if (refuse != SIZE_MAX && (!ALLOC_HOOK || n <= tarn6::tuning::kTreeLeaf)) continue;
        SCOPED_TRACE(refuse == SIZE_MAX ? "tree" : "loop");
        VanderRun got = run_vander(v, m, s, p, refuse);
        EXPECT_EQ(got.c, want.c);
        EXPECT_EQ(got.L, want.L);
        EXPECT_EQ(got.W, want.W);
        EXPECT_EQ(got.D, want.D);
        EXPECT_TRUE(got.intact);
      }
    }
  }
}

// Without its scratch the tree solve gives way to the quadratic formula: the
// same words, no message.
TEST(Vander, TreeSolveFallsBackWithoutScratch) {
  if (!ALLOC_HOOK) GTEST_SKIP() << "the allocation hook is absent under the sanitizers";
  support::Rng rng(44);
  for (int64_t p : {(int64_t)101, support::P63}) {
    for (int n : {3 * tarn6::tuning::kTreeLeaf, 259}) {  // past the stack's room
      SCOPED_TRACE(::testing::Message() << "p=" << p << " n=" << n);
      std::vector<int64_t> m(n), v(n);
      for (auto& a : m) a = rng.residue(p);  // repeats and zeros
      for (auto& a : v) a = rng.residue(p);
      VanderRun fast = run_vander(v, m, 1, p), slow;
      std::string out = support::capture_stdout([&] { slow = run_vander(v, m, 1, p, 64); });
      EXPECT_GT(alloc_hook::refused.load(), 0);
      EXPECT_EQ(out, "");
      EXPECT_EQ(slow.c, fast.c);
      EXPECT_EQ(slow.L, fast.L);
      EXPECT_EQ(slow.W, fast.W);
      EXPECT_EQ(slow.D, fast.D);
    }
  }
}

// Each call takes its scratch in one allocation (a few at most), whatever
// its size: the kernels under it take theirs from that one.
TEST(SparseScratch, AFewAllocationsPerCall) {
#if !ALLOC_HOOK || defined(ALLOC_HOOK_SWITCH)
  GTEST_SKIP() << "counts the requests of the malloc hook, which the checked builds replace by their switch";
#else
  support::Rng rng(47);
  const int64_t p = support::P63;
  for (int n : {2000, 5000}) {
    SCOPED_TRACE(n);
    std::vector<int64_t> m = support::distinct_random(rng, n, p), v(n);
    for (auto& a : v) a = rng.residue(p);
    Guarded<> c(n), L(n + 1), W(n + 1), D(2);
    long before = alloc_hook::calls.load();
    polLambda64s(m.data(), n, L.data(), W.data(), p);
    const long lambda_calls = alloc_hook::calls.load() - before;
    before = alloc_hook::calls.load();
    Vander(c.data(), v.data(), m.data(), L.data(), W.data(), D.data(), n, p, 1);
    const long vander_calls = alloc_hook::calls.load() - before;
    EXPECT_LE(lambda_calls, 4) << "polLambda64s";
    EXPECT_LE(vander_calls, 4) << "Vander";
    EXPECT_EQ(transposed_times(c.vec(), m, 1, p), v);
  }
#endif
}

}  // namespace
