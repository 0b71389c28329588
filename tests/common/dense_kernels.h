// Test helpers for the dense kernels: the crossovers as the tests cross them,
// operands near the edges, the classical loops, and regions of scratch.
#pragma once
#include <stdint.h>

#include <algorithm>
#include <vector>

#include "common/support.h"
#include "tarn6/dense/classical.h"
#include "tarn6/dense/kernels.h"
#include "tarn6/dense/transform.h"

namespace kernels {

using V = std::vector<int64_t>;

// The crossovers, at the counts of primes where they are largest, on either engine.
constexpr int64_t kKaratsubaCrossover = tarn6::tuning::kKaratsuba;
constexpr int64_t kKaratsubaSqrCrossover = tarn6::tuning::kKaratsubaSqr;
constexpr int64_t kToom3Crossover = tarn6::tuning::kToom3;
constexpr int64_t kToom3SqrCrossover = tarn6::tuning::kToom3Sqr;
constexpr int64_t kNttCrossover =
    std::max(tarn6::tuning::transform(3, false), tarn6::tuning::transform(tarn6::kMaxTransformPrimes, true));
constexpr int64_t kNttSqrCrossover = std::max(tarn6::tuning::transform_sqr(3, false),
                                              tarn6::tuning::transform_sqr(tarn6::kMaxTransformPrimes, true));
constexpr int64_t kNttToom3Crossover =
    std::max(tarn6::tuning::transform_toom3(3, false),
             tarn6::tuning::transform_toom3(tarn6::kMaxTransformPrimes, true));
constexpr int64_t kNttToom3SqrCrossover =
    std::max(tarn6::tuning::transform_toom3_sqr(3, false),
             tarn6::tuning::transform_toom3_sqr(tarn6::kMaxTransformPrimes, true));

// A region of n words for the kernels.
struct Region {
  std::vector<int64_t> w;
  explicit Region(int64_t n) : w((size_t)n + 1) {}
  tarn6::Scratch get() { return tarn6::Scratch{w.data(), w.data() + w.size() - 1}; }
};

// The kernels with regions of their stated bounds.
inline void mul_coeffs(const int64_t* A, int64_t nA, const int64_t* B, int64_t nB, int64_t* Z, int64_t p) {
  const tarn6::Modulus M = tarn6::make_modulus(p);
  Region r(tarn6::mul_scratch(nA, nB));
  tarn6::mul(A, nA, B, nB, Z, M, r.get());
}
inline void sqr_coeffs(const int64_t* A, int64_t n, int64_t* Z, int64_t p) {
  const tarn6::Modulus M = tarn6::make_modulus(p);
  Region r(tarn6::sqr_scratch(n));
  tarn6::sqr(A, n, Z, M, r.get());
}
inline void mullow_coeffs(const int64_t* A, int64_t nA, const int64_t* B, int64_t nB, int64_t* Z, int64_t n,
                          int64_t p) {
  const tarn6::Modulus M = tarn6::make_modulus(p);
  Region r(tarn6::mulmid_scratch(nA, nB, 0, n));
  tarn6::mulmid(A, nA, B, nB, 0, n, Z, M, r.get());
}

inline std::vector<int64_t> primes() {
  std::vector<int64_t> ps = {2, 3};
  for (int64_t p : support::primes()) ps.push_back(p);
  return ps;
}

// Coefficients: random (edges favoured), all p - 1, or p - 1 and p - 2 alternating.
inline V fill(support::Rng& rng, int64_t n, int64_t p, int kind) {
  V a(n);
  for (int64_t i = 0; i < n; i++) a[i] = kind == 0 ? rng.residue(p) : p - 1 - (kind == 2 ? (i & 1) : 0);
  if (kind == 2 && p == 2) a.assign(n, 1);
  return a;
}

inline V classical_mul(const V& a, const V& b, int64_t p) {
  V z(a.size() + b.size() - 1);
  tarn6::mul_classical(a.data(), b.data(), z.data(), (int32_t)a.size() - 1, (int32_t)b.size() - 1, p);
  return z;
}
inline V classical_sqr(const V& a, int64_t p) {
  V z(2 * a.size() - 1);
  tarn6::sqr_classical(a.data(), z.data(), (int32_t)a.size() - 1, p);
  return z;
}

}  // namespace kernels
