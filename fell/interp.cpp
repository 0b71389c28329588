// Product of linear factors by recursive halving, and Newton interpolation.
#include <stdlib.h>

#include "fell/poly.h"

using namespace fell;

extern "C" {

// Every level allocates through array, which prints the trace line for a
// product of more than 1000 words before allocating.
FELL_API int64_t* treemul1(const int64_t* X, int64_t n, int64_t p) {
  if (n < 0) n = 0;  // no points: the empty product
  i64* r = array(n + 1);
  if (n == 0) {
    r[0] = 1;
    return r;
  }
  if (n == 1) {
    i64 x = X[0];
    r[0] = x > 0 ? p - x : -x;
    r[1] = 1;
    return r;
  }
  i64 h = n / 2, m = n - h;
  i64* L = treemul1(X, h, p);
  i64* M = treemul1(X + h, m, p);
  // r = L*M with L[h] = M[m] = 1: the terms by those ones are plain copies and
  // sums, and each row sets its top word, so r needs no clearing.
  u64 a = (u64)L[0];
  for (i64 j = 0; j < m; j++) r[j] = mul_mod(a, (u64)M[j], p);
  r[m] = L[0];
  for (i64 i = 1; i < h; i++) {
    a = (u64)L[i];
    i64* ri = r + i;
    for (i64 j = 0; j < m; j++) ri[j] = add_mod(ri[j], mul_mod(a, (u64)M[j], p), p);
    ri[m] = L[i];
  }
  i64* rh = r + h;
  for (i64 j = 0; j < m; j++) rh[j] = add_mod(rh[j], M[j], p);
  rh[m] = 1;
  free(L);
  free(M);
  return r;
}

FELL_API int64_t Interp(const int64_t* X, const int64_t* Y, int64_t n, int64_t* R, int64_t p) {
  if (n <= 0) return -1;
  R[0] = Y[0];
  if (n == 1) return Y[0] == 0 ? -1 : 0;
  // Newton coefficients. Y[i] is read only after R[0..i-1] are final, so R
  // may be Y.
  for (i64 i = 1; i < n; i++) {
    i64 xi = X[i];
    i64 w = sub_mod(xi, X[0], p), v = R[0];
    for (i64 j = 1; j < i; j++) {
      v = add_mod(v, mul_mod((u64)w, (u64)R[j], p), p);
      w = mul_mod((u64)w, (u64)sub_mod(xi, X[j], p), p);
    }
    if (w == 0) stop("x coordinates must be distinct");
    R[i] = mul_mod((u64)sub_mod(Y[i], v, p), (u64)inv_mod(w, p), p);
  }
  i64 d = trimmed(R, n - 1);
  if (d <= 0) return d;
  // Monomial form: pass m multiplies the converted part R[d-m+1..d] by
  // (y - X[d-m]) and adds the Newton coefficient R[d-m]. Ascending k reads
  // R[k+1] before this pass rewrites it.
  for (i64 m = 1; m <= d; m++) {
    u64 z = (u64)X[d - m];
    for (i64 k = d - m; k < d; k++) R[k] = sub_mod(R[k], mul_mod(z, (u64)R[k + 1], p), p);
  }
  return d;
}

}  // extern "C"
