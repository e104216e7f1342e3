// The bits of an extended value, for tests that pin them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Extended.h"

// The 64-bit mantissa of a value as a whole number, and the power of two of its last bit.
struct ExtendedBits {
  uint64_t Mantissa;
  long Exponent;
};

inline ExtendedBits BitsOf(const Extended& X) {
  mpfr_t Scaled;
  mpfr_init2(Scaled, 64);
  long Exponent = static_cast<long>(mpfr_get_exp(X.Raw())) - 64;
  mpfr_mul_2si(Scaled, X.Raw(), -Exponent, MPFR_RNDN);
  ExtendedBits Result = {mpfr_get_uj(Scaled, MPFR_RNDN), Exponent};
  mpfr_clear(Scaled);
  return Result;
}

// A value and the bits it must have.
struct BitsCase {
  const char* What;
  Extended Value;
  uint64_t Mantissa;
  long Exponent;
};

inline void ExpectBits(const BitsCase& Case) {
  ExtendedBits Got = BitsOf(Case.Value);
  EXPECT_EQ(Got.Mantissa, Case.Mantissa) << Case.What;
  EXPECT_EQ(Got.Exponent, Case.Exponent) << Case.What;
}
