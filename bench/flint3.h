// FLINT 3 beside FLINT 2.9 in one process. Both export the same names, so
// FLINT 3 lives in a module of its own (flint3_shim.cpp), built when CMake's
// TARN6_FLINT3_PREFIX names an installed FLINT 3, and dlopened here with
// RTLD_DEEPBIND: the module and its libflint bind to each other first. Before
// any row is registered the load is checked: FLINT 3's version, a libflint
// that is not the process's, the small-prime FFT in it. A build without the
// prefix has no shim: api() is null and no FLINT 3 row is registered.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifdef TARN6_FLINT3_SHIM
#include <dlfcn.h>
#endif

#include "common/support.h"
#include "flint3_shim.h"

namespace bench::flint3 {

struct Api {
  decltype(&bench_flint3_describe) info;
  decltype(&bench_flint3_prepare) prepare;
  decltype(&bench_flint3_run) run;
  decltype(&bench_flint3_result) result;
  decltype(&bench_flint3_free) free;
};

[[noreturn]] inline void fail(const std::string& why) {
  fprintf(stderr, "FLINT 3 peer: %s\n", why.c_str());
  abort();
}

#ifdef TARN6_FLINT3_SHIM
inline const char* base_name(const char* path) {
  const char* s = path ? strrchr(path, '/') : nullptr;
  return s ? s + 1 : path ? path : "?";
}

inline const Api* load() {
  void* h = dlopen(TARN6_FLINT3_SHIM, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (!h) fail(std::string("cannot load the shim: ") + dlerror());
  static Api a;
  auto sym = [h](const char* name) {
    void* f = dlsym(h, name);
    if (!f) fail(std::string("the shim has no ") + name);
    return f;
  };
  a.info = (decltype(a.info))sym("bench_flint3_describe");
  a.prepare = (decltype(a.prepare))sym("bench_flint3_prepare");
  a.run = (decltype(a.run))sym("bench_flint3_run");
  a.result = (decltype(a.result))sym("bench_flint3_result");
  a.free = (decltype(a.free))sym("bench_flint3_free");
  bench_flint3_info in;
  a.info(&in);
  if (!in.version || strncmp(in.version, "3.", 2) != 0)
    fail(std::string("the shim's FLINT is version ") + (in.version ? in.version : "?") + ", not 3");
  // The process's own nmod_poly_mul, FLINT 2.9's when the benchmark links it.
  const void* ours = dlsym(RTLD_DEFAULT, "nmod_poly_mul");
  if (!in.library || in.nmod_poly_mul == ours) fail("the shim is bound to the process's FLINT, not to its own");
  Dl_info where{};
  const char* theirs = ours && dladdr(ours, &where) ? base_name(where.dli_fname) : "none";
  const bool fft = in.fft_small_headers && in.fft_small_library && in.avx2;
  printf("FLINT 3 peer: flint_version %s from %s (FLINT 2.9 from %s), small-prime FFT %s\n", in.version,
         base_name(in.library), theirs,
         fft ? "in use (AVX2)"
             : in.fft_small_headers ? "configured but missing from the library or the processor"
                                    : "not built (no AVX2 when FLINT 3 was built)");
  if (!fft) fprintf(stderr, "FLINT 3 peer: warning: rows without the small-prime FFT\n");
  fflush(stdout);
  return &a;
}
#endif

// Null when the build has no FLINT 3; a configured shim that does not load,
// or is not FLINT 3, stops the program.
inline const Api* api() {
#ifdef TARN6_FLINT3_SHIM
  static const Api* a = load();
  return a;
#else
  return nullptr;
#endif
}

using V = std::vector<int64_t>;

// One prepared op (flint3_shim.h's table): the shim's work is all in run().
class Op {
 public:
  Op(int op, int64_t p, const V& a, const V& b = {}, uint64_t e = 0) : api_(api()) {
    if (!api_) fail("no FLINT 3 in this build");
    h_ = api_->prepare(op, (uint64_t)p, (const uint64_t*)a.data(), (int64_t)a.size(), (const uint64_t*)b.data(),
                       (int64_t)b.size(), e);
    if (!h_) fail("op " + std::to_string(op) + " refused its inputs");
  }
  ~Op() { api_->free(h_); }
  Op(const Op&) = delete;
  Op& operator=(const Op&) = delete;
  void run() const { api_->run(h_); }
  V result(int k = 0) const {
    int64_t n = api_->result(h_, k, nullptr, 0);
    if (n < 0) fail("no result " + std::to_string(k));
    V r(n);
    api_->result(h_, k, (uint64_t*)r.data(), n);
    return r;
  }

 private:
  const Api* api_;
  void* h_;
};

// Without trailing zero words: our routines' outputs against FLINT's normalised ones.
inline V trim(V a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}

// An entry's prepare: make(n) builds the op, and agrees(n, op) compares its
// results with ours or with FLINT 2.9's on the same inputs. The op runs once
// untimed and is checked, once per entry and size; a disagreement stops the
// run, since a row that computes something else would time the wrong thing.
template <class Make, class Agrees>
auto checked(std::string name, Make make, Agrees agrees) {
  return [name, make, agrees](int64_t n) {
    std::shared_ptr<Op> op = make(n);
    static std::set<std::string> done;
    const std::string key = name + "/" + std::to_string(n);
    if (done.insert(key).second) {
      op->run();
      if (!agrees(n, *op)) fail(key + " disagrees with its reference");
    }
    return [op]() { op->run(); };
  };
}

// Results 0, 1, ... are want's, up to trailing zeros.
inline bool gives(const Op& op, const std::vector<V>& want) {
  for (size_t k = 0; k < want.size(); k++)
    if (op.result((int)k) != trim(want[k])) return false;
  return true;
}

// The same (root, coefficient) pairs in any order; a null coefficient list
// compares the roots alone.
inline bool same_pairs(const V& roots, const V* coeffs, const V& roots2, const V* coeffs2) {
  if ((coeffs && coeffs->size() != roots.size()) || (coeffs2 && coeffs2->size() != roots2.size())) return false;
  auto pairs = [](const V& r, const V* c) {
    std::vector<std::pair<int64_t, int64_t>> x;
    for (size_t i = 0; i < r.size(); i++) x.push_back({r[i], c ? (*c)[i] : 0});
    std::sort(x.begin(), x.end());
    return x;
  };
  return pairs(roots, coeffs) == pairs(roots2, coeffs2);
}

// FLINT 3's steps 4-6 of the road, flint_road.h's flint_road built in the
// shim: the values a (2t of them, p = 2^63 - 25) and s as flint_road takes
// them; the tree and the factor list are made here, untimed.
class Road {
 public:
  Road(const V& a, int s = 1) : op_(BENCH_FLINT3_ROAD, support::P63, a, {}, (uint64_t)s) {}
  void run() { op_.run(); }
  // After run(): the coefficients, in the order of roots().
  V coeffs() const { return op_.result(0); }
  V roots() const { return op_.result(1); }

 private:
  Op op_;
};

}  // namespace bench::flint3
