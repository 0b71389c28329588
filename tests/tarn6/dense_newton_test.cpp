// Division through Newton's inverse: the same words as the accumulator path
// (forced here by refusing the scratch), and the same quotient and remainder
// as FLINT, around the crossover and far above it.
#include <gtest/gtest.h>

#include <vector>

#include "common/alloc_hook.h"
#include "common/dense.h"
#include "common/peers.h"
#include "common/support.h"
#include "tarn6/dense/dense.h"
#include "tarn6/dense/kernels.h"
#include "tarn6/dense/transform.h"
#include "tarn6/tuning.h"
#include "tarn6/tarn6.h"

using support::Guarded;
using V = std::vector<int64_t>;

namespace {

// The Newton bound of the engine this process runs, at three primes.
const int32_t kC = tarn6::tuning::newton_division(tarn6::vector_transforms(), 3);

struct DivRun {
  int32_t r;
  V a;
  bool sound;  // guards intact, B unchanged
};

// With refused set, every allocation is refused during the call, which
// forces the accumulator path; *refused counts the refusals.
DivRun divide(const V& a, const V& b, int64_t p, long* refused = nullptr) {
  Guarded<> A(a), B(b);
  int32_t dA = (int32_t)a.size() - 1, dB = (int32_t)b.size() - 1, r;
  if (refused) {
    alloc_hook::Refuse no(1);
    r = poldiv64s(A.data(), B.data(), dA, dB, p);
    *refused = alloc_hook::refused;
  } else {
    r = poldiv64s(A.data(), B.data(), dA, dB, p);
  }
  return {r, A.vec(), A.intact() && B.intact() && B.vec() == b};
}

// Dividend of degree dA over divisor of degree dB, both normalized; all
// coefficients p - 1 when asked (the accumulators' worst case).
struct Shape { int dA, dB; bool top; };

// Around the crossover, on either measure, and at powers of two.
const Shape kNear[] = {
    {2 * kC - 2, kC - 1, false}, {2 * kC - 2, kC, false}, {2 * kC - 1, kC, false},
    {2 * kC + 1, kC + 1, true},  {3 * kC, kC, false},
};
// Short and degenerate ones, where the accumulator path must stay.
const Shape kShort[] = {{300, 0, false}, {300, 1, false}, {100, 200, false}, {200, 100, true}};

TEST(DenseNewton, SameWordsAsTheAccumulatorPath) {
  support::Rng rng(71);
  std::vector<int64_t> primes = support::primes();
  primes.insert(primes.begin(), {2, 3});
  int pow2 = 1;
  while (pow2 < kC) pow2 *= 2;
  for (int64_t p : primes) {
    std::vector<Shape> shapes(std::begin(kNear), std::end(kNear));
    shapes.insert(shapes.end(), std::begin(kShort), std::end(kShort));
    if (p == 3 || p == support::P63) shapes.push_back({2 * pow2 - 1, pow2, false});
    for (const Shape& s : shapes) {
      SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << s.dA << " dB=" << s.dB);
      V a = s.top ? support::all_top(s.dA, p) : rng.poly(s.dA, p);
      V b = s.top ? support::all_top(s.dB, p) : rng.poly(s.dB, p);
      DivRun fast = divide(a, b, p);
      EXPECT_TRUE(fast.sound);
#ifdef HAVE_PEERS
      // Quotient at A[dB..], remainder below it with zeros above its degree.
      if (s.dA >= s.dB) {
        support::FPoly fa(a, s.dA, p), fb(b, s.dB, p), q(p), r(p);
        nmod_poly_divrem(q, r, fa, fb);
        V want(s.dA + 1, 0), qc = q.coeffs(), rc = r.coeffs();
        for (size_t i = 0; i < rc.size(); i++) want[i] = rc[i];
        for (size_t i = 0; i < qc.size(); i++) want[s.dB + i] = qc[i];
        EXPECT_EQ(fast.r, r.degree());
        EXPECT_EQ(fast.a, want);
      }
#endif
      if (!ALLOC_HOOK) continue;
      long refused = 0;
      DivRun slow = divide(a, b, p, &refused);
      EXPECT_EQ(fast.r, slow.r);
      EXPECT_EQ(fast.a, slow.a);
      // Long quotient and divisor asked for scratch and fell back without it.
      bool eligible = tarn6::newton_divides(s.dA - s.dB + 1, s.dB, p);
      EXPECT_EQ(refused > 0, eligible);
    }
  }
}

