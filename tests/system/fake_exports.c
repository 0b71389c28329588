/* Exports the names that tarn6 and fell also export, to show that their own
 * references never bind here. */
#include <stdint.h>
#include <stdlib.h>

int64_t mult = 77;
int64_t seed = 88;
int64_t fake_array_calls = 0;

int64_t *array(int64_t n) {
  (void)n;
  fake_array_calls++;
  return NULL;
}
