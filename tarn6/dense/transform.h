// Internal: the transform engine. Number-theoretic transforms, the pointwise
// products, and the Chinese remainder step back to residues modulo p, on one
// of two engines: the portable one (up to three primes q < 2^62, lengths
// 2^k, 3*2^k and 5*2^k) and, where the processor has AVX2 and FMA, the
// vector one (up to four primes q < 2^50, lengths 2^k and 3*2^k with 2^k
// from 16; shorter shapes run on the portable one). It works on word buffers and a shape, and
// calls nothing above it: the products, the kept operands and the division
// are built on this interface.
#pragma once
#include <stdint.h>

#include "tarn6/dense/dense.h"
#include "tarn6/dense/transform_vector.h"

namespace tarn6 {

// w*x mod q in [0, 2q) for any word x, a constant w < q and its companion
// wp = floor(w*2^64/q) (Shoup): one high product, two low ones. Any q < 2^63
// will do (2q still fits a word), so the same step multiplies by constants
// modulo p too (Toom-3's 1/3).
struct NttRoot {
  u64 w, wp;
};
TARN6_INLINE u64 shoup_mul(u64 x, NttRoot r, u64 q) { return x * r.w - hi((u128)x * r.wp) * q; }
constexpr NttRoot shoup_constant(u64 w, u64 q) { return NttRoot{w, (u64)(((u128)w << 64) / q)}; }

// Whether the transforms run on the vector engine: the processor has AVX2 and
// FMA and neither the environment (TARN6_TRANSFORM=portable, read once) nor
// a test has asked for the portable one. Every choice below follows it, so
// it changes only between calls.
bool vector_transforms();
bool vector_transforms_available();
// For tests: the portable engine from now on (true), or the processor's.
void force_portable_transforms(bool portable);

// A transform length: n = m, 3m or 5m with m a power of two (m or 3m on the
// vector engine).
struct TransformShape {
  i64 n;      // transform length
  i64 m;      // power-of-two part
  int radix;  // 1, 3 or 5
};
// The shortest length holding len words; a product never pays for more than
// 4/3 of its length.
TransformShape transform_shape(i64 len);
// The longest length below len, for a product that wraps its top words.
TransformShape transform_shape_below(i64 len);
// Relative cost of a product at this length: points times levels, in tenths.
i64 transform_cost(const TransformShape& s);

// How many transform primes the exact coefficients need when each sums at
// most `terms` products of residues modulo p: 1, 2 or 3 (4 on the vector
// engine, past about 2^22 terms at p near 2^63).
constexpr int kMaxTransformPrimes = 4;
int transform_primes(i64 terms, i64 p);

// res[k] := prime k's buffer of n words from W, for k < np; the entries past
// np repeat the last, so that every entry of the array a Transform reads is set.
inline void prime_buffers(u64* W, i64 n, int np, u64* res[kMaxTransformPrimes]) {
  for (int k = 0; k < kMaxTransformPrimes; k++) res[k] = W + (k < np ? k : np - 1) * n;
}

// Words of one prime's roots beside its buffers (the longer transforms
// extend the static tables there).
i64 transform_roots_words(const TransformShape& s);

namespace engine {
// Montgomery arithmetic modulo a transform prime (R = 2^64).
struct NttField {
  u64 q, q2, qinv;  // q, 2q, q^-1 mod 2^64
};
struct Field {
  NttField f;
  u64 r1, r2;  // R mod q, R^2 mod q
};
// A length-5 step's constants.
struct Radix5 {
  NttRoot quarter, half_diff, g1, g2, g3;
};
// One prime's roots at one shape.
struct Roots {
  const NttRoot* root;
  NttRoot w3, iw3;
  Radix5 f5, i5;
};
}  // namespace engine

// The transforms of one shape on `primes` primes, and the remainder step
// back to p. Buffers have shape().n words; for each prime k, roots are made
// (make_roots) or read where they were made before (use_roots) before the
// transforms of that prime run.
class Transform {
 public:
  // On the vector engine when it is on and takes the shape.
  Transform(const TransformShape& s, int primes, i64 p);

  const TransformShape& shape() const { return s_; }
  int primes() const { return primes_; }

  // Prime k's roots, laid out at T (transform_roots_words words) when the
  // static tables do not reach; use_roots reads a layout made before.
  void make_roots(int k, u64* T);
  void use_roots(int k, const u64* T);

  // a := the transform of A[0..len-1] (len <= n) for prime k, in [0, 4q).
  void forward(int k, u64* a, const i64* A, i64 len) const;
  // The same, brought below 2q to be kept for many products.
  void forward_kept(int k, u64* a, const i64* A, i64 len) const;
  // a := a*b, a*a, or a*b + c*d pointwise (b, d kept or forward outputs).
  void pointwise(int k, u64* a, const u64* b) const;
  void pointwise_square(int k, u64* a) const;
  void pointwise_sum(int k, u64* a, const u64* b, const u64* c, const u64* d) const;
  // The inverse transform of a, in place.
  void backward(int k, u64* a) const;
  // Z[0..count-1] := coefficients from .. from+count-1 of the cyclic result
  // modulo p, v[k] prime k's backward output; from + count <= n. Exact for
  // coefficients below the product of the primes used.
  void to_residues(u64* const v[kMaxTransformPrimes], i64 from, i64 count, i64* Z) const;

 private:
  static constexpr int kPortablePrimes = 3;
  TransformShape s_;
  int primes_;
  bool vector_;
  vector::Form V_;
  engine::Field F_[kPortablePrimes];
  engine::Roots roots_[kPortablePrimes];
  // Garner's form, one or two primes:
  NttRoot c1_{}, c2_{}, d21_{};
  u64 a_s_ = 0;  // (q1 mod p) << shift
  // The explicit form, three primes:
  NttRoot e_[3]{};
  double inv_[3]{};
  u64 ms_[3]{};
  u64 back_[4]{};
  recip R_;
};

}  // namespace tarn6
