// Prints, exactly (in hexadecimal), what GNU MPFR computes at the program's
// precision (64-bit mantissas, the 80-bit format's exponent range, round to
// nearest) for a few thousand operands of each operation the calculators
// use: the natural logarithm, the exponential, the square root and the four
// operations. tests/compare/compare-digits builds it natively and for wasm
// and requires the same text from both.
#include <cstdint>
#include <cstdio>

#define MPFR_USE_INTMAX_T 1
#include <mpfr.h>

namespace {

constexpr mpfr_prec_t Bits = 64;

// X exactly: 17 hexadecimal digits hold a 64-bit mantissa however its bits
// fall, and the exponent of 16 the digits stand before.
void Show(const char* Name, mpfr_srcptr X, int Ternary) {
  mpfr_exp_t Exponent = 0;
  char* Digits = mpfr_get_str(nullptr, &Exponent, 16, 17, X, MPFR_RNDN);
  std::printf("%s %s@%ld %d\n", Name, Digits, static_cast<long>(Exponent), Ternary > 0 ? 1 : Ternary < 0 ? -1 : 0);
  mpfr_free_str(Digits);
}

}  // namespace

int main() {
  mpfr_set_emax(16384);
  mpfr_set_emin(-16444);
  mpfr_t A, B, R;
  mpfr_inits2(Bits, A, B, R, static_cast<mpfr_ptr>(nullptr));
  // Operands spread over the range: k/7 * 10^e for e from -320 to 320, and
  // their neighbours one unit in the last place away.
  for (int E = -320; E <= 320; E += 3)
    for (int K = 1; K <= 9; K += 2) {
      mpfr_set_si(A, K, MPFR_RNDN);
      mpfr_div_ui(A, A, 7, MPFR_RNDN);
      mpfr_set_si(B, 10, MPFR_RNDN);
      mpfr_pow_si(B, B, E, MPFR_RNDN);
      mpfr_mul(A, A, B, MPFR_RNDN);
      if (K == 3) mpfr_nextabove(A);
      if (K == 5) mpfr_nextbelow(A);
      Show("x", A, 0);
      Show("ln", R, mpfr_log(R, A, MPFR_RNDN));
      Show("sqrt", R, mpfr_sqrt(R, A, MPFR_RNDN));
      mpfr_set_si(B, E % 50, MPFR_RNDN);
      mpfr_div_ui(B, B, K, MPFR_RNDN);
      Show("exp", R, mpfr_exp(R, B, MPFR_RNDN));
      mpfr_mul_si(B, B, -212, MPFR_RNDN);
      Show("exp10", R, mpfr_exp10(R, B, MPFR_RNDN));
      Show("mul", R, mpfr_mul(R, A, B, MPFR_RNDN));
      Show("div", R, mpfr_div(R, B, A, MPFR_RNDN));
      Show("add", R, mpfr_add(R, A, B, MPFR_RNDN));
      Show("sub", R, mpfr_sub(R, B, A, MPFR_RNDN));
    }
  std::printf("mpfr %s\n", mpfr_get_version());  // GMP's version differs: the wasm build has mini-gmp
  mpfr_clears(A, B, R, static_cast<mpfr_ptr>(nullptr));
  return 0;
}
