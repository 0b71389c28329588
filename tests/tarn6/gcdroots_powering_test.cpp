// polpowmod64s: the cases and FLINT's powers, and past the division
// crossover every word the caller sees (R and the reduced base) that of the
// accumulator path, which refusing the scratch forces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/alloc_hook.h"
#include "common/dense.h"
#include "common/peers.h"
#include "common/roots_fixture.h"
#include "common/support.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"

using support::Guarded;
using support::P63;
using V = std::vector<int64_t>;

namespace {

using namespace roots_fixture;

// ---- polpowmod64s -----------------------------------------------------------

struct PowResult {
  int32_t deg;
  V r, a;  // R[0..deg], and A after the call
  bool guards;
};

PowResult powmod(const V& a, int64_t n, const V& m, int64_t p) {
  int32_t dA = deg_of(a), dM = deg_of(m);
  Guarded<> A(a), M(m), R(std::max(dM, 1)), W(std::max(2 * dM - 1, 1));
  PowResult out;
  out.deg = polpowmod64s(A.data(), n, M.data(), dA, dM, R.data(), W.data(), p);
  out.r = R.vec(std::max(out.deg + 1, 0));
  out.a = A.vec();
  out.guards = A.intact() && M.intact() && R.intact() && W.intact() && M.vec() == m;
  return out;
}

TEST_F(PolPowmod, Cases) {
  struct Case { V a; int64_t n; V m; int64_t p; V r; } cases[] = {
      {{3, 4}, 0, {1, 0, 1}, 101, {1}},            // n = 0: 1
      {{3, 4}, 0, {5}, 101, {1}},                  // whatever M is
      {{1, 2, 3}, 1, {1, 0, 1}, 101, {99, 2}},     // n = 1: A mod M
      {{0, 0, 0, 1}, 1, {0, 0, 1}, 101, {}},       // x^3 mod x^2 = 0
      {{0, 1}, 5, {0, 0, 1}, 101, {}},             // x^5 mod x^2: zero stays zero
      {{0, 1}, 2, {1, 0, 1}, 101, {100}},          // x^2 = -1 mod x^2 + 1
      {{0, 1}, 100, {1, 0, 1}, 101, {1}},          // x^100 = (-1)^50
      {{0, 1}, 3, {1, 0, 1}, 7, {0, 6}},           // x^3 = -x
      {{2, 1}, 6, {1, 1}, 7, {1}},                 // (x+2)^6 mod x+1: 1^6
      {{3, 5, 7}, 9, {4}, 101, {}},                // modulo a constant everything is 0
      {{0, 1}, -5, {1, 0, 1}, 101, {0, 1}},        // top bit set: A mod M, as for n = 1
      {{0, 1}, P63 - 1, {P63 - 3, 1}, P63, {1}},   // x^(p-1) mod x - 3: Fermat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " dA=" << deg_of(c.a) << " dM=" << deg_of(c.m));
    PowResult r = powmod(c.a, c.n, c.m, c.p);
    EXPECT_EQ(r.deg, deg_of(c.r));
    EXPECT_EQ(r.r, c.r);
    EXPECT_TRUE(r.guards);
  }
}

// When dA >= dM the base is reduced in place: its low words hold A mod M.
TEST_F(PolPowmod, ReducesTheBaseInPlace) {
  PowResult r = powmod({1, 2, 3, 4}, 3, {1, 0, 1}, 101);
  EXPECT_EQ(V(r.a.begin(), r.a.begin() + 2), (V{99, 99}));  // 1+2x+3x^2+4x^3 = -2-2x
  EXPECT_EQ(r.r, (V{16, 85}));  // (-2-2x)^3 = -8(1+x)^3 = -8(-2+2x)
  EXPECT_TRUE(r.guards);
}

TEST_F(PolPowmod, ZeroModulusStops) {
  auto r = support::run_in_child([] {
    V a = {1, 2}, m = {1}, R(1), W(1);
    polpowmod64s(a.data(), 3, m.data(), 1, -1, R.data(), W.data(), 101);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "division by zero\n");
  // n = 0 gives 1 before M is looked at.
  PowResult one = powmod({1, 2}, 0, {}, 101);
  EXPECT_EQ(one.deg, 0);
  EXPECT_EQ(one.r, (V{1}));
}

constexpr int32_t kC = tarn6::tuning::kNewtonReduction;
constexpr int32_t kV = tarn6::tuning::newton_reduction(true);  // the vector engine's

struct PowRun {
  int32_t deg;
  V r, a;  // all of R and A after the call
  bool sound;
  long refused;
};

PowRun powmod(const V& a, int64_t n, const V& m, int64_t p, bool refuse) {
  int32_t dA = (int32_t)a.size() - 1, dM = (int32_t)m.size() - 1;
  Guarded<> A(a), M(m), R(std::max(dM, 1)), W(std::max(2 * dM - 1, 1));
  PowRun out;
  out.refused = alloc_hook::refusing_if(refuse, [&] {
    out.deg = polpowmod64s(A.data(), n, M.data(), dA, dM, R.data(), W.data(), p);
  });
  out.r = R.vec();
  out.a = A.vec();
  out.sound = A.intact() && M.intact() && R.intact() && W.intact() && M.vec() == m;
  return out;
}

TEST(PowmodNewton, SameWordsAsTheAccumulatorPath) {
  support::Rng rng(81);
  std::vector<int64_t> primes = support::primes();
  primes.insert(primes.begin(), {2, 3});
  for (int64_t p : primes)
    // 1023 and 1024: M's whole length is a transform length 2^k, or just
    // past it, for the remainder's product taken modulo x^L - 1.
    for (int dM : {kC - 1, kC, kC + 1, 1023, 1024, kV - 1, kV, kV + 1}) {
      // The base: linear (as root finding uses), just below M, and above M.
      // Short exponents keep the accumulator runs quick; each step is the
      // same whatever the exponent.
      for (int dA : {1, dM - 1, 2 * dM + 5}) {
        int64_t n = dA == 1 ? 37 : dA == dM - 1 ? 6 : 11;
        V a = rng.poly(dA, p), m = rng.poly(dM, p);
        if (dA == 1) a[1] = 1;
        SCOPED_TRACE(testing::Message() << "p=" << p << " dM=" << dM << " dA=" << dA << " n=" << n);
        PowRun fast = powmod(a, n, m, p, false);
        EXPECT_TRUE(fast.sound);
#ifdef HAVE_PEERS
        support::FPoly fa(a, dA, p), fm(m, dM, p), fr(p);
        nmod_poly_powmod_ui_binexp(fr, fa, (ulong)n, fm);
        ASSERT_EQ(fast.deg, fr.degree());
        EXPECT_EQ(V(fast.r.begin(), fast.r.begin() + fast.deg + 1), fr.coeffs());
#endif
        if (!ALLOC_HOOK) continue;
        PowRun slow = powmod(a, n, m, p, true);
        EXPECT_EQ(fast.deg, slow.deg);
        EXPECT_EQ(fast.r, slow.r);  // the words above the degree too
        EXPECT_EQ(fast.a, slow.a);
        if (dM >= kC) {  // on either engine
          EXPECT_GT(slow.refused, 0);  // asked for scratch, went on without
        }
      }
    }
}

// A monic linear base multiplies in one pass of its own; the square of the
// base, raised to half the exponent, takes the general product and division
// instead: the same power, whatever the modulus's length and the prime.
TEST(PowmodNewton, LinearBaseAgreesWithItsSquare) {
  support::Rng rng(84);
  std::vector<int64_t> primes = support::primes();
  primes.insert(primes.begin(), {2, 3});
  for (int64_t p : primes)
    for (int dM : {1, 2, 7, kC + 1}) {
      V m = rng.poly(dM, p), a = {p > 2 ? rng.residue(p) : 1, 1};
      if (dM == 7) a[0] = 0;  // x itself
      // (p - 1) / 2 for 2^63 - 25 has nearly every bit set.
      for (int64_t half : {(int64_t)1, (int64_t)21, (int64_t)(9223372036854775783LL - 1) / 4}) {
        SCOPED_TRACE(testing::Message() << "p=" << p << " dM=" << dM << " half=" << half);
        const int64_t a0 = a[0];
        V sq = {(int64_t)((__int128)a0 * a0 % p), (int64_t)((__int128)2 * a0 % p), 1};
        PowRun lin = powmod(a, 2 * half, m, p, false), gen = powmod(sq, half, m, p, false);
        ASSERT_TRUE(lin.sound && gen.sound);
        ASSERT_EQ(lin.deg, gen.deg);
        EXPECT_EQ(V(lin.r.begin(), lin.r.begin() + lin.deg + 1), V(gen.r.begin(), gen.r.begin() + gen.deg + 1));
      }
    }
}

TEST(PowmodNewton, PowerThatBecomesZero) {
  // (x^kC)^6 mod x^(kC+1): the first square, of kC quotient terms, reduces
  // to zero, which stays.
  const int64_t p = support::P63;
  V a(kC + 1, 0), m(kC + 2, 0);
  a[kC] = 1, m[kC + 1] = 1;
  PowRun fast = powmod(a, 6, m, p, false);
  EXPECT_TRUE(fast.sound);
  EXPECT_EQ(fast.deg, -1);
  if (ALLOC_HOOK) {
    PowRun slow = powmod(a, 6, m, p, true);
    EXPECT_EQ(fast.deg, slow.deg);
    EXPECT_EQ(fast.r, slow.r);
  }
}

TEST(PowmodNewton, NonUnitLeadingWordStaysOnTheAccumulatorPath) {
  if (!ALLOC_HOOK) GTEST_SKIP() << "needs the allocation hook";
  const int64_t p = 1000000;
  support::Rng rng(83);
  V a = rng.poly(1, p), m = rng.poly(2 * kC, p);
  m.back() = 2;
  PowRun fast = powmod(a, 1000003, m, p, false), slow = powmod(a, 1000003, m, p, true);
  EXPECT_EQ(fast.deg, slow.deg);
  EXPECT_EQ(fast.r, slow.r);
  EXPECT_EQ(fast.a, slow.a);
}

// Past the crossovers an exported call takes its scratch in one block.
constexpr long kMostAllocations = 4;

// One block per call: the powering's kept divisor, its squares, products and
// reductions all take their words from it.
TEST(PowmodScratch, OneBlockPerCall) {
  if (!ALLOC_HOOK_COUNTS) GTEST_SKIP() << "counting needs the malloc hook";
  support::Rng rng(88);
  const int64_t p = support::P63;
  for (int dM : {kC + 100, 3 * kC}) {
    V a = {rng.residue(p), 1}, m = rng.poly(dM, p), R(dM), W(2 * dM - 1);
    long calls = alloc_hook::calls_during(
        [&] { polpowmod64s(a.data(), (p - 1) / 2, m.data(), 1, dM, R.data(), W.data(), p); });
    SCOPED_TRACE(testing::Message() << "dM=" << dM);
    EXPECT_LE(calls, kMostAllocations);
  }
}

#ifdef HAVE_PEERS
using support::FPoly;

TEST_F(PolPowmod, AgreesWithFlint) {
  support::Rng rng(57);
  for (int64_t p : support::primes())
    for (int k = 0; k < 24; k++) {
      int dM = k < 4 ? k + 1 : rng.range(1, 150);
      int dA = rng.range(0, 2 * dM);
      int64_t n;
      switch (k % 4) {
        case 0: n = (p - 1) / 2; break;
        case 1: n = p - 1; break;
        case 2: n = rng.range(2, 70); break;
        default: n = (int64_t)(rng.word() >> 1);
      }
      V a = rng.poly(dA, p), m = rng.poly(dM, p);
      SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n << " dA=" << dA << " dM=" << dM);
      FPoly fa(a, dA, p), fm(m, dM, p), fr(p);
      nmod_poly_powmod_ui_binexp(fr, fa, (ulong)n, fm);
      PowResult r = powmod(a, n, m, p);
      EXPECT_TRUE(r.guards);
      ASSERT_EQ(r.deg, fr.degree());
      EXPECT_EQ(r.r, fr.coeffs());
      if (dA >= dM) {
        nmod_poly_rem(fa, fa, fm);
        V low(r.a.begin(), r.a.begin() + fa.degree() + 1);
        EXPECT_EQ(low, fa.coeffs());
      }
    }
}
#endif

}  // namespace
