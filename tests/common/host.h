// Test support for the host readers: random sparse POLYs as term lists and a
// direct evaluation of their terms with 128-bit arithmetic.
#pragma once
#include <stdint.h>

#include <sys/mman.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#ifdef HAVE_PEERS
#include <flint/nmod_mpoly.h>
#endif

#include "common/sparse_interp.h"
#include "common/support.h"
#include "tarn6/host/builder.h"

namespace support {

inline int64_t mod_reduce(int64_t v, int64_t p) {
  int64_t r = v % p;
  return r < 0 ? r + p : r;
}
// Product over the variables k (0-based) other than `skip` of alpha[k]^e[k].
inline int64_t monomial_value(const std::vector<uint64_t>& e, const std::vector<int64_t>& alpha, int64_t p,
                              int skip = -1) {
  int64_t m = 1 % p;
  for (size_t k = 0; k < e.size(); k++)
    if ((int)k != skip) m = ref_mul(m, ref_pow(alpha[k], e[k], p), p);
  return m;
}

// Up to t terms with distinct monomials in n variables, each exponent at most
// maxdeg and the total degree at most maxtotal; coefficients drawn in
// [-cmax, cmax], never 0. Fewer when the monomials run out.
inline std::vector<tarn6::host::Term> random_terms(Rng& rng, int n, int t, int maxdeg, int maxtotal,
                                                   int64_t cmax) {
  // A hash set: when the monomials run short most draws are misses, each a
  // lookup, and a tree of vectors made that the inputs' main cost.
  struct Hash {
    size_t operator()(const std::vector<uint64_t>& e) const {
      uint64_t h = 0x9E3779B97F4A7C15ULL;
      for (uint64_t x : e) h = (h ^ x) * 0xBF58476D1CE4E5B9ULL;
      return (size_t)(h ^ (h >> 31));
    }
  };
  std::unordered_set<std::vector<uint64_t>, Hash> seen;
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

// Words with guards on both sides in memory shared with forked children, so
// that after a fatal stop in a child the parent sees what the child wrote.
class SharedGuarded {
 public:
  static constexpr int kGuard = 8;
  static constexpr int64_t kCanary = 0x0BADC0DEDEADBEEFLL;
  explicit SharedGuarded(size_t n, int64_t fill = 0x5A5A5A5A5A5A5A5ALL) : n_(n), bytes_((n + 2 * kGuard) * 8) {
    void* m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) abort();
    buf_ = (int64_t*)m;
    for (size_t i = 0; i < n + 2 * kGuard; i++) buf_[i] = kCanary;
    for (size_t i = 0; i < n; i++) buf_[kGuard + i] = fill;
  }
  ~SharedGuarded() { munmap(buf_, bytes_); }
  SharedGuarded(const SharedGuarded&) = delete;
  SharedGuarded& operator=(const SharedGuarded&) = delete;
  int64_t* data() { return buf_ + kGuard; }
  int64_t& operator[](size_t i) { return buf_[kGuard + i]; }
  bool intact() const {
    for (int i = 0; i < kGuard; i++)
      if (buf_[i] != kCanary || buf_[kGuard + n_ + i] != kCanary) return false;
    return true;
  }

 private:
  size_t n_, bytes_;
  int64_t* buf_;
};

#ifdef HAVE_PEERS
// The same terms as an nmod_mpoly, coefficients reduced modulo p.
struct FMpoly {
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_t f;
  FMpoly(const std::vector<tarn6::host::Term>& terms, int n, int64_t p) {
    nmod_mpoly_ctx_init(ctx, n, ORD_LEX, (mp_limb_t)p);
    nmod_mpoly_init(f, ctx);
    std::vector<ulong> e(n > 0 ? n : 1);
    for (const auto& t : terms) {
      for (int k = 0; k < n; k++) e[k] = t.exps[k];
      nmod_mpoly_push_term_ui_ui(f, (ulong)mod_reduce(t.coef, p), e.data(), ctx);
    }
    nmod_mpoly_sort_terms(f, ctx);
    nmod_mpoly_combine_like_terms(f, ctx);
  }
  ~FMpoly() {
    nmod_mpoly_clear(f, ctx);
    nmod_mpoly_ctx_clear(ctx);
  }
  FMpoly(const FMpoly&) = delete;
  FMpoly& operator=(const FMpoly&) = delete;
  int64_t evaluate(const std::vector<int64_t>& vals) {
    std::vector<ulong> v(vals.begin(), vals.end());
    return (int64_t)nmod_mpoly_evaluate_all_ui(f, v.data(), ctx);
  }
};
#endif

}  // namespace support
