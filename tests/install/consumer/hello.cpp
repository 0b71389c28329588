#include <cstdio>
#include <tarn6/tarn6.h>

int main() {
  const int64_t p = 9223372036854775783LL;
  recip R = recip1(static_cast<uint64_t>(p));
  bool ok = mulrec64(static_cast<uint64_t>(p - 1), p - 1, R) == 1;
  std::printf("C++ program: %s\n", ok ? "ok" : "wrong result");
  return ok ? 0 : 1;
}
