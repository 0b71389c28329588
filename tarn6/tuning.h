// Internal: every crossover of tarn6's fast paths, in one place. Each is a
// named constant, or a function of how many transform primes a product
// modulo p needs (1 for p below about 2^30, 2 below about 2^61 over short
// operands, else 3), with one line on what was measured. The measurements
// themselves come from the benchmarks (bench/), pinned, ours against the
// classical path or the previous method in one process.
#pragma once
#include <stdint.h>

namespace tarn6 {
namespace tuning {

// ---- Products (lengths: the shorter operand's words) -------------------------
// Karatsuba against the classical loop: ties at 64 words, gains from there.
constexpr int64_t kKaratsuba = 48;
constexpr int64_t kKaratsubaSqr = 64;
// Toom-3 against Karatsuba, balanced, where p is coprime to 6: 0.95 at 65 words, 0.81 at 500-750.
constexpr int64_t kToom3 = 64;
// Toom-3 squares: 1.03-1.08 of Karatsuba's at 65-110 words, 0.91 at 145.
constexpr int64_t kToom3Sqr = 128;

// The transforms against Karatsuba and Toom-3, by the engine and by the
// transform primes the product needs (its ratio of times at the shorter
// operand's length, pinned, both paths in one process; bench/tuning_crossovers
// prints the tables, bench/crossovers.md keeps the notes). The portable
// engine needs 1 prime at p = 2^16 - 15, 2 at 2^31 - 1 and 2^50 - 27, 3 at
// 2^63 - 25; the vector engine 1 at 2^16 - 15, 2 at 2^31 - 1, 3 at 2^50 - 27
// and 2^63 - 25 (4 only past about 2^22 terms).
namespace detail {
constexpr int64_t pick(int primes, int64_t one, int64_t two, int64_t three, int64_t four) {
  return primes <= 1 ? one : primes == 2 ? two : primes == 3 ? three : four;
}
}  // namespace detail
// Four primes are needed only past about 2^22 terms, where every product
// takes the transforms: their crossovers are the three primes' ones.
// Products of unbalanced operands, and every product where Toom-3 cannot run.
// Portable: 1.1n x n at 1 prime 0.99 at 100, 0.80 at 130; at 2 primes
// 1.00-1.04 at 350, 0.92 at 400; at 3 primes 1.00 at 750, 0.96 at 825.
// Vector: 1 prime 0.80 at 40; 2 primes 0.80 at 60; 3 primes 0.95 at 120,
// 0.82 at 200 (2^63 - 25), 0.75 at 120 (2^50 - 27).
constexpr int64_t transform(int primes, bool vector) {
  return vector ? detail::pick(primes, 48, 64, 110, 110) : detail::pick(primes, 120, 400, 800, 800);
}
// Squares where Toom-3 cannot run, and squares past Toom-3. Portable: 1 prime
// 1.19 at 100, 0.92 at 130; 2 primes 1.00-1.01 at 400, 0.97-0.99 at 450; 3
// primes 0.99 at 825-900, 0.96 at 975 (0.98 at 1030 in an earlier run).
// Vector: 1 prime 0.89 at 40; 2 primes 1.05 at 85, 0.81 at 110; 3 primes
// 1.00 at 160, 0.83 at 200 (2^63 - 25), 0.78 at 160 (2^50 - 27).
constexpr int64_t transform_sqr(int primes, bool vector) {
  return vector ? detail::pick(primes, 64, 100, 170, 170) : detail::pick(primes, 130, 450, 1000, 1000);
}
constexpr int64_t transform_toom3_sqr(int primes, bool vector) {
  return vector ? detail::pick(primes, 64, 100, 170, 170) : detail::pick(primes, 130, 450, 1040, 1040);
}
// Nearly balanced products (the longer at most 1/16 longer) stay with Toom-3
// up to here. Portable: 1 prime 1.07 at 100, 0.79 at 130; 2 primes 1.04-1.14
// at 350, 0.89-0.94 at 400; 3 primes 1.01 at 825, 0.99 at 900, 0.97 at 975.
// Vector: 1 prime 0.83 at 40; 2 primes 0.95 at 85, 0.73 at 110; 3 primes
// 1.22 at 120, 0.89 at 160 (2^63 - 25), 1.09 at 120, 0.72 at 160 (2^50 - 27).
constexpr int64_t transform_toom3(int primes, bool vector) {
  return vector ? detail::pick(primes, 48, 90, 150, 150) : detail::pick(primes, 120, 400, 1000, 1000);
}
// Below this the top words of a product wrapped past a transform length are
// costed as kWrapCost/10 points each: 1000 x 1000 onto 1536 points lost 7% at 12.
constexpr int64_t kWrapCost = 18;

// ---- Division and powering ------------------------------------------------------
// poldiv64s by Newton's inverse from here (quotient length and divisor degree):
// portable 1.02 of the accumulator's time at d = 800, 0.96 at 900, 0.92 at
// 1000; vector, by the primes the divisor's products need: 2 primes (2^31 - 1)
// 1.17 at 200, 0.86 at 250; 3 primes 1.07-1.13 at 300, 0.84-0.90 at 350
// (2^50 - 27, 2^63 - 25).
constexpr int32_t kNewtonDivision = 900;
constexpr int32_t newton_division(bool vector, int primes) {
  return !vector ? kNewtonDivision : primes <= 2 ? 240 : 320;
}
// The powering reduces by a kept inverse from here: portable 0.98 at d = 360,
// 0.91 at 380; vector (the roots, against 350) 0.80 at t = 300 with 120 and
// 0.78 with 64, 0.90-0.91 at 1000 with either.
constexpr int32_t kNewtonReduction = 350;
constexpr int32_t newton_reduction(bool vector) { return vector ? 100 : kNewtonReduction; }
// Series inverses of at most this length are formed term by term.
constexpr int32_t kNewtonBase = 32;

// ---- GCDs and Berlekamp-Massey (degrees) -----------------------------------------
// polgcd64s by the half-GCD: 0.98 of the unnormalised sequence at n = 1600, 0.79 at 2400.
constexpr int32_t kGcdHalf = 1000;
// polgcdext64s by the half-GCD: the quadratic loop's time over the
// half-GCD's, vector 0.83 at n = 100, 0.87 at 200, 0.97 at 250, 1.05 at 300;
// portable 0.82 at 100, 1.04 at 200 (an earlier run, before the products
// moved, had them equal at 30).
constexpr int32_t kGcdextHalf = 200;
// BerlekampMassey64s by the half-GCD (t): 1.11 at t = 100, 0.96 at 200, 0.83 at 400.
constexpr int32_t kBerlekampMasseyHalf = 150;
// The half-GCD's recursion steps one quotient at a time below this degree:
// 48 to 256 within noise for the GCD at n = 1000 to 10^4.
constexpr int32_t kHalfGcdBase = 96;
// The unnormalised GCD keeps its copies on the stack up to this degree.
constexpr int32_t kGcdStackWords = 512;

// ---- Product trees (points) ---------------------------------------------------------
// Vander solves on the tree from 2 points: 0.30 against 0.55 us at n = 2.
constexpr int32_t kVanderTree = 2;
// Tree nodes of at most this many points are leaves: 62 ms at 10^4 points
// against 66 for 8 and 32.
constexpr int32_t kTreeLeaf = 16;
// Siblings shorter than this take the classical middle product in the
// descent: 46.9 ms at 10^4 points against 48.1 at 128 and 48.5 at 512.
constexpr int32_t kMiddleClassical = 384;

// ---- Evaluation sequences (terms of a run, or values when fewer) ---------------------
// evalseq64s takes a run's series when its blocks' terms and the values both
// reach this, else the loop: one run, N = 2c, 1.1 of the loop at 64, 0.79-1.17
// at 128, 0.74 at 160-192, 0.53 at 256; blocks of N terms (c = 16N) 1.11 at
// N = 128, 0.83 at 160; N = 16c already 0.85 at c = 8, 0.42 at 64.
constexpr int32_t kEvalSeq = 160;

}  // namespace tuning
}  // namespace tarn6
