// Eo_sets: the value sets through which the check optimiser records what it
// knows about the possible values of an object or expression, and their
// transfer functions.
//
// A value set is the unknown set (no knowledge), a float set (any floating
// point value; it carries no information) or an integer set: the integers
// of one closed interval, without 0 when Might_be_zero is false. Integer
// sets are kept in a unique normal form:
//   1. Bounds is in the normal form of I_ranges (the empty range is 1 .. 0);
//   2. an empty set has Might_be_zero false;
//   3. a non-empty set with Might_be_zero true has 0 inside Bounds;
//   4. a non-empty set with Might_be_zero false has neither bound equal to
//      0 (an end that excludes 0 is moved past it).
// So two integer sets with the same members have equal fields.
//
// Sets are allocated on the optimiser's heap (eo_alloc) and never freed one
// at a time; no set changes after it is returned, so sets are shared freely.
// The module's constant sets are built at elaboration on a heap of their own
// and live for the whole run.
//
// Every answer the module cannot compute is the unknown set (or the
// knownedness "unknown"), which never lets a check be removed. Broken
// invariants and invalid kinds are compiler defects and fail an assertion,
// which ends the compilation.
#pragma once

#include <cstdint>
#include <string>

#include "eo_ranges.h"
#include "uint.h"

enum class Eo_sets__Eo_set_kind_enum : uint8_t {
  Junk_kind_1,  // the three junk kinds are never valid
  Junk_kind_2,
  Junk_kind_3,
  Integer_kind,
  Float_kind,
  Unknown_kind
};

// Variant record: an unknown set has only Kind; a float set has Kind and
// Might_be_zero and is allocated without Bounds.
struct Eo_sets_Eo_set_rec_ {
  Eo_sets__Eo_set_kind_enum Kind;
  bool Might_be_zero;        // integer and float sets
  I_ranges_Ui_range Bounds;  // integer sets only
};

typedef const Eo_sets_Eo_set_rec_ *Eo_sets_Eo_set;
typedef Eo_sets_Eo_set eo_set;
typedef Eo_sets_Eo_set Eo_sets_I_set;  // a set that must be of integer kind
typedef Eo_sets_Eo_set Eo_sets_F_set;  // a set that must be of float kind

// Answers to the check emitters' questions.
enum Eo_sets_Knownedness : uint8_t {
  Eo_sets_Known_true = 0,
  Eo_sets_Known_false = 1,
  Eo_sets_True_or_false = 2,
  Eo_sets_Unknown = 3
};

enum Eo_sets_Range_check_knownedness : uint8_t {
  Eo_sets_Range_check_unknown = 0,
  Eo_sets_Maybe_too_high = 1,
  Eo_sets_Maybe_too_low = 2,
  Eo_sets_Maybe_too_high_or_too_low = 3,
  Eo_sets_Out_of_range = 4,
  Eo_sets_In_range = 5
};

// ---------------------------------------------------------------------------
// Module state and constants
// ---------------------------------------------------------------------------

extern ui_ptr Eo_sets__No_modulus;  // 0: not a modular type
extern const Eo_sets_Eo_set_rec_ *const Eo_sets__The_unknown;
extern eo_set Eo_sets__The_empty_i_set;     // 1 .. 0, without zero
extern eo_set Eo_sets__The_just_zero;       // {0}
extern eo_set Eo_sets__The_signed_universe; // -10**20 .. 10**20
extern eo_set Eo_sets__The_signed_nonzero;  // -10**20 .. 10**20 without zero
extern eo_set Eo_sets__I_set_true_or_false; // 0 .. 1
extern eo_set Eo_sets__I_set_true;          // {1}
extern eo_set Eo_sets__I_set_false;         // {0}
extern bool Eo_sets__Eo_trace;              // trace output of the module
extern bool Eo_sets__With_address;          // images start with the record's address

// Builds the constants (after Ui_extras and I_ranges are elaborated).
void Eo_sets__elab_body();
// Elaborates Ui_extras, I_ranges and Eo_sets in their order; once per run,
// at the compiler's start-up. Later calls do nothing.
void eo_value_sets_elaborate();

