// The C target model's public interface.
//
// The predefined numeric types of package Standard and the tables of base
// types from which every integer, floating-point and fixed-point type
// declaration takes its base, read from the site configuration file. The
// numeric entries of the base-type tables hold the configuration's text
// until the type layer converts them into universal numbers
// (initialize_target_types_data, types/types.h).
#pragma once

#include <cstdint>

struct ui_struct;
struct ur_struct;

// ---------------------------------------------------------------------------
// Base-type tables
// ---------------------------------------------------------------------------

// Each kind holds 1 to MAX_NUM_TARGET_TYPES - 1 configured entries.
constexpr int MAX_NUM_TARGET_TYPES = 10;

// A number of a base-type entry: the configuration's text (compile), or the
// universal value computed from it (run_ui, run_ur) once the type layer has
// converted the tables (target_types_data_converted).
union tabint {
  char *compile;
  const ui_struct *run_ui;
};
union tabreal {
  char *compile;
  const ur_struct *run_ur;
};

struct int_base_struct {
  tabint size;       // bits
  tabint alignment;  // storage units
  tabint first;
  tabint last;
};

struct float_base_struct {
  tabint size;
  tabint alignment;
  tabint digits;
  tabreal first;  // the machine range
  tabreal last;
  tabint radix;
  tabint mantissa;  // machine mantissa digits in that radix
  tabint emin;
  tabint emax;
  bool denorm;
  bool rounds;
  bool overflows;
  bool signed_zeros;
  tabint model_mantissa;
  tabint model_emin;
  tabreal safe_first;
  tabreal safe_last;
  bool twos_comp;
  tabint decimal_emin;
};

// Kinds of small a fixed-point base supports (small_radices).
constexpr int SUPPORT_POWER_OF_TWO = 1;
constexpr int SUPPORT_POWER_OF_TEN = 2;
constexpr int SUPPORT_ANY_SMALL = 4;

struct fixed_base_struct {
  tabint size;
  tabint alignment;
  tabint first;  // the range of the underlying integer
  tabint last;
  int small_radices;  // always all three kinds
  tabint radix;
  bool rounds;
  bool overflows;
};

extern int_base_struct target_signed_int_types[MAX_NUM_TARGET_TYPES];
extern int_base_struct target_unsigned_int_types[MAX_NUM_TARGET_TYPES];
extern float_base_struct target_float_types[MAX_NUM_TARGET_TYPES];
extern fixed_base_struct target_fixed_base_types[MAX_NUM_TARGET_TYPES];
extern int target_signed_int_type_count;
extern int target_unsigned_int_type_count;
extern int target_float_type_count;
extern int target_fixed_base_type_count;

// Indexed by the kind of small (POWER_OF_TWO, POWER_OF_TEN, ANY_SMALL); all
// three entries of each hold the one configured value.
extern tabreal target_fine_smalls[3];
extern tabreal target_large_smalls[3];
constexpr bool target_fixed_uses_smallest_small_possible = false;

// False while the tables hold configuration text; the type layer sets it
// when it has converted them, and filling the tables clears it again.
extern bool target_types_data_converted;

// Fills the base-type tables from the configuration (the texts are copied
// onto the current heap). A missing entry gets the configuration reader's
// message and reads as zero (a flag as false). A count of 0 or more than
// 9 entries of a kind, a value that is no number of the expected form, or
// a value outside what the type layer can compute with ends the process
// with a configuration message and a failure status.
void initialize_c_gen_target_types_data();

// ---------------------------------------------------------------------------
// Predefined numeric types of package Standard
// ---------------------------------------------------------------------------

struct std_int_type_struct {
  const char *type_name;
  const char *low_bound;
  const char *high_bound;
};
struct std_float_type_struct {
  const char *type_name;
  uint32_t digits;
};

extern std_int_type_struct *std_int_types;
extern int std_int_type_count;
extern std_float_type_struct *std_float_types;
extern int std_float_type_count;

// Fills std_int_types (the entry named exactly "Integer" in slot 0, the
// others in configuration order) and std_float_types. A configuration that
// names "Integer" more than once is rejected like a bad base-type count.
void initialize_c_gen_target_std_data();

void start_std_int_types_iterator();
bool get_next_std_int_type();
const char *this_std_int_type_name_text();
const ui_struct *this_std_int_type_low_bound();
const ui_struct *this_std_int_type_high_bound();
void start_std_float_types_iterator();
bool get_next_std_float_type();
const char *this_std_float_type_name_text();
uint32_t this_std_float_type_digits();

const ur_struct *std_duration_delta();
const ur_struct *std_duration_low_bound();
const ur_struct *std_duration_high_bound();
const ui_struct *system_min_int_value();
const ui_struct *system_max_int_value();

// ---------------------------------------------------------------------------
// Calling conventions
// ---------------------------------------------------------------------------

// The convention kinds themselves come with the symbol layer's reference
// types (sym_refs.h).
enum calling_convention_kind : uint8_t;

// The name of a calling convention ("Intrinsic", "Protected_Entry", ...);
// "Unknown" for a value that names none.
const char *calling_convention_image(calling_convention_kind convention);
// The convention a name gives ("C", "Fortran", "StdCall", ...; any letter
// case); NO_CALLING_CONVENTION for a name that is none.
calling_convention_kind calling_convention_value(const char *name);
