/* The public headers are valid C: compiled as C99 and called. */
#include <stdio.h>
#include "tarn6/tarn6.h"

int main(void) {
  recip R = recip1(101);
  if (add64s(100, 5, 101) != 4) return 1;
  if (mulrec64(100, 100, R) != 1) return 1;
  if (R.shift != 57) return 1;
  puts("ok");
  return 0;
}
