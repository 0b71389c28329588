/* tarn6: exact arithmetic modulo a word-sized prime p < 2^63, for a host that
 * loads the library by file name and calls its routines by name.
 *
 * Conventions (valid C and C++):
 *  - A word is int64_t (uint64_t where the routine says unsigned); degrees and
 *    counts of dense polynomials are int32_t; the zero polynomial has degree -1.
 *  - The caller owns and sizes every array; no routine keeps a pointer.
 *  - Fatal errors print one line on stdout and end the process with status 1.
 *  - Builds with TARN6_CHECKS (the sanitize and fuzz presets) also check the
 *    internal preconditions (residues, the bounds of the reduction steps) and
 *    abort with a line on stderr when one is broken, where a release build
 *    would give unspecified words or the divide error; release builds check
 *    nothing more.
 *  - Threads: rand64s, polrand64s, polsplit64s and polroots64s read and write
 *    mult and seed, so their calls must be serialised; every other routine is a
 *    pure function of its arguments and may run concurrently with any other on
 *    separate arrays (arrays that no call writes may be shared).
 *  - Trusted and not checked, unless a routine's comment says otherwise: a
 *    modulus p with 2 <= p < 2^63, prime wherever a routine inverts or finds
 *    roots (odd for polsplit64s and polroots64s); residues in [0, p) wherever
 *    a coefficient, point or value is read; degrees >= -1 that match the
 *    arrays; arrays of the stated sizes, distinct where a comment says so;
 *    counts n >= 0 (a negative count is taken as 0 wherever a comment says
 *    so). Outside that the words computed are unspecified, and an unreduced
 *    word may make a hardware division trap; but the remainder sequences
 *    (polgcd64s, polgcdext64s, BerlekampMassey64s) still end. Beyond this,
 *    each routine's comment lists what it trusts or checks: rand64s needs
 *    n >= 1; rec128 needs X[1] < p; polsplit64s splits for d >= 1 only; the
 *    host readers check the words they follow (see there), but trust every
 *    LEN, and evalpoly64s does not test bit 0 of a coefficient word; an
 *    expression may nest TARN6_EVAL_MAX_DEPTH deep.
 *  - Zero modulus: outside every contract. recip1(0) returns the all-zero record
 *    without dividing, so nothing hangs; routines that reduce by such a record
 *    return unspecified words, and routines that divide by p in hardware raise
 *    the processor's divide error (SIGFPE), as any division by zero does. The
 *    expression evaluators, evalpoly64s and evaldeg64s, which reduce host
 *    integers by p, refuse p <= 0 instead (TARN6_EVAL_BAD_MODULUS, or a stop).
 */
#ifndef TARN6_TARN6_H
#define TARN6_TARN6_H

#include <stdint.h>

#if defined(TARN6_BUILD)
#define TARN6_API __attribute__((visibility("default")))
#else
#define TARN6_API
#endif

/* Exported data words (mult, seed and the rest below). The library defines them protected,
 * so its routines always use its own copy, and a program cannot take a
 * private copy of them by a copy relocation: such a link fails ("copy
 * relocation against non-copyable protected symbol") instead of losing the
 * program's writes. A program reaches them through the GOT, where the
 * library's own copy is: these declarations are weak for that, which makes
 * gcc and clang use the GOT in position-independent code, their default
 * (PIE) and -fPIC. Code built with -fno-pie reaches data directly, so a
 * program linked with -fno-pie -no-pie that names these words fails to link
 * as above; it adds -mno-direct-extern-access (gcc 12) or
 * -fno-direct-access-external-data (clang) for the GOT. A C caller writes the
 * words only through this header, never through its own extern declaration.
 * Linked with both libraries, a program reaches by these names the words of
 * the one loaded first; dlsym on each library's handle reaches each. */
#if defined(TARN6_BUILD)
#define TARN6_DATA __attribute__((visibility("protected")))
#elif defined(__GNUC__)
#define TARN6_DATA __attribute__((weak))
#else
#define TARN6_DATA
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reciprocal record, passed by value. One-word modulus p: shift = clz(p),
 * d0 = d1 = p << shift, v = floor((2^128-1)/d0) - 2^64. Two-word modulus m:
 * see recip2. */
typedef struct recip {
  uint64_t shift;
  uint64_t v;
  uint64_t d0;
  uint64_t d1;
} recip;

/* ---- Generator state and exported data words (zero at load) ----------- */
/* Drawing routines (rand64s, polrand64s, polsplit64s, polroots64s) read and
 * write mult and seed without locks: callers that draw serialise their calls. */
TARN6_DATA extern int64_t mult;
TARN6_DATA extern int64_t seed;
TARN6_DATA extern int64_t CNTR;               /* read and written by no routine */
TARN6_DATA extern int64_t assert_UINT64_size; /* read and written by no routine */
TARN6_DATA extern int32_t __int128zero;       /* reserved for the zero modulus; unused */
TARN6_DATA extern int32_t __int128junk;       /* reserved for the zero modulus; unused */

