// The FLINT 3 side of the benchmarks: a module built against FLINT 3's headers
// and linked to its libflint, loaded with RTLD_DEEPBIND so that it and its
// FLINT bind to each other and not to FLINT 2.9 in the process. Only the
// functions of flint3_shim.h are exported. Each op runs the call its FLINT 2.9
// row times, on the same words.
#include <dlfcn.h>
#include <string.h>

#include <memory>
#include <vector>

#include "flint_road.h"
#include "flint3_shim.h"

#if __FLINT_VERSION != 3
#error "flint3_shim.cpp is built against FLINT 3's headers"
#endif

namespace {

using W = std::vector<ulong>;

struct Poly {
  nmod_poly_t f;
  explicit Poly(ulong p) { nmod_poly_init(f, p); }
  Poly(ulong p, const uint64_t* c, int64_t n) : Poly(p) {
    nmod_poly_fit_length(f, n);
    if (n > 0) memcpy(f->coeffs, c, n * sizeof(ulong));
    _nmod_poly_set_length(f, n);
    _nmod_poly_normalise(f);
  }
  ~Poly() { nmod_poly_clear(f); }
  Poly(const Poly&) = delete;
  Poly& operator=(const Poly&) = delete;
  W words() const { return W(f->coeffs, f->coeffs + f->length); }
  operator nmod_poly_struct*() { return f; }
};

struct Roots {
  nmod_poly_factor_t r;
  Roots() { nmod_poly_factor_init(r); }
  ~Roots() { nmod_poly_factor_clear(r); }
  Roots(const Roots&) = delete;
  Roots& operator=(const Roots&) = delete;
  // The root of each factor x - root.
  W words() const {
    W w(r->num);
    for (slong i = 0; i < r->num; i++) {
      ulong c0 = nmod_poly_get_coeff_ui(r->p + i, 0);
      w[i] = c0 == 0 ? 0 : r->p[i].mod.n - c0;
    }
    return w;
  }
};

struct Op {
  virtual ~Op() = default;
  virtual void run() = 0;
  // Null for no result k.
  virtual const W* result(int k) = 0;
  W out[3];
};

struct Mul : Op {
  Poly a, b, z;
  bool square;
  Mul(ulong p, const uint64_t* A, int64_t na, const uint64_t* B, int64_t nb, bool sq)
      : a(p, A, na), b(p, B, nb), z(p), square(sq) {}
  void run() override { nmod_poly_mul(z, a, square ? a : b); }
  const W* result(int k) override { return k == 0 ? &(out[0] = z.words()) : nullptr; }
};

struct DivRem : Op {
  Poly a, b, q, r;
  DivRem(ulong p, const uint64_t* A, int64_t na, const uint64_t* B, int64_t nb)
      : a(p, A, na), b(p, B, nb), q(p), r(p) {}
  void run() override { nmod_poly_divrem(q, r, a, b); }
  const W* result(int k) override {
    out[0] = q.words(), out[1] = r.words();
    return k < 2 ? &out[k] : nullptr;
  }
};

// As the FLINT 2.9 row: the inverse of the reversed modulus is formed in the timing.
struct PowmodX : Op {
  Poly m, inv, g;
  ulong e;
  PowmodX(ulong p, const uint64_t* M, int64_t n, ulong e_) : m(p, M, n), inv(p), g(p), e(e_) {}
  void run() override {
    slong len = nmod_poly_length(m);
    nmod_poly_reverse(inv, m, len);
    nmod_poly_inv_series(inv, inv, len);
    nmod_poly_powmod_x_ui_preinv(g, e, m, inv);
  }
  const W* result(int k) override { return k == 0 ? &(out[0] = g.words()) : nullptr; }
};

struct ProductRoots : Op {
  W m;
  Poly z;
  ProductRoots(ulong p, const uint64_t* M, int64_t n) : m(M, M + n), z(p) {}
  void run() override { nmod_poly_product_roots_nmod_vec(z, m.data(), (slong)m.size()); }
  const W* result(int k) override { return k == 0 ? &(out[0] = z.words()) : nullptr; }
};

struct Gcd : Op {
  Poly a, b, g, s, t;
  bool ext;
  Gcd(ulong p, const uint64_t* A, int64_t na, const uint64_t* B, int64_t nb, bool x)
      : a(p, A, na), b(p, B, nb), g(p), s(p), t(p), ext(x) {}
  void run() override {
    if (ext)
      nmod_poly_xgcd(g, s, t, a, b);
    else
      nmod_poly_gcd(g, a, b);
  }
  const W* result(int k) override {
    out[0] = g.words(), out[1] = s.words(), out[2] = t.words();
    return k < (ext ? 3 : 1) ? &out[k] : nullptr;
  }
};

// As the FLINT 2.9 row: a fresh state each run, freed in the timing.
struct Bm : Op {
  ulong p;
  W a;
  Bm(ulong p_, const uint64_t* A, int64_t n) : p(p_), a(A, A + n) {}
  void once(W* v) {
    nmod_berlekamp_massey_t B;
    nmod_berlekamp_massey_init(B, p);
    nmod_berlekamp_massey_add_points(B, a.data(), (slong)a.size());
    nmod_berlekamp_massey_reduce(B);
    if (v) {
      const nmod_poly_struct* V = nmod_berlekamp_massey_V_poly(B);
      v->assign(V->coeffs, V->coeffs + V->length);
    }
    nmod_berlekamp_massey_clear(B);
  }
  void run() override { once(nullptr); }
  const W* result(int k) override { return k == 0 ? (once(&out[0]), &out[0]) : nullptr; }
};

struct TreeSolve : Op {
  bench::FlintTreeSolve solver;
  W v, m, c;
  int s;
  TreeSolve(ulong p, const uint64_t* V, const uint64_t* M, int64_t t, int s_)
      : solver(t, (int64_t)p), v(V, V + t), m(M, M + t), c(t), s(s_) {}
  void run() override { solver.solve(c.data(), v.data(), m.data(), s); }
  const W* result(int k) override { return k == 0 ? &c : nullptr; }
};

struct FindRoots : Op {
  Poly f;
  Roots r;
  FindRoots(ulong p, const uint64_t* F, int64_t n) : f(p, F, n) {}
  void run() override { nmod_poly_roots(r.r, f, 0); }
  const W* result(int k) override { return k == 0 ? &(out[0] = r.words()) : nullptr; }
};

struct Road : Op {
  bench::V a, c, roots;
  slong t;
  int s;
  bench::FlintTreeSolve solver;
  Roots r;
  Road(const uint64_t* A, int64_t n, int s_) : a(A, A + n), t(n / 2), s(s_), solver(n / 2, support::P63) {}
  void run() override { c = bench::flint_road(a, t, solver, r.r, s, &roots); }
  const W* result(int k) override {
    if (k > 1) return nullptr;
    const bench::V& x = k == 0 ? c : roots;
    out[k].assign(x.begin(), x.end());
    return &out[k];
  }
};

Op* make(int op, ulong p, const uint64_t* a, int64_t na, const uint64_t* b, int64_t nb, uint64_t e) {
  if (p < 2 || na < 0 || nb < 0) return nullptr;
  switch (op) {
    case BENCH_FLINT3_MUL: return new Mul(p, a, na, b, nb, false);
    case BENCH_FLINT3_SQR: return new Mul(p, a, na, a, na, true);
    case BENCH_FLINT3_DIVREM: return nb > 0 ? new DivRem(p, a, na, b, nb) : nullptr;
    case BENCH_FLINT3_POWMOD_X: return na > 1 && a[na - 1] == 1 ? new PowmodX(p, a, na, e) : nullptr;
    case BENCH_FLINT3_PRODUCT_ROOTS: return new ProductRoots(p, a, na);
    case BENCH_FLINT3_GCD: return new Gcd(p, a, na, b, nb, false);
    case BENCH_FLINT3_XGCD: return new Gcd(p, a, na, b, nb, true);
    case BENCH_FLINT3_BM: return new Bm(p, a, na);
    case BENCH_FLINT3_TREE_SOLVE: return na == nb && na > 0 ? new TreeSolve(p, a, b, na, (int)e) : nullptr;
    case BENCH_FLINT3_ROOTS: return na > 1 ? new FindRoots(p, a, na) : nullptr;
    case BENCH_FLINT3_ROAD:
      return p == (ulong)support::P63 && na >= 2 && na % 2 == 0 ? new Road(a, na, (int)e) : nullptr;
  }
  return nullptr;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void bench_flint3_describe(bench_flint3_info* out) {
  out->version = flint_version;
  out->nmod_poly_mul = (const void*)&nmod_poly_mul;
  out->library = nullptr;
  out->fft_small_headers = FLINT_HAVE_FFT_SMALL + 0;
  out->fft_small_library = 0;
  out->avx2 = __builtin_cpu_supports("avx2");
  Dl_info where;
  if (!dladdr(out->nmod_poly_mul, &where)) return;
  out->library = where.dli_fname;
  // Looked up by name in the file itself: the headers' word is not the library's.
  if (void* lib = dlopen(where.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
    Dl_info fft;
    void* f = dlsym(lib, "_nmod_poly_mul_mid_default_mpn_ctx");
    out->fft_small_library = f && dladdr(f, &fft) && fft.dli_fbase == where.dli_fbase;
    dlclose(lib);
  }
}

EXPORT void* bench_flint3_prepare(int op, uint64_t p, const uint64_t* a, int64_t na, const uint64_t* b, int64_t nb,
                                  uint64_t e) {
  try {
    return make(op, p, a, na, b, nb, e);
  } catch (...) {
    return nullptr;
  }
}

EXPORT void bench_flint3_run(void* op) { static_cast<Op*>(op)->run(); }

EXPORT int64_t bench_flint3_result(void* op, int k, uint64_t* out, int64_t cap) {
  const W* w = static_cast<Op*>(op)->result(k);
  if (!w) return -1;
  int64_t n = (int64_t)w->size();
  if (out && cap > 0) memcpy(out, w->data(), (n < cap ? n : cap) * sizeof(ulong));
  return n;
}

EXPORT void bench_flint3_free(void* op) { delete static_cast<Op*>(op); }
