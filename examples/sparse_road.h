// The road of a sparse interpolation with tarn6, as a host runs it:
//  - sizes from getdegs64s and getterms64s;
//  - the support of a POLY at a point from getsupport64s, grouped by the
//    degree in the main variable x;
//  - values at the successive powers of the point: evalseq64s gives the
//    images at the next N powers at once, every coefficient of x summed,
//    and leaves the terms N powers on;
//  - per coefficient of x, BerlekampMassey64s gives Lambda, polroots64s its
//    roots (the monomial values) and Vander the coefficients.
// interpolate_product() runs it on the product of two POLYs that it never
// forms: the images of the factors are multiplied by polmul64s, the point is a
// Kronecker map of the exponents onto the powers of a primitive root, and the
// exponents come back from the roots by discrete logarithms. run() is the
// round trip on one POLY, the check of the readers that the tests and
// benchmarks share. Uses only the installed headers.
#pragma once
#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "roads.h"
#include "tarn6/host/builder.h"
#include "tarn6/tarn6.h"

namespace sparse_road {

inline int64_t residue(int64_t c, int64_t p) {
  int64_t r = c % p;
  return r < 0 ? r + p : r;
}

// Lambda of the first N values of a sequence; its degree, -1 when they are all
// zero but a later one is not.
inline int32_t minimal_polynomial(const std::vector<int64_t>& seq, int N, std::vector<int64_t>& Lambda,
                                  int64_t p) {
  std::vector<int64_t> W(6 * (N / 2) + 3);
  Lambda.assign(N / 2 + 1, 0);
  return BerlekampMassey64s(seq.data(), N, Lambda.data(), W.data(), p);
}

// The L terms of a sequence whose minimal polynomial is Lambda (degree L >= 1):
// the roots m (the terms' values at the point) and the coefficients c with
// seq[k] = sum c[i]*m[i]^k. False when Lambda has fewer than L distinct roots.
inline bool terms_of(std::vector<int64_t> Lambda, int L, const int64_t* seq, std::vector<int64_t>& m,
                     std::vector<int64_t>& c, int64_t p, double& roots_us, double& vander_us) {
  m.assign(L, 0);
  c.assign(L, 0);
  std::vector<int64_t> W(3 * L - 1 > 0 ? 3 * L - 1 : 1), VL(L + 1), VW(L + 1), D(2);
  double s0 = roads::now_us();
  int k = polroots64s(Lambda.data(), L, m.data(), W.data(), p);
  double s1 = roads::now_us();
  roots_us += s1 - s0;
  if (k != L) return false;
  Vander(c.data(), seq, m.data(), VL.data(), VW.data(), D.data(), L, p, 0);
  vander_us += roads::now_us() - s1;
  return true;
}

// ---- The round trip on one POLY ----------------------------------------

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

// A: a POLY of t terms in n variables; x: the main variable (1..n); p an odd
// prime. The point is drawn from seed, with non-zero coordinates. Each
// coefficient of x gets exactly the 2*counts[d] values that its term count
// asks for, and its terms are compared with what getsupport64s read.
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

  // 3. The sequences: the images at 2*tmax points from one evalseq64s;
  // coefficient d keeps the first 2*counts[d] values.
  int tmax = 0;
  for (int32_t c : counts) tmax = std::max(tmax, (int)c);
  std::vector<int64_t> T(t);
  for (int i = 0; i < t; i++) T[i] = residue(coefs[i], p);
  std::vector<std::vector<int64_t>> seq(dx + 1);
  std::vector<int64_t> images((size_t)2 * tmax * (dx + 1));
  evalseq64s(T.data(), mvals.data(), counts.data(), dx, 2 * tmax, images.data(), nullptr, p);
  for (int d = 0; d <= dx; d++)
    for (int k = 0; k < 2 * counts[d]; k++) seq[d].push_back(images[(size_t)k * (dx + 1) + d]);
  double t3 = roads::now_us();

