// The kept operand against the classical loops: products by one B kept
// transformed, low products from the same transforms, products modulo
// x^wrap - 1, and the transform lengths 5*2^k filled exactly. This
// executable compiles the dense kernels in.
#include <gtest/gtest.h>

#include <vector>

#include "common/dense_kernels.h"
#include "common/support.h"

using namespace kernels;
using support::Guarded;
using support::P63;

namespace {

// A kept operand with its modulus and region, as the powering and the trees keep one.
struct Kept {
  tarn6::Modulus M;
  Region r{0};
  tarn6::KeptOperand k;
  int64_t max_len = 0;
  explicit Kept(int64_t p) : M(tarn6::make_modulus(p)) {}
  bool init(const int64_t* B, int64_t nB, int64_t len, int64_t min_len = kNttCrossover) {
    r = Region(tarn6::KeptOperand::scratch(nB, len, M));
    max_len = len;
    tarn6::Scratch S = r.get();
    return k.init(B, nB, len, min_len, M, S);
  }
  bool init_wrapped(const int64_t* B, int64_t nB, int64_t min_len = kNttCrossover) {
    r = Region(tarn6::KeptOperand::wrapped_scratch(nB, M));
    max_len = 2 * nB;
    tarn6::Scratch S = r.get();
    return k.init_wrapped(B, nB, min_len, M, S);
  }
  int64_t wrap() const { return k.wrap(); }
  void mul(const int64_t* A, int64_t nA, int64_t* Z) {
    Region w(tarn6::KeptOperand::product_scratch(std::max(max_len, nA + k.length() - 1)));
    k.mul(A, nA, Z, w.get());
  }
  void mul_low(const int64_t* A, int64_t nA, int64_t* Z, int64_t n) {
    Region w(tarn6::KeptOperand::product_scratch(max_len));
    k.mulmid(A, nA, 0, n, Z, w.get());
  }
  bool mul_wrapped(const int64_t* A, int64_t nA, int64_t* Z, int64_t n) {
    Region w(tarn6::KeptOperand::product_scratch(max_len));
    return k.mul_wrapped(A, nA, Z, n, w.get());
  }
};

// The low product and the kept operand, as the division and powering use them.
TEST(Kept, LowProductAndKeptOperand) {
  support::Rng rng(1305);
  for (int64_t p : {(int64_t)3, (int64_t)2147483647LL, P63}) {
    for (auto [nA, nB, n] : {std::tuple<int64_t, int64_t, int64_t>{10, 7, 12},
                             {10, 7, 20},
                             {900, 700, 800},
                             {3000, 40, 2000},
                             {1200, 1200, 1}}) {
      V a = fill(rng, nA, p, 0), b = fill(rng, nB, p, 0);
      V full = classical_mul(V(a.begin(), a.begin() + std::min(nA, n)),
                             V(b.begin(), b.begin() + std::min(nB, n)), p);
      full.resize(n, 0);
      Guarded<> Z(n);
      mullow_coeffs(a.data(), nA, b.data(), nB, Z.data(), n, p);
      EXPECT_EQ(Z.vec(), V(full.begin(), full.begin() + n)) << nA << " " << nB << " " << n;
      EXPECT_TRUE(Z.intact());
    }
    // One B, several A of different lengths up to the planned bound.
    V b = fill(rng, 1100, p, 0);
    Kept fixed(p);
    EXPECT_TRUE(fixed.init(b.data(), (int64_t)b.size(), 4000));
    for (int64_t nA : {1, 700, 2000, 2901}) {
      V a = fill(rng, nA, p, 1 + (nA & 1));
      Guarded<> Z(nA + 1099);
      fixed.mul(a.data(), nA, Z.data());
      EXPECT_EQ(Z.vec(), classical_mul(a, b, p)) << nA;
      EXPECT_TRUE(Z.intact());
    }
    // Only the low words, from the same kept transforms.
    for (int64_t n : {1, 1500, 2999}) {
      V a = fill(rng, 1900, p, 2), full = classical_mul(a, b, p);
      Guarded<> Z(n);
      fixed.mul_low(a.data(), 1900, Z.data(), n);
      EXPECT_EQ(Z.vec(), V(full.begin(), full.begin() + n)) << n;
      EXPECT_TRUE(Z.intact());
    }
    // Too short to keep: init declines and mul still multiplies.
    Kept small(p);
    EXPECT_FALSE(small.init(b.data(), 30, 500));
    V a = fill(rng, 400, p, 0), z(429);
    small.mul(a.data(), 400, z.data());
    EXPECT_EQ(z, classical_mul(a, V(b.begin(), b.begin() + 30), p));
  }
}

// Products modulo x^L - 1 by a kept B, L the shortest transform length of at
// least nB words: B's lengths at and around 2^k and 3*2^k, A from one word to
// L, against the classical product folded by hand.
TEST(Kept, WrappedKeptOperand) {
  support::Rng rng(1308);
  for (int64_t p : {(int64_t)2, (int64_t)3, P63}) {
    for (int64_t nB :
         {kNttCrossover, (int64_t)1024, (int64_t)1025, (int64_t)1536, (int64_t)1537, (int64_t)2047}) {
      V b = fill(rng, nB, p, nB & 1 ? 1 : 0);
      Kept fixed(p);
      ASSERT_TRUE(fixed.init_wrapped(b.data(), nB));
      const int64_t L = fixed.wrap();
      EXPECT_GE(L, nB);
      EXPECT_LT(tarn6::vector_transforms() ? L : 2 * L, tarn6::vector_transforms() ? 2 * nB : 3 * nB);
      for (int64_t nA : {(int64_t)1, nB - 1, L}) {
        V a = fill(rng, nA, p, nA == L ? 2 : 0), full = classical_mul(a, b, p), folded(L, 0);
        for (size_t k = 0; k < full.size(); k++)
          folded[k % L] = (int64_t)(((__int128)folded[k % L] + full[k]) % p);
        for (int64_t n : {L, nB - 1}) {
          Guarded<> Z(n);
          ASSERT_TRUE(fixed.mul_wrapped(a.data(), nA, Z.data(), n));
          EXPECT_EQ(Z.vec(), V(folded.begin(), folded.begin() + n))
              << "p=" << p << " nB=" << nB << " nA=" << nA;
          EXPECT_TRUE(Z.intact());
        }
      }
      // The wrapped transform is too short for a full product: mul() takes
      // the ordinary path and gives it all.
      V a = fill(rng, nB, p, 0);
      Guarded<> Z(2 * nB - 1);
      fixed.mul(a.data(), nB, Z.data());
      EXPECT_EQ(Z.vec(), classical_mul(a, b, p));
    }
    // Too short to keep: nothing wraps, and the caller takes its own path.
    V b = fill(rng, 100, p, 0), z(100);
    Kept small(p);
    EXPECT_FALSE(small.init_wrapped(b.data(), 100));
    EXPECT_FALSE(small.mul_wrapped(b.data(), 100, z.data(), 100));
  }
}

// A sibling padded with zeros to a cyclic length, as the tree solve keeps
// one: its middle products come from the wrapped product as long as no
// non-zero word wraps into the window, and the window just past that edge
// falls back; every window gives the plain middle product's words.
TEST(Kept, PaddedOperandMiddleProduct) {
  support::Rng rng(1311);
  for (int64_t p : {(int64_t)2147483647, P63}) {
    const int64_t k = 1024, e = 500;
    V b = fill(rng, e, p, 0), a = fill(rng, k, p, 1);
    b[e - 1] = 1;  // the last non-zero word sits at e - 1
    V padded = b;
    padded.resize(k, 0);
    Kept fixed(p);
    ASSERT_TRUE(fixed.init_wrapped(padded.data(), k, 1));
    ASSERT_EQ(fixed.wrap(), k);
    const V full = classical_mul(a, b, p);
    for (int64_t lo : {e, e - 1, e - 2, (int64_t)1}) {
      const int64_t n = k - lo;
      Guarded<> Z(n);
      Region w(tarn6::KeptOperand::product_scratch(2 * k));
      fixed.k.mulmid(a.data(), k, lo, n, Z.data(), w.get());
      EXPECT_EQ(Z.vec(), V(full.begin() + lo, full.begin() + lo + n)) << "p=" << p << " lo=" << lo;
      EXPECT_TRUE(Z.intact());
    }
  }
}

// Transform lengths 5m for every residue of m mod 5 (m = 128, 256, 512, 1024),
// through a kept operand so that the product fills the length exactly, or one
// word less, or half of it; 2 and 3 need one and two primes.
TEST(Kept, FiveTimesPowerOfTwoLengths) {
  support::Rng rng(1312);
  for (int64_t p : {(int64_t)2, (int64_t)3, P63}) {
    for (int64_t m : {128, 256, 512, 1024}) {
      const int64_t L = 5 * m, nB = L / 2 + 1;
      V b = fill(rng, nB, p, 1 + (m & 1));
      Kept fixed(p);
      ASSERT_TRUE(fixed.init(b.data(), nB, L, 1));
      for (int64_t nA : {L - nB + 1, L - nB, (int64_t)1}) {
        V a = fill(rng, nA, p, nA & 1);
        Guarded<> Z(nA + nB - 1);
        fixed.mul(a.data(), nA, Z.data());
        EXPECT_EQ(Z.vec(), classical_mul(a, b, p)) << "p=" << p << " m=" << m << " nA=" << nA;
        EXPECT_TRUE(Z.intact());
      }
    }
  }
}

}  // namespace
