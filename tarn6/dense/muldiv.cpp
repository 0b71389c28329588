// Dense polynomials: product, square, division in place, and the single
// Euclidean step A - (a*x + b)*B. Each export does what the host sees, then
// calls the kernels: a fast path sizes its scratch from its operands, takes
// it in one block, and runs the classical loop from the start without it.
#include "tarn6/dense/classical.h"
#include "tarn6/dense/division.h"
#include "tarn6/dense/newton.h"
#include "tarn6/dense/products.h"
#include "tarn6/dense/transform.h"
#include "tarn6/tuning.h"

using namespace tarn6;

extern "C" {

// Above the crossover the fast path gives the same words; Z may be A or B.
TARN6_API int32_t polmul64s(const int64_t* A, const int64_t* B, int64_t* Z, int32_t dA, int32_t dB,
                            int64_t p) {
  if (dA < 0 || dB < 0) return -1;
  TARN6_ASSERT(residues(A, dA + 1, p) && residues(B, dB + 1, p));
  // The crossover test first: short products pay for no record or block.
  if ((dA < dB ? dA : dB) + 1 >= tuning::kKaratsuba) {
    const Modulus M = make_modulus(p);
    ScratchBlock block(mul_scratch((i64)dA + 1, (i64)dB + 1, M));
    if (block) {
      mul(A, (i64)dA + 1, B, (i64)dB + 1, Z, M, block.region());
      return trimmed_degree(Z, dA + dB);
    }
  }
  mul_classical(A, B, Z, dA, dB, p);
  return trimmed_degree(Z, dA + dB);
}

TARN6_API int32_t polsqr64s(const int64_t* A, int64_t* Z, int32_t d, int64_t p) {
  if (d < 0) return d;
  TARN6_ASSERT(residues(A, d + 1, p));
  if (d + 1 >= tuning::kKaratsubaSqr) {
    const Modulus M = make_modulus(p);
    ScratchBlock block(sqr_scratch((i64)d + 1, M));
    if (block) {
      sqr(A, (i64)d + 1, Z, M, block.region());
      return trimmed_degree(Z, 2 * d);
    }
  }
  sqr_classical(A, Z, d, p);
  return trimmed_degree(Z, 2 * d);
}

// Long quotient and divisor: Newton's inverse and two products give the
// same words whenever B[dB] is a unit; otherwise, or without scratch, the
// accumulator loop.
TARN6_API int32_t poldiv64s(int64_t* A, const int64_t* B, int32_t dA, int32_t dB, int64_t p) {
  if (dB < 0) fatal("division by zero");
  if (dA < dB) return dA;
  TARN6_ASSERT(residues(A, dA + 1, p) && residues(B, dB + 1, p));
  const int64_t inv = inverse(B[dB], p);
  if (newton_divides((int64_t)dA - dB + 1, dB, p) && mul_hw((u64)inv, (u64)B[dB], p) == 1) {
    const Modulus M = make_modulus(p);
    ScratchBlock block(divide_scratch(dA, dB));
    if (block) return divide(A, dA, B, dB, M, block.region());
  }
  return divide_classical(A, dA, B, dB, inv, p);
}

TARN6_API int32_t polsubmul(int64_t* A, const int64_t* B, int64_t a, int64_t b, int32_t dA, int32_t dB,
                            int64_t p) {
  if (dB == -1) return dA;
  TARN6_ASSERT(residues(B, dB + 1, p) && residues(&a, 1, p) && residues(&b, 1, p));
  return sub_linear(A, B, a, b, dA, dB, p);
}

// As polsubmul, every product reduced by the host's R.
TARN6_API int32_t polsubmulP(int64_t* A, const int64_t* B, int64_t a, int64_t b, int32_t dA, int32_t dB,
                             int64_t p, recip R) {
  if (dB == -1) return dA;
  TARN6_ASSERT(residues(B, dB + 1, p) && residues(&a, 1, p) && residues(&b, 1, p));
  Modulus M;
  M.p = p;
  M.R = R;
  return sub_linear_preinv(A, B, a, b, dA, dB, M);
}

}  // extern "C"
