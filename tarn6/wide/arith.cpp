// 128- and 256-bit arithmetic, modulo 2^128 and 2^256.
#include "tarn6/wide/wide.h"

using namespace tarn6;

namespace {

// z := z + x and z := z - x over four words. Both operands are read whole
// before z is written, so they may overlap in any way.
inline void add_4(u64* z, const u64* x) {
  u64 a[4] = {z[0], z[1], z[2], z[3]}, b[4] = {x[0], x[1], x[2], x[3]};
  u64 carry = 0;
  for (int i = 0; i < 4; i++) {
    u128 t = (u128)a[i] + b[i] + carry;
    z[i] = lo(t);
    carry = hi(t);
  }
}
inline void sub_4(u64* z, const u64* x) {
  u64 a[4] = {z[0], z[1], z[2], z[3]}, b[4] = {x[0], x[1], x[2], x[3]};
  u64 borrow = 0;
  for (int i = 0; i < 4; i++) {
    u128 t = (u128)a[i] - b[i] - borrow;
    z[i] = lo(t);
    borrow = hi(t) & 1;  // the high word is all ones after a wrap
  }
}

}  // namespace

extern "C" {

TARN6_API void add128(uint64_t* z, const uint64_t* x) { store128(z, load128(z) + load128(x)); }
TARN6_API void sub128(uint64_t* z, const uint64_t* x) { store128(z, load128(z) - load128(x)); }
TARN6_API void mul128(uint64_t* z, uint64_t a, uint64_t b) { store128(z, (u128)a * b); }
TARN6_API void fma128(uint64_t* z, uint64_t a, uint64_t b) { store128(z, load128(z) + (u128)a * b); }
TARN6_API void fms128(uint64_t* z, uint64_t a, uint64_t b) { store128(z, load128(z) - (u128)a * b); }

TARN6_API void add256(uint64_t* z, const uint64_t* x) { add_4(z, x); }
TARN6_API void sub256(uint64_t* z, const uint64_t* x) { sub_4(z, x); }

TARN6_API void mul256(uint64_t* z, const uint64_t* a, const uint64_t* b) {
  u64 t[4];
  mul_256(t, a[0], a[1], b[0], b[1]);
  for (int i = 0; i < 4; i++) z[i] = t[i];
}
TARN6_API void fma256(uint64_t* z, const uint64_t* a, const uint64_t* b) {
  u64 t[4];
  mul_256(t, a[0], a[1], b[0], b[1]);
  add_4(z, t);
}
TARN6_API void fms256(uint64_t* z, const uint64_t* a, const uint64_t* b) {
  u64 t[4];
  mul_256(t, a[0], a[1], b[0], b[1]);
  sub_4(z, t);
}
TARN6_API void mul256i(uint64_t* z, uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1) {
  mul_256(z, a0, a1, b0, b1);
}

}  // extern "C"