/* ---- Scalar arithmetic modulo p (residues in [0, p)) ------------------- */
TARN6_API int64_t add64s(int64_t a, int64_t b, int64_t p);    /* (a+b) mod p, branch-free */
TARN6_API int64_t sub64s(int64_t a, int64_t b, int64_t p);    /* (a-b) mod p, branch-free */
TARN6_API int64_t neg64s(int64_t a, int64_t p);               /* 0 for a = 0, else p-a */
TARN6_API int64_t mul64s(uint64_t a, uint64_t b, int64_t p);  /* a*b mod p; needs hi(a*b) < p */
TARN6_API int64_t mulmod64(uint64_t a, uint64_t b, int64_t p);/* same as mul64s */
TARN6_API int64_t modinv64s(int64_t a, int64_t p);            /* inverse of a mod p in [0, p), or 0 when none;
                                                                 any a (a < 0 is reduced first, INT64_MIN too) */
TARN6_API int64_t powmod64s(int64_t a, int64_t n, int64_t p); /* a in (-p,p); 1 when n <= 0 */
TARN6_API int64_t rand64s(int64_t n);                         /* next draw in [0, n), n >= 1 (n = 0 raises the
                                                                 divide error); advances seed */
TARN6_API int32_t min32s(int32_t a, int32_t b);                /* the smaller, signed */
TARN6_API int32_t max32s(int32_t a, int32_t b);                /* the larger, signed */

/* ---- One-word reciprocal reduction -------------------------------------- */
TARN6_API recip recip1(uint64_t p);                              /* record of p (p = 0: all zero) */
TARN6_API int64_t mulrec64(uint64_t a, int64_t b, recip R);      /* a*b mod p; a any word, b residue */
TARN6_API void rec128(uint64_t *X, recip R);                     /* X[0] := X/p, X[1] := X mod p; needs X[1] < p
                                                                    (else unspecified words, no trap) */
TARN6_API int64_t powmodP64s(int64_t a, int64_t n, int64_t p, recip R); /* as powmod64s */
TARN6_API int64_t powmodPnew(int64_t a, int64_t n, const int64_t *T, recip R);
  /* a^n mod p from T[k] = a^k (k < 64); n < 0 prints "powmod -ve", exits 1 */

/* ---- 128- and 256-bit arithmetic ---------------------------------------- */
/* Values are 2 or 4 uint64_t words, least significant first, the caller's.
 * Arithmetic is modulo 2^128 or 2^256: carries and borrows out of the top are
 * dropped. Every routine reads its operands whole before writing z, so z may
 * overlap any operand. */
TARN6_API void add128(uint64_t *z, const uint64_t *x);               /* z := z + x */
TARN6_API void sub128(uint64_t *z, const uint64_t *x);               /* z := z - x */
TARN6_API void mul128(uint64_t *z, uint64_t a, uint64_t b);          /* z := a*b, full 128 bits */
TARN6_API void fma128(uint64_t *z, uint64_t a, uint64_t b);          /* z := z + a*b */
TARN6_API void fms128(uint64_t *z, uint64_t a, uint64_t b);          /* z := z - a*b */
TARN6_API void add256(uint64_t *z, const uint64_t *x);               /* z := z + x */
TARN6_API void sub256(uint64_t *z, const uint64_t *x);               /* z := z - x */
TARN6_API void mul256(uint64_t *z, const uint64_t *a, const uint64_t *b); /* z := a*b; a, b 2 words */
TARN6_API void fma256(uint64_t *z, const uint64_t *a, const uint64_t *b); /* z := z + a*b */
TARN6_API void fms256(uint64_t *z, const uint64_t *a, const uint64_t *b); /* z := z - a*b */
TARN6_API void mul256i(uint64_t *z, uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1);
  /* z := (a1*2^64 + a0)*(b1*2^64 + b0), 4 words */

/* ---- Wide division ------------------------------------------------------ */
/* The 256-by-128 divisions return the quotient modulo 2^128 and the exact
 * remainder for every numerator (the quotient is exact when the upper 128 bits
 * are below the divisor); mulmod128(i) is exact for every a, b. A zero
 * divisor, and div128 with z[1] >= d, raise the processor's divide error
 * (SIGFPE), as the hardware division does. Inputs are read whole before any
 * output is written, so outputs may overlap inputs.
 * mulmod128i and mulrec128i return unsigned __int128, a GCC/Clang extension
 * in C too; without it, call mulmod128 and mulrec128, which write two words
 * (under the x86-64 System V ABI the value comes back low word in rax, high
 * word in rdx). */
TARN6_API void div128(uint64_t *z, uint64_t d);         /* z[0] := z/d, z[1] := z mod d; needs z[1] < d */
TARN6_API void div256(uint64_t *x, const uint64_t *d);  /* x[0..1] := x/d, x[2..3] := x mod d */
TARN6_API void div256i(const uint64_t *x, uint64_t d0, uint64_t d1, uint64_t *q, uint64_t *r);
  /* q := x/d, r := x mod d (2 words each), d = d1*2^64 + d0; x is only read */
TARN6_API void mulmod128(uint64_t *out, const uint64_t *a, const uint64_t *b, const uint64_t *p);
  /* out := a*b mod p, 2 words */
__extension__ TARN6_API unsigned __int128 mulmod128i(uint64_t a0, uint64_t a1, uint64_t b0,
                                                     uint64_t b1, uint64_t p0, uint64_t p1);
  /* a*b mod p, words low first */

