// Small-number cache, bounds and helpers over universal integers.

#include "eo_uint_extras.h"

#include "eo_utils.h"
#include "heap.h"

// Gives interval arithmetic its constants and small helpers on top of the universal integers. Two
// start-up routines build the constants while constants_heap_scope redirects allocation: one makes
// the two bounds, the other fills the table of small numbers and then sets the flag. The
// conversion, arithmetic and test helpers check that flag, directly or through the helper they
// call, so start-up must come first. Conversions meet in Ui_extras_To_ui, which picks a table
// entry or builds a new number.
ui_ptr Ui_extras_Most_positive = nullptr;
ui_ptr Ui_extras_Most_negative = nullptr;

namespace {

constexpr int32_t SMALL_FIRST = -2;
constexpr int32_t SMALL_LAST = 10;
ui_ptr Small_numbers[SMALL_LAST - SMALL_FIRST + 1];
bool Body_elaborated = false;

// The constants outlive every heap of the compilation: they are built on a
// heap that is never cut back.
heap_struct *Constants_heap = nullptr;

// Points univ_heap_ptr at Constants_heap for the life of the object and puts the caller's heap
// back in the destructor. The first scope creates the heap and later ones reuse it.
struct constants_heap_scope {
  heap_struct **saved;
  constants_heap_scope() : saved(univ_heap_ptr) {
    if (!Constants_heap) Constants_heap = mr_new_heap();
    univ_heap_ptr = &Constants_heap;
  }
  ~constants_heap_scope() { univ_heap_ptr = saved; }
};

inline void check_elaborated() {
  if (!Body_elaborated) Utils__Raise_program_error();
}

}  // namespace

void Ui_extras__elab_spec() {
  constants_heap_scope scope;
  Ui_extras_Most_positive = ui_pow(&ui_ten, 20);
  Ui_extras_Most_negative = ui_neg(Ui_extras_Most_positive);
}

void Ui_extras__Init_small_numbers() {
  constants_heap_scope scope;
  for (int32_t n = SMALL_FIRST; n <= SMALL_LAST; n++) Small_numbers[n - SMALL_FIRST] = long_to_ui(n);
}

void Ui_extras__elab_body() {
  Ui_extras__Init_small_numbers();
  Body_elaborated = true;
}

bool Ui_extras__Is_elaborated() { return Body_elaborated; }

ui_ptr Ui_extras_To_ui(int32_t Operand) {
  check_elaborated();
  // The index is shifted by SMALL_FIRST, so -2 uses slot 0, 0 slot 2 and 10 slot 12.
  if (Operand >= SMALL_FIRST && Operand <= SMALL_LAST) return Small_numbers[Operand - SMALL_FIRST];
  return long_to_ui(Operand);
}

ui_ptr Ui_extras_Neg_to_ui(int32_t Operand) {
  check_elaborated();
  // Must precede the negation, because 2147483648 does not fit in int32_t.
  if (Operand == INT32_MIN) Utils__Raise_constraint_error();
  return Ui_extras_To_ui(-Operand);
}

ui_ptr Ui_extras__plus__2(ui_ptr Left, int32_t Right) {
  check_elaborated();
  return ui_sum(Left, Ui_extras_To_ui(Right));
}

ui_ptr Ui_extras__minus__2(ui_ptr Left, int32_t Right) {
  check_elaborated();
  return ui_diff(Left, Ui_extras_To_ui(Right));
}

ui_ptr Ui_extras_Ui_false() { return Ui_extras_To_ui(0); }
ui_ptr Ui_extras_Ui_true() { return Ui_extras_To_ui(1); }

bool Ui_extras_Is_in_range(ui_ptr Operand, ui_ptr First, ui_ptr Last) {
  check_elaborated();
  return ui_is_less_or_equal(First, Operand) && ui_is_less_or_equal(Operand, Last);
}

ui_ptr Ui_extras_Ui_max(ui_ptr X1, ui_ptr X2, ui_ptr X3, ui_ptr X4) {
  check_elaborated();
  return ui_max(ui_max(X1, X2), ui_max(X3, X4));
}

ui_ptr Ui_extras_Ui_min(ui_ptr X1, ui_ptr X2, ui_ptr X3, ui_ptr X4) {
  check_elaborated();
  return ui_min(ui_min(X1, X2), ui_min(X3, X4));
}

bool Ui_extras_Ui_is_even(ui_ptr Operand) {
  check_elaborated();
  return ui_is_zero(ui_mod(Operand, &ui_two));
}

bool Ui_extras_Ui_is_odd(ui_ptr Operand) { return !Ui_extras_Ui_is_even(Operand); }

std::string Ui_extras_Image(ui_ptr X) {
  check_elaborated();
  // The blank has to go first, as it would count as a digit: " 123" would become " ,123".
  return Utils_Insert_commas(Utils_Strip_leading_blank(ui_image(X)), 3);
}
