// Comparisons of value sets, knownedness answers for the check emitters and
// the narrowing of operand sets on the two branches of a comparison.

#include "eo_sets.h"
#include "eo_uint_extras.h"
#include "eo_utils.h"

using Kind_enum = Eo_sets__Eo_set_kind_enum;
using Outcome = I_ranges_Comparison_result;

namespace {

inline ui_ptr ui(int32_t n) { return Ui_extras_To_ui(n); }

// Each listed outcome sets a bit, so the operators below can describe themselves as sets and
// Do_i_set_comparison can work with plain bit operations.
I_ranges_Comparison_result_set outcomes(std::initializer_list<Outcome> list) {
  I_ranges_Comparison_result_set s;
  for (Outcome o : list) s.Include(o);
  return s;
}

// Kind filter in front of the integer comparisons, which read Bounds and Might_be_zero directly. A
// single operand that is not an integer set is enough to make the answer unknown, and so are two
// float sets.
eo_set compare(eo_set Left, eo_set Right, eo_set (*integer_case)(Eo_sets_I_set, Eo_sets_I_set)) {
  Eo_sets__Eo_set_check_inv(Left);
  Eo_sets__Eo_set_check_inv(Right);
  if (Left->Kind == Kind_enum::Integer_kind && Right->Kind == Kind_enum::Integer_kind) {
    return integer_case(Left, Right);
  }
  return eo_set_unknown();
}

}  // namespace

// ---------------------------------------------------------------------------
// Boolean results of comparisons
// ---------------------------------------------------------------------------

I_ranges_Comparison_result_set Eo_sets__I_set_compare(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  // The interval comparison receives only the bounds and so cannot see a hole at zero. The test
  // that follows adds that knowledge.
  Eo_sets__I_set_check_inv__3(Left, Right);
  I_ranges_Comparison_result_set result = I_ranges_Ir_compare(Left->Bounds, Right->Bounds);
  // Zero is the only common candidate of {0} and a set without zero.
  if ((Eo_sets_I_set_is_singleton(ui(0), Left) && !Right->Might_be_zero) ||
      (Eo_sets_I_set_is_singleton(ui(0), Right) && !Left->Might_be_zero)) {
    // With Left = {0} and Right = -5..5 without zero the intervals overlap, yet the values can
    // never be equal. LESS and GREATER stay as they were.
    result.Exclude(Outcome::EQUAL);
  }
  return result;
}

// An operator is given by the outcomes that make it true; the remaining outcomes make it false. If
// the operands allow LESS and EQUAL, then "<=" has no outcome left that falsifies it and is true,
// while "<" is true for LESS and false for EQUAL, so it gives true or false.
eo_set Eo_sets__Do_i_set_comparison(Eo_sets_I_set Left, Eo_sets_I_set Right,
                                    I_ranges_Comparison_result_set True_result) {
  I_ranges_Comparison_result_set comp = Eo_sets__I_set_compare(Left, Right);
  bool possibly_true = (comp.Bits & True_result.Bits) != 0;
  // The complement also sets bits beyond the outcomes; the mask 7 keeps the low three, for LESS,
  // EQUAL and GREATER.
  bool possibly_false = (comp.Bits & ~True_result.Bits & 7) != 0;
  if (possibly_true && possibly_false) return Eo_sets__I_set_true_or_false;
  if (possibly_true) return Eo_sets__I_set_true;
  if (possibly_false) return Eo_sets__I_set_false;
  return eo_set_empty_i_set();  // an empty operand: no outcome
}

// Opposite operators must list complementary outcomes: LESS here against EQUAL and GREATER for
// ">=". Otherwise a comparison and its negation could both be reported as true.
eo_set Eo_sets__I_set_less_than(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  return Eo_sets__Do_i_set_comparison(Left, Right, outcomes({Outcome::LESS}));
}
eo_set Eo_sets__I_set_less_than_or_equal(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  return Eo_sets__Do_i_set_comparison(Left, Right, outcomes({Outcome::LESS, Outcome::EQUAL}));
}
eo_set Eo_sets__I_set_greater_than(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  return Eo_sets__Do_i_set_comparison(Left, Right, outcomes({Outcome::GREATER}));
}
eo_set Eo_sets__I_set_greater_than_or_equal(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  return Eo_sets__Do_i_set_comparison(Left, Right, outcomes({Outcome::EQUAL, Outcome::GREATER}));
}
eo_set Eo_sets__I_set_equal(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  return Eo_sets__Do_i_set_comparison(Left, Right, outcomes({Outcome::EQUAL}));
}
eo_set Eo_sets__I_set_not_equal(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  return Eo_sets__Do_i_set_comparison(Left, Right, outcomes({Outcome::LESS, Outcome::GREATER}));
}