/* ---- Two-word reciprocal reduction -------------------------------------- */
/* Modulus m = m1*2^64 + m0 with m1 != 0. The record: shift = clz(m1), d = m <<
 * shift in (d0, d1), v = floor((2^192-1)/d) - 2^64. No division instruction
 * after recip2. rec256 is exact like div256 for every numerator (quotient
 * modulo 2^128). mulrec128(i) needs a, b < m; other operands give unspecified
 * words (nothing outside out is written). recip2 with m1 = 0 returns the
 * all-zero record without dividing; reductions by it return unspecified words
 * (use recip1 for one-word moduli). mulrec128i: see mulmod128i above. */
TARN6_API recip recip2(const uint64_t *m);                 /* record of m (2 words) */
TARN6_API void rec256(uint64_t *x, recip R);               /* x[0..1] := x/m, x[2..3] := x mod m */
TARN6_API void mulrec128(uint64_t *out, const uint64_t *a, const uint64_t *b, recip R);
  /* out := a*b mod m, 2 words; out may overlap a or b */
__extension__ TARN6_API unsigned __int128 mulrec128i(uint64_t a0, uint64_t a1, uint64_t b0,
                                                     uint64_t b1, recip R);
  /* a*b mod m, words low first */

/* ---- Dense polynomials: utilities ---------------------------------------- */
/* A polynomial is a word array, lowest degree first, with an int32_t degree
 * (-1 for zero). Printing uses "%lld" for coefficients and x for the variable. */
TARN6_API void vecfill64s(int64_t a, int64_t *V, int32_t n);              /* V[0..n-1] := a; nothing for n <= 0 */
TARN6_API void polcopy64s(const int64_t *A, int32_t d, int64_t *B);       /* B[0..d] := A[0..d]; B = A allowed, no other overlap */
TARN6_API void polrand64s(int64_t *A, int32_t d, int64_t p);              /* A[0..d-1] := d draws mod p, A[d] := 1; returns nothing;
                                                                              d < 0: writes and draws nothing */
TARN6_API void vecprint64s(const int64_t *V, int32_t n);                  /* prints "[v0, v1];" and a newline */
TARN6_API int32_t vecequal64s(const int64_t *A, const int64_t *B, int32_t n); /* 1 when A[0..n-1] = B[0..n-1] (or n <= 0), else 0 */
TARN6_API void polprint64s(const int64_t *A, int32_t d);                  /* prints "3*x^2+5;" ("0;" for d = -1) and a newline */
TARN6_API int32_t polequal64s(const int64_t *A, const int64_t *B, int32_t d); /* 1 when A[0..d] = B[0..d] (or d < 0), else 0 */
TARN6_API int64_t *array(int64_t n);    /* malloc of n words, caller frees; failure, n < 0 or 8n past INT64_MAX:
                                           prints "out of memory", exits 1; n = 0: one byte, never null */
TARN6_API int32_t *array32s(int64_t n); /* malloc of n int32_t, caller frees; failure, n < 0 or 4n past INT64_MAX:
                                           prints "out of memory", exits 1; n = 0: one byte, never null */

/* ---- Dense polynomials: evaluation and Taylor shift --------------------- */
/* Coefficients are residues; products are reduced by the record of p (p != 0). */
TARN6_API int64_t poleval64s(const int64_t *A, int32_t d, uint64_t x, int64_t p);
  /* A(x) mod p by Horner's rule; x any unsigned word; 0 for d = -1 */
TARN6_API void polmultieval64s(const int64_t *A, int32_t d, const uint64_t *X, int64_t *Y, int32_t n, int64_t p);
  /* Y[i] := A(X[i]) mod p for i = 0..n-1; Y may be the same array as X, not overlap A */
TARN6_API void poltranslate64s(const int64_t *A, int32_t d, int64_t a, int64_t *B, int64_t p);
  /* B[0..d] := A(x + a) mod p; a a residue; B must not overlap A; d < 0: returns, B untouched */

/* ---- Dense polynomials: linear operations ------------------------------- */
TARN6_API int32_t poladd64s(const int64_t *A, const int64_t *B, int64_t *Z, int32_t dA, int32_t dB, int64_t p);
  /* Z[0..max(dA,dB)] := A + B mod p; returns the degree, trimmed only when dA = dB; Z may be A or B */
TARN6_API int32_t polsub64s(const int64_t *A, const int64_t *B, int64_t *Z, int32_t dA, int32_t dB, int64_t p);
  /* Z[0..max(dA,dB)] := A - B mod p; as poladd64s */
TARN6_API int32_t poldiff64s(const int64_t *A, int32_t d, int64_t *Z, int64_t p);
  /* Z[0..d-1] := A' mod p (d <= p); returns the trimmed degree, -1 and nothing written for d <= 0;
     Z may be A */
TARN6_API void polscamul64s(int64_t a, int64_t *A, int32_t d, int64_t p);
  /* in place: A[0..d] := a*A mod p; a a residue, or -1 for negation; a = 1 changes nothing */
TARN6_API void monic64s(int64_t *A, int32_t d, int64_t p);
  /* in place: A := A / A[d] mod p, A[d] := 1; a leading word without inverse zeroes A[0..d-1] */

