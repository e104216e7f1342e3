#include "platform/Extended.h"

#include <cmath>
#include <cstring>

#include "platform/CallSite.h"  // the build's own: platform/native or platform/wasm
#include "platform/Cpu.h"

namespace {

constexpr mpfr_prec_t MantissaBits = 64;
constexpr mpfr_rnd_t Nearest = MPFR_RNDN;
// The library counts exponents for mantissas in [1/2, 1): the largest value,
// just below 2^16384, has exponent 16384, and the smallest subnormal, 2^-16445,
// has exponent -16444. Within 63 steps above that a value is subnormal.
constexpr mpfr_exp_t LargestExponent = 16384;
constexpr mpfr_exp_t SmallestExponent = -16444;
// The conditions that stop the program; underflow and inexact results do not.
constexpr mpfr_flags_t FaultFlags = MPFR_FLAGS_NAN | MPFR_FLAGS_DIVBY0 | MPFR_FLAGS_OVERFLOW;

constexpr int InvalidOperation = 207, DivisionByZero = 200, Overflow = 205;

// The exponent range is the library's state for the thread; the program runs
// on one. It is set before any other static object of the program is made.
struct ExtendedRange {
  ExtendedRange() {
    mpfr_set_emax(LargestExponent);
    mpfr_set_emin(SmallestExponent);
  }
};
__attribute__((init_priority(101))) ExtendedRange Range;

[[noreturn]] void Fault(int Code, const void* Caller) {
  mpfr_flags_clear(FaultFlags);  // a later run of the program starts clean
  CpuFault(Code, Caller);
}

// After each operation: the result rounded again where it is subnormal, below
// 2^-16382 (the library rounds to the full 64 bits first and knows from
// Ternary which way it went), then a fault if the operation raised one.
void Finish(mpfr_ptr Result, int Ternary, const void* Caller) {
  if (mpfr_regular_p(Result) && mpfr_get_exp(Result) < SmallestExponent + MantissaBits - 1)
    mpfr_subnormalize(Result, Ternary, Nearest);
  if (!mpfr_flags_test(FaultFlags)) return;
  if (mpfr_nanflag_p()) Fault(InvalidOperation, Caller);
  if (mpfr_divby0_p()) Fault(DivisionByZero, Caller);
  Fault(Overflow, Caller);
}

}  // namespace

// Each operation is out of line and names its caller's address: that is where
// a fault happened, in the code that asked for the operation.
#define CALLER CPU_CALLER()

Extended::Extended() { mpfr_custom_init_set(Value, MPFR_ZERO_KIND, 0, MantissaBits, Limbs); }

Extended::Extended(double Number) : Extended() { mpfr_set_d(Value, Number, Nearest); }

Extended::Extended(const Extended& Other) : Extended() { mpfr_set(Value, Other.Value, Nearest); }

Extended& Extended::operator=(const Extended& Other) {
  mpfr_set(Value, Other.Value, Nearest);
  return *this;
}

Extended::operator double() const {
  double Result = mpfr_get_d(Value, Nearest);
  if (std::isinf(Result) && mpfr_number_p(Value)) Fault(Overflow, CALLER);
  return Result;
}

Extended Extended::FromBits(uint64_t Mantissa, int Exponent) {
  Extended Result;
  mpfr_set_uj_2exp(Result.Value, Mantissa, Exponent, Nearest);
  return Result;
}

Extended Extended::Apply(Binary Operation, const Extended& A, const Extended& B, const void* Caller) {
  Extended Result;
  Finish(Result.Value, Operation(Result.Value, A.Value, B.Value, Nearest), Caller);
  return Result;
}

Extended Extended::Apply(Unary Operation, const Extended& X, const void* Caller) {
  Extended Result;
  Finish(Result.Value, Operation(Result.Value, X.Value, Nearest), Caller);
  return Result;
}

Extended operator+(const Extended& A, const Extended& B) { return Extended::Apply(mpfr_add, A, B, CALLER); }
Extended operator-(const Extended& A, const Extended& B) { return Extended::Apply(mpfr_sub, A, B, CALLER); }
Extended operator*(const Extended& A, const Extended& B) { return Extended::Apply(mpfr_mul, A, B, CALLER); }
Extended operator/(const Extended& A, const Extended& B) { return Extended::Apply(mpfr_div, A, B, CALLER); }

Extended operator-(const Extended& A) {
  Extended Result;
  mpfr_neg(Result.Value, A.Value, Nearest);
  return Result;
}

bool operator==(const Extended& A, const Extended& B) { return mpfr_equal_p(A.Value, B.Value); }

bool operator<(const Extended& A, const Extended& B) { return mpfr_less_p(A.Value, B.Value); }

Extended Ln(const Extended& X) { return Extended::Apply(mpfr_log, X, CALLER); }
Extended Exp(const Extended& X) { return Extended::Apply(mpfr_exp, X, CALLER); }
Extended Sqrt(const Extended& X) { return Extended::Apply(mpfr_sqrt, X, CALLER); }

Extended Abs(const Extended& X) {
  Extended Result;
  mpfr_abs(Result.Value, X.Value, Nearest);
  return Result;
}

int32_t Trunc(const Extended& X) {
  if (!mpfr_fits_sint_p(X.Value, MPFR_RNDZ)) Fault(InvalidOperation, CALLER);
  return static_cast<int32_t>(mpfr_get_si(X.Value, MPFR_RNDZ));
}

bool SignBit(const Extended& X) { return mpfr_signbit(X.Raw()) != 0; }

bool IsFinite(const Extended& X) { return mpfr_number_p(X.Raw()) != 0; }

Extended LargestExtended() { return Extended::FromBits(~uint64_t{0}, static_cast<int>(LargestExponent) - 64); }

bool ReadExtended(const char* Text, Extended* Result) {
  // The reading raises no fault: whatever flags it sets are put back.
  mpfr_flags_t Before = mpfr_flags_save();
  int Ternary = mpfr_strtofr(Result->Value, Text, nullptr, 10, Nearest);
  mpfr_subnormalize(Result->Value, Ternary, Nearest);
  mpfr_flags_restore(Before, MPFR_FLAGS_ALL);
  return mpfr_number_p(Result->Value);
}

int ExtendedDigits(const Extended& X, int Count, char* Digits) {
  char Text[48];  // a sign, 40 digits, the terminating 0
  mpfr_exp_t Exponent = 0;
  mpfr_get_str(Text, &Exponent, 10, static_cast<size_t>(Count), X.Value, Nearest);
  const char* From = Text[0] == '-' ? Text + 1 : Text;
  std::memcpy(Digits, From, static_cast<size_t>(Count));
  Digits[Count] = 0;
  // The library writes 0.ddd * 10^Exponent.
  return mpfr_zero_p(X.Value) ? 0 : static_cast<int>(Exponent - 1);
}
