// The main example: the libraries at work, step by step, with timings.
#include <stdio.h>
#include <time.h>

#include "tarn6/tarn6.h"

static double now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

int main() {
  const int64_t p = 9223372036854775783LL;  // 2^63 - 25
  printf("p = %lld\n", (long long)p);

  // Scalar arithmetic and the reciprocal record.
  int64_t a = p - 2, b = 1234567890123456789LL;
  recip R = recip1((uint64_t)p);
  printf("a + b = %lld, a * b = %lld, 1/b = %lld\n", (long long)add64s(a, b, p),
         (long long)mulrec64((uint64_t)a, b, R), (long long)modinv64s(b, p));
  int ok = mulrec64((uint64_t)b, modinv64s(b, p), R) == 1 && mul64s((uint64_t)a, (uint64_t)b, p) == mulrec64((uint64_t)a, b, R);

  // A million dependent reduced products: the cost of one step.
  double t0 = now_us();
  uint64_t x = 3;
  for (int i = 0; i < 1000000; i++) x = (uint64_t)mulrec64(x, b, R);
  double t1 = now_us();
  printf("1e6 chained mulrec64: %.1f ms (x = %llu)\n", (t1 - t0) / 1e3, (unsigned long long)x);
  ok = ok && x == (uint64_t)mulrec64(3, powmod64s(b, 1000000, p), R);

  puts(ok ? "all checks passed" : "CHECK FAILED");
  return ok ? 0 : 1;
}
