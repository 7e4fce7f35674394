// Ui_extras: what interval arithmetic needs beyond the universal integers:
// a cache of the small numbers -2 .. 10, conversions from machine integers,
// the two pseudo-infinite bounds, four-way minimum and maximum, parity and a
// readable image.
//
// The module is elaborated once at start-up (Ui_extras__elab_spec, then
// Ui_extras__elab_body); its constants live for the whole run. Every
// operation called before the body is elaborated raises Program_Error.
#pragma once

#include <cstdint>
#include <string>

#include "uint.h"

// 10**20 and -10**20: the bounds standing for plus and minus infinity. They
// lie beyond every 64-bit integer.
extern ui_ptr Ui_extras_Most_positive;
extern ui_ptr Ui_extras_Most_negative;

// Builds the two bounds (on a heap of the module's own that is never cut
// back).
void Ui_extras__elab_spec();
// Fills the small-number cache and marks the operations as elaborated.
void Ui_extras__elab_body();
bool Ui_extras__Is_elaborated();
void Ui_extras__Init_small_numbers();

// The universal integer Operand: the shared cached value for -2 .. 10,
// else a new one. No caller may modify a returned value.
ui_ptr Ui_extras_To_ui(int32_t Operand);
// The universal integer -Operand; -2147483648 raises Constraint_Error.
ui_ptr Ui_extras_Neg_to_ui(int32_t Operand);
// Left + Right and Left - Right for a machine integer Right.
ui_ptr Ui_extras__plus__2(ui_ptr Left, int32_t Right);
ui_ptr Ui_extras__minus__2(ui_ptr Left, int32_t Right);
// The cached 0 and 1, which double as the Boolean values.
ui_ptr Ui_extras_Ui_false();
ui_ptr Ui_extras_Ui_true();
bool Ui_extras_Is_in_range(ui_ptr Operand, ui_ptr First, ui_ptr Last);
// The greatest, the least of four: max(max(X1, X2), max(X3, X4)).
ui_ptr Ui_extras_Ui_max(ui_ptr X1, ui_ptr X2, ui_ptr X3, ui_ptr X4);
ui_ptr Ui_extras_Ui_min(ui_ptr X1, ui_ptr X2, ui_ptr X3, ui_ptr X4);
bool Ui_extras_Ui_is_even(ui_ptr Operand);
bool Ui_extras_Ui_is_odd(ui_ptr Operand);
// The decimal image without a leading blank and with a comma between
// groups of three digits: 0, 1,234,567, -1,234.
std::string Ui_extras_Image(ui_ptr X);
