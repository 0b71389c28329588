// The transform crossovers of tarn6/tuning.h, measured: for each count of
// transform primes (one modulus each), the transform path's time over
// Karatsuba/Toom-3's on the same operands, pinned, both paths in one process,
// at shorter-operand lengths around the crossover, for balanced, 1.1:1,
// 1.5:1 and 3:1 products and for squares. A ratio below 1 is where the
// transforms win. Usage: tuning_crossovers [rounds]; run it under taskset.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "tarn6/dense/karatsuba.h"
#include "tarn6/dense/products.h"
#include "tarn6/dense/transform.h"

using namespace tarn6;

namespace {

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

struct Modulus63 {
  int64_t p;
  const char* name;
  int64_t from, to, step;  // lengths around its crossovers
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 9;
  // The engine the library chose (TARN6_TRANSFORM=portable for the other):
  // its crossovers lie lower on the vector engine.
  const bool vector = vector_transforms();
  printf("%s engine\n", vector ? "vector" : "portable");
  const Modulus63 portable[] = {{65521, "2^16 - 15", 70, 250, 30},
                                {2147483647LL, "2^31 - 1", 250, 600, 50},
                                {(1LL << 50) - 27, "2^50 - 27", 250, 600, 50},
                                {9223372036854775783LL, "2^63 - 25", 600, 1300, 75}};
  const Modulus63 vectors[] = {{65521, "2^16 - 15", 40, 200, 20},
                               {2147483647LL, "2^31 - 1", 60, 260, 25},
                               {(1LL << 50) - 27, "2^50 - 27", 80, 400, 40},
                               {9223372036854775783LL, "2^63 - 25", 80, 400, 40}};
  const Modulus63* const moduli = vector ? vectors : portable;
  struct Shape {
    const char* name;
    int num, den;  // nA = n * num / den
    bool square;
  };
  const Shape shapes[] = {{"n x n", 1, 1, false}, {"1.1n x n", 11, 10, false}, {"1.5n x n", 3, 2, false},
                          {"3n x n", 3, 1, false}, {"square", 1, 1, true}};
  uint64_t state = 88172645463325252ULL;
  for (int which = 0; which < 4; which++) {
    const Modulus63& mod = moduli[which];
    const Modulus M = make_modulus(mod.p);
    for (const Shape& sh : shapes) {
      printf("p = %s (%d primes at the first length), %s: transform / Karatsuba-Toom\n", mod.name,
             transform_primes(mod.from, mod.p), sh.name);
      for (int64_t n = mod.from; n <= mod.to; n += mod.step) {
        const int64_t nB = n, nA = n * sh.num / sh.den;
        std::vector<int64_t> A(nA), B(nB), Z(nA + nB), Y(nA + nB);
        for (auto* v : {&A, &B})
          for (auto& x : *v) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            x = (int64_t)(state % (uint64_t)mod.p);
          }
        const int64_t* Bp = sh.square ? nullptr : B.data();
        std::vector<int64_t> ws((size_t)forced_transform_scratch(nA, sh.square ? nA : nB, sh.square, M) + 1);
        std::vector<int64_t> wk((size_t)kara_scratch(nA, M.toom, sh.square) + 1);
        const int reps = n < 300 ? 40 : 10;
        std::vector<double> ratio;
        for (int r = 0; r < rounds; r++) {
          const double t0 = now();
          for (int k = 0; k < reps; k++)
            forced_transform(A.data(), nA, Bp, nB, Z.data(), M, Scratch{ws.data(), ws.data() + ws.size()});
          const double t1 = now();
          for (int k = 0; k < reps; k++) {
            if (sh.square)
              kara_sqr(A.data(), nA, Y.data(), wk.data(), M);
            else
              kara_mul(A.data(), nA, B.data(), nB, Y.data(), wk.data(), M);
          }
          const double t2 = now();
          ratio.push_back((t1 - t0) / (t2 - t1));
        }
        const int64_t len = sh.square ? 2 * nA - 1 : nA + nB - 1;
        if (!std::equal(Z.begin(), Z.begin() + len, Y.begin())) {
          printf("  the two paths differ at n = %lld\n", (long long)n);
          return 1;
        }
        std::sort(ratio.begin(), ratio.end());
        printf("  %5lld  %.3f\n", (long long)n, ratio[ratio.size() / 2]);
        fflush(stdout);
      }
    }
  }
  return 0;
}