// The exported comparisons go through compare, so they accept sets of any kind. The I_set versions
// must be called with integer sets only.
eo_set eo_set_less_than(eo_set Left, eo_set Right) {
  return compare(Left, Right, Eo_sets__I_set_less_than);
}
eo_set eo_set_less_than_or_equal(eo_set Left, eo_set Right) {
  return compare(Left, Right, Eo_sets__I_set_less_than_or_equal);
}
eo_set eo_set_greater_than(eo_set Left, eo_set Right) {
  return compare(Left, Right, Eo_sets__I_set_greater_than);
}
eo_set eo_set_greater_than_or_equal(eo_set Left, eo_set Right) {
  return compare(Left, Right, Eo_sets__I_set_greater_than_or_equal);
}
eo_set eo_set_equal(eo_set Left, eo_set Right) { return compare(Left, Right, Eo_sets__I_set_equal); }
eo_set eo_set_not_equal(eo_set Left, eo_set Right) {
  return compare(Left, Right, Eo_sets__I_set_not_equal);
}

// ---------------------------------------------------------------------------
// Knownedness
// ---------------------------------------------------------------------------

Eo_sets_Knownedness Eo_sets__Eo_set_to_knownedness(eo_set Operand) {
  // Reads a set as a Boolean. The unknown kind is an expected input, because compare returns it
  // whenever an operand is not an integer set.
  switch (Eo_sets__Kind(Operand)) {
    case Kind_enum::Integer_kind:
      break;
    case Kind_enum::Unknown_kind:
      return Eo_sets_Unknown;
    default:
      Utils_Assert(false, "");  // a float set is no Boolean
      return Eo_sets_Unknown;
  }
  // Both values present means true or false, and one alone means that value is known. A comparison
  // with an empty operand yields the empty set, which holds neither and therefore ends as unknown.
  bool can_be_true = Eo_sets__True_is_in(Operand);
  if (Eo_sets__False_is_in(Operand)) return can_be_true ? Eo_sets_True_or_false : Eo_sets_Known_false;
  return can_be_true ? Eo_sets_Known_true : Eo_sets_Unknown;  // also the empty set
}

// Known true means that no pair of candidate values violates the relation; known false means that
// no pair satisfies it.
Eo_sets_Knownedness eo_set_known_less_than_or_equal(eo_set Left, eo_set Right) {
  return Eo_sets__Eo_set_to_knownedness(eo_set_less_than_or_equal(Left, Right));
}

Eo_sets_Knownedness eo_set_known_greater_than_or_equal(eo_set Left, eo_set Right) {
  return Eo_sets__Eo_set_to_knownedness(eo_set_greater_than_or_equal(Left, Right));
}

// A set that spans zero but excludes it, such as -5..5 without zero, is still known false here,
// because I_set_compare removes EQUAL against {0}.
Eo_sets_Knownedness eo_set_known_zero(eo_set Right) {
  return Eo_sets__Eo_set_to_knownedness(eo_set_equal(Right, Eo_sets__The_just_zero));
}

