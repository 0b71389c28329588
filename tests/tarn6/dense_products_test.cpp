// The fast products (Karatsuba, transforms) against the classical loops on
// the same inputs: across each crossover, at and around the transform lengths
// 2^k and 3*2^k, tiny and word-sized primes, coefficients near p, aliasing,
// and the fallback when scratch is refused. This executable compiles the
// product kernels in, so it reaches the internal entries too.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/alloc_hook.h"
#include "common/dense_kernels.h"
#include "common/peers.h"
#include "common/support.h"
#include "tarn6/dense/classical.h"
#include "tarn6/dense/kernels.h"
#include "tarn6/dense/transform.h"
#include "tarn6/tarn6.h"

using namespace kernels;
using support::Guarded;
using support::P63;

namespace {

// Operand lengths (nA, nB) where the paths change: each crossover and its
// neighbours, product lengths at and around 2^k and 3*2^k, unbalanced pairs
// and constants against long operands.
std::vector<std::pair<int64_t, int64_t>> product_lengths() {
  const int64_t K = kKaratsubaCrossover, N = kNttCrossover;
  std::vector<std::pair<int64_t, int64_t>> l = {
      {K - 1, K - 1}, {K, K}, {K + 1, K}, {2 * K + 1, K}, {5 * K, K + 3}, {N - 1, N - 1}, {N, N},
      {N + 1, N}, {3 * N, N}, {1, 2500}, {2500, 1}, {2, 1800}, {K - 1, 2000}, {N, 2300}, {1200, 1149}};
  // Moduli that need fewer primes leave the Karatsuba range sooner.
  for (int np = 1; np <= tarn6::kMaxTransformPrimes; np++)
    for (bool v : {false, true}) {
    const int64_t T = tarn6::tuning::transform(np, v), B = tarn6::tuning::transform_toom3(np, v);
    for (auto s : std::vector<std::pair<int64_t, int64_t>>{{T - 1, T - 1}, {T, T}, {T + 1, T}, {3 * T, T}, {B - 1, B},
                                                           {B + 1, B + 1}})
      l.push_back(s);
  }
  for (int64_t len : {1024, 1536, 2048, 3072}) {
    for (int64_t d : {-1, 0, 1}) {
      int64_t n = len + d + 1;  // nA + nB - 1 = len + d
      l.push_back({n / 2, n - n / 2});
    }
  }
  return l;
}

TEST(FastProducts, MatchClassical) {
  support::Rng rng(1301);
  for (int64_t p : primes())
    for (auto [nA, nB] : product_lengths())
      for (int kind = 0; kind < 3; kind++) {
        if (kind > 0 && (p == 7 || p == 101 || p == 2147483647LL)) continue;  // the edges where they bite
        V a = fill(rng, nA, p, kind), b = fill(rng, nB, p, kind);
        V want = classical_mul(a, b, p);
        int32_t dA = (int32_t)nA - 1, dB = (int32_t)nB - 1, top = dA + dB;
        Guarded<> Z(top + 1);
        ASSERT_EQ(polmul64s(a.data(), b.data(), Z.data(), dA, dB, p), tarn6::trimmed_degree(want.data(), top));
        ASSERT_EQ(Z.vec(), want) << "p=" << p << " nA=" << nA << " nB=" << nB << " kind=" << kind;
        ASSERT_TRUE(Z.intact());
        Guarded<> Y(top + 1);
        mul_coeffs(a.data(), nA, b.data(), nB, Y.data(), p);
        ASSERT_EQ(Y.vec(), want);
        ASSERT_TRUE(Y.intact());
      }
}

TEST(FastProducts, SquaresMatchClassical) {
  support::Rng rng(1302);
  const int64_t K = kKaratsubaSqrCrossover, N = kNttSqrCrossover;
  for (int64_t p : primes())
    for (int64_t n : {K - 1, K, K + 1, 3 * K, N - 1, N, N + 1, (int64_t)769, (int64_t)1024, (int64_t)1025,
                      (int64_t)1537, (int64_t)2049, tarn6::tuning::transform_sqr(1, false) - 1, tarn6::tuning::transform_sqr(1, false),
                      tarn6::tuning::transform_toom3_sqr(2, false) - 1, tarn6::tuning::transform_toom3_sqr(2, false),
                      tarn6::tuning::transform_sqr(2, true) - 1, tarn6::tuning::transform_sqr(3, true) + 1})
      for (int kind = 0; kind < 3; kind++) {
        V a = fill(rng, n, p, kind);
        V want = classical_sqr(a, p);
        ASSERT_EQ(want, classical_mul(a, a, p));
        Guarded<> Z(2 * n - 1);
        ASSERT_EQ(polsqr64s(a.data(), Z.data(), (int32_t)n - 1, p), tarn6::trimmed_degree(want.data(), 2 * (int32_t)n - 2));
        ASSERT_EQ(Z.vec(), want) << "p=" << p << " n=" << n << " kind=" << kind;
        ASSERT_TRUE(Z.intact());
        V y(2 * n - 1);
        sqr_coeffs(a.data(), n, y.data(), p);
        ASSERT_EQ(y, want);
      }
}

// Toom-3 against the classical loops, over moduli where 2 and 3 are units
// (primes and composites, up to 2^63 - 1) and moduli where one is not, which
// must keep to Karatsuba. Lengths cross its crossovers at the top and one
// level down with top thirds of k, k - 1 and k - 2 words (n = 3k, 3k - 1,
// 3k - 2); B is as short as the split allows (2k + 1 words) or one word
// shorter, where Karatsuba takes over.
TEST(FastProducts, Toom3MatchesClassical) {
  support::Rng rng(1309);
  const int64_t T = kToom3Crossover, S = kToom3SqrCrossover;
  const int64_t coprime[] = {5, 7, 25, 35, 4611686018427387905LL /* 2^62 + 1 */, P63, INT64_MAX};
  const int64_t other[] = {2, 3, 4, 6, 9, 4611686018427387904LL /* 2^62 */};
  std::vector<std::pair<int64_t, int64_t>> shapes;
  for (int64_t n : {T - 1, T, T + 1, 3 * T - 2, 3 * T - 1, 3 * T, 3 * T + 1, kNttCrossover + 1,
                    kNttToom3Crossover - 1})
    shapes.push_back({n, n});
  // Past kNttCrossover only the nearly balanced shapes stay.
  shapes.push_back({kNttCrossover + 16, kNttCrossover + 16 + (kNttCrossover + 16) / 16});
  shapes.push_back({kNttCrossover + 16, kNttCrossover + 17 + (kNttCrossover + 16) / 16});
  for (int64_t nA : {T + 2, 3 * T + 1, 9 * T - 1, kNttCrossover + 200}) {
    const int64_t k = (nA + 2) / 3;
    if (2 * k + 1 >= T) shapes.push_back({nA, 2 * k + 1});
    shapes.push_back({2 * k, nA});
  }
  auto check = [&](int64_t p, int kind) {
    for (auto [nA, nB] : shapes) {
      V a = fill(rng, nA, p, kind), b = fill(rng, nB, p, kind);
      V z(nA + nB - 1);
      mul_coeffs(a.data(), nA, b.data(), nB, z.data(), p);
      ASSERT_EQ(z, classical_mul(a, b, p)) << "p=" << p << " nA=" << nA << " nB=" << nB << " kind=" << kind;
    }
    for (int64_t n : {S - 1, S, S + 1, 3 * S - 2, 3 * S - 1, 3 * S, kNttToom3SqrCrossover - 1}) {
      V a = fill(rng, n, p, kind), z(2 * n - 1);
      sqr_coeffs(a.data(), n, z.data(), p);
      ASSERT_EQ(z, classical_sqr(a, p)) << "p=" << p << " n=" << n << " kind=" << kind;
    }
  };
  for (int64_t p : coprime)
    for (int kind : {0, 1}) check(p, kind);
  for (int64_t p : other) check(p, 0);
}

// A zero operand beside a long one: -1 and Z untouched, as below the crossovers.
TEST(FastProducts, ZeroBesideLong) {
  support::Rng rng(1308);
  V a = fill(rng, 3000, P63, 0);
  Guarded<> Z(3000, 42);
  EXPECT_EQ(polmul64s(a.data(), a.data(), Z.data(), -1, 2999, P63), -1);
  EXPECT_EQ(polmul64s(a.data(), a.data(), Z.data(), 2999, -1, P63), -1);
  EXPECT_EQ(Z.vec(), V(3000, 42));
  EXPECT_TRUE(Z.intact());
}

// Z the same array as A or B on every fast path; the unnormalized operand
// (leading zeros) and the cancelling modulus 6 keep the trimmed degree honest.
TEST(FastProducts, InPlaceAndTrimmed) {
  support::Rng rng(1303);
  for (auto [nA, nB, p] : {std::tuple<int64_t, int64_t, int64_t>{kKaratsubaCrossover + 5, 200, P63},
                           {kNttCrossover + 7, 1500, P63}, {1500, kNttCrossover + 7, 6}, {700, 900, 2}}) {
    V a = fill(rng, nA, p, 0), b = fill(rng, nB, p, 0);
    if (p == 6)
      for (auto& x : a) x = (x % 2) * 3, b.back() = 2;  // the top coefficients cancel
    a.back() = 0;
    V want = classical_mul(a, b, p);
    int32_t dA = (int32_t)nA - 1, dB = (int32_t)nB - 1, top = dA + dB;
    int32_t deg = tarn6::trimmed_degree(want.data(), top);
    ASSERT_LT(deg, top);
    V za = a, zb = b;
    za.resize(top + 1);
    zb.resize(top + 1);
    EXPECT_EQ(polmul64s(za.data(), b.data(), za.data(), dA, dB, p), deg);
    EXPECT_EQ(za, want);
    EXPECT_EQ(polmul64s(a.data(), zb.data(), zb.data(), dA, dB, p), deg);
    EXPECT_EQ(zb, want);
    V sq = classical_sqr(b, p), sb = b;
    sb.resize(2 * nB - 1);
    EXPECT_EQ(polsqr64s(sb.data(), sb.data(), dB, p), tarn6::trimmed_degree(sq.data(), 2 * dB));
    EXPECT_EQ(sb, sq);
  }
}

// Refused scratch: the classical loops give the same words, and nothing is printed.
TEST(FastProducts, RefusedScratchFallsBack) {
  if (!ALLOC_HOOK) GTEST_SKIP() << "allocation hook unavailable under sanitizers";
  support::Rng rng(1304);
  for (int64_t n : {std::max<int64_t>(kKaratsubaSqrCrossover, 200), kNttSqrCrossover + 10}) {
    V a = fill(rng, n, P63, 0), b = fill(rng, n + 3, P63, 0);
    V want = classical_mul(a, b, P63), wsq = classical_sqr(a, P63);
    Guarded<> Z(2 * n + 2), S(2 * n - 1);
    long refused = 0;
    std::string out = support::capture_stdout([&] {
      alloc_hook::Refuse r(1024);  // every fast path needs more than this
      polmul64s(a.data(), b.data(), Z.data(), (int32_t)n - 1, (int32_t)n + 2, P63);
      polsqr64s(a.data(), S.data(), (int32_t)n - 1, P63);
      refused = alloc_hook::refused;
    });
    EXPECT_GE(refused, 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Z.vec(), want);
    EXPECT_EQ(S.vec(), wsq);
    EXPECT_TRUE(Z.intact() && S.intact());
  }
}

// Each call's one block stays within the stated bound: with every larger
// request refused, nothing is refused (and so no product falls back).
TEST(FastProducts, ScratchWithinBound) {
  if (!ALLOC_HOOK) GTEST_SKIP() << "allocation hook unavailable under sanitizers";
  support::Rng rng(1307);
  for (auto [nA, nB] : {std::pair<int64_t, int64_t>{kKaratsubaCrossover, 700}, {kToom3Crossover, 65},
                        {kNttCrossover - 1, kNttCrossover - 1}, {kNttCrossover - 1, 3 * kNttCrossover},
                        {kNttToom3Crossover - 1, kNttToom3Crossover - 1}, {900, 1000},
                        {1000, 1049}, {1500, 1000}, {1025, 1025}, {4000, 4000}, {kNttCrossover, 6000}}) {
    V a = fill(rng, nA, P63, 0), b = fill(rng, nB, P63, 0);
    const int64_t len = nA + nB - 1;
    V z(len), s(2 * nA - 1);
    long refused;
    {
      alloc_hook::Refuse r((size_t)tarn6::mul_scratch(nA, nB) * sizeof(int64_t) + 1);
      polmul64s(a.data(), b.data(), z.data(), (int32_t)nA - 1, (int32_t)nB - 1, P63);
      refused = alloc_hook::refused;
    }
    {
      alloc_hook::Refuse r((size_t)tarn6::sqr_scratch(nA) * sizeof(int64_t) + 1);
      polsqr64s(a.data(), s.data(), (int32_t)nA - 1, P63);
      refused += alloc_hook::refused;
    }
    EXPECT_EQ(refused, 0) << nA << " " << nB;
    EXPECT_EQ(z, classical_mul(a, b, P63));
    EXPECT_EQ(s, classical_sqr(a, P63));
  }
}

// Sums of two products with one inverse transform: against the classical
// sums, all coefficients p - 1. At p0 one product of 800 terms fits two
// transform primes but the sum of two does not, so primes chosen for one
// product alone would give wrong words.
TEST(FastProducts, SumsOfTwoProducts) {
  support::Rng rng(1311);
  const int64_t p0 = (int64_t)((1ULL << 62) / 35) | 1;
  auto sum = [](const V& x, const V& y, int64_t p) {
    V z(std::max(x.size(), y.size()), 0);
    for (size_t i = 0; i < z.size(); i++)
      z[i] = (int64_t)(((__int128)(i < x.size() ? x[i] : 0) + (i < y.size() ? y[i] : 0)) % p);
    return z;
  };
  int fused = 0;
  for (int64_t p : {(int64_t)2, (int64_t)3, (int64_t)2147483647LL, p0, P63}) {
    // (nU, nA, nV, nB): equal shapes, product lengths about 2^11 and 3*2^10,
    // one product much longer than the other.
    for (auto [nU, nA, nV, nB] : {std::array<int64_t, 4>{800, 800, 800, 800}, {1024, 1025, 1000, 1049},
                                  {1536, 1537, 1500, 1500}, {800, 3000, 2000, 801}}) {
      SCOPED_TRACE("p=" + std::to_string(p) + " " + std::to_string(nU) + "," + std::to_string(nA) + "," +
                   std::to_string(nV) + "," + std::to_string(nB));
      V u = fill(rng, nU, p, 1), a = fill(rng, nA, p, 1), v = fill(rng, nV, p, 1), b = fill(rng, nB, p, 1);
      const V want = sum(classical_mul(u, a, p), classical_mul(v, b, p), p);
      const int64_t nz = (int64_t)want.size();
      Guarded<> Z(nz);
      const tarn6::Modulus M = tarn6::make_modulus(p);
      if (tarn6::mul_sum_fuses(nU, nA, nV, nB, p)) fused++;
      Region rs(tarn6::mul_sum_scratch(nU, nA, nV, nB));
      tarn6::mul_sum(u.data(), nU, a.data(), nA, v.data(), nV, b.data(), nB, Z.data(), M, rs.get());
      EXPECT_EQ(Z.vec(), want);
      EXPECT_TRUE(Z.intact());
      // A and B kept for two rows, the second with shorter U and V.
      tarn6::KeptOperand fa, fb;
      Region kr(tarn6::KeptOperand::pair_scratch(nA, nB, nz, M)), pr(tarn6::KeptOperand::product_scratch(nz));
      tarn6::Scratch ks = kr.get();
      ASSERT_TRUE(fa.init_pair(fb, a.data(), nA, b.data(), nB, nz, kNttCrossover, M, ks));
      Guarded<> Y(nz);
      ASSERT_TRUE(fa.mul_sum(fb, u.data(), nU, v.data(), nV, Y.data(), nz, pr.get()));
      EXPECT_EQ(Y.vec(), want);
      EXPECT_TRUE(Y.intact());
      const V w = sum(classical_mul(V(u.begin(), u.begin() + 5), a, p), classical_mul(V(v.begin(), v.begin() + 9), b, p), p);
      Guarded<> X((int64_t)w.size());
      ASSERT_TRUE(fa.mul_sum(fb, u.data(), 5, v.data(), 9, X.data(), (int64_t)w.size(), pr.get()));
      EXPECT_EQ(X.vec(), w);
      EXPECT_TRUE(X.intact());
    }
  }
  EXPECT_GT(fused, 0);  // the shapes of one transform length take the fused path
  // Below the crossover the caller forms the products itself.
  const int64_t below = tarn6::tuning::transform(tarn6::transform_primes(6000, P63), tarn6::vector_transforms()) - 1;
  V u = fill(rng, below, P63, 0), a = fill(rng, 3000, P63, 0), z(4000);
  EXPECT_FALSE(tarn6::mul_sum_fuses(below, 3000, 3000, below, P63));
  const tarn6::Modulus M = tarn6::make_modulus(P63);
  tarn6::KeptOperand fa, fb;
  Region kr(tarn6::KeptOperand::pair_scratch(below, 3000, 4000, M)), pr(1 << 16);
  tarn6::Scratch ks = kr.get();
  EXPECT_FALSE(fa.init_pair(fb, u.data(), below, a.data(), 3000, 4000, below + 1, M, ks));
  EXPECT_FALSE(fa.mul_sum(fb, a.data(), 10, a.data(), 10, z.data(), 3009, pr.get()));
}

// Every kernel with a region shorter than its bound, or none, takes its
// classical path: the same words, in every preset.
TEST(FastProducts, ShortRegionsTakeTheClassicalPath) {
  support::Rng rng(1313);
  const tarn6::Modulus M = tarn6::make_modulus(P63);
  for (auto [nA, nB] : {std::pair<int64_t, int64_t>{kKaratsubaCrossover, 300}, {kNttCrossover, kNttCrossover + 5},
                        {kNttToom3Crossover + 1, kNttToom3Crossover + 1}, {2000, 1100}}) {
    V a = fill(rng, nA, P63, 0), b = fill(rng, nB, P63, 0), want = classical_mul(a, b, P63);
    const int64_t need = tarn6::mul_scratch(nA, nB);
    for (int64_t words : {(int64_t)0, need / 4, need / 2}) {
      Region r(words);
      Guarded<> Z(nA + nB - 1);
      tarn6::mul(a.data(), nA, b.data(), nB, Z.data(), M, r.get());
      EXPECT_EQ(Z.vec(), want) << nA << " " << nB << " " << words;
      V s(2 * nA - 1);
      Region q(words);
      tarn6::sqr(a.data(), nA, s.data(), M, q.get());
      EXPECT_EQ(s, classical_sqr(a, P63));
      const int64_t lo = nA / 3, n = nA;
      Guarded<> Y(n);
      Region m(words / 2);
      tarn6::mulmid(a.data(), nA, b.data(), nB, lo, n, Y.data(), M, m.get());
      V mid(n, 0);
      for (int64_t i = 0; i < n; i++) mid[i] = lo + i < (int64_t)want.size() ? want[lo + i] : 0;
      EXPECT_EQ(Y.vec(), mid);
    }
  }
}

#ifdef HAVE_PEERS
// Degree 10^5 at 2^63 - 25 against FLINT: the three-prime bound at full length.
TEST(FastProducts, LargeAgainstFlint) {
  support::Rng rng(1306);
  const int n = 100000;
  for (int64_t p : {P63, (int64_t)4611686018427387847LL}) {
    V a = fill(rng, n + 1, p, 0), b = fill(rng, n - 17, p, 2);
    support::FPoly fa(a, n, p), fb(b, n - 18, p), fz(p);
    nmod_poly_mul(fz, fa, fb);
    V z(2 * n - 17);
    ASSERT_EQ(polmul64s(a.data(), b.data(), z.data(), n, n - 18, p), fz.degree());
    ASSERT_EQ(z, fz.coeffs());
    nmod_poly_mul(fz, fa, fa);
    V s(2 * n + 1);
    ASSERT_EQ(polsqr64s(a.data(), s.data(), n, p), 2 * n);
    ASSERT_EQ(s, fz.coeffs());
  }
}
#endif

}  // namespace
