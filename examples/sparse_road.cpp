// Sparse interpolation end to end: a random POLY in 6 variables is built in
// ordinary memory, read by the host readers, and every coefficient of its main
// variable is recovered from a sequence of values.
#include "roads.h"
#include "sparse_road.h"
#include "support/host.h"
#include "tarn6/host/builder.h"

static bool sparse_interpolation_road() {
  const int64_t p = 9223372036854775783LL;  // 2^63 - 25
  const int n = 6, wanted = 400, total_degree = 30, x = 1;
  support::Rng rng(2025);
  auto terms = support::random_terms(rng, n, wanted, total_degree, total_degree, INT64_C(1) << 40);
  tarn6::host::Objects H;
  const int64_t* A = H.poly(H.variables(n), terms);
  int t = (int)terms.size();
  printf("POLY of %d terms in %d variables, total degree up to %d, coefficients below 2^40; p = %lld\n", t, n,
         total_degree, (long long)p);

  sparse_road::Outcome o = sparse_road::run(A, t, n, x, p, 7);
  printf("degree %d in x; %d coefficients with terms, at most %d terms in one; %d of %d terms recovered\n", o.dx,
         o.images, o.max_terms, o.recovered, t);
  printf("  sizing (getdegs64s, getterms64s)     %9.1f us\n", o.us.sizing);
  printf("  support (getsupport64s)              %9.1f us\n", o.us.support);
  printf("  sequences (evaladd64s, evalnext64s)  %9.1f us\n", o.us.sequences);
  printf("  Berlekamp-Massey                     %9.1f us\n", o.us.berlekamp_massey);
  printf("  roots (polroots64s)                  %9.1f us\n", o.us.roots);
  printf("  coefficients (Vander)                %9.1f us\n", o.us.vandermonde);
  return o.ok;
}
static roads::Register reg(20, "sparse interpolation", sparse_interpolation_road);
