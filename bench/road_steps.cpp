// The sparse road from terms to terms at the sizes given (default 1000 and
// 10000), one coefficient of t terms: the 2t values (evalseq64s),
// Berlekamp-Massey, the roots of Lambda, the transposed
// Vandermonde solve, each step's time and share, then FLINT's steps 4-6 on the
// same values and the ratio. Seconds per size from 10^4 on, so it is not part
// of the benchmark smoke run:
//
//   build/release/bench/road_steps 1000 10000 100000
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <vector>

#include "common/sparse_interp.h"
#include "common/support.h"
#include "flint3.h"
#include "flint_road.h"
#include "tarn6/tarn6.h"

namespace {

double now_s() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

using bench::V;

int road(int t) {
  const int64_t p = support::P63;
  support::Rng rng(700 + t);
  V m = support::distinct_random(rng, t, p), c(t);
  for (auto& x : c) x = rng.nonzero(p);

  // 3. The values a_k = sum_j c_j m_j^k, k < 2t, in one call.
  double t0 = now_s();
  V T = c;
  const int32_t counts[1] = {t};
  V a(2 * t);
  evalseq64s(T.data(), m.data(), counts, 0, 2 * t, a.data(), nullptr, p);
  // 4. Lambda.
  double t1 = now_s();
  V lambda(t + 1), W(6 * t + 3);
  int32_t L = BerlekampMassey64s(a.data(), 2 * t, lambda.data(), W.data(), p);
  // 5. Its roots, the monomial values.
  double t2 = now_s();
  V f = lambda, roots(t), RW(3 * t - 1);
  int32_t k = L == t ? polroots64s(f.data(), t, roots.data(), RW.data(), p) : -1;
  // 6. The coefficients.
  double t3 = now_s();
  V got(t), VL(t + 1), VW(t + 1), D(2);
  if (k == t) Vander(got.data(), a.data(), roots.data(), VL.data(), VW.data(), D.data(), t, p, 0);
  double t4 = now_s();

  bool ok = k == t && support::same_terms(m, c, roots, got);

  // FLINT's steps 4-6 on the same values.
  bench::FlintTreeSolve solver(t, p);
  nmod_poly_factor_t r;
  nmod_poly_factor_init(r);
  double f0 = now_s();
  V froots;
  V fc = bench::flint_road(a, t, solver, r, 0, &froots);
  double f1 = now_s();
  nmod_poly_factor_clear(r);
  const bool flint_ok = support::same_terms(m, c, froots, fc);

  const double total = t4 - t0, steps46 = t4 - t1, flint46 = f1 - f0;
  const char* names[4] = {"3 evalseq64s", "4 BerlekampMassey64s", "5 polroots64s", "6 Vander"};
  const double secs[4] = {t1 - t0, t2 - t1, t3 - t2, t4 - t3};
  printf("t = %d: %s, %.3f s in all\n", t, ok ? "every term recovered" : "TERMS NOT RECOVERED", total);
  for (int i = 0; i < 4; i++) printf("  %-22s %10.3f s %6.1f%%\n", names[i], secs[i], 100 * secs[i] / total);
  printf("  steps 4-6: %.3f s, FLINT's %.3f s (%s), ratio %.3f\n", steps46, flint46,
         flint_ok ? "every term recovered" : "TERMS NOT RECOVERED", steps46 / flint46);
  // FLINT 3's, when the build has its peer (the tree made untimed).
  bool flint3_ok = true;
  if (bench::flint3::api()) {
    bench::flint3::Road road3(a, 0);
    const double g0 = now_s();
    road3.run();
    const double g1 = now_s();
    flint3_ok = support::same_terms(m, c, road3.roots(), road3.coeffs());
    printf("  FLINT 3's steps 4-6: %.3f s (%s), ratio %.3f\n", g1 - g0,
           flint3_ok ? "every term recovered" : "TERMS NOT RECOVERED", steps46 / (g1 - g0));
  }
  fflush(stdout);
  return ok && flint_ok && flint3_ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; i++) sizes.push_back(atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000};
  int bad = 0;
  for (int t : sizes) bad |= road(t);
  return bad;
}
