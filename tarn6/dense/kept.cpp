// Kept operands: B transformed once on the engine, each product transforming
// only its other operand; the plain products when nothing is kept.
#include "tarn6/dense/kept.h"

#include "tarn6/dense/products.h"
#include "tarn6/dense/transform.h"

namespace tarn6 {
namespace {

// Words of np primes' kept transforms at s: each spectrum, then its roots.
i64 spectra_words(const TransformShape& s, int np) { return np * (s.n + transform_roots_words(s)); }
// The terms of a coefficient of a product by B of at most max_len words.
i64 terms(i64 nB, i64 max_len) { return min2(nB, max_len - nB + 1); }

}  // namespace

KeptOperand::~KeptOperand() = default;

int64_t KeptOperand::scratch(int64_t nB, int64_t max_len, const Modulus& M) {
  if (max_len < nB) return 0;
  return spectra_words(transform_shape(max_len), transform_primes(terms(nB, max_len), M.p));
}
int64_t KeptOperand::wrapped_scratch(int64_t nB, const Modulus& M) {
  return spectra_words(transform_shape(nB), transform_primes(nB, M.p));
}
int64_t KeptOperand::pair_scratch(int64_t nB, int64_t nB2, int64_t max_len, const Modulus& M) {
  if (max_len < nB || max_len < nB2) return 0;
  const int np = transform_primes(terms(nB, max_len) + terms(nB2, max_len), M.p);
  return 2 * spectra_words(transform_shape(max_len), np);
}
// The kept products' buffers (a sum's one more), or the plain kernels'.
int64_t KeptOperand::product_scratch(int64_t max_len) {
  return max2((kMaxTransformPrimes + 1) * transform_shape(max_len).n, max_len + product_bound(max_len));
}

void KeptOperand::reset(const i64* B, i64 nB, const Modulus& M) {
  B_ = B, nB_ = nB, M_ = &M;
  spectra_ = nullptr;
  len_ = 0, primes_ = 0, wrap_ = 0;
}

// B's transforms at transform_shape(len).
bool KeptOperand::keep(int np, i64 len, Scratch& S) {
  const TransformShape s = transform_shape(len);
  const i64 words = spectra_words(s, np);
  if (!S.fits(words)) return false;
  u64* W = (u64*)S.take(words);
  Transform t(s, np, M_->p);
  for (int k = 0; k < np; k++) {
    u64* spectrum = W + k * (s.n + transform_roots_words(s));
    t.make_roots(k, spectrum + s.n);
    t.forward_kept(k, spectrum, B_, nB_);
  }
  spectra_ = W;
  len_ = len;
  primes_ = np;
  return true;
}

bool KeptOperand::init(const i64* B, i64 nB, i64 max_len, i64 min_len, const Modulus& M, Scratch& S) {
  reset(B, nB, M);
  if (nB < min_len || max_len < nB) return false;
  return keep(transform_primes(terms(nB, max_len), M.p), max_len, S);
}

// A length-L transform of B serves every A of at most L words: with both
// operands within L, each wrapped coefficient still sums at most nB products.
bool KeptOperand::init_wrapped(const i64* B, i64 nB, i64 min_len, const Modulus& M, Scratch& S) {
  reset(B, nB, M);
  if (nB < min_len || !keep(transform_primes(nB, M.p), nB, S)) return false;
  wrap_ = transform_shape(nB).n;
  // A B padded with zeros (to reach a cyclic length) ends earlier: only its
  // words up to the last non-zero one decide where the product's words wrap.
  top_ = nB;
  while (top_ > 0 && B[top_ - 1] == 0) top_--;
  return true;
}

// Each coefficient of U*B + V*B2 sums at most the two products' counts of
// terms, so the primes are chosen for their total.
bool KeptOperand::init_pair(KeptOperand& o, const i64* B, i64 nB, const i64* B2, i64 nB2, i64 max_len,
                            i64 min_len, const Modulus& M, Scratch& S) {
  reset(B, nB, M);
  o.reset(B2, nB2, M);
  if (nB < min_len || nB2 < min_len || max_len < nB || max_len < nB2) return false;
  const int np = transform_primes(terms(nB, max_len) + terms(nB2, max_len), M.p);
  if (!S.fits(2 * spectra_words(transform_shape(max_len), np))) return false;
  return keep(np, max_len, S) && o.keep(np, max_len, S);
}

bool KeptOperand::cyclic(const KeptOperand* o, const i64* U, i64 nU, const i64* V, i64 nV, i64 from,
                         i64 count, i64* Z, Scratch S) const {
  const TransformShape s = transform_shape(len_);
  const int np = primes_;
  const i64 words = (np + (o ? 1 : 0)) * s.n, stride = s.n + transform_roots_words(s);
  if (!S.fits(words)) return false;
  u64* W = (u64*)S.take(words);
  u64* res[kMaxTransformPrimes];
  prime_buffers(W, s.n, np, res);
  u64* other = W + np * s.n;
  Transform t(s, np, M_->p);
  for (int k = 0; k < np; k++) {
    const u64* spectrum = spectra_ + k * stride;
    t.use_roots(k, spectrum + s.n);
    t.forward(k, res[k], U, nU);
    if (o) {
      t.forward(k, other, V, nV);
      t.pointwise_sum(k, res[k], spectrum, other, o->spectra_ + k * stride);
    } else {
      t.pointwise(k, res[k], spectrum);
    }
    t.backward(k, res[k]);
  }
  t.to_residues(res, from, count, Z);
  return true;
}

void KeptOperand::mul(const i64* A, i64 nA, i64* Z, Scratch S) const {
  if (!spectra_ || wrap_ || !cyclic(nullptr, A, nA, nullptr, 0, 0, nA + nB_ - 1, Z, S))
    ::tarn6::mul(A, nA, B_, nB_, Z, *M_, S);
}

void KeptOperand::mulmid(const i64* A, i64 nA, i64 lo, i64 n, i64* Z, Scratch S) const {
  if (n <= 0) return;
  const i64 len = nA + nB_ - 1;
  // Modulo x^wrap - 1 a word j of the product lands on j - wrap: the window
  // stays whole when nothing non-zero reaches past lo + wrap.
  const bool fits = wrap_ ? nA <= wrap_ && lo + n <= wrap_ && nA + top_ - 1 - lo <= wrap_ : len <= len_;
  if (spectra_ && fits) {
    const i64 count = max2(0, min2(lo + n, len) - lo);
    if (cyclic(nullptr, A, nA, nullptr, 0, lo, count, Z, S)) {
      for (i64 i = count; i < n; i++) Z[i] = 0;
      return;
    }
  }
  ::tarn6::mulmid(A, nA, B_, nB_, lo, n, Z, *M_, S);
}

bool KeptOperand::mul_wrapped(const i64* A, i64 nA, i64* Z, i64 n, Scratch S) const {
  return spectra_ && wrap_ && nA <= wrap_ && n <= wrap_ && cyclic(nullptr, A, nA, nullptr, 0, 0, n, Z, S);
}

bool KeptOperand::mul_sum(const KeptOperand& o, const i64* U, i64 nU, const i64* V, i64 nV, i64* Z, i64 nz,
                          Scratch S) const {
  if (!spectra_ || !o.spectra_ || wrap_ || o.wrap_ || len_ != o.len_ || primes_ != o.primes_) return false;
  return cyclic(&o, U, nU, V, nV, 0, nz, Z, S);
}

}  // namespace tarn6
