// The transform engine on its own interface: cyclic products, squares and
// sums of two products through forward, pointwise, backward and the
// remainder step, against the classical product folded modulo x^n - 1, at
// lengths 2^k, 3*2^k and 5*2^k (static roots and, at 16384, extended ones), one, two
// and three primes, and windows of the result. This executable compiles the
// dense kernels in.
#include <gtest/gtest.h>

#include <vector>

#include "common/dense_kernels.h"
#include "common/support.h"

using namespace kernels;
using support::P63;
using tarn6::Transform;
using tarn6::TransformShape;

namespace {

// The classical product of a and b folded modulo x^n - 1 (plus c*d when given).
V folded(const V& a, const V& b, int64_t n, int64_t p, const V* c = nullptr, const V* d = nullptr) {
  V z(n, 0);
  auto add = [&](const V& x, const V& y) {
    V full = classical_mul(x, y, p);
    for (size_t k = 0; k < full.size(); k++) z[k % n] = (int64_t)(((__int128)z[k % n] + full[k]) % p);
  };
  add(a, b);
  if (c) add(*c, *d);
  return z;
}

struct Buffers {
  std::vector<uint64_t> w;
  int64_t n;
  Buffers(const TransformShape& s, int count)
      : w((size_t)((count + 1) * s.n + tarn6::transform_roots_words(s))), n(s.n) {}
  uint64_t* at(int i) { return w.data() + i * n; }
  uint64_t* roots(int count) { return w.data() + count * n; }
};

TEST(Transform, ShapesHoldTheirLengths) {
  for (int64_t len = 1; len < 70000; len += 1 + len / 7) {
    const TransformShape s = tarn6::transform_shape(len);
    EXPECT_GE(s.n, len);
    EXPECT_EQ(s.n, s.m * s.radix);
    // A product never pays for more than 4/3 of its length on the portable
    // engine (2^k, 5*2^k, 3*2^k), 3/2 on the vector one (2^k, 3*2^k).
    if (len >= 16 && !tarn6::vector_transforms()) {
      EXPECT_LE(3 * s.n, 4 * len + 12) << len;
    }
    if (len >= 64 && tarn6::vector_transforms()) {
      EXPECT_LE(2 * s.n, 3 * len + 12) << len;
    }
    if (len >= 2) {
      EXPECT_LT(tarn6::transform_shape_below(len).n, len);
    }
  }
}

TEST(Transform, CyclicProductsMatchClassical) {
  support::Rng rng(2101);
  const int64_t moduli[] = {2, 3, 2147483647LL, 1125899906842597LL /* below 2^50 */, P63};
  for (int64_t p : moduli)
    for (int64_t len : {16, 24, 40, 1024, 1536, 2560, 3000, 16000}) {
      const TransformShape s = tarn6::transform_shape(len);
      for (auto [nA, nB] :
           {std::pair<int64_t, int64_t>{s.n / 2, s.n / 2}, {s.n - 3, 4}, {s.n, s.n / 3 + 1}}) {
        SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << s.n << " nA=" << nA << " nB=" << nB);
        const int np = tarn6::transform_primes(std::min(nA, nB), p);
        V a = fill(rng, nA, p, (int)(len & 1)), b = fill(rng, nB, p, 1);
        Transform t(s, np, p);
        Buffers buf(s, tarn6::kMaxTransformPrimes + 1);
        uint64_t* res[tarn6::kMaxTransformPrimes] = {buf.at(0), buf.at(1), buf.at(2)};
        for (int k = 0; k < np; k++) {
          t.make_roots(k, buf.roots(4));
          t.forward(k, res[k], a.data(), nA);
          t.forward(k, buf.at(3), b.data(), nB);
          t.pointwise(k, res[k], buf.at(3));
          t.backward(k, res[k]);
        }
        const V want = folded(a, b, s.n, p);
        V z(s.n);
        t.to_residues(res, 0, s.n, z.data());
        ASSERT_EQ(z, want);
        const int64_t from = s.n / 3, count = s.n - from - 1;
        V w(count);
        t.to_residues(res, from, count, w.data());
        ASSERT_EQ(w, V(want.begin() + from, want.begin() + from + count));
      }
    }
}

TEST(Transform, SquaresAndSumsMatchClassical) {
  support::Rng rng(2102);
  for (int64_t p : {(int64_t)3, (int64_t)2147483647LL, P63})
    for (int64_t len : {1536, 2048, 2560}) {
      const TransformShape s = tarn6::transform_shape(len);
      const int64_t h = s.n / 2;
      V a = fill(rng, h, p, 1), b = fill(rng, h, p, 0), c = fill(rng, h - 7, p, 1), d = fill(rng, h, p, 2);
      // The square.
      {
        const int np = tarn6::transform_primes(h, p);
        Transform t(s, np, p);
        Buffers buf(s, tarn6::kMaxTransformPrimes);
        uint64_t* res[tarn6::kMaxTransformPrimes] = {buf.at(0), buf.at(1), buf.at(2)};
        for (int k = 0; k < np; k++) {
          t.make_roots(k, buf.roots(3));
          t.forward(k, res[k], a.data(), h);
          t.pointwise_square(k, res[k]);
          t.backward(k, res[k]);
        }
        V z(s.n);
        t.to_residues(res, 0, s.n, z.data());
        EXPECT_EQ(z, folded(a, a, s.n, p)) << p << " " << s.n;
      }
      // a*b + c*d, b and d kept below 2q, on primes for both products' terms.
      {
        const int np = tarn6::transform_primes(2 * h, p);
        Transform t(s, np, p);
        Buffers buf(s, tarn6::kMaxTransformPrimes + 3);
        uint64_t* res[tarn6::kMaxTransformPrimes] = {buf.at(0), buf.at(1), buf.at(2)};
        for (int k = 0; k < np; k++) {
          t.make_roots(k, buf.roots(6));
          t.forward_kept(k, buf.at(3), b.data(), h);
          t.forward_kept(k, buf.at(4), d.data(), h);
          t.forward(k, res[k], a.data(), h);
          t.forward(k, buf.at(5), c.data(), h - 7);
          t.pointwise_sum(k, res[k], buf.at(3), buf.at(5), buf.at(4));
          t.backward(k, res[k]);
        }
        V z(s.n);
        t.to_residues(res, 0, s.n, z.data());
        EXPECT_EQ(z, folded(a, b, s.n, p, &c, &d)) << p << " " << s.n;
      }
    }
}

}  // namespace