// Indexed by a * 4 + b, where a is the knowledge of Left >= First (the row) and b that of Left <=
// Last (the column). Columns follow the order of the rows, so the Knownedness values must count
// from 0 as known true, known false, true or false, unknown. With a = 2 and b = 0 the index is 8,
// Maybe_too_low. The entries must agree with the branches of eo_set_known_in_range, which asserts
// it.
const Eo_sets_Range_check_knownedness Eo_sets__Range_check_knownedness_table[16] = {
    // Left >= First known true
    Eo_sets_In_range, Eo_sets_Out_of_range, Eo_sets_Maybe_too_high, Eo_sets_Maybe_too_high,
    // known false
    Eo_sets_Out_of_range, Eo_sets_Out_of_range, Eo_sets_Out_of_range, Eo_sets_Out_of_range,
    // true or false
    Eo_sets_Maybe_too_low, Eo_sets_Out_of_range, Eo_sets_Maybe_too_high_or_too_low,
    Eo_sets_Maybe_too_high_or_too_low,
    // unknown
    Eo_sets_Maybe_too_low, Eo_sets_Out_of_range, Eo_sets_Maybe_too_high_or_too_low,
    Eo_sets_Range_check_unknown};

// Tests the two bounds separately and then combines the answers. An empty Left makes both
// comparisons unknown, so the result is Range_check_unknown and not In_range.
Eo_sets_Range_check_knownedness eo_set_known_in_range(eo_set Left, eo_set First, eo_set Last) {
  Eo_sets_Knownedness a = Eo_sets__Eo_set_to_knownedness(eo_set_greater_than_or_equal(Left, First));
  Eo_sets_Knownedness b = Eo_sets__Eo_set_to_knownedness(eo_set_less_than_or_equal(Left, Last));
  Eo_sets_Range_check_knownedness result;
  // This case has to come first: two unknown answers would otherwise reach the branch for two
  // uncertain bounds and fail its assertion.
  if (a == Eo_sets_Unknown && b == Eo_sets_Unknown) {
    result = Eo_sets_Range_check_unknown;
  } else if (a == Eo_sets_Known_true && b == Eo_sets_Known_true) {
    result = Eo_sets_In_range;
  } else if (a == Eo_sets_Known_false || b == Eo_sets_Known_false) {
    // One bound that is certainly violated decides the check, even if nothing is known about the
    // other.
    result = Eo_sets_Out_of_range;
  } else if (a != Eo_sets_Known_true && b != Eo_sets_Known_true) {
    // Known true and known false are ruled out for both answers by now, and so is a pair of
    // unknowns, so at least one must be true or false.
    Utils_Assert(a == Eo_sets_True_or_false || b == Eo_sets_True_or_false, "");
    result = Eo_sets_Maybe_too_high_or_too_low;
  } else {
    // Exactly one bound is known to hold here, so the uncertain one names the direction in which
    // the check may fail.
    result = a != Eo_sets_Known_true ? Eo_sets_Maybe_too_low : Eo_sets_Maybe_too_high;
  }
  // Cross-checks the branches against the table; a change to either one must be made in both.
  Utils_Assert(result == Eo_sets__Range_check_knownedness_table[a * 4 + b], "");
  return result;
}

// ---------------------------------------------------------------------------
// Restrictions of an integer set
// ---------------------------------------------------------------------------

namespace {

// Passes on the zero flag of S, so a hole at zero survives the narrowing. The modulus is zero
// because a part of an existing set needs no further reduction. First may exceed Last: restricting
// 5..9 to values below 3 asks for 5..2, which contains nothing.
inline eo_set restricted(Eo_sets_I_set S, ui_ptr First, ui_ptr Last) {
  return Eo_sets__I_set_new__4(First, Last, S->Might_be_zero, ui(0));
}

}  // namespace

// The result is either {I} or the empty set, the latter meaning that the branch with this equality
// cannot be reached with a value of S.
eo_set Eo_sets_I_set_restrict_to_equal(Eo_sets_I_set S, ui_ptr I) {
  Eo_sets_I_set_check_inv(S);
  if (Eo_sets_I_set_is_in(I, S)) return eo_set_singleton_i_set(I);
  return eo_set_empty_i_set();
}

eo_set Eo_sets_I_set_restrict_to_zero(Eo_sets_I_set S) { return Eo_sets_I_set_restrict_to_equal(S, ui(0)); }

