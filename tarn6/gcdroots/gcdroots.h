// Internal: the steps shared by the GCD, extended GCD and root routines.
#pragma once
#include <stdint.h>

#include "tarn6/dense/dense.h"

namespace tarn6 {

// dst[0..n-1] := src[0..n-1]; nothing for n <= 0.
inline void copy_words(const int64_t* src, int32_t n, int64_t* dst) {
  for (int32_t i = 0; i < n; i++) dst[i] = src[i];
}

}  // namespace tarn6