  // 4-6. Per coefficient: Lambda, its roots (the monomial values), the coefficients.
  bool ok = true;
  int offset = 0;
  for (int d = 0; d <= dx; offset += counts[d], d++) {
    int td = counts[d];
    if (td == 0) continue;
    o.images++;
    o.max_terms = std::max(o.max_terms, td);
    std::vector<int64_t> Lambda, m, c;
    double s0 = roads::now_us();
    int L = minimal_polynomial(seq[d], 2 * td, Lambda, p);
    o.us.berlekamp_massey += roads::now_us() - s0;
    if (L != td || !terms_of(Lambda, L, seq[d].data(), m, c, p, o.us.roots, o.us.vandermonde)) {
      ok = false;
      continue;
    }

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

// ---- A prime with smooth p - 1 and its discrete logarithms --------------

// p = 29 * 2^57 + 1: p - 1 has only the prime factors 2 and 29, so discrete
// logarithms cost a few thousand products each (Pohlig-Hellman).
constexpr int64_t kSmoothPrime = INT64_C(4179340454199820289);
struct PrimePower {
  int64_t q;
  int a;
};
constexpr PrimePower kSmoothFactors[] = {{2, 57}, {29, 1}};

// Logarithms to the base g, a primitive root modulo kSmoothPrime.
class DiscreteLog {
 public:
  explicit DiscreteLog(int64_t g) : R_(recip1((uint64_t)p_)) {
    for (const PrimePower& f : kSmoothFactors) {
      Part part{f.q, f.a, 1, 1, 1, 0, {}, {}};
      for (int i = 0; i < f.a; i++) part.qa *= f.q;
      part.cofactor = (p_ - 1) / part.qa;
      // Digits base q in groups of c, looked up in a table of q^c <= 1024 powers.
      for (part.qc = f.q; part.c < f.a && part.qc * f.q <= 1024; part.c++) part.qc *= f.q;
      int64_t gq = pow(g, part.cofactor);  // order q^a
      int64_t gamma = pow(gq, part.qa / part.qc);  // order q^c
      for (int64_t j = 0, y = 1; j < part.qc; j++, y = mul(y, gamma)) part.table.push_back({y, j});
      std::sort(part.table.begin(), part.table.end());
      // gq^(-q^k) for the first digit k of every group
      int64_t step = modinv64s(gq, p_);
      for (int k = 0; k < f.a; k += part.c) {
        part.steps.push_back(step);
        step = pow(step, part.qc);
      }
      parts_.push_back(part);
    }
  }
  static bool is_primitive_root(int64_t g) {
    for (const PrimePower& f : kSmoothFactors)
      if (powmod64s(g, (p_ - 1) / f.q, p_) == 1) return false;
    return true;
  }
  // e in [0, p - 1) with g^e = h; p - 1 when h is not a power of g (h = 0).
  int64_t operator()(int64_t h) const {
    // e mod q^a group by group of digits (Pohlig-Hellman), then the Chinese
    // remainder theorem (Garner).
    unsigned __int128 e = 0, M = 1;
    for (const Part& part : parts_) {
      int64_t cur = pow(h, part.cofactor), ek = 0, qk = 1;  // cur = gq^(e mod q^a)
      for (int k = 0, group = 0; k < part.a; k += part.c, group++) {
        int64_t qw = 1;  // q^width of this group
        for (int i = 0; i < std::min(part.c, part.a - k); i++) qw *= part.q;
        // cur = gq^(q^k * r); to the power q^(a-k-width) it is
        // gamma^(q^(c-width) * (r mod q^width)).
        int64_t y = pow(cur, part.qa / (qk * qw));
        auto it = std::lower_bound(part.table.begin(), part.table.end(), std::pair<int64_t, int64_t>{y, 0});
        if (it == part.table.end() || it->first != y) return p_ - 1;
        int64_t j = it->second / (part.qc / qw);
        ek += j * qk;
        cur = mul(cur, pow(part.steps[group], j));
        qk *= qw;
      }
      // e + M*s = ek (mod q^a)
      int64_t qa = part.qa, em = (int64_t)(e % (unsigned __int128)qa);
      int64_t Mm = (int64_t)(M % (unsigned __int128)qa);
      int64_t s = (int64_t)((unsigned __int128)residue(ek - em, qa) * (uint64_t)inverse(Mm, qa) % (uint64_t)qa);
      e += M * (uint64_t)s;
      M *= (uint64_t)qa;
    }
    return (int64_t)e;
  }

 private:
  struct Part {
    int64_t q;
    int a;
    int64_t qa;  // q^a
    int c;       // digits per group
    int64_t qc;  // q^c
    int64_t cofactor;  // (p - 1) / q^a
    std::vector<std::pair<int64_t, int64_t>> table;  // (gamma^j, j), sorted
    std::vector<int64_t> steps;
  };
  int64_t mul(int64_t a, int64_t b) const { return mulrec64((uint64_t)a, b, R_); }
  int64_t pow(int64_t a, int64_t n) const { return powmodP64s(a, n, p_, R_); }
  // Inverse modulo any m > 1 (a prime power here), by the extended Euclidean algorithm.
  static int64_t inverse(int64_t a, int64_t m) {
    int64_t r0 = m, r1 = a, s0 = 0, s1 = 1;
    while (r1 != 0) {
      int64_t q = r0 / r1, r2 = r0 - q * r1, s2 = s0 - q * s1;
      r0 = r1, r1 = r2, s0 = s1, s1 = s2;
    }
    return residue(s0, m);
  }
  static constexpr int64_t p_ = kSmoothPrime;
  recip R_;
  std::vector<Part> parts_;
};

// ---- Interpolation of a product it is not given -------------------------

using tarn6::host::Term;

// The steps of interpolate_product, by the routines they call.
constexpr const char* kStepSizing = "sizing (getdegs64s, getterms64s)";
constexpr const char* kStepSupport = "support (getsupport64s)";
constexpr const char* kStepImages = "images of A and B (evalseq64s)";
constexpr const char* kStepProducts = "images of A*B (polmul64s)";
constexpr const char* kStepLambda = "Lambda (BerlekampMassey64s)";
constexpr const char* kStepRoots = "monomial values (polroots64s)";
constexpr const char* kStepVander = "coefficients (Vander)";
constexpr const char* kStepExponents = "exponents (discrete logarithms)";

struct ProductSteps {
  double sizing = 0, support = 0, images = 0, products = 0, berlekamp_massey = 0, roots = 0, vandermonde = 0,
         exponents = 0;
};

// What interpolate_product reports as it runs, for a caller that shows it:
// step(name, us) as each step ends (steps 3-4 end together, as do 5-7, whose
// work is interleaved), and advance(name, done, total) after each piece of
// the long steps: coefficients of x settled, or terms found. Either may be
// empty.
struct Progress {
  std::function<void(const char* step, double us)> step;
  std::function<void(const char* step, long done, long total)> advance;
};

struct ProductOutcome {
  bool ok = false;                // every coefficient of x settled and split into terms
  const char* failure = nullptr;  // why not, when !ok
  int64_t p = kSmoothPrime;
  int dx = 0;                     // degree bound of A*B in x
  uint64_t kronecker = 0;         // exponents of the other variables map into [0, kronecker)
  int values = 0;                 // points of the sequence that were evaluated
  int checks = 0;                 // rounds of Berlekamp-Massey before every coefficient settled
  int max_terms = 0;              // the largest number of terms of one coefficient of x
  std::vector<Term> terms;        // A*B, sorted by exponents; coefficients in (-p/2, p/2)
  ProductSteps us;
};

// The terms of A*B for POLYs A (tA terms) and B (tB terms) over the same n
// variables, main variable x (1..n). Only the library's routines read A and B.
// The primitive root, and so the point, is drawn from seed. Integer
// coefficients of A*B come back exactly when they lie in (-p/2, p/2).
inline ProductOutcome interpolate_product(const int64_t* A, int32_t tA, const int64_t* B, int32_t tB, int32_t n,
                                          int32_t x, uint64_t seed, const Progress& progress = {}) {
  const int64_t p = kSmoothPrime;
  ProductOutcome o;
  auto step = [&](const char* name, double us) {
    if (progress.step) progress.step(name, us);
  };
  auto advance = [&](const char* name, long done, long total) {
    if (progress.advance) progress.advance(name, done, total);
  };
  double t0 = roads::now_us();

  // 1. Sizes. deg_k(A*B) <= deg_k A + deg_k B; the number of terms of
  // coefficient d of x is at most bound[d] = sum_i countsA[i]*countsB[d-i].
  std::vector<int32_t> degA(n), degB(n);
  getdegs64s(A, tA, degA.data(), n);
  getdegs64s(B, tB, degB.data(), n);
  int32_t dxA = degA[x - 1], dxB = degB[x - 1], dx = dxA + dxB;
  std::vector<int32_t> countsA(dxA + 1), countsB(dxB + 1);
  getterms64s(A, tA, countsA.data(), dxA, x, n);
  getterms64s(B, tB, countsB.data(), dxB, x, n);
  std::vector<int64_t> bound(dx + 1, 0);
  for (int i = 0; i <= dxA; i++)
    for (int j = 0; j <= dxB; j++) bound[i + j] += (int64_t)countsA[i] * countsB[j];
  o.dx = dx;

  // Kronecker map: variable k (other than x) gets the weight w[k] = product of
  // the radices deg_j A + deg_j B + 1 of the variables before it, so a monomial's exponents are the
  // digits of sum e_k*w[k] < K in a mixed radix, and distinct monomials get
  // distinct values g^(sum e_k*w[k]) as long as K <= p - 1.
  std::vector<uint64_t> w(n, 0), radix(n, 1);
  unsigned __int128 K = 1;
  for (int k = 0; k < n; k++) {
    if (k == x - 1) continue;
    radix[k] = (uint64_t)degA[k] + (uint64_t)degB[k] + 1;
    w[k] = (uint64_t)K;
    K *= radix[k];
    if (K > (unsigned __int128)(p - 1)) {
      o.failure = "the degrees of A*B do not fit one Kronecker map modulo p";
      return o;
    }
  }
  o.kronecker = (uint64_t)K;
  double t1 = roads::now_us();
  o.us.sizing = t1 - t0;
  step(kStepSizing, o.us.sizing);

  // 2. A random primitive root g (the least one to a random power prime to
  // p - 1) and the point alpha_k = g^w[k]; getsupport64s skips the
  // coordinate of x.
  std::mt19937_64 rng(seed);
  int64_t g0 = 2;
  while (!DiscreteLog::is_primitive_root(g0)) g0++;
  int64_t r;
  do r = (int64_t)(rng() % (uint64_t)(p - 1)); while (r % 2 == 0 || r % 29 == 0);
  int64_t g = powmod64s(g0, r, p);
  std::vector<int64_t> alpha(n, 1);
  for (int k = 0; k < n; k++)
    if (k != x - 1) alpha[k] = powmod64s(g, (int64_t)w[k], p);
  std::vector<int32_t> placedA(dxA + 1), placedB(dxB + 1);
  std::vector<int64_t> coefA(tA), mA(tA), coefB(tB), mB(tB);
  getsupport64s(A, tA, alpha.data(), n, x, dxA, placedA.data(), coefA.data(), mA.data(), p);
  getsupport64s(B, tB, alpha.data(), n, x, dxB, placedB.data(), coefB.data(), mB.data(), p);
  std::vector<int64_t> TA(tA), TB(tB);
  for (int i = 0; i < tA; i++) TA[i] = residue(coefA[i], p);
  for (int i = 0; i < tB; i++) TB[i] = residue(coefB[i], p);
  double t2 = roads::now_us();
  o.us.support = t2 - t1;
  step(kStepSupport, o.us.support);

  // 3-4. Values of A*B at g^(w*k), k = 0, 1, ..., as polynomials in x: the
  // images of A and B (evalseq64s, each call the next few powers, leaving
  // the terms there for the next), their product (polmul64s). Every few points, Berlekamp-Massey on each coefficient
  // of x not yet settled. It settles when the degree L of its Lambda has
  // stayed put over the last kMargin values it used: past 2L values the
  // degree of the shortest recurrence can only change by jumping above half
  // the count, so 2L + kMargin <= used values says just that. Or it settles
  // when the values reach twice its bound, where Lambda is certain.
  constexpr int kMargin = 8;
  std::vector<std::vector<int64_t>> seq(dx + 1);
  std::vector<std::vector<int64_t>> Lambda(dx + 1);
  std::vector<int32_t> L(dx + 1, 0);
  std::vector<bool> settled(dx + 1, false);
  std::vector<int64_t> imgC(dx + 1), rowsA, rowsB;
  std::vector<int32_t> degsA, degsB;
  int open = dx + 1;
  while (open > 0) {
    int next = o.values + std::max(8, o.values / 4);
    next += next % 2;
    double s0 = roads::now_us();
    const int32_t rows = next - o.values;
    rowsA.resize((size_t)rows * (dxA + 1));
    rowsB.resize((size_t)rows * (dxB + 1));
    degsA.resize(rows);
    degsB.resize(rows);
    evalseq64s(TA.data(), mA.data(), placedA.data(), dxA, rows, rowsA.data(), degsA.data(), p);
    evalseq64s(TB.data(), mB.data(), placedB.data(), dxB, rows, rowsB.data(), degsB.data(), p);
    for (int32_t k = 0; k < rows; k++, o.values++) {
      double s1 = roads::now_us();
      int32_t dc = polmul64s(rowsA.data() + (size_t)k * (dxA + 1), rowsB.data() + (size_t)k * (dxB + 1),
                             imgC.data(), degsA[k], degsB[k], p);
      o.us.products += roads::now_us() - s1;
      for (int d = 0; d <= dx; d++)
        if (!settled[d]) seq[d].push_back(d <= dc ? imgC[d] : 0);
    }
    double s2 = roads::now_us();
    o.us.images += (s2 - s0);
    o.checks++;
    for (int d = 0; d <= dx; d++) {
      if (settled[d]) continue;
      // BerlekampMassey64s uses the values up to the last non-zero one, in an
      // even number; all of them when they are all zero (Lambda = 1).
      int b = o.values;
      while (b > 0 && seq[d][b - 1] == 0) b--;
      int used = b == 0 ? o.values : b - b % 2;
      std::vector<int64_t> lam;
      int32_t l = minimal_polynomial(seq[d], o.values, lam, p);
      if (l >= 0 && (2 * l + kMargin <= used || o.values >= 2 * bound[d])) {
        settled[d] = true;
        open--;
        lam.resize(l + 1);
        Lambda[d] = lam;
        L[d] = l;
      }
      advance("coefficients of x settled", dx + 1 - open, dx + 1);
    }
    o.us.berlekamp_massey += roads::now_us() - s2;
  }
  o.us.images -= o.us.products;
  step(kStepImages, o.us.images);
  step(kStepProducts, o.us.products);
  step(kStepLambda, o.us.berlekamp_massey);

  // 5-6. Per coefficient of x: roots and coefficients, then the exponents
  // from the roots: e = log_g(m) = sum e_k*w[k], read digit by digit.
  DiscreteLog log_g(g);
  long found = 0, total = 0;
  for (int d = 0; d <= dx; d++) total += std::max(0, (int)L[d]);
  for (int d = 0; d <= dx; d++) {
    if (L[d] <= 0) continue;  // no term: Lambda = 1
    o.max_terms = std::max(o.max_terms, (int)L[d]);
    std::vector<int64_t> m, c;
    if (!terms_of(Lambda[d], L[d], seq[d].data(), m, c, p, o.us.roots, o.us.vandermonde)) {
      o.failure = "a Lambda has fewer roots than its degree";
      return o;
    }
    double s0 = roads::now_us();
    for (int i = 0; i < L[d]; i++) {
      uint64_t e = (uint64_t)log_g(m[i]);
      if (e >= o.kronecker) {
        o.failure = "a root is not the value of a monomial of A*B";
        return o;
      }
      Term term{c[i] > p / 2 ? c[i] - p : c[i], std::vector<uint64_t>(n)};
      for (int k = 0; k < n; k++)
        if (k != x - 1) term.exps[k] = e / w[k] % radix[k];
      term.exps[x - 1] = (uint64_t)d;
      o.terms.push_back(term);
    }
    o.us.exponents += roads::now_us() - s0;
    advance("terms found", found += L[d], total);
  }
  std::sort(o.terms.begin(), o.terms.end(), [](const Term& a, const Term& b) { return a.exps < b.exps; });
  step(kStepRoots, o.us.roots);
  step(kStepVander, o.us.vandermonde);
  step(kStepExponents, o.us.exponents);
  o.ok = true;
  return o;
}

// A*B multiplied out term by term in exact integers, without the library:
// sorted by exponents, zero coefficients dropped. False when a coefficient
// leaves the 64-bit range.
inline bool expand(const std::vector<Term>& A, const std::vector<Term>& B, std::vector<Term>& product) {
  std::map<std::vector<uint64_t>, __int128> sum;
  for (const Term& a : A)
    for (const Term& b : B) {
      std::vector<uint64_t> e(a.exps.size());
      for (size_t k = 0; k < e.size(); k++) e[k] = a.exps[k] + b.exps[k];
      sum[e] += (__int128)a.coef * b.coef;
    }
  product.clear();
  for (auto& [e, c] : sum) {
    if (c == 0) continue;
    if (c != (int64_t)c) return false;
    product.push_back({(int64_t)c, e});
  }
  return true;
}

}  // namespace sparse_road
