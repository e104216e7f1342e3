// The program's numeric coprocessor: one extended type for every computation
// of the calculators, the same bits on every machine. A value has a 64-bit
// mantissa and the exponent range of the 80-bit extended format, subnormals
// included; every operation, the logarithm, exponential and square root as
// well as + - * /, is rounded correctly to nearest (GNU MPFR does the work).
//
// An invalid operation (run-time error 207), a division by zero (200) or an
// overflow (205) stops the program at once, as the coprocessor's traps did:
// the operation hands the error to CpuFault with its caller's address.
// Underflow, subnormal operands and inexact results go on with the rounded
// result. ReadExtended reports a value beyond the range instead of faulting.
#pragma once

#include <cstdint>

#define MPFR_USE_INTMAX_T 1  // the 64-bit mantissa functions
#include <mpfr.h>

class Extended {
 public:
  Extended();              // +0
  Extended(double Value);  // exact; implicit, so that 2, 1000 or a double constant mix in
  Extended(const Extended& Other);
  Extended& operator=(const Extended& Other);

  // Rounded to the nearest double, as a value is stored in a field; a value
  // beyond the double range is an overflow (205).
  explicit operator double() const;

  // Mantissa times 2^Exponent, exactly (a constant written by its bits).
  static Extended FromBits(uint64_t Mantissa, int Exponent);

  friend Extended operator+(const Extended& A, const Extended& B);
  friend Extended operator-(const Extended& A, const Extended& B);
  friend Extended operator*(const Extended& A, const Extended& B);
  friend Extended operator/(const Extended& A, const Extended& B);
  friend Extended operator-(const Extended& A);
  friend bool operator==(const Extended& A, const Extended& B);
  friend bool operator<(const Extended& A, const Extended& B);
  friend bool operator>(const Extended& A, const Extended& B) { return B < A; }
  friend bool operator<=(const Extended& A, const Extended& B) { return !(B < A); }
  friend bool operator>=(const Extended& A, const Extended& B) { return !(A < B); }

  // The library's own value, for tests and the fuzzer that check the bits.
  mpfr_srcptr Raw() const { return Value; }

 private:
  // An operation of the library, its result rounded and checked for a fault.
  using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
  using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  static Extended Apply(Binary Operation, const Extended& A, const Extended& B, const void* Caller);
  static Extended Apply(Unary Operation, const Extended& X, const void* Caller);

  friend Extended Ln(const Extended& X);
  friend Extended Exp(const Extended& X);
  friend Extended Sqrt(const Extended& X);
  friend Extended Abs(const Extended& X);
  friend int32_t Trunc(const Extended& X);
  friend bool ReadExtended(const char* Text, Extended* Result);
  friend int ExtendedDigits(const Extended& X, int Count, char* Digits);

  mpfr_t Value;
  mp_limb_t Limbs[(64 + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS];  // the mantissa, in place: no heap
};

// The natural logarithm, the exponential, the square root, the magnitude.
Extended Ln(const Extended& X);
Extended Exp(const Extended& X);
Extended Sqrt(const Extended& X);
Extended Abs(const Extended& X);

// X cut toward zero to a 32-bit integer; beyond that range an invalid operation (207).
int32_t Trunc(const Extended& X);

// Whether X's sign bit is set (true for -0 too), and whether X is a number
// (neither infinite nor NaN).
bool SignBit(const Extended& X);
bool IsFinite(const Extended& X);

// The largest finite value, (2 - 2^-63) * 2^16383.
Extended LargestExtended();

// Text of the form [-]digits[.digits][e[+|-]digits], correctly rounded to the
// nearest extended value. Never faults: false (Result infinite) for a value
// beyond the extended range, true for everything else, underflow included.
bool ReadExtended(const char* Text, Extended* Result);

// X rounded to nearest to Count significant decimal digits (1..40): the
// digits into Digits (Count characters and a terminating 0), and the decimal
// exponent of the first one as the result (X = d.ddd * 10^result). A zero
// gives zeros and exponent 0. X must be finite.
int ExtendedDigits(const Extended& X, int Count, char* Digits);
