// Predefined operators: the operator vocabulary, the predefined signatures
// of each operator (one operator-mask bit per signature) and the homograph
// test of a user-declared operator against them.
#include "diag.h"
#include "lex.h"
#include "symbols.h"
#include "tree_internal.h"
#include "types.h"

namespace {

// Drives predefined-operator lookup from static tables: operator_sets leads from an operator to
// its row list, and each row pairs a mask bit with a signature pattern. The match function reads a
// user function's result and formals, finds a row whose pattern has that shape, and accepts it
// only if the type's own operator mask holds the row's bit. Array-with-component forms of
// concatenation take a detour through a separate three-row table, reached by the Cat_Pat row. The
// tables are tied together by position, so enum order, table order and row counts must change
// together.
constexpr uint8_t NAME(operator_enum op) { return static_cast<uint8_t>(op); }

// The second row has mask 0 and so could never pass has_bit. It only sends the matcher on to
// cat_pattern_info, whose rows carry the real bits.
operator_info concatenate_info[] = {{0x2000, T_T_T, NAME(op_concatenate)}, {0, Cat_Pat, NAME(op_concatenate)}};
// The two RootInt rows share one bit, so a type has both operand orders or neither. Neither these
// nor the Any_Any_Any row can match a user declaration, because the matcher's switch sends those
// patterns to its default.
operator_info times_info[] = {{0x4, T_T_T, NAME(op_times)},
                              {0x80, T_Int_T, NAME(op_times)},
                              {0x100, Int_T_T, NAME(op_times)},
                              {0x10000000, T_RootInt_T, NAME(op_times)},
                              {0x10000000, RootInt_T_T, NAME(op_times)},
                              {0x20000000, Any_Any_Any, NAME(op_times)}};
// The binary and unary forms have separate bits, 0x1 and 0x400000, so a type can own one without
// the other. The number of formals tells them apart during matching.
operator_info plus_info[] = {{0x1, T_T_T, NAME(op_plus)}, {0x400000, T_T, NAME(op_plus)}};
operator_info minus_info[] = {{0x2, T_T_T, NAME(op_minus)}, {0x800000, T_T, NAME(op_minus)}};
operator_info divides_info[] = {{0x8, T_T_T, NAME(op_divides)},
                                {0x200, T_Int_T, NAME(op_divides)},
                                {0x10000000, T_RootInt_T, NAME(op_divides)},
                                {0x20000000, Any_Any_Any, NAME(op_divides)}};
operator_info less_than_info[] = {{0x40000, T_T_Bool, NAME(op_less_than)}};
// This is the same bit as in not_equal_info, so a type that has one of the two predefined
// operators has the other as well.
operator_info equal_info[] = {{0x20000, T_T_Bool, NAME(op_equal)}};
operator_info greater_than_info[] = {{0x100000, T_T_Bool, NAME(op_greater_than)}};
operator_info power_info[] = {{0x40, T_Int_T, NAME(op_power)}};
operator_info not_equal_info[] = {{0x20000, T_T_Bool, NAME(op_not_equal)}};
operator_info less_equal_info[] = {{0x80000, T_T_Bool, NAME(op_less_equal)}};
operator_info greater_equal_info[] = {{0x200000, T_T_Bool, NAME(op_greater_equal)}};
operator_info or_info[] = {{0x800, T_T_T, NAME(op_or)}};
operator_info abs_info[] = {{0x1000000, T_T, NAME(op_abs)}};
operator_info and_info[] = {{0x400, T_T_T, NAME(op_and)}};
operator_info mod_info[] = {{0x10, T_T_T, NAME(op_mod)}};
operator_info not_info[] = {{0x2000000, T_T, NAME(op_not)}};
operator_info rem_info[] = {{0x20, T_T_T, NAME(op_rem)}};
operator_info xor_info[] = {{0x1000, T_T_T, NAME(op_xor)}};
operator_info and_then_info[] = {{0x4000000, T_T_T, NAME(op_and_then)}};
operator_info in_info[] = {{0, T_Range_Bool, NAME(op_in)}};
operator_info not_in_info[] = {{0, T_Range_Bool, NAME(op_not_in)}};
operator_info or_else_info[] = {{0x4000000, T_T_T, NAME(op_or_else)}};
operator_info range_info[] = {{0x8000000, T_T_Range, NAME(op_range)}};

// The row order is the member number taken by operator_set_of_cat_pat_op. The matcher treats the
// last row as its default case, so a fourth pattern would need a case of its own there.
operator_info cat_pattern_info[] = {{0x4000, T_C_T, NAME(op_concatenate)},
                                    {0x8000, C_T_T, NAME(op_concatenate)},
                                    {0x10000, C_C_T, NAME(op_concatenate)}};

// Expands to two initializers, the row count and the array, so SET(times_info) gives 6 and
// times_info. The argument must be a real array, since sizeof on a pointer would give a wrong
// count.
#define SET(array) static_cast<int>(sizeof(array) / sizeof(array[0])), array

// precedence, unary, binary, overloadable, set
operator_enum_info op_not_an_operator_info = {-1, false, false, false, 0, nullptr};
// Precedence runs from 1 for the logical operators to 6 for power, abs and not. The range operator
// has level 3 to itself, between the comparisons at 2 and the adding operators at 4.
operator_enum_info op_concatenate_info = {4, false, true, true, SET(concatenate_info)};
operator_enum_info op_times_info = {5, false, true, true, SET(times_info)};
operator_enum_info op_plus_info = {4, true, true, true, SET(plus_info)};
operator_enum_info op_minus_info = {4, true, true, true, SET(minus_info)};
operator_enum_info op_divides_info = {5, false, true, true, SET(divides_info)};
operator_enum_info op_less_than_info = {2, false, true, true, SET(less_than_info)};
operator_enum_info op_equal_info = {2, false, true, true, SET(equal_info)};
operator_enum_info op_greater_than_info = {2, false, true, true, SET(greater_than_info)};
operator_enum_info op_power_info = {6, false, true, true, SET(power_info)};
operator_enum_info op_not_equal_info = {2, false, true, true, SET(not_equal_info)};
operator_enum_info op_less_equal_info = {2, false, true, true, SET(less_equal_info)};
operator_enum_info op_greater_equal_info = {2, false, true, true, SET(greater_equal_info)};
operator_enum_info op_or_info = {1, false, true, true, SET(or_info)};
operator_enum_info op_abs_info = {6, true, false, true, SET(abs_info)};
operator_enum_info op_and_info = {1, false, true, true, SET(and_info)};
operator_enum_info op_mod_info = {5, false, true, true, SET(mod_info)};
operator_enum_info op_not_info = {6, true, false, true, SET(not_info)};
operator_enum_info op_rem_info = {5, false, true, true, SET(rem_info)};
operator_enum_info op_xor_info = {1, false, true, true, SET(xor_info)};
// The short-circuit forms, the membership tests and the range are marked not overloadable. They
// are also the five whose names operator_symbol_of_op spells out itself.
operator_enum_info op_and_then_info = {1, false, true, false, SET(and_then_info)};
operator_enum_info op_in_info = {2, false, true, false, SET(in_info)};
operator_enum_info op_not_in_info = {2, false, true, false, SET(not_in_info)};
operator_enum_info op_or_else_info = {1, false, true, false, SET(or_else_info)};
operator_enum_info op_range_info = {3, false, true, false, SET(range_info)};

#undef SET

}  // namespace

