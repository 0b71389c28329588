// Builds a host object with the installed builder and reads it with tarn6.
#include <cstdio>
#include <tarn6/host/builder.h>
#include <tarn6/tarn6.h>

int main() {
  const int64_t p = 9223372036854775783LL;
  recip R = recip1(static_cast<uint64_t>(p));
  tarn6::host::Objects H;
  auto u = H.variable(), w = H.variable();
  auto A = H.poly({u, w}, {{2, {2, 1}}, {5, {0, 2}}, {-1, {1, 0}}});  // 2u^2w + 5w^2 - u
  int32_t degs[2];
  getdegs64s(A, 3, degs, 2);
  bool ok = mulrec64(static_cast<uint64_t>(p - 1), p - 1, R) == 1 && degs[0] == 2 && degs[1] == 2;
  std::printf("C++ program: %s\n", ok ? "ok" : "wrong result");
  return ok ? 0 : 1;
}
