// evalseq64s against N rounds of evaladd64s and evalnext64s on the same
// inputs, word for word: rows, degrees, result, T afterwards, B, guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/alloc_hook.h"
#include "common/support.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"

using support::Guarded;
using support::Rng;
using V = std::vector<int64_t>;
using C = std::vector<int32_t>;

namespace {

constexpr int X = tarn6::tuning::kEvalSeq;  // the crossover, in terms and in values

// Terms drawn for the counts: T and B residues, with B's special values
// (0, 1, p - 1, a repeat) and T = 0 mixed in when asked.
struct Terms {
  V T, B;
};
Terms draw(Rng& rng, const C& counts, int64_t p, bool special) {
  Terms s;
  for (int32_t c : counts)
    for (int32_t i = 0; i < c; i++) {
      int64_t b = rng.residue(p), t = rng.residue(p);
      if (special) switch (rng.range(0, 7)) {
          case 0: b = 0; break;
          case 1: b = 1; break;
          case 2: b = p - 1; break;
          case 3: b = s.B.empty() ? b : s.B[rng.range(0, (int)s.B.size() - 1)]; break;
          case 4: t = 0; break;
          default: break;
        }
      s.T.push_back(t);
      s.B.push_back(b);
    }
  return s;
}

struct Result {
  int32_t ret;
  V out, T;
  std::vector<int32_t> degs;
  bool intact;
};

// N rounds of the per-point routines.
Result by_loop(Terms s, const C& counts, int32_t N, int64_t p) {
  const int32_t d = (int32_t)counts.size() - 1;
  Result r{-1, {}, {}, {}, true};
  V row(d + 1);
  for (int32_t k = 0; k < N; k++) {
    const int32_t deg = evaladd64s(s.T.data(), nullptr, counts.data(), d, row.data(), p);
    r.out.insert(r.out.end(), row.begin(), row.end());
    r.degs.push_back(deg);
    r.ret = std::max(r.ret, deg);
    evalnext64s((uint64_t*)s.T.data(), s.B.data(), (int32_t)s.T.size(), p);
  }
  r.T = s.T;
  return r;
}

// One evalseq64s into guarded arrays; `refused` gets the scratch requests refused.
Result by_call(const Terms& s, const C& counts, int32_t N, int64_t p, bool refuse, long* refused = nullptr) {
  const int32_t d = (int32_t)counts.size() - 1;
  const size_t rows = N > 0 ? (size_t)N : 0;
  Guarded<> T(s.T), B(s.B), out(rows * (size_t)(d + 1));
  Guarded<int32_t> degs(rows);
  Result r{};
  const long n = alloc_hook::refusing_if(
      refuse, [&] { r.ret = evalseq64s(T.data(), B.data(), counts.data(), d, N, out.data(), degs.data(), p); });
  if (refused) *refused = n;
  r.out = out.vec();
  r.T = T.vec();
  r.degs = degs.vec();
  r.intact = T.intact() && B.intact() && out.intact() && degs.intact() && B.vec() == s.B;
  return r;
}

void expect_same(const Result& got, const Result& want, const std::string& what) {
  EXPECT_EQ(got.ret, want.ret) << what;
  EXPECT_EQ(got.out, want.out) << what;
  EXPECT_EQ(got.degs, want.degs) << what;
  EXPECT_EQ(got.T, want.T) << what;
  EXPECT_TRUE(got.intact) << what;
}

std::string name(const C& counts, int32_t N, int64_t p) {
  std::string s = "p=" + std::to_string(p) + " N=" + std::to_string(N) + " counts=";
  for (int32_t c : counts) s += std::to_string(c) + ",";
  return s;
}

const V kModuli = [] {
  V m = {2, 3};
  for (int64_t p : support::primes()) m.push_back(p);
  return m;
}();

// Layouts: empty and one- and two-term runs, negative counts between them,
// runs below, at and past the crossover, one long run; N from 0 to far past
// the runs' lengths, across the crossover.
TEST(Evalseq, AgainstTheLoop) {
  Rng rng(21);
  const std::vector<C> layouts = {{0},
                                  {1},
                                  {2, -3, 1},
                                  {0, 2, 0, -1, 1},
                                  {X - 1, -2, 0, X},
                                  {1, 3 * X + 5, -1, 2, X + 1, 0},
                                  {3 * X + 7}};
  // The last is past twice the longest run, where the recurrence extends the
  // series, with the kept operands from about 400 terms.
  const std::vector<int32_t> lengths = {0, 1, 2, X - 1, X, X + 1, 2 * X + 3, 3 * X + 5, 7 * X + 3};
  for (int64_t p : kModuli)
    for (const C& counts : layouts)
      for (int32_t N : lengths) {
        const Terms s = draw(rng, counts, p, rng.range(0, 1) == 1);
        expect_same(by_call(s, counts, N, p, false), by_loop(s, counts, N, p), name(counts, N, p));
      }
}

// The series path must be in play at and past the crossover, and the loop
// it falls back to when the block is refused must give the same words.
TEST(Evalseq, RefusedScratch) {
  if (!ALLOC_HOOK) GTEST_SKIP() << "the allocation hook is absent under the sanitizers";
  Rng rng(22);
  for (int64_t p : {(int64_t)3, support::P63}) {
    const C counts = {X, -1, 4 * X + 1, 3};
    for (int32_t N : {X, 2 * X, 9 * X + 1}) {
      const Terms s = draw(rng, counts, p, true);
      const Result want = by_loop(s, counts, N, p);
      long refused = 0;
      expect_same(by_call(s, counts, N, p, true, &refused), want, "refused " + name(counts, N, p));
      EXPECT_GT(refused, 0) << "no scratch asked for: the series never ran";
      expect_same(by_call(s, counts, N, p, false), want, name(counts, N, p));
    }
  }
}

// Special ratios everywhere: every term 0, 1 or p - 1 and repeats, in one
// long run, against the loop (the tree and the inverse see repeated roots).
TEST(Evalseq, RepeatedAndSpecialRatios) {
  Rng rng(23);
  for (int64_t p : {(int64_t)2, (int64_t)7, support::P63}) {
    const C counts = {5 * X};
    Terms s = draw(rng, counts, p, false);
    for (size_t i = 0; i < s.B.size(); i++) {
      const int64_t pick[4] = {0, 1, p - 1, s.B[0]};
      s.B[i] = pick[i % 4];
      if (i % 9 == 0) s.T[i] = 0;
    }
    for (int32_t N : {X, 3 * X, 13 * X})
      expect_same(by_call(s, counts, N, p, false), by_loop(s, counts, N, p), name(counts, N, p));
  }
}

// Two calls of N compose into 2N rounds: the second starts from the T the
// first leaves.
TEST(Evalseq, ChainedCalls) {
  Rng rng(24);
  const int64_t p = 2147483647LL;
  const C counts = {2 * X + 1, -1, 3, X};
  for (int32_t N : {1, X, 3 * X}) {
    const Terms s = draw(rng, counts, p, true);
    const Result first = by_call(s, counts, N, p, false);
    const Result second = by_call(Terms{first.T, s.B}, counts, N, p, false);
    const Result want = by_loop(s, counts, 2 * N, p);
    V out = first.out;
    out.insert(out.end(), second.out.begin(), second.out.end());
    std::vector<int32_t> degs = first.degs;
    degs.insert(degs.end(), second.degs.begin(), second.degs.end());
    EXPECT_EQ(out, want.out) << N;
    EXPECT_EQ(degs, want.degs) << N;
    EXPECT_EQ(second.T, want.T) << N;
    EXPECT_EQ(std::max(first.ret, second.ret), want.ret) << N;
  }
}

// d < 0 returns d and N <= 0 returns -1, writing nothing; degs may be null.
TEST(Evalseq, NothingToDoAndNullDegrees) {
  const int64_t p = 101;
  C counts = {2, 1};
  Guarded<> T(V{3, 4, 5}), out(4);
  const V out0 = out.vec();
  for (int32_t d : {-1, -4}) EXPECT_EQ(evalseq64s(T.data(), T.data(), counts.data(), d, 2, out.data(), nullptr, p), d);
  for (int32_t N : {0, -3}) EXPECT_EQ(evalseq64s(T.data(), T.data(), counts.data(), 1, N, out.data(), nullptr, p), -1);
  EXPECT_EQ(T.vec(), (V{3, 4, 5}));
  EXPECT_EQ(out.vec(), out0);
  EXPECT_TRUE(T.intact() && out.intact());

  Rng rng(25);
  const C many = {3 * X, 0};
  const Terms s = draw(rng, many, p, false);
  Guarded<> T2(s.T), out2(2 * 4 * X);
  const Result want = by_loop(s, many, 4 * X, p);
  EXPECT_EQ(evalseq64s(T2.data(), s.B.data(), many.data(), 1, 4 * X, out2.data(), nullptr, p), want.ret);
  EXPECT_EQ(out2.vec(), want.out);
  EXPECT_EQ(T2.vec(), want.T);
  EXPECT_TRUE(T2.intact() && out2.intact());
}

}  // namespace