/* ---- Dense polynomials: products and division --------------------------- */
/* Coefficients are residues; one hardware division per output coefficient.
   Products and squares whose shorter operand has at least 48 coefficients
   (squares: 64) take Karatsuba's method, from 64 (squares: 128) Toom-3 where
   p is odd and not a multiple of 3 (its interpolation divides by 2 and 3;
   other moduli stay with Karatsuba), and above that a number-theoretic
   transform modulo as many primes as the product's coefficients need,
   brought back modulo p exactly. Where the processor has AVX2 and FMA (asked
   once per process), the transforms run in four lanes of doubles modulo up
   to four primes below 2^50 (three for p above about 2^41, two below, one
   below about 2^24; four only past about 4 million terms); they take over at
   110 words with three primes (squares: 170), 64 with two (squares: 100) and
   48 with one (squares: 64), and where Toom-3 runs, nearly balanced products
   (the longer at most 1/16 longer) keep it up to 150 with three primes and 90
   with two. Elsewhere, or when the environment holds TARN6_TRANSFORM=portable
   when the library first multiplies, a portable transform runs modulo one,
   two or three primes below 2^62 (three for p near 2^63, two for p below
   about 2^61 at these lengths, one for small p); it takes over at 800 words
   with three primes (squares: 1000), 400 with two (squares: 450) and 120 with
   one (squares: 130); where Toom-3 runs, products whose longer operand is at
   most 1/16 longer keep it up to 1000 with three primes, and squares up to
   1040. Both give the same words. Every word written and
   returned is the classical loop's, for every p below 2^63. These paths take
   their scratch in one allocation of at most 9*(dA+dB+1) words (9*(2d+1) for
   a square) and free it before returning; when it cannot be had they take
   the classical loop, silently. */
TARN6_API int32_t polmul64s(const int64_t *A, const int64_t *B, int64_t *Z, int32_t dA, int32_t dB, int64_t p);
  /* Z[0..dA+dB] := A*B mod p, returns the trimmed degree (-1, Z untouched, if either is zero);
     Z may be A or B when that array holds dA+dB+1 words */
TARN6_API int32_t polsqr64s(const int64_t *A, int64_t *Z, int32_t d, int64_t p);
  /* Z[0..2d] := A^2 mod p, returns the trimmed degree (d < 0: returns d, Z untouched);
     Z may be A when it holds 2d+1 words */
TARN6_API int32_t poldiv64s(int64_t *A, const int64_t *B, int32_t dA, int32_t dB, int64_t p);
  /* in place: A[dB..dA] := quotient, A[0..dB-1] := remainder; returns the remainder's degree;
     dA < dB: returns dA, A unchanged; B must not overlap A; lc(B) without inverse gives
     quotient 0; dB < 0 prints "division by zero", exits 1. With quotient length dA-dB+1
     and dB both at least 900 (on the vector transforms: 320, or 240 where the divisor's
     products need two primes, p below about 2^41) and lc(B) a unit, divides by Newton's
     inverse of the reversed
     divisor and two products, writing the same words; that path takes one allocation of
     at most 17*(dA+1) words, its products' scratch included, and, when it cannot be had,
     divides by the accumulator path instead, with no message */
TARN6_API int32_t polsubmul(int64_t *A, const int64_t *B, int64_t a, int64_t b, int32_t dA, int32_t dB, int64_t p);
  /* in place: A := A - (a*x + b)*B mod p, returns the new degree (a word equal to p counts as
     zero); A holds max(dA, dB+1)+1 words, A[dA+1..dB+1] are cleared first; B must not overlap A */
TARN6_API int32_t polsubmulP(int64_t *A, const int64_t *B, int64_t a, int64_t b, int32_t dA, int32_t dB,
                             int64_t p, recip R);
  /* as polsubmul with products reduced by R, the record of p; when the degree stays dA, prints
     "polsubmul failure: dAin=%d dAout=%d\n" and returns dA */

/* ---- GCD, extended GCD, powering and roots ------------------------------ */
/* p prime, coefficients residues, inputs normalized. Scratch: each routine of
   this family and BerlekampMassey64s works out the whole scratch of its call
   from its sizes and takes it in one block, which its products, divisions and
   kept transforms share and which it frees before returning; a call that
   needs none allocates nothing. When the block cannot be had the quadratic
   paths run from the start, with the same words and lines. */
/* Fast paths of the GCDs and Berlekamp-Massey. polgcd64s runs its remainder
   sequence on copies of A and B scaled by units instead of normalised (no
   inverse per step; 2*(max(dA,dB)+2) words, on the stack up to degree 510),
   and from min(dA,dB) >= 1000 on a half-GCD (subquadratic, on the fast
   products); polgcdext64s takes the half-GCD from min(dA,dB) >= 200 and
   BerlekampMassey64s from t >= 150. The half-GCD's block holds
   40*(n+1)+1024 words of its own, n the larger degree (2t for
   Berlekamp-Massey), and beside them the most that one product, sum of two
   products, kept pair or division of at most 2n+2 words takes (the products'
   and division's scratch above). Below the crossovers the block holds the
   scratch of one product and one division of the sequence's sizes (and the
   copies of polgcd64s past degree 510). Each fast path gives the quadratic sequence's
   results: for a prime p the remainder sequence, its quotients and cofactors
   are unique. A fast path declines, having written nothing the caller reads,
   when its block cannot be had or when a leading coefficient of the
   sequence has no inverse (p not prime); the quadratic sequence then runs on
   the untouched inputs, with its words and its lines. Words that may differ
   from the quadratic sequence's are only its work space: A above g and B
   after polgcd64s; A, B, W, G above dG, S above dS and T above dT after polgcdext64s (the
   half-GCD leaves W untouched); Lambda above L and W after
   BerlekampMassey64s. */
