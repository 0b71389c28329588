// Test support for the host readers: random sparse POLYs as term lists and a
// direct evaluation of their terms with 128-bit arithmetic.
#pragma once
#include <stdint.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/support.h"
#include "tarn6/host/builder.h"

namespace support {

inline int64_t mod_mul(int64_t a, int64_t b, int64_t p) {
  return (int64_t)((unsigned __int128)(uint64_t)a * (uint64_t)b % (uint64_t)p);
}
inline int64_t mod_pow(int64_t a, uint64_t e, int64_t p) {
  int64_t r = 1 % p;
  for (; e; e >>= 1, a = mod_mul(a, a, p))
    if (e & 1) r = mod_mul(r, a, p);
  return r;
}
inline int64_t mod_reduce(int64_t v, int64_t p) {
  int64_t r = v % p;
  return r < 0 ? r + p : r;
}
// Product over the variables k (0-based) other than `skip` of alpha[k]^e[k].
inline int64_t monomial_value(const std::vector<uint64_t>& e, const std::vector<int64_t>& alpha, int64_t p,
                              int skip = -1) {
  int64_t m = 1 % p;
  for (size_t k = 0; k < e.size(); k++)
    if ((int)k != skip) m = mod_mul(m, mod_pow(alpha[k], e[k], p), p);
  return m;
}

// Up to t terms with distinct monomials in n variables, each exponent at most
// maxdeg and the total degree at most maxtotal; coefficients drawn in
// [-cmax, cmax], never 0. Fewer when the monomials run out.
inline std::vector<tarn6::host::Term> random_terms(Rng& rng, int n, int t, int maxdeg, int maxtotal,
                                                   int64_t cmax) {
  std::set<std::vector<uint64_t>> seen;
  std::vector<tarn6::host::Term> terms;
  for (int misses = 0; (int)terms.size() < t && misses < 1000;) {
    std::vector<uint64_t> e(n);
    int total = 0;
    for (int k = 0; k < n; k++) {
      e[k] = (uint64_t)rng.range(0, std::min(maxdeg, maxtotal - total));
      total += (int)e[k];
    }
    // Shuffle which variables got the large exponents.
    for (int k = n - 1; k > 0; k--) std::swap(e[k], e[rng.range(0, k)]);
    if (!seen.insert(e).second) { misses++; continue; }
    misses = 0;
    int64_t c = (int64_t)(rng.word() % (uint64_t)(2 * cmax + 1)) - cmax;
    if (c == 0) c = 1;
    terms.push_back({c, e});
  }
  return terms;
}

}  // namespace support
