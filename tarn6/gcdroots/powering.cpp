// Powering modulo a polynomial: left-to-right square-and-multiply, each
// product reduced by a divisor kept for the whole call (its reversed inverse
// formed once, it and the modulus kept transformed) where the modulus is
// long and its leading word a unit.
#include "tarn6/dense/transform.h"
#include "tarn6/gcdroots/gcdroots.h"
#include "tarn6/tuning.h"

namespace tarn6 {
namespace {

// W := (x + a)*R mod F for R of degree r < dF (r >= 0) and F[dF] a unit with
// inverse inv; returns the trimmed degree, as the product and its division
// leave it. One pass: with q = R[r]*inv the quotient when r + 1 = dF, each
// word is R[i-1] + a*R[i] - q*F[i], reduced once with every factor shifted.
int32_t times_linear(const int64_t* R, int32_t r, int64_t a, const int64_t* F, int32_t dF, int64_t inv,
                     int64_t* W, const recip& Rp, int64_t p) {
  const u64 s = Rp.shift, as = (u64)a << s;
  const int32_t top = r + 1 < dF ? r + 1 : dF - 1;
  const int64_t q = r + 1 == dF ? mul_hw((u64)R[r], (u64)inv, p) : 0;
  const u64 nqs = (u64)(p - q) << s;
  for (int32_t i = 0; i <= top; i++) {
    u128 u = (u128)(i > 0 ? (u64)R[i - 1] : 0) << s;
    if (i <= r) u += (u128)as * (u64)R[i];
    if (q) u += (u128)nqs * (u64)F[i];
    W[i] = (int64_t)reduce_shifted(u, Rp);
  }
  return trimmed_degree(W, top);
}

// A modulus whose leading word is not a unit keeps nothing: every
// reduction then divides as divide() does.
constexpr int32_t kNeverKept = INT32_MAX;

}  // namespace

// The first reduction of A; then the kept divisor and, beside it, one step's
// square or product and its reduction. Products of two remainders have
// degree at most 2dF - 2.
int64_t powmod_scratch(int32_t dA, int32_t dF, const Modulus& M) {
  int64_t need = 0;
  if (dF >= 1) {
    const int32_t top = 2 * dF - 2;
    int64_t step = sqr_scratch(dF);
    if (int64_t k = mul_scratch(dF, dF); k > step) step = k;
    if (top >= dF)
      if (int64_t k = KeptDivisor::reduce_scratch(top, dF); k > step) step = k;
    need =
        step + (dF >= tuning::newton_reduction(vector_transforms()) ? KeptDivisor::scratch(dF, top, M) : 0);
  }
  if (dA >= dF && dF >= 0)
    if (int64_t k = divide_scratch(dA, dF); k > need) need = k;
  return need;
}

// R := R^2 mod F for every bit below the top one, and R := A*R mod F where
// the bit is set. A zero R stays zero, so the loop ends.
int32_t powmod(i64* A, int64_t n, const i64* F, int32_t dA, int32_t dF, i64* R, i64* W, const Modulus& M,
               Scratch S) {
  if (n == 0) {
    R[0] = 1;
    return 0;
  }
  if (dA >= dF) dA = divide(A, dA, F, dF, M, S);
  copy_words(A, dA + 1, R);
  int32_t r = dA;
  if (n < 0 || n == 1 || r < 0) return r;  // a top bit of 63 leaves no bit below it to process
  const i64 p = M.p;
  const i64 inv = inverse(F[dF], p);
  const bool unit = mul_hw((u64)inv, (u64)F[dF], p) == 1;
  // Products have degree at most 2dF - 2, so quotients at most dF - 1 terms.
  KeptDivisor divisor;
  divisor.init(F, dF, 2 * dF - 2, unit ? tuning::newton_reduction(vector_transforms()) : kNeverKept, M, S);
  auto reduce = [&](int32_t d) { return d < dF ? d : divisor.reduce(W, d, S); };
  // A monic linear base (root finding's x and x + r) multiplies in one pass.
  const bool linear = dA == 1 && A[1] == 1 && unit;
  const recip Rp = M.R;  // a copy: W's stores cannot change it, so it stays in registers
  for (int b = 62 - __builtin_clzll((u64)n); b >= 0 && r >= 0; b--) {
    sqr(R, (i64)r + 1, W, M, S);
    r = reduce(trimmed_degree(W, 2 * r));
    copy_words(W, r + 1, R);
    if ((n >> b) & 1 && r >= 0) {
      if (linear) {
        r = times_linear(R, r, A[0], F, dF, inv, W, Rp, p);
      } else {
        mul(A, (i64)dA + 1, R, (i64)r + 1, W, M, S);
        r = reduce(trimmed_degree(W, dA + r));
      }
      copy_words(W, r + 1, R);
    }
  }
  return r;
}

}  // namespace tarn6

using namespace tarn6;

extern "C" {

TARN6_API int32_t polpowmod64s(int64_t* A, int64_t n, const int64_t* M, int32_t dA, int32_t dM, int64_t* R,
                               int64_t* W, int64_t p) {
  if (n == 0) {
    R[0] = 1;
    return 0;
  }
  if (dM < 0 && dA >= dM) fatal("division by zero");  // the first division's stop
  TARN6_ASSERT(residues(A, (i64)dA + 1, p) && residues(M, (i64)dM + 1, p));
  const Modulus mod = make_modulus(p);
  std::optional<ScratchBlock> block;
  return powmod(A, n, M, dA, dM, R, W, mod, call_scratch(block, powmod_scratch(dA, dM, mod)));
}

}  // extern "C"
