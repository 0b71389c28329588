// The FLINT 3 shim's C interface (flint3_shim.cpp). FLINT 3 exports FLINT
// 2.9's symbol names, so the benchmarks reach it only through these few
// functions of a module they dlopen (flint3.h); no FLINT header here.
//
// An op is prepared once from plain arrays of residues (untimed), run as
// often as the benchmark likes, and read back for the checks:
//   op            a (na words)            b (nb words)      e    results
//   MUL           A                       B                      0: A B
//   SQR           A                                              0: A A
//   DIVREM        dividend                divisor                0: quotient, 1: remainder
//   POWMOD_X      monic modulus M                           exp  0: x^exp mod M (the preinverse formed in run)
//   PRODUCT_ROOTS points                                         0: prod (x - m_i)
//   GCD, XGCD     A                       B                      0: G (1: S, 2: T for XGCD)
//   BM            2t sequence values                             0: Berlekamp-Massey's V polynomial
//   TREE_SOLVE    values v (t)            points m (t)      s    0: c (flint_road.h's FlintTreeSolve)
//   ROOTS         polynomial                                     0: its roots, in FLINT's order
//   ROAD          2t values (p = 2^63-25)                   s    0: coefficients, 1: roots (flint_road)
// Polynomials go low coefficient first; results come normalised.
#pragma once
#include <stdint.h>

enum {
  BENCH_FLINT3_MUL = 1,
  BENCH_FLINT3_SQR,
  BENCH_FLINT3_DIVREM,
  BENCH_FLINT3_POWMOD_X,
  BENCH_FLINT3_PRODUCT_ROOTS,
  BENCH_FLINT3_GCD,
  BENCH_FLINT3_XGCD,
  BENCH_FLINT3_BM,
  BENCH_FLINT3_TREE_SOLVE,
  BENCH_FLINT3_ROOTS,
  BENCH_FLINT3_ROAD,
};

// What the host checks before it trusts the rows.
struct bench_flint3_info {
  const char* version;        // flint_version of the library the shim is bound to
  const char* library;        // the file that holds the shim's nmod_poly_mul
  const void* nmod_poly_mul;  // its address, to tell it from FLINT 2.9's
  int fft_small_headers;      // FLINT_HAVE_FFT_SMALL of the headers built against
  int fft_small_library;      // the small-prime FFT's product found in that same file
  int avx2;                   // the processor has AVX2
};

#ifdef __cplusplus
extern "C" {
#endif
void bench_flint3_describe(struct bench_flint3_info* out);
// Null for an unknown op or bad sizes.
void* bench_flint3_prepare(int op, uint64_t p, const uint64_t* a, int64_t na, const uint64_t* b, int64_t nb,
                           uint64_t e);
void bench_flint3_run(void* op);
// Result k's length; its first min(length, cap) words go to out. -1 for no such result.
int64_t bench_flint3_result(void* op, int k, uint64_t* out, int64_t cap);
void bench_flint3_free(void* op);
#ifdef __cplusplus
}
#endif