eo_set Eo_sets_I_set_restrict_to_not_equal(Eo_sets_I_set S, ui_ptr I) {
  Eo_sets_I_set_check_inv(S);
  // Nothing to remove, so the same set object is returned, not a copy.
  if (!Eo_sets_I_set_is_in(I, S)) return S;
  const I_ranges_Ui_range &b = S->Bounds;
  // Zero is the one value that can be taken out of the middle of an interval, by clearing the
  // flag. It is tested before the ends, so this path also handles a zero that is a bound.
  if (ui_is_zero(I)) return Eo_sets__I_set_new__2(b, false, ui(0));
  // Removing an end shrinks the interval: 3..9 without 3 becomes 4..9, and without 9 becomes 3..8.
  // For 3..3 the result is 4..3, which has no values.
  if (ui_is_equal(I, b.First)) return restricted(S, Ui_extras__plus__2(b.First, 1), b.Last);
  if (ui_is_equal(I, b.Last)) return restricted(S, b.First, Ui_extras__minus__2(b.Last, 1));
  // For 3..9 without 5 the whole of 3..9 is returned. It is larger than necessary but still
  // contains every possible value.
  return S;  // the interval cannot hold a second hole
}

eo_set Eo_sets_I_set_restrict_to_nonzero(Eo_sets_I_set S) {
  return Eo_sets_I_set_restrict_to_not_equal(S, ui(0));
}

// Over integers "less than I" is "at most I - 1": 0..10 restricted below 4 becomes 0..3. The
// minimum keeps the old upper bound when that is already tighter, so the set is never widened.
eo_set Eo_sets_I_set_restrict_to_less_than(Eo_sets_I_set S, ui_ptr I) {
  Eo_sets_I_set_check_inv(S);
  return restricted(S, S->Bounds.First, ui_min(S->Bounds.Last, Ui_extras__minus__2(I, 1)));
}

eo_set Eo_sets_I_set_restrict_to_less_than_or_equal(Eo_sets_I_set S, ui_ptr I) {
  Eo_sets_I_set_check_inv(S);
  return restricted(S, S->Bounds.First, ui_min(S->Bounds.Last, I));
}

// Mirror image of the less-than case: 0..10 restricted above 4 becomes 5..10, and the maximum
// keeps a lower bound that is already tighter.
eo_set Eo_sets_I_set_restrict_to_greater_than(Eo_sets_I_set S, ui_ptr I) {
  Eo_sets_I_set_check_inv(S);
  return restricted(S, ui_max(S->Bounds.First, Ui_extras__plus__2(I, 1)), S->Bounds.Last);
}

eo_set Eo_sets_I_set_restrict_to_greater_than_or_equal(Eo_sets_I_set S, ui_ptr I) {
  Eo_sets_I_set_check_inv(S);
  return restricted(S, ui_max(S->Bounds.First, I), S->Bounds.Last);
}

// ---------------------------------------------------------------------------
// Conditions: Left_if_true narrowed for the branch on which Left op Right
// holds
// ---------------------------------------------------------------------------

Kind_enum Eo_sets__Condition_kind(eo_set Left, eo_set Right, eo_set Left_if_true) {
  // The three sets must be of one kind, which is why conditional runs Fixup before it calls a
  // condition. The conditions below return Left_if_true unchanged for any kind but integer.
  Kind_enum kind = Eo_sets__Kind(Left);
  Utils_Assert(Eo_sets__Kind(Right) == kind && Eo_sets__Kind(Left_if_true) == kind, "");
  return kind;
}

// Left only has to be below some value of Right, so the largest one gives the limit. With Right =
// 3..8, a Left_if_true of 0..20 becomes 0..7; using Right's lower bound would drop values that can
// occur. Left supplies nothing but its kind.
eo_set Eo_sets__Eo_less_than_condition(eo_set Left, eo_set Right, eo_set Left_if_true) {
  if (Eo_sets__Condition_kind(Left, Right, Left_if_true) != Kind_enum::Integer_kind) return Left_if_true;
  return Eo_sets_I_set_restrict_to_less_than(Left_if_true, Right->Bounds.Last);
}

eo_set Eo_sets__Eo_less_than_or_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true) {
  if (Eo_sets__Condition_kind(Left, Right, Left_if_true) != Kind_enum::Integer_kind) return Left_if_true;
  return Eo_sets_I_set_restrict_to_less_than_or_equal(Left_if_true, Right->Bounds.Last);
}