TARN6_API int32_t polgcd64s(int64_t *A, int64_t *B, int32_t dA, int32_t dB, int64_t p);
  /* monic gcd into A[0..g], returns g; A and B distinct, both destroyed; a zero input prints
     "division by zero", exits 1; a linear step whose degree does not drop (p not prime) prints
     "failure" and keeps the low words as the remainder, so the sequence still ends */
TARN6_API void polgcdext64s(int64_t *A, int64_t *B, int32_t dA, int32_t dB, int64_t *G, int64_t *S,
                            int64_t *T, int32_t *dG, int32_t *dS, int32_t *dT, int64_t *W, int64_t p);
  /* G monic gcd (max(dA,dB)+1 words), S*A + T*B = G with S of dB+1 and T of dA+1 words, each
     skippable by NULL (then its degree output and its half of W are untouched);
     W: 2*(max(dA,dB)+1) words; A, B destroyed; all arrays distinct; a zero input prints
     "inputs must be non-zero", exits 1; a linear step whose degree does not drop (p not prime,
     a leading word 0 or p) keeps the low words as the remainder, silently, so the sequence
     ends (G, S, T then unspecified) */
TARN6_API int32_t polpowmod64s(int64_t *A, int64_t n, const int64_t *M, int32_t dA, int32_t dM,
                               int64_t *R, int64_t *W, int64_t p);
  /* R := A^n mod M (max(dM,1) words), returns its degree; A reduced mod M in place when
     dA >= dM; W: max(2*dM-1,1) words; n = 0 gives 1 whatever M; n < 0 (top bit set) gives
     A mod M as n = 1; M zero with n >= 1 prints "division by zero", exits 1. For dM >= 350
     (100 on the vector transforms) with lc(M) a unit, the inverse of the reversed M is formed once per call and each
     long reduction (of a square) is two products. One block per call: that inverse (dM-1 words)
     and the transforms kept of it and of M, beside the scratch of one square, product and
     reduction of degree 2*dM-2 (and of the first reduction of A); without it every reduction
     is poldiv64s's, with the same R and A. W's contents on return are not specified */
TARN6_API void polsplit64s(int64_t *F, int32_t d, int64_t *roots, int64_t *W, int64_t p);
  /* the d roots (non-zero) of F, monic product of distinct linear factors, into roots[0..d-1];
     F destroyed; W: 3d-1 words (none for d = 1), contents on return not specified; p odd;
     draws from mult and seed; one block per call, the most of its first split's powering,
     GCD and division, which the recursion reuses; the roots, their order and the draws are the
     same with or without it; d <= 0 (the empty
     product) returns at once, writing and drawing nothing */
TARN6_API int32_t polroots64s(int64_t *f, int32_t n, int64_t *roots, int64_t *W, int64_t p);
  /* the k distinct roots of f in [0,p) into roots[0..k-1] (0 first), returns k; f destroyed;
     roots: n words, W: 3n-1 words (contents on return not specified); p odd; sets seed = 1, mult = 6364136223846793003 before
     splitting, so the order depends only on f; c*x^k gives the root 0 alone (returns 1) and a
     non-zero constant (n = 0) returns 0 writing nothing, neither touching the generator; one
     block per call for the powering, the GCD and the splitting, as polsplit64s */

/* ---- Sparse interpolation ------------------------------------------------ */
TARN6_API int32_t BerlekampMassey64s(const int64_t *a, int32_t N, int64_t *Lambda, int64_t *W, int64_t p);
  /* Monic minimal polynomial of the recurrence of a[0..N-1] by the Euclidean
   * remainder sequence; only the first 2t terms are used, t = b/2 with b one past
   * the last non-zero term. Lambda: t+1 words, W: 6t+3 words of scratch
   * (floor(N/2)+1 and 6*floor(N/2)+3 always suffice). Returns deg Lambda, or -1
   * (Lambda untouched) when a[0..2t-1] are all zero; N < 0 is taken as 0.
   * Prints nothing. A linear step whose degree does not drop (p not prime, or
   * a word not reduced, such as 14 with p = 7) keeps the low words as the
   * remainder, so the sequence ends within W and Lambda (result unspecified). */
TARN6_API void polLambda64s(const int64_t *m, int32_t n, int64_t *L, int64_t *W, int64_t p);
  /* L[0..n] := prod_{i<n} (x - m[i]), monic, by recursive halving; W: n words
   * of scratch (untouched for n <= 2); L must not overlap m or W; n < 0 is
   * taken as 0. The points may be any words: each is reduced into [0, p).
   * Each halving is one product of the halves; the fast products take their
   * scratch from one allocation per call, sized from n, and run classically,
   * with the same words, when it cannot be had: the n words of W suffice at
   * every size. */
