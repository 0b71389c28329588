// Reference arithmetic on dense polynomials modulo a prime p for the fuzz
// targets: schoolbook and plain long division, on trimmed vectors (the zero
// polynomial is empty), so that the degree is size() - 1.
#pragma once
#include <algorithm>
#include <vector>

#include "fuzz/fuzz.h"

namespace fuzz {

using Poly = std::vector<u64>;

inline int deg(const Poly& a) { return (int)a.size() - 1; }
inline Poly trim(Poly a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
  return a;
}
// The first d + 1 words of a, trimmed.
inline Poly from_words(const int64_t* a, int d) {
  Poly r;
  for (int i = 0; i <= d; i++) r.push_back((u64)a[i]);
  return trim(r);
}
inline Poly add(const Poly& a, const Poly& b, int64_t p) {
  Poly r(std::max(a.size(), b.size()), 0);
  for (size_t i = 0; i < r.size(); i++) r[i] = add_mod(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
  return trim(r);
}
inline Poly sub(const Poly& a, const Poly& b, int64_t p) {
  Poly r(std::max(a.size(), b.size()), 0);
  for (size_t i = 0; i < r.size(); i++) r[i] = sub_mod(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
  return trim(r);
}
inline Poly mul(const Poly& a, const Poly& b, int64_t p) {
  if (a.empty() || b.empty()) return {};
  Poly r(a.size() + b.size() - 1, 0);
  for (size_t i = 0; i < a.size(); i++)
    for (size_t j = 0; j < b.size(); j++) r[i + j] = add_mod(r[i + j], mul_mod(a[i], b[j], p), p);
  return trim(r);
}
inline Poly scale(const Poly& a, u64 c, int64_t p) {
  Poly r(a);
  for (u64& x : r) x = mul_mod(x, c, p);
  return trim(r);
}
// a = q*b + r with deg r < deg b; b non-zero.
inline void divrem(const Poly& a, const Poly& b, Poly& q, Poly& r, int64_t p) {
  r = a;
  q.assign(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, 0);
  u64 inv = inv_mod(b.back(), p);
  for (int i = deg(r); i >= deg(b); i--) {
    u64 c = mul_mod(r[i], inv, p);
    q[i - deg(b)] = c;
    for (int j = 0; j <= deg(b); j++) r[i - deg(b) + j] = sub_mod(r[i - deg(b) + j], mul_mod(c, b[j], p), p);
  }
  r.resize(std::min(r.size(), b.size() - 1));
  r = trim(r);
  q = trim(q);
}
inline Poly rem(const Poly& a, const Poly& b, int64_t p) {
  Poly q, r;
  divrem(a, b, q, r, p);
  return r;
}
// The monic gcd; zero when both are zero.
inline Poly gcd(Poly a, Poly b, int64_t p) {
  while (!b.empty()) {
    Poly r = rem(a, b, p);
    a = std::move(b);
    b = std::move(r);
  }
  return a.empty() ? a : scale(a, inv_mod(a.back(), p), p);
}
// Degree d with a non-zero leading word.
inline Poly random_poly(Source& s, int d, int64_t p) {
  Poly a;
  for (int i = 0; i < d; i++) a.push_back(s.residue(p));
  if (d >= 0) a.push_back(s.nonzero(p));
  return a;
}
inline std::string show(const Poly& a) {
  std::string s = "[";
  for (size_t i = 0; i < a.size(); i++) s += (i ? ", " : "") + std::to_string(a[i]);
  return s + "]";
}

}  // namespace fuzz
