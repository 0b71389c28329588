/* fell's public header is valid C: compiled as C99 and called. */
#include <stdio.h>
#include <stdlib.h>
#include "fell/fell.h"

int main(void) {
  int64_t X[3] = {1, 2, 3}, Y[3] = {2, 5, 10}, R[3];
  int64_t *T = treemul1(X, 3, 101);
  if (addmod(100, 5, 101) != 4 || mulmod(100, 100, 101) != 1) return 1;
  if (T[0] != 95 || T[3] != 1) return 1;
  if (Interp(X, Y, 3, R, 101) != 2 || R[0] != 1 || R[1] != 0 || R[2] != 1) return 1;
  free(T);
  puts("ok");
  return 0;
}
