// Internal: products of coefficient arrays of lengths nA, nB >= 1 (degree +
// 1, no trimming), residues modulo M.p: classical below the crossovers,
// Karatsuba and Toom-3 in the middle, transforms above, and the same words on
// every path. A kernel whose region is too short takes the classical loop.
#pragma once
#include <stdint.h>

#include "tarn6/dense/dense.h"
#include "tarn6/modarith/scratch.h"

namespace tarn6 {

// Z[0..nA+nB-2] := A*B; Z may be A or B.
int64_t mul_scratch(int64_t nA, int64_t nB);
void mul(const i64* A, i64 nA, const i64* B, i64 nB, i64* Z, const Modulus& M, Scratch S);
// Z[0..2n-2] := A^2; Z may be A.
int64_t sqr_scratch(int64_t n);
void sqr(const i64* A, i64 n, i64* Z, const Modulus& M, Scratch S);
// The middle product: Z[0..n-1] := words lo .. lo+n-1 of A*B (zero past the
// product's last word); lo = 0 gives the low product. Z overlaps neither input.
int64_t mulmid_scratch(int64_t nA, int64_t nB, int64_t lo, int64_t n);
void mulmid(const i64* A, i64 nA, const i64* B, i64 nB, i64 lo, i64 n, i64* Z, const Modulus& M, Scratch S);
// Z[0..n-1] := the low n words of A*B modulo x^L - 1, *wrap := L, the
// shortest transform length holding nA, nB and n words, by one transform
// product of L points; false (Z untouched) below the transforms' crossover,
// where L does not fall below the whole product's length, or without
// scratch (at most mul_scratch(nA, nB) words when n <= max(nA, nB)). No overlaps.
bool mul_wrapped(const i64* A, i64 nA, const i64* B, i64 nB, i64 n, i64* Z, i64* wrap, const Modulus& M,
                 Scratch S);
// Z[0..nz-1] := U*A + V*B, nz = max(nU + nA, nV + nB) - 1: the two products
// summed before one inverse transform where that pays; no overlaps.
int64_t mul_sum_scratch(int64_t nU, int64_t nA, int64_t nV, int64_t nB);
void mul_sum(const i64* U, i64 nU, const i64* A, i64 nA, const i64* V, i64 nV, const i64* B, i64 nB, i64* Z,
             const Modulus& M, Scratch S);

// The words the kernels above take at this modulus: at most their *_scratch
// bounds, which hold for every p. An exported call sizes its block by these.
int64_t mul_scratch(int64_t nA, int64_t nB, const Modulus& M);
int64_t sqr_scratch(int64_t n, const Modulus& M);
// A bound for any product above of at most len result words (mulmid's
// operands counted as truncated to lo + n words), at any p.
int64_t product_bound(int64_t len);
// Whether mul_sum takes one inverse transform for the sum at these lengths.
bool mul_sum_fuses(int64_t nU, int64_t nA, int64_t nV, int64_t nB, int64_t p);

// The transform path alone at any size, for the crossover measurements
// (bench/tuning_crossovers): Z[0..nA+nB-2] := A*B, A^2 when B is null;
// forced_transform_scratch(nA, nB, B == null, M) words in S.
int64_t forced_transform_scratch(int64_t nA, int64_t nB, bool square, const Modulus& M);
void forced_transform(const i64* A, i64 nA, const i64* B, i64 nB, i64* Z, const Modulus& M, Scratch S);

}  // namespace tarn6
