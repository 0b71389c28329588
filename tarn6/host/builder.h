// Host objects in ordinary memory, for C++ callers of tarn6's host readers
// (getdegs64s ... evallists64s): lays out immediate integers, variables,
// sequences, lists, sums, products and POLYs word by word as the readers
// expect them, owns them, and hands out the addresses of their header words.
// Header-only and outside the library; it uses the C++ standard library and
// throws std::invalid_argument for values that the layout cannot hold.
//
//   using namespace tarn6::host;
//   Objects H;
//   auto u = H.variable(), w = H.variable();
//   auto A = H.poly({u, w}, {{2, {2, 1}}, {5, {0, 2}}, {-1, {1, 0}}});  // 2u^2w + 5w^2 - u
//   getdegs64s(A, 3, degs, 2);
//   auto E = H.sum({{H.product({{u, 2}}), integer(3)}});  // u^2 * 3
//   eval64s(Expr(E).word(), H.list({u, w}), H.list({integer(4), integer(3)}),
//           H.list({integer(2), integer(2)}), p);
#pragma once
#include <stdint.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarn6::host {

// Kinds as the readers test them.
enum Kind : int {
  kName = 8,
  kLocalName = 10,
  kProduct = 14,
  kSum = 16,
  kPoly = 17,
  kSequence = 31,
  kList = 32,
};

// A word that refers to a value: an immediate integer or an object's address.
// Object addresses convert implicitly, so objects go straight into entries.
class Expr {
 public:
  Expr(const int64_t* object) : word_((int64_t)(intptr_t)object) {}
  // The immediate integer of v, -2^62 <= v < 2^62.
  static Expr integer(int64_t v) {
    if (v < -(INT64_C(1) << 62) || v >= (INT64_C(1) << 62))
      throw std::invalid_argument("immediate integer out of range");
    return Expr((int64_t)(((uint64_t)v << 1) | 1));
  }
  // Any word as it stands, e.g. an even word where an integer belongs.
  static Expr raw(int64_t w) { return Expr(w); }
  int64_t word() const { return word_; }
  bool is_integer() const { return (word_ & 1) != 0; }
  const int64_t* object() const { return is_integer() ? nullptr : (const int64_t*)(intptr_t)word_; }

 private:
  explicit Expr(int64_t w) : word_(w) {}
  int64_t word_;
};
inline Expr integer(int64_t v) { return Expr::integer(v); }

// The header word of an object of `len` words; bits 38-63 are not read by
// tarn6 and may carry anything.
inline uint64_t header_word(int kind, uint64_t len, uint64_t high_bits = 0) {
  if (kind < 0 || kind > 63 || len > 0xFFFFFFFFu) throw std::invalid_argument("header field out of range");
  return (high_bits << 38) | ((uint64_t)kind << 32) | len;
}

// The field width of a POLY in n variables.
inline int field_width(int n) { return 64 / (n + 1); }

// The monomial word of exps (the exponent of variable 1 first) in a POLY of
// exps.size() variables, with the total degree in the top bits.
inline uint64_t pack_monomial(const std::vector<uint64_t>& exps) {
  int n = (int)exps.size(), b = field_width(n);
  if (b == 0) {  // 64 variables or more: no room for any exponent
    for (uint64_t e : exps)
      if (e) throw std::invalid_argument("exponent does not fit its field");
    return 0;
  }
  if (n == 0) return 0;
  uint64_t w = 0, total = 0;
  for (int k = 0; k < n; k++) {
    if (exps[k] >> b) throw std::invalid_argument("exponent does not fit its field");
    w |= exps[k] << (b * (n - 1 - k));
    total += exps[k];
  }
  if ((total >> (64 - n * b)) != 0)  // 1 <= 64 - n*b <= 63 for n >= 1
    throw std::invalid_argument("total degree does not fit");
  return w | (total << (n * b));
}
// The exponents of variables 1..n in a monomial word.
inline std::vector<uint64_t> unpack_monomial(uint64_t w, int n) {
  int b = field_width(n);
  uint64_t mask = b >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << b) - 1;
  std::vector<uint64_t> e(n);
  if (b == 0) return e;
  for (int k = 0; k < n; k++) e[k] = (w >> (b * (n - 1 - k))) & mask;
  return e;
}