TARN6_API void Vander(int64_t *c, const int64_t *v, const int64_t *m, int64_t *L, int64_t *W, int64_t *D,
                      int32_t n, int64_t p, int64_t s);
  /* c[0..n-1] solving sum_i c[i]*m[i]^(s+k) = v[k], k < n (no shift for s < 0);
   * L: n+1 words, left holding prod (x - m[i]); W: n+1 words of scratch; D: 2
   * words, left holding x - m[n-1]. All arrays distinct. A repeated point gets
   * c[i] = 0, and so does m[i] = 0 when s >= 1; n < 0 is taken as 0.
   * From 2 points the two sums of the formula are evaluated on a product tree
   * with one batch inverse; beyond the systems of up to 16 points, solved on
   * the stack, that takes one allocation of 8n + D(n + 1) words, D = the
   * tree's depth (about log2(n/16)), plus the scratch of the products it
   * runs, and when it cannot be had the O(n^2) loop runs instead. Either way
   * c, L, W and D receive the same words. */

/* ---- Monomial evaluation sequences -------------------------------------- */
/* Term values T, ratios B (residues) and the run layout of getsupport64s:
 * counts[j] consecutive terms of T belong to degree j. Nothing is printed or
 * validated, and only evalseq64s allocates (scratch, freed before it returns). */
TARN6_API void evalinit64s(int64_t *E, int32_t n, int64_t alpha, int64_t p);
  /* E[i] := alpha^E[i] mod p for i < n; alpha in (-p, p); an exponent <= 0 gives 1 */
TARN6_API void evalnext64s(uint64_t *T, const int64_t *B, int32_t n, int64_t p);
  /* T[i] := T[i]*B[i] mod p for i < n; T[i] any word, B[i] a residue; B unchanged */
TARN6_API int32_t evaladd64s(const int64_t *T, const void *Z, const int32_t *counts, int32_t d, int64_t *out,
                             int64_t p);
  /* out[j] := sum of run j of T (counts[j] <= 0: 0, no term used), j = 0..d; out holds d+1 words;
   * Z is not read; returns the trimmed degree of out (-1 when zero), d itself when d < 0 (out untouched) */
TARN6_API int32_t evalseq64s(int64_t *T, const int64_t *B, const int32_t *counts, int32_t d, int32_t N,
                             int64_t *out, int32_t *degs, int64_t p);
  /* N points at once: row k of out (out[k*(d+1) .. k*(d+1)+d], N rows) := what evaladd64s writes
   * after k rounds of evalnext64s, degs[k] (when degs is not null) := its result; T is left as N
   * rounds of evalnext64s leave it; B unchanged. T must hold residues here (evalnext64s takes any
   * words); any p >= 2, prime or not. Returns the largest row result, -1 for N <= 0, d itself for
   * d < 0 (nothing written either way). evaladd64s's Z is not taken.
   * A run of c terms splits into ceil(c/N) blocks of nearly equal size b <= N; when b and N both
   * reach 160 (tuning's kEvalSeq), the run's column is the series of sum T_j/(1 - B_j z) from one
   * product tree of its ratios with the weighted numerator, Newton's inverse and one product (2b
   * values), then b values per two middle products by the recurrence; T moves by one powering
   * per term. Every other run takes the loop, and a call with no such run is the loop itself, at
   * the loop's cost. The series' runs share one allocation: 2N words plus what the largest block
   * takes, about 17-20 words a term for N = b, 26-34 for N = 2b and 54-68 past it (at 2^63 - 25;
   * 2N + 70b in all at the sizes measured; the block's part stops growing with N past 2b). When
   * it cannot be had the whole call runs the loop. Every path gives the loop's words. */

/* ---- Host objects: degrees, term counts, support, evaluation ----------- */
/* Host objects are read in place and never written. An object address points
 * at the object's header word (LEN in bits 0-31, kind in bits 32-37); a word
 * that refers to a value is an immediate integer (bit 0 set, value w >> 1) or
 * an object address. A POLY in n variables packs each monomial into one word:
 * field width b = 64/(n+1), variable n in the lowest field, variable 1 in
 * field n-1, the total degree in the bits from n*b up. Count and degree
 * buffers of bound d hold d+1 int32_t. Every fatal stop prints one line on
 * stdout and exits with status 1. tarn6/host/builder.h (C++) lays such
 * objects out in ordinary memory.
 * What is checked: a word is followed as an address only when it is neither
 * an immediate integer nor 0, and word 1 of a list or POLY only when its LEN
 * is at least 2; otherwise the object is "not of the expected kind" and the
 * routine gives that case's code or stop. A count t of terms beyond what a
 * POLY holds, (LEN-2)/2, is taken as that number: no more terms are read,
 * counted or written. What is trusted: every LEN (an object holds the words
 * its LEN counts), the addresses themselves, and the POLY readers' n and x
 * (except as stated). */
TARN6_API int32_t getMapleID(const int64_t *A);  /* kind of A: header bits 32-37 */
TARN6_API int32_t getMapleLEN(const int64_t *A); /* length of A in words, header included: bits 0-31 */
TARN6_API void getdegs64s(const int64_t *A, int32_t t, int32_t *degs, int32_t n);
  /* degs[k] := largest exponent of variable k+1 over the first t terms (n words; nothing for n < 1);
   * A not a POLY: "getdeg64s: input is not a POLY DAG", checked first; t at most the terms A holds;
   * n >= 64 leaves the fields no bits (b = 0): degs all 0, no term read */
