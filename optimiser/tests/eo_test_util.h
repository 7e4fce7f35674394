// Shared fixture and helpers of the value-set tests: sets and ranges are
// written and read as short texts ("-5..7", "1..9NZ", "empty", "unknown",
// "float", "-inf..+inf").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "eo_heap.h"
#include "eo_ranges.h"
#include "eo_sets.h"
#include "eo_uint_extras.h"
#include "eo_utils.h"
#include "heap.h"
#include "uint.h"

// Every test allocates universal integers and sets on heaps of its own.
class EoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { eo_value_sets_elaborate(); }
  void SetUp() override {
    univ_heap_ = mr_new_heap();
    saved_heap_ = mr_the_current_heap;
    mr_the_current_heap = univ_heap_;
    saved_eo_heap_ = eo_heap_ptr;
    eo_heap_ptr = mr_new_heap();
    eo_sets_set_trace(false);
  }
  void TearDown() override {
    eo_sets_set_trace(false);
    mr_return_heap(eo_heap_ptr);
    eo_heap_ptr = saved_eo_heap_;
    mr_the_current_heap = saved_heap_;
    mr_return_heap(univ_heap_);
  }
  heap_struct *univ_heap_ = nullptr;
  heap_struct *saved_heap_ = nullptr;
  heap_struct *saved_eo_heap_ = nullptr;
};

// A number: decimal digits with an optional sign, or "-inf" / "+inf"
// (-10**20 / 10**20).
inline ui_ptr N(const std::string &text) {
  if (text == "+inf" || text == "inf") return Ui_extras_Most_positive;
  if (text == "-inf") return Ui_extras_Most_negative;
  return ui_value(text.c_str());
}
inline ui_ptr N(long long v) { return N(std::to_string(v)); }

inline std::string num_text(ui_ptr x) {
  if (ui_is_equal(x, Ui_extras_Most_positive)) return "+inf";
  if (ui_is_equal(x, Ui_extras_Most_negative)) return "-inf";
  std::string s = ui_image(x);
  return s[0] == ' ' ? s.substr(1) : s;
}

// "lo..hi" (lo > hi allowed: a non-normal range) or "empty".
inline I_ranges_Ui_range RG(const std::string &text) {
  if (text == "empty") return I_ranges_Ir_empty();
  size_t dots = text.find("..", 1);
  if (dots == std::string::npos) {
    ADD_FAILURE() << "bad range text " << text;
    return I_ranges_Ir_empty();
  }
  return I_ranges_Ui_range{N(text.substr(0, dots)), N(text.substr(dots + 2))};
}

inline std::string text(const I_ranges_Ui_range &r) {
  if (ui_is_greater_than(r.First, r.Last)) {
    if (ui_is_equal(r.First, N(1)) && ui_is_equal(r.Last, N(0))) return "empty";
    return "non-normal " + num_text(r.First) + ".." + num_text(r.Last);
  }
  return num_text(r.First) + ".." + num_text(r.Last);
}

// "lo..hi" with zero when it lies inside, "lo..hiNZ" without zero,
// "empty", "unknown", "float". Built through the normalising constructor
// with modulus 0.
inline eo_set ST(const std::string &t) {
  if (t == "unknown") return eo_set_unknown();
  if (t == "float") return Eo_sets__F_set_new();
  if (t == "empty") return eo_set_empty_i_set();
  bool nz = t.size() > 2 && t.compare(t.size() - 2, 2, "NZ") == 0;
  return Eo_sets__I_set_new__2(RG(nz ? t.substr(0, t.size() - 2) : t), !nz, Eo_sets__No_modulus);
}

// The canonical text of a set, in the same notation.
inline std::string text(eo_set s) {
  if (!s) return "null";
  switch (s->Kind) {
    case Eo_sets__Eo_set_kind_enum::Unknown_kind: return "unknown";
    case Eo_sets__Eo_set_kind_enum::Float_kind: return "float";
    case Eo_sets__Eo_set_kind_enum::Integer_kind: break;
    default: return "bad kind";
  }
  if (ui_is_greater_than(s->Bounds.First, s->Bounds.Last)) return s->Might_be_zero ? "empty+zero" : "empty";
  bool zero_inside = !ui_is_positive(s->Bounds.First) && !ui_is_negative(s->Bounds.Last);
  std::string t = text(s->Bounds);
  if (zero_inside && !s->Might_be_zero) t += "NZ";
  if (!zero_inside && s->Might_be_zero) t += " (zero flag outside bounds)";
  return t;
}

inline const char *text(Eo_sets_Knownedness k) {
  switch (k) {
    case Eo_sets_Known_true: return "Known_true";
    case Eo_sets_Known_false: return "Known_false";
    case Eo_sets_True_or_false: return "True_or_false";
    case Eo_sets_Unknown: return "Unknown";
  }
  return "?";
}

inline const char *text(Eo_sets_Range_check_knownedness k) {
  switch (k) {
    case Eo_sets_Range_check_unknown: return "Range_check_unknown";
    case Eo_sets_Maybe_too_high: return "Maybe_too_high";
    case Eo_sets_Maybe_too_low: return "Maybe_too_low";
    case Eo_sets_Maybe_too_high_or_too_low: return "Maybe_too_high_or_too_low";
    case Eo_sets_Out_of_range: return "Out_of_range";
    case Eo_sets_In_range: return "In_range";
  }
  return "?";
}

// The statement ends the process through the panic report; its standard
// output (sent to standard error here) matches the regular expression.
#define EXPECT_PANIC(statement, regex) \
  EXPECT_DEATH(                        \
      {                                \
        dup2(2, 1);                    \
        statement;                     \
      },                               \
      regex)
