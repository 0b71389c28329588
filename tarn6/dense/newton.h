// Internal: division through Newton's inverse of the reversed divisor: the
// series inverse, the division by it (poldiv64s past its crossover), and the
// powering's many divisions by one kept divisor.
#pragma once
#include <stdint.h>

#include "tarn6/dense/kept.h"
#include "tarn6/modarith/scratch.h"

namespace tarn6 {

// V[0..n-1] := 1/rev(B) mod x^n, rev(B) = x^dB B(1/x), for dB >= 0 and inv0
// the inverse of B[dB] (a unit). reversed_inverse_scratch(n) words; a region
// below min(dB + 1, n) + n words forms every term by one sum.
int64_t reversed_inverse_scratch(int32_t n);
void reversed_inverse(const i64* B, i32 dB, i32 n, i64 inv0, i64* V, const Modulus& M, Scratch S);

// poldiv64s's words in place for dA >= dB >= 1 from V holding at least
// dA - dB + 1 terms of 1/rev(B), B[dB] a unit: quotient at A[dB..dA],
// remainder at A[0..dB-1], returns the remainder's trimmed degree; the words
// of the accumulator division, as quotient and remainder are unique. fV and
// fB, when given, keep V (init, products of 2 nV - 1 words) and B (init or
// init_wrapped, whose remainder product then wraps modulo x^wrap - 1).
int64_t divide_by_inverse_scratch(int32_t dA, int32_t dB);
int32_t divide_by_inverse(i64* A, i32 dA, const i64* B, i32 dB, const i64* V, const KeptOperand* fV,
                          const KeptOperand* fB, const Modulus& M, Scratch S);

// poldiv64s's words in place for dA >= dB >= 0: quotient at A[dB..dA],
// remainder at A[0..dB-1], returns the remainder's trimmed degree. A zero
// or non-unit leading word of B divides as poldiv64s does. Newton's path
// when newton_divides(dA - dB + 1, dB, p), B[dB] is a unit and S holds
// divide_scratch(dA, dB) words; else the accumulator loop.
// Whether the quotient length and dB reach the engine's Newton bound at p.
bool newton_divides(int64_t nQ, int32_t dB, int64_t p);
int64_t divide_scratch(int32_t dA, int32_t dB);
int32_t divide(i64* A, i32 dA, const i64* B, i32 dB, const Modulus& M, Scratch S);

// Many divisions by one B whose leading word is a unit (the powering): the
// inverse of rev(B) formed once, it and B kept transformed. init returns
// false, keeping nothing, when dB < min_degree or S is short; reduce() then
// divides by the accumulator loop. Words as divide()'s. B, M and S's words
// must outlive the object.
class KeptDivisor {
 public:
  static int64_t scratch(int32_t dB, int32_t max_dA, const Modulus& M);  // words init takes
  // Words reduce takes (dA = max_dA for the kept transforms' products).
  static int64_t reduce_scratch(int32_t dA, int32_t dB);
  bool init(const i64* B, i32 dB, i32 max_dA, i32 min_degree, const Modulus& M, Scratch& S);
  // A of degree dA >= dB reduced in place: divide()'s words and result.
  int32_t reduce(i64* A, i32 dA, Scratch S) const;

 private:
  const i64* B_ = nullptr;
  i32 dB_ = -1;
  const Modulus* M_ = nullptr;
  i64 inv_ = 0;       // 1/B[dB], 0 when none
  i64* V_ = nullptr;  // terms of 1/rev(B)
  i32 nV_ = 0;
  KeptOperand fV_, fB_;
};

}  // namespace tarn6
