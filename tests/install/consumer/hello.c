#include <stdio.h>
#include <tarn6/tarn6.h>

int main(void) {
  recip R = recip1(101);
  int ok = mulrec64(100, 100, R) == 1 && modinv64s(3, 101) == 34;
  puts(ok ? "C program: ok" : "C program: wrong result");
  return ok ? 0 : 1;
}