// Indexed directly by operator_enum, so the entries must stand in enum order; a swapped pair would
// silently give one operator the signatures of another. The first entry has length 0 and a null
// set, so a loop bounded by the length never touches the pointer.
operator_enum_info_ptr const operator_sets[OPERATOR_COUNT] = {
    &op_not_an_operator_info, &op_concatenate_info, &op_times_info,     &op_plus_info,
    &op_minus_info,           &op_divides_info,     &op_less_than_info, &op_equal_info,
    &op_greater_than_info,    &op_power_info,       &op_not_equal_info, &op_less_equal_info,
    &op_greater_equal_info,   &op_or_info,          &op_abs_info,       &op_and_info,
    &op_mod_info,             &op_not_info,         &op_rem_info,       &op_xor_info,
    &op_and_then_info,        &op_in_info,          &op_not_in_info,    &op_or_else_info,
    &op_range_info};

const char *operator_symbol_of_op(operator_enum op) {
  switch (op) {
    case op_and_then: return "AND_THEN";
    case op_in: return "IN";
    case op_not_in: return "NOT_IN";
    case op_or_else: return "OR_ELSE";
    case op_range: return "DOT_DOT";
    default: break;
  }
  // Guards the table read below: past the five names handled above, only declarable operators may
  // index operator_table.
  CONSISTENCY_CHECK(op > op_not_an_operator && op <= NUM_DECLARABLE_OPERATORS);
  return operator_table[op].op_symbol;
}

operator_info_ptr operator_set_of_cat_pat_op(int member) {
  CONSISTENCY_CHECK(member >= 0 && member < 3);
  return &cat_pattern_info[member];
}

