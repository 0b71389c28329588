// polgcdext64s, BerlekampMassey64s and poldiv64s (long enough for its
// Newton path) on random inputs, checked against the identities that define
// their results, with reference arithmetic only:
//  - G monic, dividing A and B, S*A + T*B = G (or the half of it that the
//    requested cofactor gives), deg S < max(dB - dG, 1), deg T < max(dA - dG, 1);
//  - Lambda monic of degree L <= t, Lambda * (reversed sequence) of degree
//    below t modulo x^2t, and when the used terms have a recurrence of order
//    at most t, L is its order and Lambda satisfies it;
//  - the quotient at A[dB..dA] and the remainder below it, zeros above its
//    degree, as plain long division gives them.
// And outside the contract (composite moduli, leading words 0): the first two
// end, within their arrays.
#include <string>
#include <vector>

#include "fuzz/poly.h"
#include "tarn6/dense/dense.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"

using namespace fuzz;
using support::Guarded;

namespace {

constexpr int64_t kUnset = 0x5A5A5A5A5A5A5A5ALL;
constexpr int32_t kUnset32 = 0x5A5A5A5A;

bool all_unset(Guarded<int64_t>& g, size_t from, size_t to) {
  for (size_t i = from; i < to; i++)
    if (g[i] != kUnset) return false;
  return true;
}

// Cofactor words as a polynomial, or a failure when the degree is not trimmed
// or a word is not a residue.
bool read_cofactor(Guarded<int64_t>& g, int32_t d, int32_t cap, int64_t p, Poly& out) {
  if (d < -1 || d > cap) return false;
  for (int i = 0; i <= d; i++)
    if ((u64)g[i] >= (u64)p) return false;
  out = from_words(g.data(), d);
  return deg(out) == d;
}

void gcdext_case(Source& s) {
  int64_t p = s.prime();
  // A common factor C makes the gcd non-trivial; A' = B' gives associates.
  Poly C = random_poly(s, s.one_in(3) ? 0 : s.range(0, 10), p);
  Poly A1 = random_poly(s, s.range(0, 24), p);
  Poly B1 = s.one_in(8) ? scale(A1, s.nonzero(p), p) : random_poly(s, s.range(0, 24), p);
  Poly A = mul(C, A1, p), B = mul(C, B1, p);
  int32_t dA = deg(A), dB = deg(B), m = std::max(dA, dB) + 1;
  bool withS = !s.one_in(4), withT = !s.one_in(4);

  Guarded<int64_t> gA(std::vector<int64_t>(A.begin(), A.end())), gB(std::vector<int64_t>(B.begin(), B.end()));
  Guarded<int64_t> gG(m, kUnset), gS(dB + 1, kUnset), gT(dA + 1, kUnset), gW(2 * m, kUnset);
  Guarded<int32_t> gd(3, kUnset32);
  Stdout::get().clear();
  polgcdext64s(gA.data(), gB.data(), dA, dB, gG.data(), withS ? gS.data() : nullptr, withT ? gT.data() : nullptr,
               &gd[0], &gd[1], &gd[2], gW.data(), p);
  int32_t dG = gd[0], dS = gd[1], dT = gd[2];
  std::string printed = Stdout::get().take();

  std::string why;
  Poly G, S, T, want = gcd(A, B, p);
  if (!gA.intact() || !gB.intact() || !gG.intact() || !gS.intact() || !gT.intact() || !gW.intact() || !gd.intact())
    why = "a write outside an array";
  else if (!printed.empty())
    why = "printed \"" + printed + "\"";
  else if (!withS && (dS != kUnset32 || !all_unset(gW, 0, m)))
    why = "S skipped, yet dS or the first half of W written";
  else if (!withT && (dT != kUnset32 || !all_unset(gW, m, 2 * m)))
    why = "T skipped, yet dT or the second half of W written";
  else if (dG < 0 || !read_cofactor(gG, dG, m - 1, p, G) || G.back() != 1)
    why = "G not monic of degree dG";
  else if (!rem(A, G, p).empty() || !rem(B, G, p).empty())
    why = "G does not divide both";
  else if (G != want)
    why = "G is not the gcd";
  else if (withS && (!read_cofactor(gS, dS, dB, p, S) || dS >= std::max(dB - dG, 1)))
    why = "S not trimmed, or deg S >= max(dB - dG, 1)";
  else if (withT && (!read_cofactor(gT, dT, dA, p, T) || dT >= std::max(dA - dG, 1)))
    why = "T not trimmed, or deg T >= max(dA - dG, 1)";
  else if (withS && withT && add(mul(S, A, p), mul(T, B, p), p) != G)
    why = "S*A + T*B != G";
  else if (withS && !withT && !rem(sub(mul(S, A, p), G, p), B, p).empty())
    why = "S*A != G (mod B)";
  else if (withT && !withS && !rem(sub(mul(T, B, p), G, p), A, p).empty())
    why = "T*B != G (mod A)";
  if (why.empty()) return;
  fail("polgcdext64s: " + why + "\n p=" + std::to_string(p) + " S " + (withS ? "on" : "null") + " T " +
       (withT ? "on" : "null") + "\n A=" + show(A) + "\n B=" + show(B) + "\n dG=" + std::to_string(dG) +
       " G=" + words(gG.data(), m) + "\n dS=" + std::to_string(dS) + " S=" + words(gS.data(), dB + 1) +
       "\n dT=" + std::to_string(dT) + " T=" + words(gT.data(), dA + 1) + "\n gcd=" + show(want));
}

// The order of the shortest linear recurrence of a[0..n-1] (the classic
// shift-register synthesis, a different road from the routine's).
int linear_complexity(const std::vector<int64_t>& a, int n, int64_t p) {
  Poly Cx{1}, Bx{1};
  int L = 0, m = 1;
  u64 b = 1;
  for (int k = 0; k < n; k++) {
    u64 d = (u64)a[k];
    for (int i = 1; i <= L && i < (int)Cx.size(); i++) d = add_mod(d, mul_mod(Cx[i], (u64)a[k - i], p), p);
    if (d == 0) {
      m++;
      continue;
    }
    Poly shifted(m, 0);
    for (u64 c : Bx) shifted.push_back(c);
    Poly next = sub(Cx, scale(shifted, mul_mod(d, inv_mod(b, p), p), p), p);
    if (2 * L <= k) {
      Bx = Cx;
      L = k + 1 - L;
      b = d;
      m = 1;
    } else {
      m++;
    }
    Cx = next;
  }
  return L;
}

void bm_case(Source& s) {
  int64_t p = s.prime();
  std::vector<int64_t> a;
  std::string kind;
  switch (s.range(0, 3)) {
    case 0: {  // a known recurrence: a[i+L] = -sum C[j] a[i+j]
      int L = s.range(0, 16);
      Poly Cr;
      for (int j = 0; j < L; j++) Cr.push_back(s.residue(p));
      int n = s.range(0, 3 * L + 4);
      for (int i = 0; i < n; i++) {
        u64 v = 0;
        if (i < L) v = s.residue(p);
        else
          for (int j = 0; j < L; j++) v = sub_mod(v, mul_mod(Cr[j], (u64)a[i - L + j], p), p);
        a.push_back((int64_t)v);
      }
      kind = "recurrence of order " + std::to_string(L);
      break;
    }
    case 1: {  // a sparse sum: a_k = sum c_j m_j^k
      int t = s.range(0, 12), n = s.range(0, 2 * t + 4);
      std::vector<u64> c, mj;
      for (int j = 0; j < t; j++) c.push_back(s.nonzero(p)), mj.push_back(s.residue(p));
      for (int k = 0; k < n; k++) {
        u64 v = 0;
        for (int j = 0; j < t; j++) v = add_mod(v, mul_mod(c[j], pow_mod(mj[j], (u64)k, p), p), p);
        a.push_back((int64_t)v);
      }
      kind = "sum of " + std::to_string(t) + " powers";
      break;
    }
    default: {  // anything, often zero, with trailing zeros
      int n = s.range(0, 40);
      for (int i = 0; i < n; i++) a.push_back(s.one_in(3) ? 0 : (int64_t)s.residue(p));
      for (int z = s.range(0, 4); z > 0; z--) a.push_back(0);
      kind = "random";
    }
  }
  int32_t N = (int32_t)a.size();
  if (a.empty() && s.one_in(4)) N = -s.range(1, 5);  // taken as 0

  int b = 0;
  for (int i = 0; i < N; i++)
    if (a[i] != 0) b = i + 1;
  int t = b / 2;
  Guarded<int64_t> ga(a), gL(t + 1, kUnset), gW(6 * t + 3, kUnset);
  Stdout::get().clear();
  int32_t L = BerlekampMassey64s(ga.data(), N, gL.data(), gW.data(), p);
  std::string printed = Stdout::get().take();

  std::string why;
  bool used_zero = true;
  for (int i = 0; i < 2 * t; i++) used_zero &= a[i] == 0;
  int ell = -1;
  Poly Lambda;
  if (!ga.intact() || !gL.intact() || !gW.intact()) why = "a write outside an array";
  else if (ga.vec() != a) why = "the sequence was written";
  else if (!printed.empty()) why = "printed \"" + printed + "\"";
  else if (b <= 1) {
    if (L != 0 || gL[0] != 1) why = "effective length <= 1, yet not Lambda = 1";
  } else if (used_zero) {
    if (L != -1 || !all_unset(gL, 0, t + 1)) why = "used terms zero, yet not -1 with Lambda untouched";
  } else if (L < 0 || L > t || !read_cofactor(gL, L, t, p, Lambda) || Lambda.back() != 1) {
    why = "Lambda not monic of degree L in 0..t";
  } else {
    // Lambda * R1 = R (mod x^2t) with deg R < t, R1 the reversed sequence.
    Poly R1(2 * t);
    for (int i = 0; i < 2 * t; i++) R1[i] = (u64)a[2 * t - 1 - i];
    Poly R = mul(Lambda, trim(R1), p);
    if (R.size() > (size_t)(2 * t)) R.resize(2 * t);
    R = trim(R);
    ell = linear_complexity(a, 2 * t, p);
    if (deg(R) >= t) why = "Lambda * (reversed sequence) mod x^2t has degree >= t";
    else if (ell <= t && L != ell) why = "L is not the order of the shortest recurrence";
    else if (ell <= t)
      for (int i = 0; i + L <= 2 * t - 1 && why.empty(); i++) {
        u64 sum = 0;
        for (int j = 0; j <= L; j++) sum = add_mod(sum, mul_mod(Lambda[j], (u64)a[i + j], p), p);
        if (sum != 0) why = "the recurrence fails at i = " + std::to_string(i);
      }
  }
  if (why.empty()) return;
  fail("BerlekampMassey64s: " + why + "\n p=" + std::to_string(p) + " " + kind + " N=" + std::to_string(N) +
       " b=" + std::to_string(b) + " t=" + std::to_string(t) + " shortest=" + std::to_string(ell) +
       "\n a=" + words(a) + "\n L=" + std::to_string(L) + " Lambda=" + words(gL.data(), t + 1));
}

void division_case(Source& s) {
  int64_t p = s.prime();
  // Mostly short; one in 64 past the crossover of Newton's division.
  int dB = s.one_in(4) ? s.range(0, 8) : s.range(0, 300);
  int dA = std::max(dB + s.range(-4, 300), 0);
  if (s.one_in(64)) {
    dB = tarn6::tuning::kNewtonDivision + s.range(-2, 200);
    dA = dB + tarn6::tuning::kNewtonDivision + s.range(-3, 200);
  }
  Poly A = random_poly(s, dA, p), B = random_poly(s, dB, p);
  dA = deg(A), dB = deg(B);
  if (dB < 0) return;
  Guarded<int64_t> gA(std::vector<int64_t>(A.begin(), A.end())), gB(std::vector<int64_t>(B.begin(), B.end()));
  int32_t r = poldiv64s(gA.data(), gB.data(), dA, dB, p);
  std::vector<int64_t> want(A.begin(), A.end());
  int32_t want_r = dA;
  if (dA >= dB) {
    Poly Q, R;
    divrem(A, B, Q, R, p);
    std::fill(want.begin(), want.end(), 0);
    std::copy(R.begin(), R.end(), want.begin());
    std::copy(Q.begin(), Q.end(), want.begin() + dB);
    want_r = deg(R);
  }
  if (gA.intact() && gB.intact() && gA.vec() == want && r == want_r) return;
  fail("poldiv64s: wrong words or degree\n p=" + std::to_string(p) + "\n A=" + show(A) + "\n B=" + show(B) +
       "\n r=" + std::to_string(r) + " want " + std::to_string(want_r) + "\n got=" + words(gA.data(), dA + 1));
}

// Outside the contract, with residues still: a composite modulus, or inputs
// whose stated leading word is 0. Nothing is promised about the words, but
// both routines end (a hang is the fuzzer's timeout) and write only inside
// their arrays, with degrees inside them.
void hostile_case(Source& s) {
  int64_t p = s.one_in(3) ? s.prime() : s.composite();
  auto words_of = [&](int d) {
    std::vector<int64_t> w;
    for (int i = 0; i <= d; i++) w.push_back((int64_t)s.residue(p));
    if (s.one_in(3)) w[d] = 0;
    return w;
  };
  std::string why;
  if (s.one_in(2)) {
    int32_t dA = s.range(0, 24), dB = s.range(0, 24), m = std::max(dA, dB) + 1;
    bool withS = !s.one_in(4), withT = !s.one_in(4);
    std::vector<int64_t> a = words_of(dA), b = words_of(dB);
    Guarded<int64_t> gA(a), gB(b), gG(m, kUnset), gS(dB + 1, kUnset), gT(dA + 1, kUnset), gW(2 * m, kUnset);
    Guarded<int32_t> gd(3, kUnset32);
    Stdout::get().clear();
    polgcdext64s(gA.data(), gB.data(), dA, dB, gG.data(), withS ? gS.data() : nullptr,
                 withT ? gT.data() : nullptr, &gd[0], &gd[1], &gd[2], gW.data(), p);
    Stdout::get().take();
    if (!gA.intact() || !gB.intact() || !gG.intact() || !gS.intact() || !gT.intact() || !gW.intact() ||
        !gd.intact())
      why = "a write outside an array";
    else if (gd[0] < 0 || gd[0] >= m || (withS && (gd[1] < -1 || gd[1] > dB)) ||
             (withT && (gd[2] < -1 || gd[2] > dA)))
      why = "a degree outside its array";
    if (why.empty()) return;
    fail("polgcdext64s outside the contract: " + why + "\n p=" + std::to_string(p) + "\n A=" + words(a) +
         "\n B=" + words(b));
  }
  int N = s.range(0, 40);
  std::vector<int64_t> a = words_of(N);
  a.pop_back();
  int t = N / 2;
  Guarded<int64_t> ga(a), gL(t + 1, kUnset), gW(6 * t + 3, kUnset);
  int32_t L = BerlekampMassey64s(ga.data(), N, gL.data(), gW.data(), p);
  if (!ga.intact() || !gL.intact() || !gW.intact()) why = "a write outside an array";
  else if (L < -1 || L > t) why = "L outside 0..t";
  if (why.empty()) return;
  fail("BerlekampMassey64s outside the contract: " + why + "\n p=" + std::to_string(p) + "\n a=" + words(a));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Source s(data, size);
  switch (s.range(0, 3)) {
    case 0: gcdext_case(s); break;
    case 1: bm_case(s); break;
    case 2: hostile_case(s); break;
    default: division_case(s);
  }
  return 0;
}
