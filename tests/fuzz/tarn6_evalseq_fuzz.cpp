// evalseq64s on layouts the bytes choose (empty and negative counts, runs
// below and past the crossover, N below, near and far past the runs'
// lengths; ratios 0, 1, p - 1 and repeats; prime and composite moduli)
// against N rounds of evaladd64s and evalnext64s, word for word: rows,
// degrees, result, T afterwards, guard words, nothing printed.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "tarn6/tarn6.h"
#include "tarn6/tuning.h"

using namespace fuzz;
using support::Guarded;

namespace {

constexpr int kX = tarn6::tuning::kEvalSeq;

int count(Source& s) {
  switch (s.range(0, 4)) {
    case 0: return -s.range(0, 3);
    case 1: return s.range(0, 3);
    case 2: return kX + s.range(-3, 3);
    case 3: return s.range(kX, 4 * kX);
    default: return s.range(0, kX);
  }
}

int values(Source& s, int longest) {
  switch (s.range(0, 4)) {
    case 0: return s.range(-2, 3);
    case 1: return kX + s.range(-3, 3);
    case 2: return 2 * longest + s.range(-3, 3);
    case 3: return s.range(2 * longest, 6 * longest + 8);
    default: return s.range(0, std::max(longest, kX) + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Source s(data, size);
  const int64_t p = s.one_in(4) ? s.composite() : s.prime();
  std::vector<int32_t> counts(s.range(1, 5));
  int t = 0, longest = 0;
  for (auto& c : counts) c = count(s), t += std::max(c, 0), longest = std::max(longest, c);
  const int32_t d = s.one_in(16) ? -s.range(1, 2) : (int32_t)counts.size() - 1;
  const int32_t N = values(s, longest);
  std::vector<int64_t> T(t), B(t);
  for (int i = 0; i < t; i++) {
    T[i] = (int64_t)s.residue(p);
    B[i] = s.one_in(8) && i > 0 ? B[s.range(0, i - 1)] : (int64_t)s.residue(p);
  }
  const size_t rows = N > 0 && d >= 0 ? (size_t)N : 0, width = d >= 0 ? (size_t)d + 1 : 0;
  Guarded<int64_t> gT(T), gB(B), out(rows * width);
  Guarded<int32_t> degs(rows);
  Stdout::get().clear();
  const int32_t r = evalseq64s(gT.data(), gB.data(), counts.data(), d, N, out.data(), degs.data(), p);
  const std::string printed = Stdout::get().take();

  // The loop.
  std::vector<int64_t> want(rows * width), row(width), U = T;
  std::vector<int32_t> want_degs(rows);
  int32_t want_r = d < 0 ? d : -1;
  for (size_t k = 0; k < rows; k++) {
    want_degs[k] = evaladd64s(U.data(), nullptr, counts.data(), d, row.data(), p);
    std::copy(row.begin(), row.end(), want.begin() + (ptrdiff_t)(k * width));
    want_r = std::max(want_r, want_degs[k]);
    evalnext64s((uint64_t*)U.data(), B.data(), t, p);
  }

  std::string why;
  if (!gT.intact() || !gB.intact() || !out.intact() || !degs.intact())
    why = "a write outside an array";
  else if (!printed.empty())
    why = "printed \"" + printed + "\"";
  else if (gB.vec() != B)
    why = "B changed";
  else if (r != want_r)
    why = "returned " + std::to_string(r) + ", not " + std::to_string(want_r);
  else if (out.vec() != want)
    why = "rows differ";
  else if (degs.vec() != want_degs)
    why = "degrees differ";
  else if (gT.vec() != U)
    why = "T afterwards differs";
  if (why.empty()) return 0;
  std::string layout;
  for (int32_t c : counts) layout += std::to_string(c) + " ";
  fail("evalseq64s: " + why + "\n p=" + std::to_string(p) + " d=" + std::to_string(d) + " N=" + std::to_string(N) +
       " counts=" + layout + "\n T=" + words(T) + "\n B=" + words(B));
}