// ---------------------------------------------------------------------------
// Construction. A Modulus is 0 for a signed integer type (or Boolean), else
// the modulus of the modular type; results are reduced modulo it.
// ---------------------------------------------------------------------------

eo_set eo_set_unknown();
eo_set eo_set_empty_i_set();
eo_set eo_set_just_zero();
eo_set eo_set_singleton_i_set(ui_ptr Right);
eo_set eo_set_nonzero(ui_ptr Modulus);
eo_set eo_set_universal_i_set(ui_ptr Modulus);
eo_set Eo_sets_I_set_new(ui_ptr First, ui_ptr Last, ui_ptr Modulus);

// The normalising constructors.
eo_set Eo_sets__I_set_new__2(const I_ranges_Ui_range &Bounds, bool Might_be_zero, ui_ptr Modulus);
eo_set Eo_sets__I_set_new__4(ui_ptr First, ui_ptr Last, bool Might_be_zero, ui_ptr Modulus);
eo_set Eo_sets__I_set_new__5(const I_ranges_Ui_range &Bounds, ui_ptr Modulus);
// Normalises a freshly built record (modulo Modulus when it is not 0); the
// result may be a shared constant instead of the record.
eo_set Eo_sets__I_set_normalize(Eo_sets_Eo_set_rec_ *Operand, ui_ptr Modulus);

// The non-normalising constructors: the caller passes bounds and a flag in
// normal form (without a flag: zero is a member when it lies in Bounds).
eo_set Eo_sets__I_set_make__3(const I_ranges_Ui_range &Bounds);
eo_set Eo_sets__I_set_make__4(ui_ptr First, ui_ptr Last);
eo_set Eo_sets__I_set_make(const I_ranges_Ui_range &Bounds, bool Might_be_zero);
eo_set Eo_sets__I_set_make__2(ui_ptr First, ui_ptr Last, bool Might_be_zero);

eo_set Eo_sets__F_set_new();
Eo_sets_Eo_set_rec_ *Eo_sets__Integer_alloc();
Eo_sets_Eo_set_rec_ *Eo_sets__Float_alloc();

// ---------------------------------------------------------------------------
// Queries. A null set, or a set of the wrong kind where an integer set is
// needed, raises Constraint_Error.
// ---------------------------------------------------------------------------

bool eo_set_is_unknown(eo_set S);
Eo_sets__Eo_set_kind_enum Eo_sets__Kind(eo_set S);
Eo_sets__Eo_set_kind_enum Eo_sets__Common_kind(eo_set Left, eo_set Right);
bool Eo_sets_Eo_set_is_empty(eo_set S);
bool Eo_sets_I_set_is_empty(Eo_sets_I_set Operand);
bool Eo_sets_I_set_is_in(ui_ptr Left, Eo_sets_I_set Right);
bool Eo_sets__True_is_in(Eo_sets_I_set Right);
bool Eo_sets__False_is_in(Eo_sets_I_set Right);
bool Eo_sets_I_set_is_singleton(ui_ptr Left, Eo_sets_I_set Right);
bool Eo_sets__I_set_is_singleton__2(Eo_sets_I_set Right);
bool Eo_sets_I_set_zero_is_in(eo_set Right);
ui_ptr Eo_sets_I_set_first(Eo_sets_I_set Right);
ui_ptr Eo_sets_I_set_last(Eo_sets_I_set Right);
bool eo_set_eq(eo_set X, eo_set Y);
void Eo_sets_I_set_check_inv(Eo_sets_I_set Operand);
void Eo_sets__I_set_check_inv__3(Eo_sets_I_set Left, Eo_sets_I_set Right);
void Eo_sets__Eo_set_check_inv(eo_set S);

// ---------------------------------------------------------------------------
// Union, intersection and range
// ---------------------------------------------------------------------------