eo_set Eo_sets__Eo_greater_than_condition(eo_set Left, eo_set Right, eo_set Left_if_true) {
  if (Eo_sets__Condition_kind(Left, Right, Left_if_true) != Kind_enum::Integer_kind) return Left_if_true;
  return Eo_sets_I_set_restrict_to_greater_than(Left_if_true, Right->Bounds.First);
}

eo_set Eo_sets__Eo_greater_than_or_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true) {
  if (Eo_sets__Condition_kind(Left, Right, Left_if_true) != Kind_enum::Integer_kind) return Left_if_true;
  return Eo_sets_I_set_restrict_to_greater_than_or_equal(Left_if_true, Right->Bounds.First);
}

// An equal value must lie in both operands and in what was already known for the branch, so all
// three sets are intersected. The other conditions do not use the values of Left.
eo_set Eo_sets__Eo_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true) {
  if (Eo_sets__Condition_kind(Left, Right, Left_if_true) != Kind_enum::Integer_kind) return Left_if_true;
  return Eo_sets__I_set_intersect__2(Left_if_true, Left, Right);
}

eo_set Eo_sets__Eo_not_equal_condition(eo_set Left, eo_set Right, eo_set Left_if_true) {
  if (Eo_sets__Condition_kind(Left, Right, Left_if_true) != Kind_enum::Integer_kind) return Left_if_true;
  // Only a Right with a single value excludes anything. With Right = 3..4, Left may still be 3
  // when Right is 4, so nothing can be removed.
  if (I_ranges_Ir_is_singleton(Right->Bounds)) {
    return Eo_sets_I_set_restrict_to_not_equal(Left_if_true, Right->Bounds.First);
  }
  return Left_if_true;
}

// ---------------------------------------------------------------------------
// Conditionals
// ---------------------------------------------------------------------------

void Eo_sets__Fixup(eo_set &Left, eo_set &Right, eo_set &Left_if_true, eo_set &Left_if_false,
                    eo_set &Right_if_true, eo_set &Right_if_false) {
  // Pointers to the references, so that a replacement below reaches the caller's own variables.
  eo_set *sets[] = {&Left, &Right, &Left_if_true, &Left_if_false, &Right_if_true, &Right_if_false};
  bool any_integer = false, any_float = false, any_unknown = false;
  for (eo_set *s : sets) {
    switch (Eo_sets__Kind(*s)) {
      case Kind_enum::Integer_kind: any_integer = true; break;
      case Kind_enum::Float_kind: any_float = true; break;
      default: any_unknown = true; break;
    }
  }
  // Brings the six sets to a common kind where that is possible. Integer and float sets together,
  // with no unknown among them, are left as they are and violate the assertion in Condition_kind.
  if (any_integer && !any_float) {
    // Nothing known of an integer operand: any value at all.
    for (eo_set *s : sets) {
      if (eo_set_is_unknown(*s)) *s = eo_set_universal_i_set(Eo_sets__No_modulus);
    }
  } else if (any_unknown) {
    // Reached when an unknown set occurs without integers or together with floats. All six become
    // unknown, so float knowledge in the branch sets is given up too.
    for (eo_set *s : sets) *s = eo_set_unknown();
  }
}

namespace {

// Arguments are the operand being narrowed, the other operand and the set known so far for the
// branch; the result is the narrowed set.
typedef eo_set (*condition_fn)(eo_set, eo_set, eo_set);

// Narrows the four sets: the first two by (Left, Right), the last two with
// the operands exchanged.
void conditional(eo_set Left, eo_set Right, eo_set *Left_if_true, eo_set *Left_if_false,
                 eo_set *Right_if_true, eo_set *Right_if_false, condition_fn left_true,
                 condition_fn left_false, condition_fn right_true, condition_fn right_false) {
  // All four pointers are checked before anything is written, so a failing call leaves the
  // caller's sets untouched.
  if (!Left_if_true || !Left_if_false || !Right_if_true || !Right_if_false) {
    Utils__Raise_constraint_error();
  }
  // Fixup may replace the operands, so it works on local copies. The narrowings read these copies
  // and never write them, so one narrowed operand does not influence the next.
  eo_set left = Left, right = Right;
  Eo_sets__Fixup(left, right, *Left_if_true, *Left_if_false, *Right_if_true, *Right_if_false);
  *Left_if_true = left_true(left, right, *Left_if_true);
  *Left_if_false = left_false(left, right, *Left_if_false);
  *Right_if_true = right_true(right, left, *Right_if_true);
  *Right_if_false = right_false(right, left, *Right_if_false);
}

}  // namespace