// Must equal the number of rows in cat_pattern_info and the bound checked in
// operator_set_of_cat_pat_op.
int cat_pat_operator_set_length() { return 3; }

namespace {

// A null subtype on either side gives false, even when both are null, so a formal that was never
// filled in cannot count as a match.
bool same_type(subtype_ref a, subtype_ref b) {
  return !is_null_subtype_ref(a) && !is_null_subtype_ref(b) && subtypes_are_of_same_type(a, b);
}

// A mask of 0 always gives false, so rows with no bit are never accepted through this test.
bool has_bit(subtype_ref type, operator_mask bit) { return (subtype_operator_mask(type) & bit) != 0; }

}  // namespace

// Returns the predefined row that the profile is a homograph of, or null. On success *subtype is
// the type that owns the operator. It is already set to the result type once a result is known, so
// after a null answer it may have changed and means nothing.
operator_info_ptr operator_symbol_and_profile_matches_predefined(operator_enum op, profile_ref profile,
                                                                 subtype_ref *subtype) {
  if (profile.profile_ref_profile == nullptr || !profile_is_function(profile)) return nullptr;
  subtype_ref result = profile_return_subtype_with_improve(profile);
  if (is_null_subtype_ref(result)) return nullptr;
  *subtype = result;
  // The formals in declaration order; only the first two matter, the count
  // decides the rest.
  subtype_ref formals[2] = {NULL_SUBTYPE_REF, NULL_SUBTYPE_REF};
  int count = 0;
  profile_type_iterator iterator;
  start_profile_type_iterator(&iterator, profile);
  subtype_ref type;
  while (get_next_profile_type(&iterator, &type)) {
    if (iterator.return_type_given) break;  // the result comes last
    // Counting goes on after the second formal, so a function with three formals ends with count 3
    // and fits no pattern.
    if (count < 2) formals[count] = type;
    count++;
  }
  const operator_enum_info *info = operator_sets[op];
  for (int i = 0; i < info->operator_set_length; i++) {
    operator_info_ptr signature = &info->operator_set[i];
    operator_info_ptr candidate = nullptr;
    // The type whose mask is tested in the end. It is the result type unless a case below replaces
    // it.
    subtype_ref for_type = result;
    switch (signature->operator_pattern) {
      case T_T_T:
        if (count == 2 && same_type(formals[0], result) && same_type(formals[1], result)) candidate = signature;
        break;
      case T_T_Bool:
        if (count == 2 && same_type(result, global_std.std_boolean) && same_type(formals[1], formals[0])) {
          candidate = signature;
          // A comparison belongs to its operand type, not to Boolean. For "<" on two formals of
          // type Count, the bit 0x40000 is looked up in Count's mask.
          for_type = formals[0];
        }
        break;
      case T_Int_T:
        if (count == 2 && same_type(formals[0], result) && same_type(formals[1], global_std.std_integer))
          candidate = signature;
        break;
      case Int_T_T:
        if (count == 2 && same_type(formals[0], global_std.std_integer) && same_type(formals[1], result))
          candidate = signature;
        break;
      case Cat_Pat:
        if (count == 2 && subtype_is_array(result)) {
          subtype_ref component = array_subtype_component_subtype(result);
          for (int member = 0; member < cat_pat_operator_set_length() && candidate == nullptr; member++) {
            operator_info_ptr row = operator_set_of_cat_pat_op(member);
            bool fits = false;
            switch (row->operator_pattern) {
              case T_C_T: fits = same_type(formals[0], result) && same_type(formals[1], component); break;
              case C_T_T: fits = same_type(formals[0], component) && same_type(formals[1], result); break;
              default: fits = same_type(formals[0], component) && same_type(formals[1], component); break;
            }
            // The bit is tested here because the loop stops at the first candidate: a row that
            // fits in shape but lacks its bit must not hide a later row. This matters when the
            // component type makes more than one shape fit.
            if (fits && has_bit(result, row->operator_bit_mask)) candidate = row;
          }
          if (candidate != nullptr) {
            *subtype = result;
            return candidate;
          }
        }
        break;
      // With one formal, minus skips its T_T_T row, which wants count 2, and reaches this row with
      // bit 0x800000.
      case T_T:
        if (count == 1 && same_type(formals[0], result)) candidate = signature;
        break;
      default:
        break;  // not declarable by the user
    }
    if (candidate != nullptr && has_bit(for_type, candidate->operator_bit_mask)) {
      *subtype = for_type;
      return candidate;
    }
  }
  return nullptr;
}