TARN6_API void getterms64s(const int64_t *A, int32_t t, int32_t *counts, int32_t dx, int32_t x, int32_t n);
  /* counts[e] := number of terms with exponent e in variable x (x = 0: low b bits of the total degree),
   * e = 0..dx; a larger exponent stops with "dx too small"; kind of A not tested; n < 0: counts
   * cleared, nothing counted; else x outside 0..n stops with "x=%d out of range\n" before anything
   * is written; n >= 64: every exponent is 0 (b = 0) */
TARN6_API void gettermshomo64s(const int64_t *A, int32_t t, int32_t *counts, int32_t D, int32_t n);
  /* counts[e] := number of terms of total degree e, e = 0..D; a larger one stops with "D too small";
   * n < 0: counts cleared, nothing counted */
TARN6_API void getsupport64s(const int64_t *A, int32_t t, const int64_t *alpha, int32_t n, int32_t x,
                             int32_t dx, int32_t *counts, int64_t *coefs, int64_t *mvals, int64_t p);
  /* Support of A at alpha (n residues) grouped by degree in x, POLY order within a degree:
   * counts[0..dx] per degree; coefs[t] the integer coefficients, unreduced; mvals[t] the monomial
   * values without x. Prints "#f=%d n=%d dx=%d x=%d\n" (t, n, dx, x) on every call. n, x and the
   * kind of A are validated before anything is read or counted: the line, then "too many
   * variables" (n >= 33), "x=%d out of range\n" or "getdeg64s: input is not a POLY DAG", exit 1.
   * Then "dx too small" (before the line), "out of memory", "coefficient is not immediate". */
TARN6_API void getsupporthomo64s(const int64_t *A, int32_t t, const int64_t *alpha, int32_t n, int32_t D,
                                 int32_t *counts, int64_t *coefs, int64_t *mvals, int64_t p);
  /* Support of A at alpha in POLY order: coefs[i], mvals[i] (whole monomial) for term i, counts[0..D]
   * per total degree; prints "c=%lld  z=%llu\n" per term; stops with "too many variables" (n >= 33),
   * "getdeg64s: input is not a POLY DAG", "out of memory", "coefficient is not immediate",
   * "deg too small" (after that term's line); n < 0 (after the first two): counts cleared, no term
   * read, nothing printed */
TARN6_API int32_t evaldeg64s(const int64_t *A, int32_t t, int64_t *F, int32_t dx, const int64_t *alpha,
                             int32_t n, int32_t x, int64_t p);
  /* F[0..dx] := image of A with every variable but x set to alpha; each coefficient, any immediate
   * integer, is reduced into [0, p) as evalpoly64s reduces it; returns the degree, -1 when zero.
   * Stops with "evaldeg64s: input must be a POLY DAG" (also when word 1 is no address),
   * "evaldeg64s: input has %d variables not %d\n", "too many variables" (n >= 33), "x out of range",
   * "evaldeg64s: p must be positive" (p <= 0), "out of memory", "coefficient is not immediate", and
   * "dx too small" for a term of degree in x above dx, before anything is written past F[dx] */
TARN6_API int64_t evalpoly64s(const int64_t *A, const int64_t *X, const int64_t *vals, const int64_t *const *V,
                              int64_t p);
  /* Value of POLY A in [0, p): variable X[j] (j = 1..LEN(X)-1) has the power table V[j], trusted to hold
   * every power A needs; vals is not read. Returns TARN6_EVAL_POLY_FAILED (-7) when A's variable
   * sequence is not a sequence (its word is no address, or A has no word 1, included) or holds 64 or
   * more variables (silently), or when X lacks one of them ("poly is not fully evaluated");
   * TARN6_EVAL_BAD_MODULUS (-14) for p <= 0. Bit 0 of a coefficient word is not tested: every
   * coefficient is taken as an immediate integer */

/* Expression evaluation. An expression word is an immediate integer or the
 * address of a sum, product, variable (kind 8 or 10) or POLY. Lx, Lv, Ld are
 * lists of the variables, their values (immediate integers) and degree bounds
 * (immediate integers >= 0), all of one length n <= 63. Sums and products
 * are read over their (LEN-1)/2 whole pairs. A power of a variable
 * beyond its bound is computed by square-and-multiply, never read past its
 * table. The only fatal stop is "out of memory", also for a scratch size (sum
 * of the bounds plus one) that does not fit a word. The evaluator recurses on
 * the thread's stack for the first 48 open sums and products only (a few
 * kilobytes) and keeps its own stack beyond (on the heap past 80), so deep
 * nesting needs no thread stack. More than TARN6_EVAL_MAX_DEPTH sums and
 * products open at once, as in an object that contains itself, end the whole
 * evaluation at once with TARN6_EVAL_TOO_DEEP, which passes through sums
 * unchanged. The word 0 (no object) as an expression or an entry gives
 * TARN6_EVAL_FAILED.
 *
 * Return codes, negative so that they never look like a residue. The
 * evaluator's codes (evalrec, and eval64s and evallists64s after their own
 * checks) and evalpoly64s's: */