// The false branch uses the negated operator, and the Right sets use the mirrored one, since Left
// < Right is Right > Left. With Left = 0..10 and Right = 5..20, and the branch sets starting out
// equal to them, the false branch narrows both operands to 5..10, while the true branch changes
// neither.
void eo_less_than_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true, eo_set *Left_if_false,
                              eo_set *Right_if_true, eo_set *Right_if_false) {
  conditional(Left, Right, Left_if_true, Left_if_false, Right_if_true, Right_if_false,
              Eo_sets__Eo_less_than_condition, Eo_sets__Eo_greater_than_or_equal_condition,
              Eo_sets__Eo_greater_than_condition, Eo_sets__Eo_less_than_or_equal_condition);
}

// With Left = 0..10 and Right = 5..20 as above, the false branch is strict: Left becomes 6..10 and
// Right 5..9.
void eo_less_than_or_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                                       eo_set *Left_if_false, eo_set *Right_if_true,
                                       eo_set *Right_if_false) {
  conditional(Left, Right, Left_if_true, Left_if_false, Right_if_true, Right_if_false,
              Eo_sets__Eo_less_than_or_equal_condition, Eo_sets__Eo_greater_than_condition,
              Eo_sets__Eo_greater_than_or_equal_condition, Eo_sets__Eo_less_than_condition);
}

// The same conditions as for less-than, with the pair for Left and the pair for Right exchanged.
void eo_greater_than_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                                 eo_set *Left_if_false, eo_set *Right_if_true,
                                 eo_set *Right_if_false) {
  conditional(Left, Right, Left_if_true, Left_if_false, Right_if_true, Right_if_false,
              Eo_sets__Eo_greater_than_condition, Eo_sets__Eo_less_than_or_equal_condition,
              Eo_sets__Eo_less_than_condition, Eo_sets__Eo_greater_than_or_equal_condition);
}

// The negation of less-than: the same conditions with true and false exchanged on each side.
void eo_greater_than_or_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                                          eo_set *Left_if_false, eo_set *Right_if_true,
                                          eo_set *Right_if_false) {
  conditional(Left, Right, Left_if_true, Left_if_false, Right_if_true, Right_if_false,
              Eo_sets__Eo_greater_than_or_equal_condition, Eo_sets__Eo_less_than_condition,
              Eo_sets__Eo_less_than_or_equal_condition, Eo_sets__Eo_greater_than_condition);
}

// Equality is symmetric, so both operands use the same pair. With Left = 0..10 and Right = {0},
// the true branch reduces Left to {0}; the false branch removes zero from Left but leaves Right
// alone, because Left has more than one value.
void eo_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true, eo_set *Left_if_false,
                          eo_set *Right_if_true, eo_set *Right_if_false) {
  conditional(Left, Right, Left_if_true, Left_if_false, Right_if_true, Right_if_false,
              Eo_sets__Eo_equal_condition, Eo_sets__Eo_not_equal_condition,
              Eo_sets__Eo_equal_condition, Eo_sets__Eo_not_equal_condition);
}

// The equality pair with the branches exchanged, so here the intersection applies to the false
// branch.
void eo_not_equal_conditional(eo_set Left, eo_set Right, eo_set *Left_if_true,
                              eo_set *Left_if_false, eo_set *Right_if_true,
                              eo_set *Right_if_false) {
  conditional(Left, Right, Left_if_true, Left_if_false, Right_if_true, Right_if_false,
              Eo_sets__Eo_not_equal_condition, Eo_sets__Eo_equal_condition,
              Eo_sets__Eo_not_equal_condition, Eo_sets__Eo_equal_condition);
}
