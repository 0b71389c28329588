// Monomial evaluation sequences: term values stepped along the powers of a
// point and summed, run by run, into univariate images.
#include <string.h>

#include "tarn6/dense/dense.h"
#include "tarn6/sparse/sparse.h"

using namespace tarn6;

namespace {

// A run takes the series when its blocks (at most N terms each, as even as
// can be) and N reach the crossover.
i32 run_blocks(i32 c, i32 N) { return (i32)(((i64)c + N - 1) / N); }
bool by_series(i32 c, i32 N) {
  if (c <= 0 || N < tuning::kEvalSeq) return false;
  return c / run_blocks(c, N) >= tuning::kEvalSeq;
}

// The step apart from the loops around it, as evalnext64s has it: inlined
// there, the product's words spill to the stack (1.1-1.2 of the loop's time).
[[gnu::noinline]] void step_row(i64* T, const i64* B, i32 n, const recip R) { step_terms((u64*)T, B, n, R); }

// evaladd64s's N rows with evalnext64s's step after each: the loop of today.
// Returns the largest row result; degs as evalseq64s's.
i32 rows_by_loop(i64* T, const i64* B, const i32* counts, i32 d, i32 t, i32 N, i64* out, i32* degs,
                 const recip R, i64 p) {
  i32 most = -1;
  for (i32 k = 0; k < N; k++) {
    i64* row = out + (i64)k * (d + 1);
    const i64* run = T;
    for (i32 j = 0; j <= d; j++) {
      row[j] = run_sum(run, counts[j], p);
      if (counts[j] > 0) run += counts[j];
    }
    const i32 r = trimmed_degree(row, d);
    if (degs) degs[k] = r;
    most = r > most ? r : most;
    step_row(T, B, t, R);
  }
  return most;
}

// The column of run j: its series block by block where it pays (s and acc,
// N words each), else the run's own loop; T moves N steps either way.
void column(i64* T, const i64* B, i32 c, i32 j, i32 d, i32 N, i64* out, i64* s, i64* acc, const Modulus& M,
            Scratch S) {
  const i64 p = M.p, stride = (i64)d + 1;
  i64* col = out + j;
  if (!by_series(c, N)) {
    for (i32 k = 0; k < N; k++) {
      col[k * stride] = run_sum(T, c, p);
      step_row(T, B, c, M.R);
    }
    return;
  }
  const i32 blocks = run_blocks(c, N);
  for (i32 b = 0, o = 0; b < blocks; b++) {
    const i32 n = c / blocks + (b < c % blocks ? 1 : 0);
    power_sums(T + o, B + o, n, N, b == 0 ? acc : s, M, S);
    if (b > 0)
      for (i32 k = 0; k < N; k++) acc[k] = add_mod(acc[k], s[k], p);
    o += n;
  }
  for (i32 k = 0; k < N; k++) col[k * stride] = acc[k];
  // N steps at once: the same residues as N products.
  for (i32 i = 0; i < c; i++) T[i] = (i64)pow_preinv((u64)B[i], (u64)N, M.R, (u64)T[i]);
}

// The call's one block: s and acc, and the most that one run's blocks take.
i64 series_scratch(const i32* counts, i32 d, i32 N, const Modulus& M) {
  i64 most = 0;
  for (i32 j = 0; j <= d; j++) {
    const i32 c = counts[j];
    if (!by_series(c, N)) continue;
    const i32 blocks = run_blocks(c, N), n = c / blocks;
    most = max2(most, power_sums_scratch(n, N, M));
    if (c % blocks) most = max2(most, power_sums_scratch(n + 1, N, M));
  }
  return most == 0 ? 0 : 2 * (i64)N + most;
}

}  // namespace

extern "C" {

TARN6_API void evalinit64s(int64_t* E, int32_t n, int64_t alpha, int64_t p) {
  recip R = make_recip1((u64)p);
  u64 a = (u64)(alpha < 0 ? alpha + p : alpha);
  for (int32_t i = 0; i < n; i++) {
    i64 e = E[i];
    if (e <= 0) { E[i] = 1; continue; }  // 1 also for a = 0 and for a negative exponent
    if (e == 1) { E[i] = (i64)a; continue; }
    E[i] = (i64)pow_preinv(a, (u64)e, R);
  }
}

TARN6_API void evalnext64s(uint64_t* T, const int64_t* B, int32_t n, int64_t p) {
  step_terms(T, B, n, make_recip1((u64)p));
}

TARN6_API int32_t evaladd64s(const int64_t* T, const void* Z, const int32_t* counts, int32_t d, int64_t* out,
                             int64_t p) {
  (void)Z;  // kept in the interface, never read
  if (d < 0) return d;
  const i64* run = T;
  for (int32_t j = 0; j <= d; j++) {
    out[j] = run_sum(run, counts[j], p);
    if (counts[j] > 0) run += counts[j];  // a negative count consumes nothing
  }
  return trimmed_degree(out, d);
}

TARN6_API int32_t evalseq64s(int64_t* T, const int64_t* B, const int32_t* counts, int32_t d, int32_t N,
                             int64_t* out, int32_t* degs, int64_t p) {
  if (d < 0) return d;
  if (N <= 0) return -1;
  i32 t = 0;
  bool series = false;
  for (i32 j = 0; j <= d; j++) {
    if (counts[j] > 0) t += counts[j];
    series = series || by_series(counts[j], N);
  }
  if (!series) return rows_by_loop(T, B, counts, d, t, N, out, degs, make_recip1((u64)p), p);
  const Modulus M = make_modulus(p);
  ScratchBlock block(series_scratch(counts, d, N, M));
  if (!block) return rows_by_loop(T, B, counts, d, t, N, out, degs, M.R, p);
  Scratch S = block.region();
  i64 *s = S.take(N), *acc = S.take(N);
  const i64 stride = (i64)d + 1;
  i64* run = T;
  for (i32 j = 0; j <= d; j++) {
    const i32 c = counts[j];
    if (c > 0) {
      column(run, B + (run - T), c, j, d, N, out, s, acc, M, S);
      run += c;
    } else {
      for (i32 k = 0; k < N; k++) out[k * stride + j] = 0;
    }
  }
  i32 most = -1;
  for (i32 k = 0; k < N; k++) {
    const i32 r = trimmed_degree(out + k * stride, d);
    if (degs) degs[k] = r;
    most = r > most ? r : most;
  }
  return most;
}

}  // extern "C"