enum tarn6_eval_code {
  TARN6_EVAL_FAILED = -1,           /* unhandled kind ("idfail=%d\n"), product exponent not immediate,
                                       a negative value inside a sum, or the word 0 */
  TARN6_EVAL_DIVISION_BY_ZERO = -2, /* zero to a negative power ("division by zero") */
  TARN6_EVAL_UNKNOWN_VARIABLE = -4, /* a variable missing from X */
  TARN6_EVAL_POLY_FAILED = -7,      /* from a POLY: see evalpoly64s */
  TARN6_EVAL_TOO_DEEP = -13,        /* nesting deeper than TARN6_EVAL_MAX_DEPTH, or a cycle */
  TARN6_EVAL_BAD_MODULUS = -14      /* p <= 0, refused first by evalrec, eval64s, evallists64s and
                                       evalpoly64s: nothing is read */
};
/* Sums and products open at once in one evaluation (262144); the evaluator's
 * stack then holds 8 MB. */
enum { TARN6_EVAL_MAX_DEPTH = 1 << 18 };
/* eval64s's checks of its arguments, before any evaluation: */
enum tarn6_eval64s_code {
  TARN6_EVAL64S_LX_NOT_LIST = -2,
  TARN6_EVAL64S_LX_NOT_SEQUENCE = -3,    /* its sequence not a sequence; also: Lx has no word 1, or
                                            it is no address (likewise -5 and -8 for Lv and Ld) */
  TARN6_EVAL64S_LV_NOT_LIST = -4,
  TARN6_EVAL64S_LV_NOT_SEQUENCE = -5,
  TARN6_EVAL64S_VALUE_NOT_IMMEDIATE = -6,
  TARN6_EVAL64S_LD_NOT_LIST = -7,
  TARN6_EVAL64S_LD_NOT_SEQUENCE = -8,
  TARN6_EVAL64S_BOUND_COUNT = -9,        /* bounds not as many as variables */
  TARN6_EVAL64S_BOUND_INVALID = -10,     /* a bound not immediate, or negative */
  TARN6_EVAL64S_TOO_MANY_VARIABLES = -11, /* 64 or more */
  TARN6_EVAL64S_VALUE_COUNT = -12        /* values not as many as variables */
};
/* evallists64s's checks of its arguments, before any evaluation; a list whose
 * word 1 is missing or no address counts as not a list (-1, -2, -5, -7, -9): */
enum tarn6_evallists64s_code {
  TARN6_EVALLISTS_LX_NOT_LIST = -1,
  TARN6_EVALLISTS_LV_NOT_LIST = -2,
  TARN6_EVALLISTS_VALUE_COUNT = -3,       /* values not as many as variables */
  TARN6_EVALLISTS_VALUE_NOT_IMMEDIATE = -4,
  TARN6_EVALLISTS_LD_NOT_LIST = -5,
  TARN6_EVALLISTS_BOUND_COUNT = -6,       /* bounds not as many as variables */
  TARN6_EVALLISTS_LL_NOT_LIST = -7,
  TARN6_EVALLISTS_TOO_MANY_VARIABLES = -8, /* 64 or more */
  TARN6_EVALLISTS_ENTRY_NOT_LIST = -9,    /* an entry of LL ("list expected") */
  TARN6_EVALLISTS_BAD_SHAPE = -10         /* lists of different lengths ("lists must be same length"),
                                             or a bound not immediate or negative */
};
TARN6_API int32_t indexofx(const int64_t *L, int32_t len, int64_t v);
  /* smallest i in 1..len-1 with L[i] = v, else 0; L[0] never compared */
TARN6_API int64_t evalrec(int64_t E, const int64_t *X, const int64_t *vals, const int64_t *const *V, int64_t p,
                          recip P);
  /* value of E in [0, p) or a tarn6_eval_code; X the variable sequence, V[k] the power table of X[k],
   * trusted to hold every power E needs; vals is not read; P the record of p; p <= 0 gives
   * TARN6_EVAL_BAD_MODULUS */
TARN6_API int64_t eval64s(int64_t E, const int64_t *Lx, const int64_t *Lv, const int64_t *Ld, int64_t p);
  /* value of E in [0, p), or a code: TARN6_EVAL_BAD_MODULUS first, then tarn6_eval64s_code, checked
   * in the order -2, -3, -11, -4, -5, -12, -6, -7, -8, -9, -10; then the evaluator's codes
   * (tarn6_eval_code) */
TARN6_API int64_t evallists64s(const int64_t *LL, const int64_t *Lx, const int64_t *Lv, const int64_t *Ld,
                               int64_t *out, int64_t p);
  /* LL: list of L lists of N expressions each; out (L*N words) := entry j of list c at
   * out[(c-1)*N + j-1]; returns 1, or a code: TARN6_EVAL_BAD_MODULUS first, then
   * tarn6_evallists64s_code, checked in the order -1, -8, -2, -3, -4, -5, -6, -7, -9, -10; then the
   * evaluator's codes (tarn6_eval_code; the values already stored stay in out) */

#ifdef __cplusplus
}
#endif

#endif /* TARN6_TARN6_H */
