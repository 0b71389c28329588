// Internal: the vector transform engine, four lanes of doubles (AVX2 and FMA,
// chosen at run time). Transforms modulo up to four primes q < 2^50 of
// lengths m and 3m, m a power of two, with the products of residues exact in a double and
// its fused error term; the remainder step back to p vectorised with them.
// Only transform.cpp calls it, through the Transform class, which keeps the
// portable engine for the shapes this one does not take.
#pragma once
#include <stdint.h>

#include "tarn6/dense/dense.h"

namespace tarn6 {
namespace vector {

constexpr int kPrimes = 4;
// Power-of-two lengths from here (its last two levels run on groups of 16).
constexpr i64 kMinLength = 16;

// Whether the processor (and its system) run AVX2 and FMA.
bool available();

// How many primes hold coefficients that each sum at most `terms` products
// of residues modulo p, with the margin the remainder step needs: 1 .. 4.
int primes_for(i64 terms, i64 p);

// One shape on `primes` primes modulo p: the constants of the remainder
// step, and each prime's roots (w and w/q, planar, m/2 of each).
struct Form {
  i64 n = 0, m = 0;  // n = m or 3m
  int radix = 1;
  int primes = 0;
  i64 p = 0;
  const double* w[kPrimes] = {};
  const double* wq[kPrimes] = {};
  // The length-3 step: -1/2 and (w3 - w3^2)/2 for a cube root of unity w3, with w/q.
  double c1[kPrimes] = {}, c1q[kPrimes] = {}, c2[kPrimes] = {}, c2q[kPrimes] = {};
  // Prime k's factor of the remainder step: n^-1 (Q/q_k)^-1 mod q_k, with w/q.
  double e[kPrimes] = {}, eq[kPrimes] = {};
  // p < 2^50: (Q/q_k) mod p and Q mod p in doubles, signed, with w/p.
  double mp[kPrimes] = {}, mpq[kPrimes] = {}, qp = 0;
  // Otherwise: M_k = (Q/q_k) mod p and, last, M_np = -Q mod p (the multiple
  // r of Q enters as one more term), with M_k/p rounded once.
  u64 mw[kPrimes + 1] = {};
  double mf[kPrimes + 1] = {};
};

// R: p's one-word record.
void init(Form& f, i64 m, int radix, int primes, i64 p, const recip& R);
// Words of one prime's roots beside its buffers (m: m/2 roots and m/2 quotients).
inline i64 roots_words(i64 m) { return m; }
void make_roots(Form& f, int k, u64* T);
void use_roots(Form& f, int k, const u64* T);

void forward(const Form& f, int k, u64* a, const i64* A, i64 len);
void pointwise(const Form& f, int k, u64* a, const u64* b);
void pointwise_square(const Form& f, int k, u64* a);
void pointwise_sum(const Form& f, int k, u64* a, const u64* b, const u64* c, const u64* d);
void backward(const Form& f, int k, u64* a);
void to_residues(const Form& f, u64* const v[kPrimes], i64 from, i64 count, i64* Z);

}  // namespace vector
}  // namespace tarn6