// One term of a POLY: an integer coefficient and the exponents of variables
// 1..n, in the order of the POLY's variable sequence.
struct Term {
  int64_t coef;
  std::vector<uint64_t> exps;
};

// Owns every object it builds; the addresses stay valid while it lives.
class Objects {
 public:
  // Any object: its header (LEN = body.size() + 1) and then the body words.
  const int64_t* object(int kind, const std::vector<int64_t>& body, uint64_t high_bits = 0) {
    auto block = std::make_unique<int64_t[]>(body.size() + 1);
    block[0] = (int64_t)header_word(kind, body.size() + 1, high_bits);
    for (size_t i = 0; i < body.size(); i++) block[i + 1] = body[i];
    blocks_.push_back(std::move(block));
    return blocks_.back().get();
  }
  // A variable: only its address matters. Kind 8 or 10.
  const int64_t* variable(int kind = kName) { return object(kind, {(int64_t)blocks_.size()}); }
  std::vector<const int64_t*> variables(int n, int kind = kName) {
    std::vector<const int64_t*> v;
    for (int k = 0; k < n; k++) v.push_back(variable(kind));
    return v;
  }
  const int64_t* sequence(const std::vector<Expr>& entries) { return object(kSequence, words(entries)); }
  // A list and the sequence that holds its entries.
  const int64_t* list(const std::vector<Expr>& entries) {
    return object(kList, {Expr(sequence(entries)).word()});
  }
  // Sum over the pairs of the product of the pair's two values.
  const int64_t* sum(const std::vector<std::pair<Expr, Expr>>& pairs) {
    std::vector<int64_t> body;
    for (auto& [a, b] : pairs) { body.push_back(a.word()); body.push_back(b.word()); }
    return object(kSum, body);
  }
  // Product of base^exponent; exponents may be negative.
  const int64_t* product(const std::vector<std::pair<Expr, int64_t>>& factors) {
    std::vector<int64_t> body;
    for (auto& [base, e] : factors) { body.push_back(base.word()); body.push_back(integer(e).word()); }
    return object(kProduct, body);
  }
  // A POLY over the variable sequence vars, one term per entry, in order.
  const int64_t* poly_seq(const int64_t* vars, const std::vector<Term>& terms) {
    size_t n = (size_t)(vars[0] & 0xFFFFFFFF) - 1;
    std::vector<std::pair<uint64_t, Expr>> words;
    for (const Term& t : terms) {
      if (t.exps.size() != n) throw std::invalid_argument("term has the wrong number of exponents");
      words.push_back({pack_monomial(t.exps), integer(t.coef)});
    }
    return poly_words(vars, words);
  }
  // A POLY in the variables vars (a new sequence of them).
  const int64_t* poly(const std::vector<const int64_t*>& vars, const std::vector<Term>& terms) {
    std::vector<Expr> v(vars.begin(), vars.end());
    return poly_seq(sequence(v), terms);
  }
  // A POLY from raw (monomial word, coefficient word) pairs.
  const int64_t* poly_words(const int64_t* vars, const std::vector<std::pair<uint64_t, Expr>>& terms) {
    std::vector<int64_t> body{Expr(vars).word()};
    for (auto& [m, c] : terms) { body.push_back((int64_t)m); body.push_back(c.word()); }
    return object(kPoly, body);
  }

 private:
  static std::vector<int64_t> words(const std::vector<Expr>& e) {
    std::vector<int64_t> w;
    for (const Expr& x : e) w.push_back(x.word());
    return w;
  }
  std::vector<std::unique_ptr<int64_t[]>> blocks_;
};

}  // namespace tarn6::host
