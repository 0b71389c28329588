// Half-GCD: the Euclidean remainder sequence in subquadratic time, by
// recursion on the leading halves of the operands, with the matrix of
// cofactors. It serves polgcd64s, polgcdext64s and BerlekampMassey64s above
// their crossovers; their quadratic sequences stay the reference.
//
// Scratch: every routine here takes its words from a Scratch passed by
// value, so what a callee takes is given back when it returns, in stack order.
#include "tarn6/dense/transform.h"
#include "tarn6/gcdroots/gcdroots.h"
#include "tarn6/tuning.h"

namespace tarn6 {
namespace {

struct Pol {
  i64* c;
  int32_t d;
};
// (r_j, r_j+1) = M (r_0, r_1) for the pair it reduced: row 0 gives r_j,
// row 1 r_j+1; column 0 multiplies r_0, column 1 r_1.
struct Mat {
  Pol e[2][2];
};

// What a caller of half() needs from it: which entries of M, and whether the
// reduced pair (c, d). The first half always needs all; the second half only
// what its caller needs.
struct Wanted {
  bool entry[2][2];
  bool pair;
  bool row(int r) const { return entry[r][0] || entry[r][1]; }
  bool column(int j) const { return entry[0][j] || entry[1][j]; }
};
constexpr Wanted kEverything{{{true, true}, {true, true}}, true};
constexpr Wanted kPairOnly{{{false, false}, {false, false}}, true};
// Berlekamp-Massey: the cofactor of r_1 in r_j+1 alone.
constexpr Wanted kLastCofactorOfB{{{false, false}, {false, true}}, false};

// Operands shorter than this are not worth keeping transformed for the two
// rows of a product by a matrix: the transforms' own crossover (one
// transform saved per product), at the primes that p needs at that length.
i64 kept_min(const Modulus& M) {
  const bool v = vector_transforms();
  return tuning::transform(transform_primes(tuning::transform(3, v), M.p), v);
}

int32_t product(const Modulus& M, Scratch S, const i64* a, int32_t da, const i64* b, int32_t db, i64* z) {
  if (da < 0 || db < 0) return -1;
  mul(a, (i64)da + 1, b, (i64)db + 1, z, M, S);
  return trimmed_degree(z, da + db);
}

// z := z + y in place, z of degree dz; returns the trimmed degree.
int32_t add_into(i64* z, int32_t dz, const i64* y, int32_t dy, i64 p) {
  const int32_t m = dz < dy ? dz : dy;
  for (int32_t i = 0; i <= m; i++) z[i] = add_mod(z[i], y[i], p);
  if (dy > dz) {
    for (int32_t i = (dz < 0 ? 0 : dz + 1); i <= dy; i++) z[i] = y[i];
    return dy;
  }
  return dz > dy ? dz : trimmed_degree(z, dz);
}

// z1 := u1*a + v1*b and z2 := u2*a + v2*b (each only when asked), with a and
// b transformed once for both rows where they are long enough, and each row's
// two products summed before its one inverse transform; t: room for one
// product.
void combine2(const Modulus& M, Scratch S, Pol u1, Pol v1, Pol u2, Pol v2, const i64* a, int32_t da,
              const i64* b, int32_t db, bool want1, bool want2, i64* z1, int32_t* d1, i64* z2, int32_t* d2,
              i64* t) {
  KeptOperand fa, fb;
  bool pair = false;
  // Shorter operands are never kept: no call asks.
  const i64 kKeptMin = kept_min(M);
  const bool long_a = (i64)da + 1 >= kKeptMin, long_b = (i64)db + 1 >= kKeptMin;
  if (want1 && want2 && (long_a || long_b)) {
    const int32_t ua = u1.d > u2.d ? u1.d : u2.d, vb = v1.d > v2.d ? v1.d : v2.d;
    if (long_a && long_b && ua >= 0 && vb >= 0) {
      const i64 la = (i64)da + ua + 1, lb = (i64)db + vb + 1;
      pair = fa.init_pair(fb, a, (i64)da + 1, b, (i64)db + 1, la > lb ? la : lb, kKeptMin, M, S);
    }
    if (!pair) {
      if (long_a && ua >= 0) fa.init(a, (i64)da + 1, (i64)da + ua + 1, kKeptMin, M, S);
      if (long_b && vb >= 0) fb.init(b, (i64)db + 1, (i64)db + vb + 1, kKeptMin, M, S);
    }
  }
  auto by = [&](const KeptOperand& f, Pol u, const i64* w, int32_t dw, i64* z) {
    if (u.d < 0 || dw < 0) return -1;
    if (f.kept())
      f.mul(u.c, (i64)u.d + 1, z, S);
    else
      mul(u.c, (i64)u.d + 1, w, (i64)dw + 1, z, M, S);
    return trimmed_degree(z, u.d + dw);
  };
  auto row = [&](Pol u, Pol v, i64* z) {
    if (u.d >= 0 && v.d >= 0 && da >= 0 && db >= 0) {
      const int32_t top = u.d + da > v.d + db ? u.d + da : v.d + db;
      const i64 nu = (i64)u.d + 1, nv = (i64)v.d + 1;
      if (!pair || !fa.mul_sum(fb, u.c, nu, v.c, nv, z, (i64)top + 1, S))
        mul_sum(u.c, nu, a, (i64)da + 1, v.c, nv, b, (i64)db + 1, z, M, S);
      return trimmed_degree(z, top);
    }
    return add_into(z, by(fa, u, a, da, z), t, by(fb, v, b, db, t), M.p);
  };
  if (want1) *d1 = row(u1, v1, z1);
  if (want2) *d2 = row(u2, v2, z2);
}

// out := x^k * top + low.
int32_t place(i64* out, Pol top, int32_t k, const i64* low, int32_t dl, i64 p) {
  int32_t dt = -1;
  if (top.d >= 0) {
    for (int32_t i = 0; i < k; i++) out[i] = 0;
    copy_words(top.c, top.d + 1, out + k);
    dt = top.d + k;
  }
  return add_into(out, dt, low, dl, p);
}

Pol copy_pol(Pol src, i64* dst) {
  copy_words(src.c, src.d + 1, dst);
  return Pol{dst, src.d};
}

// Entries of a matrix for a pair of degree n have degree at most n - ceil(n/2);
// one word more lets the linear cofactor step widen in place.
bool new_mat(Scratch& S, int32_t n, Mat& M) {
  for (auto& row : M.e)
    for (Pol& e : row) {
      e = Pol{S.take(n / 2 + 2), -1};
      if (!e.c) return false;
    }
  return true;
}
void set_identity(Mat& M) {
  M.e[0][0].c[0] = 1, M.e[0][0].d = 0;
  M.e[0][1].d = -1;
  M.e[1][0].d = -1;
  M.e[1][1].c[0] = 1, M.e[1][1].d = 0;
}

// a := a mod b in a's low words (a general quotient is left above them), for
// deg a = c >= d = deg b >= 0; false when lc(b) has no inverse. Units
// throughout: a linear step's leading words cancel, so no line is printed.
bool reduce(const Modulus& M, Scratch S, i64* a, int32_t c, const i64* b, int32_t d, Quotient& Q,
            int32_t& e) {
  const u64 inv = (u64)inverse(b[d], M.p);
  if (inv == 0) return false;
  e = euclid_step<LinearProducts::record>(a, c, b, d, 0, inv, Q, M, S);
  // Falling degrees end the sequence and bound every array below; only words
  // that are not residues could keep a degree.
  return !Q.stalled;
}

// old := old - q*cur; t: room for q*cur. Cofactor degrees rise along the
// sequence, so a linear step's degree always moves and it prints nothing.
void row_update(const Modulus& M, Scratch S, Pol& old, const Pol& cur, const Quotient& Q, i64* t) {
  old.d = cofactor_step<LinearProducts::record>(old.c, old.d, cur.c, cur.d, Q, t, M, S);
}

// Step by step: (c, d) := M (a, b), the first pair with deg c >= ceil(n/2) >
// deg d; X and Y (n + 1 words each) hold c and d.
bool half_base(const Modulus& Mod, Scratch S, const i64* a, int32_t n, const i64* b, int32_t db, Mat& M,
               i64* X, i64* Y, Pol& c, Pol& d) {
  const int32_t m = (n + 1) / 2;
  i64* t = S.take(n + 1);
  if (!t) return false;
  copy_words(a, n + 1, X);
  copy_words(b, db + 1, Y);
  set_identity(M);
  Pol r0{X, n}, r1{Y, db};
  while (r1.d >= m) {
    Quotient Q;
    int32_t e;
    if (!reduce(Mod, S, r0.c, r0.d, r1.c, r1.d, Q, e)) return false;
    // Row 1 becomes row 0 - q * row 1, and the rows trade places.
    for (int j = 0; j < 2; j++) {
      row_update(Mod, S, M.e[0][j], M.e[1][j], Q, t);
      Pol s = M.e[0][j];
      M.e[0][j] = M.e[1][j], M.e[1][j] = s;
    }
    Pol r{r0.c, e};
    r0 = r1, r1 = r;
  }
  c = r0, d = r1;
  return true;
}

// For deg a = n > deg b: M and (c, d) = M (a, b), the first pair of the
// remainder sequence of a and b with deg c >= ceil(n/2) > deg d. X and Y
// (n + 1 words each) receive c and d. Only the entries of M that `want`
// names are formed, and (c, d) only when it names the pair.
bool half(const Modulus& Mod, Scratch S, const i64* a, int32_t n, const i64* b, int32_t db, Mat& M, i64* X,
          i64* Y, Pol& c, Pol& d, const Wanted& want) {
  const int32_t m = (n + 1) / 2;
  if (db < m) {
    copy_words(a, n + 1, X);
    copy_words(b, db + 1, Y);
    set_identity(M);
    c = Pol{X, n}, d = Pol{Y, db < 0 ? -1 : db};
    return true;
  }
  if (n < tuning::kHalfGcdBase) return half_base(Mod, S, a, n, b, db, M, X, Y, c, d);
  const i64 p = Mod.p;
  // The quotients of a and b down to degree m depend only on their words from
  // m up: the first half reduces those, and R applies to the whole pair.
  const int32_t n1 = n - m;
  Mat R;
  if (!new_mat(S, n1, R)) return false;
  i64* X0 = S.take(n1 + 1);
  i64* Y0 = S.take(n1 + 1);
  i64* t0 = S.take(n + 1);
  i64* t1 = S.take(n + 1);
  i64* t2 = S.take(n + 1);
  if (!X0 || !Y0 || !t0 || !t1 || !t2) return false;
  Pol c0, d0;
  if (!half(Mod, S, a + m, n1, b + m, db - m, R, X0, Y0, c0, d0, kEverything)) return false;
  // R (a, b) = x^m (c0, d0) + R (a mod x^m, b mod x^m).
  const int32_t al = trimmed_degree(a, m - 1), bl = trimmed_degree(b, m - 1);
  int32_t la, lb;
  combine2(Mod, S, R.e[0][0], R.e[0][1], R.e[1][0], R.e[1][1], a, al, b, bl, true, true, t0, &la, t1, &lb,
           t2);
  Pol A1{X, place(X, c0, m, t0, la, p)};
  Pol B1{Y, place(Y, d0, m, t1, lb, p)};
  if (B1.d < m) {
    for (int r = 0; r < 2; r++)
      for (int j = 0; j < 2; j++)
        if (want.entry[r][j]) M.e[r][j] = copy_pol(R.e[r][j], M.e[r][j].c);
    c = A1, d = B1;
    return true;
  }
  Quotient Q;
  int32_t e;
  if (!reduce(Mod, S, A1.c, A1.d, B1.c, B1.d, Q, e)) return false;
  // Q R = [[R10, R11], [R00 - q R10, R01 - q R11]], formed before the second
  // half overwrites the quotient's words. Entries of degree at most n1.
  Pol T[2] = {{S.take(n1 + 2), -1}, {S.take(n1 + 2), -1}};
  if (!T[0].c || !T[1].c) return false;
  for (int j = 0; j < 2; j++)
    if (want.column(j)) {
      T[j] = copy_pol(R.e[0][j], T[j].c);
      row_update(Mod, S, T[j], R.e[1][j], Q, t0);
    }
  // The pair (B1, A1 mod B1) has degrees l >= m > e; its quotients down to
  // degree m depend on its words from k = 2m - l up.
  const int32_t l = B1.d, k = 2 * m - l, n2 = l - k;
  Mat Sm;
  if (!new_mat(S, n2, Sm)) return false;
  i64* X1 = S.take(n2 + 1);
  i64* Y1 = S.take(n2 + 1);
  if (!X1 || !Y1) return false;
  // Row r of M takes row r of Sm; the pair takes all of Sm.
  Wanted sw{};
  sw.pair = want.pair;
  for (int r = 0; r < 2; r++) sw.entry[r][0] = sw.entry[r][1] = want.pair || want.row(r);
  Pol c1, d1;
  if (!half(Mod, S, B1.c + k, n2, A1.c + k, e < k ? -1 : e - k, Sm, X1, Y1, c1, d1, sw)) return false;
  if (want.pair) {
    const int32_t cl = trimmed_degree(B1.c, k - 1), el = trimmed_degree(A1.c, e < k ? e : k - 1);
    int32_t dc, dd;
    combine2(Mod, S, Sm.e[0][0], Sm.e[0][1], Sm.e[1][0], Sm.e[1][1], B1.c, cl, A1.c, el, true, true, t0, &dc,
             t1, &dd, t2);
    c = Pol{X, place(X, c1, k, t0, dc, p)};
    d = Pol{Y, place(Y, d1, k, t1, dd, p)};
  }
  // M = Sm Q R: column j of M from column j of Q R.
  for (int j = 0; j < 2; j++) {
    const bool w0 = want.entry[0][j], w1 = want.entry[1][j];
    if (!w0 && !w1) continue;
    int32_t k0 = -1, k1 = -1;
    combine2(Mod, S, Sm.e[0][0], Sm.e[0][1], Sm.e[1][0], Sm.e[1][1], R.e[1][j].c, R.e[1][j].d, T[j].c, T[j].d,
             w0, w1, t0, &k0, t1, &k1, t2);
    if (k0 > n - m || k1 > n - m) return false;  // outside the bound of M's words: never for a true sequence
    if (w0) M.e[0][j] = copy_pol(Pol{t0, k0}, M.e[0][j].c);
    if (w1) M.e[1][j] = copy_pol(Pol{t1, k1}, M.e[1][j].c);
  }
  return true;
}

// u := u*inv into dst[0..deg] (dst may be u's own words).
void scale_into(Pol u, i64 inv, i64* dst, i64 p) {
  for (int32_t i = 0; i <= u.d; i++) dst[i] = mul_hw((u64)inv, (u64)u.c[i], p);
}

// A cofactor pair (of a and of b, the current pair) and its update by a
// quotient: (u, v) := (v, u - q v).
struct Cofactors {
  Pol u, v;
  void step(const Modulus& M, Scratch S, const Quotient& Q, i64* t) {
    row_update(M, S, u, v, Q, t);
    Pol s = u;
    u = v, v = s;
  }
};

// The most that any kernel called here takes at once: products and kept
// operands of at most n + 2 words (matrix entries, cofactor chains), and the
// divisions of dividends of degree up to 2n + 1 (the extended GCD's S).
int64_t kernels_scratch(int32_t n, const Modulus& M) {
  const int64_t w = (int64_t)n + 2, top = 2 * w;
  int64_t k = mul_scratch(w, w);
  auto at_least = [&k](int64_t x) {
    if (x > k) k = x;
  };
  at_least(mul_sum_scratch(w, w, w, w));
  at_least(KeptOperand::pair_scratch(w, w, top, M) + KeptOperand::product_scratch(top));
  at_least(2 * KeptOperand::scratch(w, top, M) + KeptOperand::product_scratch(top));
  at_least(euclid_step_scratch(2 * n + 1));
  return k;
}

}  // namespace

// The half-GCD's own words, measured peaks in words per n + 1: 21.9 for the
// GCD and 31.9 for the extended GCD at n = 10^4, 19.8 for Berlekamp-Massey at
// 2t = 6000, growing by less than 1% per doubling of n; the kernels' words
// come on top, at most one kernel at a time.
int64_t half_gcd_scratch(int32_t n, const Modulus& M) {
  return 40 * ((int64_t)n + 1) + 1024 + kernels_scratch(n, M);
}

int32_t gcd_half(int64_t* A, int64_t* B, int32_t dA, int32_t dB, const Modulus& Mod, Scratch S) {
  if ((dA < dB ? dA : dB) < tuning::kGcdHalf) return kDeclined;
  const int32_t n = dA > dB ? dA : dB;
  const i64 p = Mod.p;
  if (!S.fits(half_gcd_scratch(n, Mod))) return kDeclined;
  i64* U = S.take(n + 1);
  i64* V = S.take(n + 1);
  // The larger first; for the GCD alone the order of a tie does not matter.
  const i64* a0 = dA >= dB ? A : B;
  const i64* b0 = dA >= dB ? B : A;
  Pol a = copy_pol(Pol{(i64*)a0, n}, U), b = copy_pol(Pol{(i64*)b0, dA >= dB ? dB : dA}, V);
  if (inverse(a.c[a.d], p) == 0) return kDeclined;
  while (b.d >= tuning::kGcdHalf) {
    if (a.d > b.d) {
      Scratch T = S;
      Mat M;
      if (!new_mat(T, a.d, M)) return kDeclined;
      i64* X = T.take(a.d + 1);
      i64* Y = T.take(a.d + 1);
      Pol c, d;
      if (!X || !Y || !half(Mod, T, a.c, a.d, b.c, b.d, M, X, Y, c, d, kPairOnly)) return kDeclined;
      a = copy_pol(c, U), b = copy_pol(d, V);
      if (b.d < 0) break;
    }
    Quotient Q;
    int32_t e;
    if (!reduce(Mod, S, a.c, a.d, b.c, b.d, Q, e)) return kDeclined;
    Pol r{a.c, e};
    a = b, b = r;
  }
  if (a.d > (dA < dB ? dA : dB)) return kDeclined;  // never for residues
  if (b.d < 0) {
    const i64 inv = inverse(a.c[a.d], p);
    scale_into(Pol{a.c, a.d - 1}, inv, A, p);
    A[a.d] = 1;
    return a.d;
  }
  // Below the crossover the unnormalised sequence is the faster.
  return gcd_unnormalised(A, a.c, b.c, a.d, b.d, Mod, S);
}

int32_t gcdext_half(const int64_t* A, const int64_t* B, int32_t dA, int32_t dB, int64_t* G, int64_t* S,
                    int64_t* T, int32_t* dG, int32_t* dS, int32_t* dT, const Modulus& Mod, Scratch W) {
  if ((dA < dB ? dA : dB) < tuning::kGcdextHalf) return kDeclined;
  const int32_t n = dA > dB ? dA : dB;
  const i64 p = Mod.p;
  if (!W.fits(half_gcd_scratch(n, Mod))) return kDeclined;
  if (inverse(A[dA], p) == 0 || inverse(B[dB], p) == 0) return kDeclined;
  i64* U = W.take(n + 1);
  i64* V = W.take(n + 1);
  // Both chains fit n + 2 words: deg S < dB, deg T < dA, and one word more
  // lets the linear cofactor step widen in place.
  Cofactors sc{{W.take(n + 2), 0}, {W.take(n + 2), -1}};
  Cofactors tc{{W.take(n + 2), -1}, {W.take(n + 2), 0}};
  i64* t0 = W.take(2 * (int64_t)n + 2);
  i64* t1 = W.take(2 * (int64_t)n + 2);
  i64* t2 = W.take(2 * (int64_t)n + 2);
  if (!U || !V || !sc.v.c || !tc.v.c || !t0 || !t1 || !t2) return kDeclined;  // never: the bound holds them
  sc.u.c[0] = 1, tc.v.c[0] = 1;
  // With both cofactors wanted, S comes from T at the end: (G - T*B)/A is one
  // product and one division, cheaper than a second chain.
  const bool s_chain = S && !T;
  Pol a = copy_pol(Pol{(i64*)A, dA}, U), b = copy_pol(Pol{(i64*)B, dB}, V);
  if (a.d < b.d) {
    // The quadratic sequence's first quotient is zero: it swaps the roles.
    Pol r = a;
    a = b, b = r;
    r = sc.u, sc.u = sc.v, sc.v = r;
    r = tc.u, tc.u = tc.v, tc.v = r;
  }
  for (;;) {
    if (b.d >= tuning::kHalfGcdBase && a.d > b.d) {
      Scratch X1 = W;
      Mat M;
      if (!new_mat(X1, a.d, M)) return kDeclined;
      i64* X = X1.take(a.d + 1);
      i64* Y = X1.take(a.d + 1);
      Pol c, d;
      if (!X || !Y || !half(Mod, X1, a.c, a.d, b.c, b.d, M, X, Y, c, d, kEverything)) return kDeclined;
      a = copy_pol(c, U), b = copy_pol(d, V);
      Cofactors* chains[2] = {s_chain ? &sc : nullptr, T ? &tc : nullptr};
      for (Cofactors* ch : chains) {
        if (!ch) continue;
        int32_t du, dv;
        combine2(Mod, X1, M.e[0][0], M.e[0][1], M.e[1][0], M.e[1][1], ch->u.c, ch->u.d, ch->v.c, ch->v.d,
                 true, true, t0, &du, t1, &dv, t2);
        if (du > n + 1 || dv > n + 1) return kDeclined;  // never for residues
        ch->v = copy_pol(Pol{t1, dv}, ch->v.c);
        ch->u = copy_pol(Pol{t0, du}, ch->u.c);
      }
      if (b.d < 0) break;
    }
    Quotient Q;
    int32_t e;
    if (!reduce(Mod, W, a.c, a.d, b.c, b.d, Q, e)) return kDeclined;
    if (s_chain) sc.step(Mod, W, Q, t0);
    if (T) tc.step(Mod, W, Q, t0);
    Pol r{a.c, e};
    a = b, b = r;
    if (b.d < 0) break;
  }
  if ((s_chain && sc.u.d > dB) || (T && tc.u.d > dA)) return kDeclined;  // never for residues
  // G, T and S in scratch first: nothing reaches the caller before the last check.
  const i64 inv = inverse(a.c[a.d], p);
  scale_into(a, inv, a.c, p);
  if (T) scale_into(tc.u, inv, tc.u.c, p);
  if (s_chain) scale_into(sc.u, inv, sc.u.c, p);
  Pol s_pol = sc.u;
  if (S && T) {
    // S*A = G - T*B exactly; the product has at most dA + dB + 1 <= 2n + 1 words.
    int32_t dr = product(Mod, W, tc.u.c, tc.u.d, B, dB, t0);
    for (int32_t i = 0; i <= dr; i++) t0[i] = neg_mod(t0[i], p);
    dr = add_into(t0, dr, a.c, a.d, p);
    if (dr < dA) {
      if (dr >= 0) return kDeclined;  // never: A divides G - T*B
      s_pol = Pol{t0, -1};
    } else {
      if (divide(t0, dr, A, dA, Mod, W) >= 0) return kDeclined;  // never, as above
      s_pol = Pol{t0 + dA, dr - dA};
    }
    if (s_pol.d > dB) return kDeclined;  // never for residues
  }
  copy_words(a.c, a.d + 1, G);
  *dG = a.d;
  if (S) {
    copy_words(s_pol.c, s_pol.d + 1, S);
    *dS = s_pol.d;
  }
  if (T) {
    copy_words(tc.u.c, tc.u.d + 1, T);
    *dT = tc.u.d;
  }
  return a.d;
}

int32_t berlekamp_massey_half(const int64_t* R0, const int64_t* R1, int32_t t, int32_t d, int64_t* Lambda,
                              const Modulus& Mod, Scratch S) {
  if (t < tuning::kBerlekampMasseyHalf) return kDeclined;
  const int32_t n = 2 * t;
  if (!S.fits(half_gcd_scratch(n, Mod))) return kDeclined;
  Mat M;
  if (!new_mat(S, n, M)) return kDeclined;
  i64* X = S.take(n + 1);
  i64* Y = S.take(n + 1);
  Pol c, e;
  if (!X || !Y || !half(Mod, S, R0, n, R1, d, M, X, Y, c, e, kLastCofactorOfB)) return kDeclined;
  const Pol V = M.e[1][1];
  if (V.d < 0 || V.d > t) return kDeclined;
  const i64 inv = inverse(V.c[V.d], Mod.p);
  if (inv == 0) return kDeclined;
  scale_into(V, inv, Lambda, Mod.p);
  return V.d;
}

}  // namespace tarn6