TEST(DenseNewton, CompositeModulus) {
  // A unit leading word divides uniquely; a non-unit gives quotient 0 and
  // leaves the low words, as the accumulator path does.
  const int64_t p = 1000000;  // 2^6 * 5^6
  support::Rng rng(73);
  V a = rng.poly(2 * kC + 7, p), b = rng.poly(kC + 5, p);
  for (int64_t lead : {1LL, 3LL, 999999LL, 2LL, 5LL, 500000LL}) {
    SCOPED_TRACE(testing::Message() << "lead=" << lead);
    b.back() = lead;
    DivRun fast = divide(a, b, p);
    EXPECT_TRUE(fast.sound);
    if (lead % 2 == 0 || lead % 5 == 0) {
      V want = a;
      for (size_t i = b.size() - 1; i < a.size(); i++) want[i] = 0;
      EXPECT_EQ(fast.a, want);
      EXPECT_EQ(fast.r, tarn6::trimmed_degree(a.data(), (int32_t)b.size() - 2));
    } else {
      // A = Q*B + R, checked with the accumulator product.
      int32_t dB = (int32_t)b.size() - 1, dA = (int32_t)a.size() - 1;
      V q(fast.a.begin() + dB, fast.a.end()), z(dA + 1);
      polmul64s(q.data(), b.data(), z.data(), dA - dB, dB, p);
      for (int32_t i = 0; i < dB; i++) z[i] = (z[i] + fast.a[i]) % p;
      EXPECT_EQ(z, a);
    }
    if (ALLOC_HOOK) {
      long refused = 0;
      DivRun slow = divide(a, b, p, &refused);
      EXPECT_EQ(fast.r, slow.r);
      EXPECT_EQ(fast.a, slow.a);
    }
  }
}

// The kernels on regions of their bounds, shorter ones and none: the words of
// the accumulator division every time.
TEST(DenseNewton, KernelsOnShortRegions) {
  support::Rng rng(83);
  for (int64_t p : {(int64_t)3, (int64_t)2147483647LL, support::P63}) {
    const tarn6::Modulus M = tarn6::make_modulus(p);
    for (auto [dA, dB] : {std::pair<int32_t, int32_t>{2 * kC + 3, kC + 1}, {3 * kC, kC}, {kC + 40, 300}}) {
      SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << dA << " dB=" << dB);
      V a = rng.poly(dA, p), b = rng.poly(dB, p);
      b.back() = 1 + (int64_t)rng.residue(p - 1);
      V want = a;
      const int32_t r = tarn6::divide_classical(want.data(), dA, b.data(), dB, tarn6::inverse(b.back(), p), p);
      const int64_t need = tarn6::divide_scratch(dA, dB);
      for (int64_t words : {need, need / 2, (int64_t)0}) {
        V w((size_t)words + 1), x = a;
        EXPECT_EQ(tarn6::divide(x.data(), dA, b.data(), dB, M, tarn6::Scratch{w.data(), w.data() + words}), r);
        EXPECT_EQ(x, want) << words;
      }
      // The series inverse: the same terms from every region.
      const int32_t n = dA - dB + 1;
      V v0(n), v1(n);
      const int64_t inv = tarn6::inverse(b.back(), p);
      V w((size_t)tarn6::reversed_inverse_scratch(n) + 1);
      tarn6::reversed_inverse(b.data(), dB, n, inv, v0.data(), M, tarn6::Scratch{w.data(), w.data() + w.size() - 1});
      tarn6::reversed_inverse(b.data(), dB, n, inv, v1.data(), M, tarn6::Scratch{});
      EXPECT_EQ(v0, v1);
      // The powering's divisor: products of degree up to 2 dB - 2 reduced.
      const int32_t max_dA = 2 * dB - 2;
      V kw((size_t)tarn6::KeptDivisor::scratch(dB, max_dA, M) + 1);
      V rw((size_t)tarn6::KeptDivisor::reduce_scratch(max_dA, dB) + 1);
      tarn6::Scratch ks{kw.data(), kw.data() + kw.size() - 1};
      tarn6::KeptDivisor kd;
      EXPECT_EQ(kd.init(b.data(), dB, max_dA, tarn6::tuning::kNewtonReduction, M, ks), dB >= tarn6::tuning::kNewtonReduction);
      for (int32_t d : {max_dA, max_dA - 1, dB + tarn6::tuning::kNewtonReduction, dB + 3, dB}) {
        V c = rng.poly(d, p), cw = c;
        const int32_t rc = tarn6::divide_classical(cw.data(), d, b.data(), dB, inv, p);
        for (int64_t words : {(int64_t)rw.size() - 1, (int64_t)0}) {
          V x = c;
          EXPECT_EQ(kd.reduce(x.data(), d, tarn6::Scratch{rw.data(), rw.data() + words}), rc);
          EXPECT_EQ(x, cw) << "d=" << d << " words=" << words;
        }
      }
    }
  }
}

#if defined(HAVE_PEERS) && defined(NDEBUG)
// One long division, release builds only: 2*10^5 by 10^5 at 2^63 - 25.
TEST(DenseNewton, LongDivisionAgreesWithFlint) {
  const int64_t p = support::P63;
  const int d = 100000;
  support::Rng rng(79);
  V a = rng.poly(2 * d, p), b = rng.poly(d, p);
  DivRun fast = divide(a, b, p);
  EXPECT_TRUE(fast.sound);
  support::FPoly fa(a, 2 * d, p), fb(b, d, p), q(p), r(p);
  nmod_poly_divrem(q, r, fa, fb);
  V qc = q.coeffs(), rc = r.coeffs();
  EXPECT_EQ(fast.r, r.degree());
  EXPECT_EQ(V(fast.a.begin(), fast.a.begin() + rc.size()), rc);
  EXPECT_EQ(V(fast.a.begin() + d, fast.a.end()), qc);
}
#endif

}  // namespace