eo_set eo_set_union(eo_set Left, eo_set Right);
eo_set eo_set_intersect(eo_set Left, eo_set Right);
// The values of a range whose low bound is in Left and high bound in Right.
eo_set eo_set_range(eo_set Left, eo_set Right);
eo_set Eo_sets__I_set_union(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_intersect(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_intersect__2(Eo_sets_I_set X, Eo_sets_I_set Y, Eo_sets_I_set Z);
eo_set Eo_sets__I_set_range(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__F_set_union(Eo_sets_F_set Left, Eo_sets_F_set Right);
eo_set Eo_sets__F_set_empty();
bool Eo_sets__F_set_is_empty(Eo_sets_F_set Operand);
eo_set Eo_sets__F_set_equal(Eo_sets_F_set Left, Eo_sets_F_set Right);
eo_set Eo_sets__F_set_not_equal(Eo_sets_F_set Left, Eo_sets_F_set Right);

// ---------------------------------------------------------------------------
// Arithmetic and logic: a set containing every result of the operator on
// members of the operands. Operands of different kinds, float sets and
// unknown sets give the unknown set, and so does a result whose bounds grow
// beyond what universal integers hold.
// ---------------------------------------------------------------------------

eo_set eo_set_sum(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_diff(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_mult(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_divide(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_rem(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_mod(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_pow(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_and(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_or(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_xor(eo_set Left, eo_set Right, ui_ptr Modulus);
eo_set eo_set_neg(eo_set Right, ui_ptr Modulus);
eo_set eo_set_abs(eo_set Right, ui_ptr Modulus);
eo_set eo_set_not(eo_set Right, ui_ptr Modulus);

eo_set Eo_sets__I_set_sum(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_diff(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_mult(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_divide(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_rem(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_mod(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_pow(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_and(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_or(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_xor(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_neg(Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_abs(Eo_sets_I_set Right, ui_ptr Modulus);
eo_set Eo_sets__I_set_not(Eo_sets_I_set Right, ui_ptr Modulus);
// 2 for a modulus of 0 (Boolean operands), else the modulus.
ui_ptr Eo_sets__Logical_ops_modulus(ui_ptr Modulus);

// ---------------------------------------------------------------------------
// Comparisons: the Boolean set (over 0 false and 1 true) of Left op Right.
// ---------------------------------------------------------------------------

eo_set eo_set_less_than(eo_set Left, eo_set Right);
eo_set eo_set_less_than_or_equal(eo_set Left, eo_set Right);
eo_set eo_set_greater_than(eo_set Left, eo_set Right);
eo_set eo_set_greater_than_or_equal(eo_set Left, eo_set Right);
eo_set eo_set_equal(eo_set Left, eo_set Right);
eo_set eo_set_not_equal(eo_set Left, eo_set Right);

eo_set Eo_sets__I_set_less_than(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_less_than_or_equal(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_greater_than(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_greater_than_or_equal(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_equal(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__I_set_not_equal(Eo_sets_I_set Left, Eo_sets_I_set Right);
eo_set Eo_sets__Do_i_set_comparison(Eo_sets_I_set Left, Eo_sets_I_set Right,
                                    I_ranges_Comparison_result_set True_result);
I_ranges_Comparison_result_set Eo_sets__I_set_compare(Eo_sets_I_set Left, Eo_sets_I_set Right);

// ---------------------------------------------------------------------------
// Knownedness
// ---------------------------------------------------------------------------

Eo_sets_Knownedness eo_set_known_less_than_or_equal(eo_set Left, eo_set Right);
Eo_sets_Knownedness eo_set_known_greater_than_or_equal(eo_set Left, eo_set Right);
Eo_sets_Knownedness eo_set_known_zero(eo_set Right);
// Whether First <= Left <= Last holds: Eo_sets_In_range means the check
// can be dropped.
Eo_sets_Range_check_knownedness eo_set_known_in_range(eo_set Left, eo_set First, eo_set Last);
Eo_sets_Knownedness Eo_sets__Eo_set_to_knownedness(eo_set Operand);
// Indexed by (knownedness of Left >= First) * 4 + (knownedness of Left <= Last).
extern const Eo_sets_Range_check_knownedness Eo_sets__Range_check_knownedness_table[16];

// ---------------------------------------------------------------------------
// Conditional narrowing: the sets of both operands on the branch where
// Left op Right holds and on the branch where it does not. Each in out set
// is the caller's current knowledge of that operand, which the condition
// narrows.
// ---------------------------------------------------------------------------

void eo_less_than_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true, eo_set *Left_if_false,
                              eo_set *Right_if_true, eo_set *Right_if_false);
void eo_less_than_or_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                                       eo_set *Left_if_false, eo_set *Right_if_true,
                                       eo_set *Right_if_false);
void eo_greater_than_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                                 eo_set *Left_if_false, eo_set *Right_if_true,
                                 eo_set *Right_if_false);
void eo_greater_than_or_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                                          eo_set *Left_if_false, eo_set *Right_if_true,
                                          eo_set *Right_if_false);
void eo_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true, eo_set *Left_if_false,
                          eo_set *Right_if_true, eo_set *Right_if_false);
void eo_not_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                              eo_set *Left_if_false, eo_set *Right_if_true,
                              eo_set *Right_if_false);

// Left_if_true narrowed by Left op Right.
eo_set Eo_sets__Eo_less_than_condition(eo_set Left, eo_set Right, eo_set Left_if_true);
eo_set Eo_sets__Eo_less_than_or_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true);
eo_set Eo_sets__Eo_greater_than_condition(eo_set Left, eo_set Right, eo_set Left_if_true);
eo_set Eo_sets__Eo_greater_than_or_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true);
eo_set Eo_sets__Eo_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true);
eo_set Eo_sets__Eo_not_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true);
Eo_sets__Eo_set_kind_enum Eo_sets__Condition_kind(eo_set Left, eo_set Right, eo_set Left_if_true);
void Eo_sets__Fixup(eo_set &Left, eo_set &Right, eo_set &Left_if_true, eo_set &Left_if_false,
                    eo_set &Right_if_true, eo_set &Right_if_false);

// S restricted to the values that are =, /=, <, <=, >, >= I (or 0).
eo_set Eo_sets_I_set_restrict_to_equal(Eo_sets_I_set S, ui_ptr I);
eo_set Eo_sets_I_set_restrict_to_not_equal(Eo_sets_I_set S, ui_ptr I);
eo_set Eo_sets_I_set_restrict_to_less_than(Eo_sets_I_set S, ui_ptr I);
eo_set Eo_sets_I_set_restrict_to_less_than_or_equal(Eo_sets_I_set S, ui_ptr I);
eo_set Eo_sets_I_set_restrict_to_greater_than(Eo_sets_I_set S, ui_ptr I);
eo_set Eo_sets_I_set_restrict_to_greater_than_or_equal(Eo_sets_I_set S, ui_ptr I);
eo_set Eo_sets_I_set_restrict_to_zero(Eo_sets_I_set S);
eo_set Eo_sets_I_set_restrict_to_nonzero(Eo_sets_I_set S);

// ---------------------------------------------------------------------------
// Images and tracing
// ---------------------------------------------------------------------------

void eo_sets_set_trace(bool On);
// The address prefix, then the plain image: integer sets as their bounds,
// "NZ" when zero is excluded from inside them, "-empty" when empty
// (-5..7NZ, 1..0-empty); "an F_Set"; "Unknown set"; "<bad kind>".
std::string Eo_sets_Eo_set_image(eo_set Operand);
std::string Eo_sets__Plain_eo_set_image(eo_set Operand);
std::string Eo_sets__I_set_image(Eo_sets_I_set Operand);
std::string Eo_sets__F_set_image(Eo_sets_F_set Operand);
std::string Eo_sets__Addr(eo_set Operand);
void eo_set_put(eo_set Operand);
// Debugging aids for use from a debugger.
void dbeo(eo_set Operand);
void dbui(ui_ptr X);
