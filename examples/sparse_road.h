// The road of a sparse interpolation, from a host POLY to its terms again:
// sizes from getdegs64s/getterms64s, the support at a random point from
// getsupport64s, then for every coefficient of the main variable x its
// sequence of 2t values (evaladd64s, evalnext64s), Berlekamp-Massey, the roots
// of Lambda and the transposed Vandermonde solve. Shared by the example and by
// its end-to-end test.
#pragma once
#include <stdint.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "roads.h"
#include "tarn6/tarn6.h"

namespace sparse_road {

// Microseconds spent in each step, over all coefficients of x.
struct Steps {
  double sizing = 0, support = 0, sequences = 0, berlekamp_massey = 0, roots = 0, vandermonde = 0;
};

struct Outcome {
  bool ok = false;   // every coefficient recovered exactly as getsupport64s reported it
  int dx = 0;        // degree of A in x
  int images = 0;    // coefficients of x with at least one term
  int max_terms = 0; // the largest number of terms of one coefficient
  int recovered = 0; // terms recovered in all
  Steps us;
};

inline int64_t residue(int64_t c, int64_t p) {
  int64_t r = c % p;
  return r < 0 ? r + p : r;
}

// A: a POLY of t terms in n variables; x: the main variable (1..n); p an odd
// prime. The point is drawn from seed, with non-zero coordinates.
inline Outcome run(const int64_t* A, int32_t t, int32_t n, int32_t x, int64_t p, uint64_t seed) {
  Outcome o;
  double t0 = roads::now_us();

  // 1. Sizes: the degree in x and the number of terms of each of its coefficients.
  std::vector<int32_t> degs(n);
  getdegs64s(A, t, degs.data(), n);
  int32_t dx = degs[x - 1];
  std::vector<int32_t> counts(dx + 1);
  getterms64s(A, t, counts.data(), dx, x, n);
  double t1 = roads::now_us();

  // 2. The support at a random point, grouped by the degree in x.
  std::mt19937_64 g(seed);
  std::vector<int64_t> alpha(n);
  for (auto& a : alpha) a = 1 + (int64_t)(g() % (uint64_t)(p - 1));
  std::vector<int32_t> placed(dx + 1);
  std::vector<int64_t> coefs(t), mvals(t);
  getsupport64s(A, t, alpha.data(), n, x, dx, placed.data(), coefs.data(), mvals.data(), p);
  double t2 = roads::now_us();
  o.dx = dx;
  if (placed != counts) return o;

  // 3. The sequences: 2*tmax points, each one evaladd64s and one evalnext64s;
  // coefficient d keeps the first 2*counts[d] values.
  int tmax = 0;
  for (int32_t c : counts) tmax = std::max(tmax, (int)c);
  std::vector<uint64_t> T(t);
  for (int i = 0; i < t; i++) T[i] = (uint64_t)residue(coefs[i], p);
  std::vector<std::vector<int64_t>> seq(dx + 1);
  std::vector<int64_t> image(dx + 1);
  for (int k = 0; k < 2 * tmax; k++) {
    evaladd64s((const int64_t*)T.data(), nullptr, counts.data(), dx, image.data(), p);
    for (int d = 0; d <= dx; d++)
      if (k < 2 * counts[d]) seq[d].push_back(image[d]);
    evalnext64s(T.data(), mvals.data(), t, p);
  }
  double t3 = roads::now_us();

  // 4-6. Per coefficient: Lambda, its roots (the monomial values), the coefficients.
  bool ok = true;
  int offset = 0;
  for (int d = 0; d <= dx; offset += counts[d], d++) {
    int td = counts[d];
    if (td == 0) continue;
    o.images++;
    o.max_terms = std::max(o.max_terms, td);
    std::vector<int64_t> Lambda(td + 1), W(6 * td + 3);
    double s0 = roads::now_us();
    int L = BerlekampMassey64s(seq[d].data(), 2 * td, Lambda.data(), W.data(), p);
    double s1 = roads::now_us();
    o.us.berlekamp_massey += s1 - s0;
    if (L != td) { ok = false; continue; }
    std::vector<int64_t> m(L), RW(3 * L - 1);
    int k = polroots64s(Lambda.data(), L, m.data(), RW.data(), p);
    double s2 = roads::now_us();
    o.us.roots += s2 - s1;
    if (k != L) { ok = false; continue; }
    std::vector<int64_t> c(L), VL(L + 1), VW(L + 1), D(2);
    Vander(c.data(), seq[d].data(), m.data(), VL.data(), VW.data(), D.data(), L, p, 0);
    o.us.vandermonde += roads::now_us() - s2;

    // The recovered pairs against the reported ones, both sorted by monomial value.
    std::vector<std::pair<int64_t, int64_t>> got, want;
    for (int i = 0; i < L; i++) got.push_back({m[i], c[i]});
    for (int i = offset; i < offset + td; i++) want.push_back({mvals[i], residue(coefs[i], p)});
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    if (got != want) ok = false;
    else o.recovered += L;
  }
  o.us.sizing = t1 - t0;
  o.us.support = t2 - t1;
  o.us.sequences = t3 - t2;
  o.ok = ok && o.recovered == t;
  return o;
}

}  // namespace sparse_road
