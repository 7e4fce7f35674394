// Target base types of numeric type declarations: the converted base-type
// tables, the choice of a base for each kind of numeric declaration, and
// the exact machine and model numbers of floating-point bases. Included by
// types.h; usable on its own by code that needs no subtype records.
#pragma once

#include <cstdint>

#include "target_model.h"

struct ui_struct;
struct ur_struct;

enum small_categories_enum { POWER_OF_TWO = 0, POWER_OF_TEN = 1, ANY_SMALL = 2, SMALL_CATEGORIES = 3 };

enum machine_round_enum {
  MACHINE_ROUND_MINUS = -1,
  MACHINE_ROUND_OR_TRUNC = 0,
  MACHINE_ROUND_PLUS = 1
};

// The answer of every fixed-point choice; base is null when none fits (the
// other fields are then null too).
struct fixed_info_struct {
  const ui_struct *int_low;
  const ui_struct *int_high;
  const ur_struct *real_low;
  const ur_struct *real_high;
  const ur_struct *real_small;
  fixed_base_struct *base;
};

// Converts every used row of the four tables and the smalls into universal
// numbers on the current universal heap; later calls do nothing until the
// tables are filled again.
void initialize_target_types_data();

int_base_struct *signed_int_decl_to_base(const ui_struct *low_bound, const ui_struct *high_bound);
int_base_struct *unsigned_int_decl_to_base(const ui_struct *low_bound,
                                           const ui_struct *high_bound);
float_base_struct *float_decl_to_base(const ui_struct *digits);
float_base_struct *float_decl_with_range_to_base(const ui_struct *digits,
                                                 const ur_struct *low_bound,
                                                 const ur_struct *high_bound);
fixed_info_struct fixed_decl_to_base(const ur_struct *delta, const ur_struct *low_bound,
                                     const ur_struct *high_bound);
fixed_info_struct fixed_decl_with_small_to_base(const ur_struct *ur_small,
                                                const ur_struct *low_bound,
                                                const ur_struct *high_bound);
fixed_info_struct fixed_decl_with_size_to_base(const ur_struct *delta, const ui_struct *size,
                                               const ur_struct *low_bound,
                                               const ur_struct *high_bound);
// specified_size may be null (no Size clause).
fixed_info_struct common_fixed_decl_to_base(const ur_struct *ur_small, const ur_struct *low_bound,
                                            const ur_struct *high_bound,
                                            const ui_struct *specified_size,
                                            small_categories_enum small_radix);
fixed_info_struct decimal_fixed_decl_to_base(const ur_struct *delta, const ui_struct *digits);
fixed_info_struct decimal_fixed_decl_with_range_to_base(const ur_struct *delta,
                                                        const ui_struct *digits,
                                                        const ur_struct *low_bound,
                                                        const ur_struct *high_bound);
fixed_info_struct common_decimal_fixed_to_base(const ur_struct *delta, const ui_struct *digits,
                                               const ur_struct *low_bound,
                                               const ur_struct *high_bound);

// Field readers of converted rows.
const ui_struct *int_base_size(const int_base_struct *base);
const ui_struct *int_base_alignment(const int_base_struct *base);
const ui_struct *int_base_first(const int_base_struct *base);
const ui_struct *int_base_last(const int_base_struct *base);

const ui_struct *float_base_size(const float_base_struct *base);
const ui_struct *float_base_alignment(const float_base_struct *base);
const ur_struct *float_base_first(const float_base_struct *base);
const ur_struct *float_base_last(const float_base_struct *base);
const ui_struct *float_base_digits(const float_base_struct *base);
const ui_struct *float_base_radix(const float_base_struct *base);
const ui_struct *float_base_machine_mantissa(const float_base_struct *base);
const ui_struct *float_base_machine_emin(const float_base_struct *base);
const ui_struct *float_base_machine_emax(const float_base_struct *base);
bool float_base_has_denorm(const float_base_struct *base);
bool float_base_machine_rounds(const float_base_struct *base);
bool float_base_machine_overflows(const float_base_struct *base);
bool float_base_has_signed_zeros(const float_base_struct *base);
const ui_struct *float_base_model_mantissa(const float_base_struct *base);
const ui_struct *float_base_model_emin(const float_base_struct *base);
const ur_struct *float_base_safe_first(const float_base_struct *base);
const ur_struct *float_base_safe_last(const float_base_struct *base);
const ui_struct *float_base_decimal_emin(const float_base_struct *base);

const ui_struct *fixed_base_size(const fixed_base_struct *base);
const ui_struct *fixed_base_alignment(const fixed_base_struct *base);
const ui_struct *fixed_base_first(const fixed_base_struct *base);
const ui_struct *fixed_base_last(const fixed_base_struct *base);
bool fixed_base_machine_rounds(const fixed_base_struct *base);
bool fixed_base_machine_overflows(const fixed_base_struct *base);
const ui_struct *fixed_base_radix(const fixed_base_struct *base);

// The machine number of the base that arg becomes (direction 0), or the
// next one strictly above (+1) or below (-1); null outside the machine range.
const ur_struct *float_base_machine(const float_base_struct *base, const ur_struct *arg,
                                    machine_round_enum direction);
// arg rounded (or truncated) to a model number of the base; null outside
// the safe range.
const ur_struct *float_base_model(const float_base_struct *base, const ur_struct *arg);
