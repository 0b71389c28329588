// Products by size: the dispatch between the classical loops, Karatsuba and
// Toom-3, and the transforms (wrapped past a transform length where that
// pays); the middle product and the sum of two products on top of it.
#include "tarn6/dense/products.h"

#include <string.h>

#include "tarn6/dense/classical.h"
#include "tarn6/dense/karatsuba.h"
#include "tarn6/dense/transform.h"
#include "tarn6/tuning.h"

namespace tarn6 {
namespace {

// The transform of a product of nA and nB words on np primes, and in *e the
// number of its top words that wrap onto the bottom ones (0 when none): a
// product just past a transform length wraps when that transform and the
// product of its top words cost less than the transform above. A top product
// below the transform crossover costs about tuning::kWrapCost/10 points of
// the wrapped transform a word; above it, its own transform.
TransformShape product_shape(i64 nA, i64 nB, int np, i64* e) {
  const i64 len = nA + nB - 1;
  const TransformShape above = transform_shape(len), below = transform_shape_below(len);
  *e = 0;
  if (below.n >= nA && below.n >= nB) {
    const i64 top = len - below.n, b = transform_cost(below);
    const i64 top_cost = top < tuning::transform(np, vector_transforms())
                             ? top * tuning::kWrapCost * (b / below.n) / 10
                             : transform_cost(transform_shape(2 * top - 1));
    if (b + top_cost <= transform_cost(above)) {
      *e = top;
      return below;
    }
  }
  return above;
}

enum class Path { kClassical, kKaratsuba, kTransform };

// nA >= nB. Nearly balanced products stay with Toom-3 past the transform
// crossover; other shapes fill a transform better than their split pieces do.
Path mul_path(i64 nA, i64 nB, int np, bool toom) {
  if (nB < tuning::kKaratsuba) return Path::kClassical;
  const bool toom_past =
      toom && 16 * (nA - nB) <= nB && nB < tuning::transform_toom3(np, vector_transforms());
  if (nB >= tuning::transform(np, vector_transforms()) && !toom_past) return Path::kTransform;
  return Path::kKaratsuba;
}
Path sqr_path(i64 n, int np, bool toom) {
  if (n < tuning::kKaratsubaSqr) return Path::kClassical;
  const bool v = vector_transforms();
  if (n >= (toom ? tuning::transform_toom3_sqr(np, v) : tuning::transform_sqr(np, v)))
    return Path::kTransform;
  return Path::kKaratsuba;
}

// Words of a transform product: the top product of a wrapped one and, after
// it, the primes' results, one more buffer for the second operand and one
// prime's roots. M null: at any p (the top product by product_bound).
i64 transform_need(i64 nA, i64 nB, int np, bool square, const Modulus* M) {
  i64 e;
  const TransformShape s = product_shape(nA, nB, np, &e);
  const i64 buffers = np * s.n + (square ? 0 : s.n) + transform_roots_words(s);
  if (!e) return buffers;
  const i64 top = !M ? product_bound(2 * e - 1) : square ? sqr_scratch(e, *M) : mul_scratch(e, e, *M);
  return 2 * e - 1 + max2(top, buffers);
}

// nA >= nB; Karatsuba works into scratch first, since Z may be A or B.
i64 path_need(i64 nA, i64 nB, int np, bool toom, bool square, const Modulus* M) {
  switch (square ? sqr_path(nA, np, toom) : mul_path(nA, nB, np, toom)) {
    case Path::kKaratsuba:
      return nA + nB - 1 + kara_scratch(nA, toom, square);
    case Path::kTransform:
      return transform_need(nA, nB, np, square, M);
    default:
      return 0;
  }
}
// The most over every p: each count of primes, Toom-3 or not.
i64 need_any(i64 nA, i64 nB, bool square) {
  i64 w = 0;
  for (int np = 1; np <= kMaxTransformPrimes; np++)
    for (int toom = 0; toom < 2; toom++) w = max2(w, path_need(nA, nB, np, toom, square, nullptr));
  return w;
}

// Words from .. from+count-1 of A*B (A^2 when B is null) modulo x^n - 1 at
// shape s (n >= a, b), on np primes; false (Z untouched) without scratch.
// Z may be A or B: both are read before Z is written.
bool cyclic_product(const i64* A, i64 a, const i64* B, i64 b, const TransformShape& s, int np, i64 from,
                    i64 count, i64* Z, const Modulus& M, Scratch S) {
  const bool square = B == nullptr;
  const i64 words = np * s.n + (square ? 0 : s.n) + transform_roots_words(s);
  if (!S.fits(words)) return false;
  u64* W = (u64*)S.take(words);
  u64* res[kMaxTransformPrimes];
  prime_buffers(W, s.n, np, res);
  u64* other = W + np * s.n;
  u64* T = other + (square ? 0 : s.n);
  Transform t(s, np, M.p);
  for (int k = 0; k < np; k++) {
    t.make_roots(k, T);
    t.forward(k, res[k], A, a);
    if (square) {
      t.pointwise_square(k, res[k]);
    } else {
      t.forward(k, other, B, b);
      t.pointwise(k, res[k], other);
    }
    t.backward(k, res[k]);
  }
  t.to_residues(res, from, count, Z);
  return true;
}

// Z[0..nA+nB-2] := A*B (A^2 when B is null, nB = nA) by transforms on np
// primes, with transform_need(...) words in S. Z may be A or B: both are read
// before Z is written.
//
// A product just longer than a transform length is taken modulo x^n - 1 with
// n below it: its top e = len - n words wrap onto the bottom ones. They are
// the upper half of the product H of the top e words of A and B (every pair
// of indices summing past n lies there), found apart and taken off again. With
// n >= nA, nB each wrapped coefficient still sums at most min(nA, nB)
// products, so the same primes suffice.
void transform_product(const i64* A, i64 nA, const i64* B, i64 nB, i64* Z, int np, const Modulus& M,
                       Scratch S) {
  const i64 len = nA + nB - 1, p = M.p;
  i64 e = 0;
  const TransformShape s = product_shape(nA, nB, np, &e);
  // The top product first, before Z is written (Z may be A or B).
  i64* H = nullptr;
  if (e) {
    H = S.take(2 * e - 1);
    if (!B)
      sqr(A + nA - e, e, H, M, S);
    else
      mul(A + nA - e, e, B + nB - e, e, H, M, S);
  }
  cyclic_product(A, nA, B, nB, s, np, 0, len - e, Z, M, S);  // S holds transform_need's words
  // Coefficient n + i of the product is H[e - 1 + i].
  for (i64 i = 0; i < e; i++) {
    Z[i] = sub_mod(Z[i], H[e - 1 + i], p);
    Z[s.n + i] = H[e - 1 + i];
  }
}

}  // namespace

int64_t forced_transform_scratch(int64_t nA, int64_t nB, bool square, const Modulus& M) {
  return transform_need(nA, nB, transform_primes(min2(nA, nB), M.p), square, &M);
}
void forced_transform(const i64* A, i64 nA, const i64* B, i64 nB, i64* Z, const Modulus& M, Scratch S) {
  transform_product(A, nA, B, B ? nB : nA, Z, transform_primes(B ? min2(nA, nB) : nA, M.p), M, S);
}

namespace {

// The sum's primes: each coefficient sums at most both products' terms.
int sum_primes(i64 nU, i64 nA, i64 nV, i64 nB, i64 p) {
  return transform_primes(min2(nU, nA) + min2(nV, nB), p);
}
// Words of the fused sum: the primes' results, three more buffers (A and B
// kept below 2q, V) and one prime's roots.
i64 fused_need(i64 nz, int np) {
  const TransformShape s = transform_shape(nz);
  return (np + 3) * s.n + transform_roots_words(s);
}

}  // namespace

int64_t product_bound(int64_t L) {
  const i64 K = min2(tuning::kKaratsuba, tuning::kKaratsubaSqr);
  if (L < 2 * K - 1) return 0;
  i64 kara = 0;
  for (int toom = 0; toom < 2; toom++)
    for (int square = 0; square < 2; square++) kara = max2(kara, kara_scratch(L, toom, square));
  // A wrapped product's top words are fewer than a quarter of its length:
  // successive transform lengths differ by at most 4/3.
  const TransformShape s = transform_shape(L);
  const i64 transform = (kMaxTransformPrimes + 2) * s.n + L / 2 + product_bound(L / 2);
  return max2(L + kara, transform);
}

int64_t mul_scratch(int64_t nA, int64_t nB) {
  return nA >= nB ? need_any(nA, nB, false) : need_any(nB, nA, false);
}
int64_t mul_scratch(int64_t nA, int64_t nB, const Modulus& M) {
  if (nA < nB) {
    const i64 t = nA;
    nA = nB, nB = t;
  }
  if (nB < tuning::kKaratsuba) return 0;
  return path_need(nA, nB, transform_primes(nB, M.p), M.toom, false, &M);
}
int64_t sqr_scratch(int64_t n) { return need_any(n, n, true); }
int64_t sqr_scratch(int64_t n, const Modulus& M) {
  if (n < tuning::kKaratsubaSqr) return 0;
  return path_need(n, n, transform_primes(n, M.p), M.toom, true, &M);
}

void mul(const i64* A, i64 nA, const i64* B, i64 nB, i64* Z, const Modulus& M, Scratch S) {
  if (nA < nB) {
    const i64* t = A;
    A = B, B = t;
    const i64 n = nA;
    nA = nB, nB = n;
  }
  if (nB >= tuning::kKaratsuba) {
    const int np = transform_primes(nB, M.p);
    const Path path = mul_path(nA, nB, np, M.toom);
    if (path == Path::kTransform && S.fits(transform_need(nA, nB, np, false, &M))) {
      transform_product(A, nA, B, nB, Z, np, M, S);
      return;
    }
    const i64 len = nA + nB - 1, w = kara_scratch(nA, M.toom, false);
    if (path == Path::kKaratsuba && S.fits(len + w)) {
      i64* P = S.take(len);
      kara_mul(A, nA, B, nB, P, S.take(w), M);
      memcpy(Z, P, (size_t)len * sizeof(i64));
      return;
    }
  }
  mul_classical(A, B, Z, (int32_t)(nA - 1), (int32_t)(nB - 1), M.p);
}

void sqr(const i64* A, i64 n, i64* Z, const Modulus& M, Scratch S) {
  if (n >= tuning::kKaratsubaSqr) {
    const int np = transform_primes(n, M.p);
    const Path path = sqr_path(n, np, M.toom);
    if (path == Path::kTransform && S.fits(transform_need(n, n, np, true, &M))) {
      transform_product(A, n, nullptr, n, Z, np, M, S);
      return;
    }
    const i64 len = 2 * n - 1, w = kara_scratch(n, M.toom, true);
    if (path == Path::kKaratsuba && S.fits(len + w)) {
      i64* P = S.take(len);
      kara_sqr(A, n, P, S.take(w), M);
      memcpy(Z, P, (size_t)len * sizeof(i64));
      return;
    }
  }
  sqr_classical(A, Z, (int32_t)(n - 1), M.p);
}

// Only A[0..lo+n-1] and B[0..lo+n-1] reach the window. Past the Karatsuba
// crossover the whole product of those words, else one sum a word.
int64_t mulmid_scratch(int64_t nA, int64_t nB, int64_t lo, int64_t n) {
  const i64 a = min2(nA, lo + n), b = min2(nB, lo + n);
  if (n <= 0 || min2(a, b) < tuning::kKaratsuba) return 0;
  return a + b - 1 + mul_scratch(a, b);
}
namespace {

// The window by one cyclic transform of at least max(lo + n, len - lo)
// points, len = a + b - 1: a word j of the product lands on j mod L, so the
// words past L land below lo and the window keeps the product's own words,
// each summing at most min(a, b) products. False (Z untouched) where that
// length is not below the whole product's, or without scratch.
bool cyclic_window(const i64* A, i64 a, const i64* B, i64 b, i64 lo, i64 n, i64* Z, const Modulus& M,
                   Scratch S) {
  const i64 len = a + b - 1;
  const int np = transform_primes(min2(a, b), M.p);
  if (min2(a, b) < tuning::transform(np, vector_transforms())) return false;
  const TransformShape s = transform_shape(max2(lo + n, len - lo));
  if (s.n >= transform_shape(len).n) return false;
  const i64 count = max2(0, min2(lo + n, len) - lo);
  if (!cyclic_product(A, a, B, b, s, np, lo, count, Z, M, S)) return false;
  for (i64 i = count; i < n; i++) Z[i] = 0;
  return true;
}

}  // namespace

void mulmid(const i64* A, i64 nA, const i64* B, i64 nB, i64 lo, i64 n, i64* Z, const Modulus& M, Scratch S) {
  if (n <= 0) return;
  const i64 a = min2(nA, lo + n), b = min2(nB, lo + n);
  if (cyclic_window(A, a, B, b, lo, n, Z, M, S)) return;
  if (min2(a, b) >= tuning::kKaratsuba) {
    const i64 len = a + b - 1;
    if (S.fits(len + mul_scratch(a, b, M))) {
      i64* T = S.take(len);
      mul(A, a, B, b, T, M, S);
      for (i64 i = 0; i < n; i++) Z[i] = lo + i < len ? T[lo + i] : 0;
      return;
    }
  }
  mulmid_classical(A, a, B, b, lo, n, Z, M.p);
}

// With both operands within L, each wrapped word still sums at most
// min(nA, nB) products (for each word of B one of A lands on it), so the
// product's own primes suffice.
bool mul_wrapped(const i64* A, i64 nA, const i64* B, i64 nB, i64 n, i64* Z, i64* wrap, const Modulus& M,
                 Scratch S) {
  const int np = transform_primes(min2(nA, nB), M.p);
  if (min2(nA, nB) < tuning::transform(np, vector_transforms())) return false;
  const TransformShape s = transform_shape(max2(max2(nA, nB), n));
  if (s.n >= transform_shape(nA + nB - 1).n) return false;
  if (!cyclic_product(A, nA, B, nB, s, np, 0, n, Z, M, S)) return false;
  *wrap = s.n;
  return true;
}

// Four forward transforms and one inverse at the sum's length, against three
// and three at each product's own (wrapped where that pays): taken only when
// it is the cheaper count of transform points.
bool mul_sum_fuses(int64_t nU, int64_t nA, int64_t nV, int64_t nB, int64_t p) {
  const int np = sum_primes(nU, nA, nV, nB, p);
  const i64 cross = tuning::transform(np, vector_transforms());
  if (min2(nU, nA) < cross || min2(nV, nB) < cross) return false;
  const i64 nz = max2(nU + nA, nV + nB) - 1;
  i64 e1, e2;
  const i64 apart = 3 * (product_shape(nU, nA, transform_primes(min2(nU, nA), p), &e1).n +
                         product_shape(nV, nB, transform_primes(min2(nV, nB), p), &e2).n);
  return 5 * transform_shape(nz).n < apart;
}

int64_t mul_sum_scratch(int64_t nU, int64_t nA, int64_t nV, int64_t nB) {
  const i64 nz = max2(nU + nA, nV + nB) - 1;
  const i64 apart = max2(mul_scratch(nU, nA), nV + nB - 1 + mul_scratch(nV, nB));
  return max2(apart, fused_need(nz, kMaxTransformPrimes));
}

void mul_sum(const i64* U, i64 nU, const i64* A, i64 nA, const i64* V, i64 nV, const i64* B, i64 nB, i64* Z,
             const Modulus& M, Scratch S) {
  const i64 l1 = nU + nA - 1, l2 = nV + nB - 1, nz = max2(l1, l2), p = M.p;
  if (mul_sum_fuses(nU, nA, nV, nB, p)) {
    const int np = sum_primes(nU, nA, nV, nB, p);
    if (S.fits(fused_need(nz, np))) {
      const TransformShape s = transform_shape(nz);
      u64* W = (u64*)S.take(fused_need(nz, np));
      u64* res[kMaxTransformPrimes];
      prime_buffers(W, s.n, np, res);
      u64 *fA = W + np * s.n, *fB = fA + s.n, *fV = fB + s.n, *T = fV + s.n;
      Transform t(s, np, p);
      for (int k = 0; k < np; k++) {
        t.make_roots(k, T);
        t.forward_kept(k, fA, A, nA);
        t.forward_kept(k, fB, B, nB);
        t.forward(k, res[k], U, nU);
        t.forward(k, fV, V, nV);
        t.pointwise_sum(k, res[k], fA, fV, fB);
        t.backward(k, res[k]);
      }
      t.to_residues(res, 0, nz, Z);
      return;
    }
  }
  mul(U, nU, A, nA, Z, M, S);
  for (i64 i = l1; i < nz; i++) Z[i] = 0;
  if (S.fits(l2)) {
    i64* T = S.take(l2);
    mul(V, nV, B, nB, T, M, S);
    for (i64 i = 0; i < l2; i++) Z[i] = add_mod(Z[i], T[i], p);
    return;
  }
  for (i64 i = 0; i < l2; i++) {
    i64 w;
    mulmid_classical(V, nV, B, nB, i, 1, &w, p);
    Z[i] = add_mod(Z[i], w, p);
  }
}

}  // namespace tarn6
