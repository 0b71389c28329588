#include <stdio.h>
#include <fell/fell.h>

int main(void) {
  int ok = addmod(100, 5, 101) == 4 && mulmod(100, 100, 101) == 1;
  puts(ok ? "C program (fell): ok" : "C program (fell): wrong result");
  return ok ? 0 : 1;
}