// The vector engine against the portable one and the classical product, in
// one process: forced transform products and the dispatch by size, on every
// transform length the products reach here (static and extended roots), at
// the primes where the counts of primes change and with all words p - 1.
TEST(VectorEngine, ProductsMatchPortableAndClassical) {
  if (!tarn6::vector_transforms_available())
    GTEST_SKIP() << "no AVX2 and FMA here: the vector engine is not run";
  struct Restore {
    ~Restore() { tarn6::force_portable_transforms(false); }
  } restore;
  support::Rng rng(2111);
  const int64_t moduli[] = {2,
                            3,
                            7,
                            101,
                            32749,
                            2147483647LL,
                            1125899906842597LL /* below 2^50 */,
                            4611686018427387847LL /* below 2^62 */,
                            P63};
  auto product = [](const V& a, const V& b, int64_t p, bool forced, bool portable) {
    tarn6::force_portable_transforms(portable);
    const tarn6::Modulus M = tarn6::make_modulus(p);
    const int64_t nA = (int64_t)a.size(), nB = (int64_t)b.size();
    const bool square = &a == &b;
    Region r(forced ? tarn6::forced_transform_scratch(nA, nB, square, M) : tarn6::mul_scratch(nA, nB));
    V z(nA + nB - 1);
    if (forced)
      tarn6::forced_transform(a.data(), nA, square ? nullptr : b.data(), nB, z.data(), M, r.get());
    else if (square)
      tarn6::sqr(a.data(), nA, z.data(), M, r.get());
    else
      tarn6::mul(a.data(), nA, b.data(), nB, z.data(), M, r.get());
    return z;
  };
  for (int64_t p : moduli)
    for (auto [nA, nB] : std::vector<std::pair<int64_t, int64_t>>{{1, 1},
                                                                  {9, 8},
                                                                  {16, 1},
                                                                  {17, 16},
                                                                  {33, 32},
                                                                  {100, 29},
                                                                  {129, 128},
                                                                  {257, 256},
                                                                  {300, 301},
                                                                  {769, 768},
                                                                  {1025, 1024},
                                                                  {1500, 37},
                                                                  {2049, 2048},
                                                                  {3073, 3072},
                                                                  {4097, 4096},
                                                                  {6000, 6001}}) {
      SCOPED_TRACE(testing::Message() << "p=" << p << " nA=" << nA << " nB=" << nB);
      for (int kind : {0, 1}) {
        const V a = fill(rng, nA, p, kind), b = fill(rng, nB, p, kind);
        const V want = nA * nB <= 1 << 20 ? classical_mul(a, b, p) : product(a, b, p, true, true);
        EXPECT_EQ(product(a, b, p, true, false), want);
        EXPECT_EQ(product(a, b, p, false, false), want);
        if (nA == nB) {
          EXPECT_EQ(product(a, a, p, true, false), product(a, a, p, true, true));
        }
      }
    }
  // Extended roots (past 8192 points) and four primes' worth of terms are
  // reached only by long products: vector against portable.
  for (int64_t p : {(int64_t)3, (int64_t)2147483647LL, P63}) {
    const V a = fill(rng, 13000, p, 0), b = fill(rng, 13000, p, 1);
    EXPECT_EQ(product(a, b, p, true, false), product(a, b, p, true, true)) << p;
  }
}

// In place (Z = A, Z = B) and with scratch too short for the transforms, the
// vector engine's products give the classical words.
TEST(VectorEngine, AliasedAndRefusedProducts) {
  if (!tarn6::vector_transforms_available())
    GTEST_SKIP() << "no AVX2 and FMA here: the vector engine is not run";
  tarn6::force_portable_transforms(false);
  support::Rng rng(2112);
  for (int64_t p : {(int64_t)2, (int64_t)2147483647LL, P63}) {
    const tarn6::Modulus M = tarn6::make_modulus(p);
    const int64_t n = 1200;
    const V a = fill(rng, n, p, 0), b = fill(rng, n, p, 1), want = classical_mul(a, b, p);
    for (int alias = 0; alias < 2; alias++) {
      V za = a, zb = b;
      za.resize(2 * n - 1), zb.resize(2 * n - 1);
      Region r(tarn6::mul_scratch(n, n));
      if (alias == 0)
        tarn6::mul(za.data(), n, b.data(), n, za.data(), M, r.get());
      else
        tarn6::mul(a.data(), n, zb.data(), n, zb.data(), M, r.get());
      EXPECT_EQ(alias == 0 ? za : zb, want) << p;
    }
    for (int64_t words : {(int64_t)0, n, 3 * n}) {
      Region r(words);
      V z(2 * n - 1);
      tarn6::mul(a.data(), n, b.data(), n, z.data(), M, r.get());
      EXPECT_EQ(z, want) << p << " " << words;
    }
  }
}
