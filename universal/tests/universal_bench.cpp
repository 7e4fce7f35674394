// Timings of universal multiplication and division beside GNU MP on the
// same operands, at 10, 100 and 1000 decimal digits.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>

#include "heap.h"
#include "uint.h"
#include "univ_internal.h"

namespace {

// The first digit is drawn from 1 to 9, so the number has n significant digits and no leading
// zero.
std::string random_digits(std::mt19937_64 &rng, int n) {
  std::string s(1, static_cast<char>('1' + rng() % 9));
  while (static_cast<int>(s.size()) < n) s += static_cast<char>('0' + rng() % 10);
  return s;
}

struct Operands {
  std::string a, b;  // a has twice the digits of b for division
};

// The seed is the digit count, so the universal and the GMP benchmark of one size work on the same
// operands. The braces fix the order of the draws: a comes first, then b.
Operands operands(int digits, bool for_division) {
  std::mt19937_64 rng(static_cast<uint64_t>(digits));
  return {random_digits(rng, for_division ? 2 * digits : digits), random_digits(rng, digits)};
}

// The static initializer runs once. Later calls return the same heap and do not set
// mr_the_current_heap again.
heap_struct *bench_heap() {
  static heap_struct *heap = [] {
    heap_struct *h = mr_new_heap();
    mr_the_current_heap = h;
    return h;
  }();
  return heap;
}

void BM_ui_mult(benchmark::State &state) {
  bench_heap();
  Operands o = operands(static_cast<int>(state.range(0)), false);
  ui_ptr a = ui_value(o.a.c_str()), b = ui_value(o.b.c_str());
  for (auto _ : state) {
    // The region opens and closes inside the iteration, so its cost is part of the timing. The
    // operands are parsed before the loop and lie outside it.
    univ_heap_region scratch;
    benchmark::DoNotOptimize(ui_mult(a, b));
  }
}

void BM_gmp_mult(benchmark::State &state) {
  Operands o = operands(static_cast<int>(state.range(0)), false);
  mpz_t a, b, r;
  mpz_inits(a, b, r, nullptr);
  mpz_set_str(a, o.a.c_str(), 10);
  mpz_set_str(b, o.b.c_str(), 10);
  for (auto _ : state) {
    // r is reused across iterations, so GMP can keep the storage it has already grown.
    mpz_mul(r, a, b);
    benchmark::DoNotOptimize(r);
  }
  mpz_clears(a, b, r, nullptr);
}

// A dividend of 2n digits by a divisor of n digits.
void BM_ui_divide(benchmark::State &state) {
  bench_heap();
  Operands o = operands(static_cast<int>(state.range(0)), true);
  ui_ptr a = ui_value(o.a.c_str()), b = ui_value(o.b.c_str());
  for (auto _ : state) {
    univ_heap_region scratch;
    ui_ptr q, r;
    ui_div_rem(a, b, &q, &r);
    benchmark::DoNotOptimize(q);
    benchmark::DoNotOptimize(r);
  }
}

void BM_gmp_divide(benchmark::State &state) {
  Operands o = operands(static_cast<int>(state.range(0)), true);
  mpz_t a, b, q, r;
  mpz_inits(a, b, q, r, nullptr);
  mpz_set_str(a, o.a.c_str(), 10);
  mpz_set_str(b, o.b.c_str(), 10);
  for (auto _ : state) {
    // Gives quotient and remainder in one call, as ui_div_rem does, so the two timings cover the
    // same work.
    mpz_tdiv_qr(q, r, a, b);
    benchmark::DoNotOptimize(q);
    benchmark::DoNotOptimize(r);
  }
  mpz_clears(a, b, q, r, nullptr);
}

BENCHMARK(BM_ui_mult)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_gmp_mult)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_ui_divide)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_gmp_divide)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
