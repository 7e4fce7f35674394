// Value sets: the set record and its invariants, the constructors with
// their normalisation, the shared constants, union, intersection, range,
// equality, membership queries, images and tracing.

#include "eo_sets.h"

#include <cstddef>

#include "eo_heap.h"
#include "eo_uint_extras.h"
#include "eo_utils.h"
#include "heap.h"

using Kind_enum = Eo_sets__Eo_set_kind_enum;

namespace {

// Only Kind has meaning here; the flag and the null bounds are fillers that no query may read. The
// record needs no heap, so its address is valid even before elaboration.
const Eo_sets_Eo_set_rec_ The_unknown_rec = {Kind_enum::Unknown_kind, false, {nullptr, nullptr}};

// Set at the start of the elaboration, not at its end, so it does not show that the constants
// below are already built.
bool Body_elaborated = false;
bool All_elaborated = false;
// While the constants are built, records come from a heap that lives for
// the whole run instead of the optimiser heap, which is cut back.
heap_struct *Constants_heap = nullptr;
// Steers alloc_record only; universal integers are redirected separately through univ_heap_ptr.
bool Building_constants = false;

inline void check_elaborated() {
  if (!Body_elaborated) Utils__Raise_program_error();
}

inline ui_ptr ui(int32_t n) { return Ui_extras_To_ui(n); }

// The record of an integer set: Constraint_Error for a null set or another
// kind.
inline const Eo_sets_Eo_set_rec_ &int_rec(eo_set S) {
  // The kind test must precede any use of Bounds: a float record is allocated without that field,
  // so reading it would run past the allocation.
  check_elaborated();
  if (!S || S->Kind != Kind_enum::Integer_kind) Utils__Raise_constraint_error();
  return *S;
}

// The junk kinds take the lowest values of the enumeration, so a record whose Kind byte is zero is
// rejected here.
inline bool is_valid_kind(Kind_enum k) {
  return k == Kind_enum::Integer_kind || k == Kind_enum::Float_kind || k == Kind_enum::Unknown_kind;
}

void *alloc_record(size_t size) {
  if (Building_constants) return mr_alloc(Constants_heap, size);
  return eo_alloc(size);
}

// The flag is tested here as well, but callers that build an image test it first, because the
// argument string would otherwise be built even with tracing off.
void trace_line(const std::string &text) {
  if (Eo_sets__Eo_trace) Utils_Put_line(text);
}

}  // namespace

// This and the set constants below, apart from The_unknown, are null until Eo_sets__elab_body
// fills them.
ui_ptr Eo_sets__No_modulus = nullptr;
const Eo_sets_Eo_set_rec_ *const Eo_sets__The_unknown = &The_unknown_rec;
eo_set Eo_sets__The_empty_i_set = nullptr;
eo_set Eo_sets__The_just_zero = nullptr;
eo_set Eo_sets__The_signed_universe = nullptr;
eo_set Eo_sets__The_signed_nonzero = nullptr;
eo_set Eo_sets__I_set_true_or_false = nullptr;
eo_set Eo_sets__I_set_true = nullptr;
eo_set Eo_sets__I_set_false = nullptr;
bool Eo_sets__Eo_trace = false;
bool Eo_sets__With_address = false;

// ---------------------------------------------------------------------------
// Elaboration
// ---------------------------------------------------------------------------

void Eo_sets__elab_body() {
  // Must come first: the allocator and the constructors called below raise Program_Error while
  // this is false.
  Body_elaborated = true;
  if (!Constants_heap) Constants_heap = mr_new_heap();
  Building_constants = true;
  // Whatever is allocated through univ_heap_ptr while the constants are built also goes to the
  // lasting heap, so it is not lost when the optimiser heap is cut back. The old pointer is
  // restored at the end.
  heap_struct **saved_univ_heap = univ_heap_ptr;
  univ_heap_ptr = &Constants_heap;

  Eo_sets__No_modulus = ui(0);
  // Built by hand because the constructors answer an empty range with The_empty_i_set itself,
  // which is still null here.
  Eo_sets_Eo_set_rec_ *empty = Eo_sets__Integer_alloc();
  empty->Might_be_zero = false;
  empty->Bounds = I_ranges_Ir_empty();
  Eo_sets__The_empty_i_set = empty;
  Eo_sets__The_just_zero = Eo_sets__I_set_new__2(I_ranges_Ir_singleton(ui(0)), true, Eo_sets__No_modulus);
  Eo_sets__The_signed_universe =
      Eo_sets__I_set_new__2(I_ranges_Ui_range_universe, true, Eo_sets__No_modulus);
  // The interval still spans zero; only the false flag removes it. Neither bound is 0, so
  // normalising leaves both bounds alone.
  Eo_sets__The_signed_nonzero =
      Eo_sets__I_set_new__2(I_ranges_Ui_range_universe, false, Eo_sets__No_modulus);
  Eo_sets__I_set_true_or_false = Eo_sets__I_set_make__3(I_ranges__Make(ui(0), ui(1)));
  Eo_sets__I_set_true = Eo_sets__I_set_make__3(I_ranges_Ir_singleton(ui(1)));
  // Has the same fields as The_just_zero but is a separate record, so sets must be compared with
  // eo_set_eq and not by address.
  Eo_sets__I_set_false = Eo_sets__I_set_make__3(I_ranges_Ir_singleton(ui(0)));

  univ_heap_ptr = saved_univ_heap;
  // Later records come from the optimiser heap.
  Building_constants = false;
}

void eo_value_sets_elaborate() {
  if (All_elaborated) return;
  // The order matters: the universe range is set up after Ui_extras, and the constant sets need
  // both modules.
  Ui_extras__elab_spec();
  Ui_extras__elab_body();
  I_ranges__elab_spec();
  I_ranges__elab_body();
  Eo_sets__elab_body();
  All_elaborated = true;
}

// ---------------------------------------------------------------------------
// Records and invariants
// ---------------------------------------------------------------------------

Eo_sets_Eo_set_rec_ *Eo_sets__Integer_alloc() {
  // Only Kind is filled in. The caller must set Bounds and Might_be_zero before the record is
  // checked, shown or returned.
  check_elaborated();
  auto *r = static_cast<Eo_sets_Eo_set_rec_ *>(alloc_record(sizeof(Eo_sets_Eo_set_rec_)));
  r->Kind = Kind_enum::Integer_kind;
  return r;
}

Eo_sets_Eo_set_rec_ *Eo_sets__Float_alloc() {
  check_elaborated();
  // The allocation stops where Bounds would begin, so a float record must not be copied as a whole
  // structure.
  auto *r = static_cast<Eo_sets_Eo_set_rec_ *>(alloc_record(offsetof(Eo_sets_Eo_set_rec_, Bounds)));
  r->Kind = Kind_enum::Float_kind;
  return r;
}

// Asserts the normal form that lets eo_set_eq compare fields and lets queries trust the bounds. It
// goes through int_rec, so a null set or another kind raises Constraint_Error instead of failing
// an assertion.
void Eo_sets_I_set_check_inv(Eo_sets_I_set Operand) {
  const Eo_sets_Eo_set_rec_ &s = int_rec(Operand);
  I_ranges_Ir_check_inv(s.Bounds);
  if (I_ranges_Ir_is_empty(s.Bounds)) {
    Utils_Assert(!s.Might_be_zero, "");
  } else if (s.Might_be_zero) {
    Utils_Assert(I_ranges_Ir_is_in(ui(0), s.Bounds), "CI 2");
  } else {
    // Zero may be excluded from the inside, as in -5 .. 7 without 0, but not at an end: 0 .. 5
    // without 0 has to be stored as 1 .. 5.
    Utils_Assert(!ui_is_zero(s.Bounds.First) && !ui_is_zero(s.Bounds.Last), "CI 3");
  }
}

void Eo_sets__I_set_check_inv__3(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  Eo_sets_I_set_check_inv(Left);
  Eo_sets_I_set_check_inv(Right);
}

void Eo_sets__Eo_set_check_inv(eo_set S) {
  check_elaborated();
  if (!S) Utils__Raise_constraint_error();
  Utils_Assert(is_valid_kind(S->Kind), "");
  // Float and unknown sets have no bounds to check, so a valid kind is enough for them.
  if (S->Kind == Kind_enum::Integer_kind) Eo_sets_I_set_check_inv(S);
}

Kind_enum Eo_sets__Kind(eo_set S) {
  // Each call checks the full invariants, so callers may read the fields of S directly afterwards.
  Eo_sets__Eo_set_check_inv(S);
  return S->Kind;
}

Kind_enum Eo_sets__Common_kind(eo_set Left, eo_set Right) {
  Kind_enum left = Eo_sets__Kind(Left);
  // Sets of different kinds have nothing in common to compute with, so the answer is the kind that
  // stands for no knowledge.
  return left == Eo_sets__Kind(Right) ? left : Kind_enum::Unknown_kind;
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

eo_set eo_set_unknown() {
  check_elaborated();
  if (Eo_sets__Eo_trace) trace_line("EO_Set_Unknown returning " + Eo_sets_Eo_set_image(Eo_sets__The_unknown));
  return Eo_sets__The_unknown;
}

eo_set eo_set_empty_i_set() {
  check_elaborated();
  if (Eo_sets__Eo_trace) {
    trace_line("EO_Set_Empty_I_Set returning " + Eo_sets_Eo_set_image(Eo_sets__The_empty_i_set));
  }
  return Eo_sets__The_empty_i_set;
}

eo_set eo_set_just_zero() {
  check_elaborated();
  return Eo_sets__The_just_zero;
}

eo_set eo_set_singleton_i_set(ui_ptr Right) {
  // The flag is passed as true for every value; the normaliser clears it unless Right is 0.
  return Eo_sets__I_set_new__2(I_ranges_Ir_singleton(Right), true, ui(0));
}

eo_set eo_set_nonzero(ui_ptr Modulus) {
  check_elaborated();
  if (ui_is_zero(Modulus)) return Eo_sets__The_signed_nonzero;
  // Modulus 8 gives 1 .. 7. The bounds are already reduced, so the constructor gets modulus 0;
  // modulus 1 gives 1 .. 0 and hence the empty set.
  return Eo_sets__I_set_new__4(ui(1), Ui_extras__minus__2(Modulus, 1), false, ui(0));
}

eo_set eo_set_universal_i_set(ui_ptr Modulus) {
  check_elaborated();
  if (ui_is_zero(Modulus)) return Eo_sets__The_signed_universe;
  // Modulus 8 gives 0 .. 7. Passing 0 as the modulus avoids a needless reduction.
  return Eo_sets__I_set_new__4(ui(0), Ui_extras__minus__2(Modulus, 1), true, ui(0));
}

eo_set Eo_sets_I_set_new(ui_ptr First, ui_ptr Last, ui_ptr Modulus) {
  return Eo_sets__I_set_new__2(I_ranges_Ui_range{First, Last}, true, Modulus);
}

eo_set Eo_sets__I_set_new__2(const I_ranges_Ui_range &Bounds, bool Might_be_zero, ui_ptr Modulus) {
  Eo_sets_Eo_set_rec_ *s = Eo_sets__Integer_alloc();
  s->Bounds = Bounds;
  s->Might_be_zero = Might_be_zero;
  // The trace shows the bounds as passed in, before normalising may change them or replace the
  // record.
  if (Eo_sets__Eo_trace) trace_line("I_Set_New created " + Eo_sets_Eo_set_image(s));
  // Callers must use the returned set, not s: for an empty or reduced set it can be a different
  // record.
  return Eo_sets__I_set_normalize(s, Modulus);
}

eo_set Eo_sets__I_set_new__4(ui_ptr First, ui_ptr Last, bool Might_be_zero, ui_ptr Modulus) {
  return Eo_sets__I_set_new__2(I_ranges_Ui_range{First, Last}, Might_be_zero, Modulus);
}

eo_set Eo_sets__I_set_new__5(const I_ranges_Ui_range &Bounds, ui_ptr Modulus) {
  return Eo_sets__I_set_new__2(Bounds, true, Modulus);
}

eo_set Eo_sets__I_set_normalize(Eo_sets_Eo_set_rec_ *Operand, ui_ptr Modulus) {
  check_elaborated();
  if (!ui_is_zero(Modulus)) {
    // The set reduced modulo the modulus: the mod transfer function with the
    // modulus as the only divisor. Its result is already in normal form.
    I_ranges__Ir_normalize(Operand->Bounds);
    // An empty set may not claim zero, and the mod function below receives this record as an
    // operand.
    if (I_ranges_Ir_is_empty(Operand->Bounds)) Operand->Might_be_zero = false;
    // The divisor and the mod call both use modulus 0, so building the divisor takes the path
    // below and does not come back here.
    eo_set divisor = Eo_sets__I_set_new__2(I_ranges_Ir_singleton(Modulus), true, ui(0));
    eo_set reduced = Eo_sets__I_set_mod(Operand, divisor, ui(0));
    Eo_sets_I_set_check_inv(reduced);
    return reduced;
  }
  // A reference, so moving a bound below changes the record itself. This is allowed only because
  // the record is new and not yet shared.
  I_ranges_Ui_range &b = Operand->Bounds;
  // Reversed bounds arrive here too, for example 7 .. 3 from intersecting 1 .. 3 with 7 .. 9. The
  // shared constant replaces the record.
  if (I_ranges_Ir_is_empty(b)) {
    trace_line("Normalizing to empty #2");
    return Eo_sets__The_empty_i_set;
  }
  if (Operand->Might_be_zero) {
    // Callers may pass true without looking at the bounds; 5 .. 9 gets its flag cleared here.
    if (!I_ranges_Ir_is_in(ui(0), b)) Operand->Might_be_zero = false;
  } else {
    // An end that excludes zero is moved past it.
    if (ui_is_zero(b.First)) b.First = ui(1);
    // -3 .. 0 without zero becomes -3 .. -1, as 0 .. 5 became 1 .. 5 just above.
    if (ui_is_zero(b.Last)) b.Last = ui(-1);
    // Moving the ends can use up the set: 0 .. 0 without zero has become 1 .. -1, so emptiness is
    // tested a second time.
    if (I_ranges_Ir_is_empty(b)) {
      trace_line("Normalizing to empty #2");
      return Eo_sets__The_empty_i_set;
    }
  }
  Eo_sets_I_set_check_inv(Operand);
  return Operand;
}

namespace {

eo_set make_set(const I_ranges_Ui_range &Bounds, bool Might_be_zero, bool with_period) {
  // The flag is ignored for an empty range, since the shared empty set already has it false.
  if (I_ranges_Ir_is_empty(Bounds)) return eo_set_empty_i_set();
  Eo_sets_Eo_set_rec_ *s = Eo_sets__Integer_alloc();
  s->Bounds = Bounds;
  s->Might_be_zero = Might_be_zero;
  if (Eo_sets__Eo_trace) {
    // with_period alters only the trace text, which tells the two groups of callers apart.
    trace_line("I_Set_Make created " + Eo_sets_Eo_set_image(s) + (with_period ? "." : ""));
  }
  // Nothing is repaired here: 0 .. 5 with a false flag fails this check, whereas I_set_new__2
  // would turn it into 1 .. 5.
  Eo_sets_I_set_check_inv(s);
  return s;
}

}  // namespace

eo_set Eo_sets__I_set_make__3(const I_ranges_Ui_range &Bounds) {
  check_elaborated();
  // Zero counts as a member whenever it lies in Bounds, so a set with zero cut out of its inside
  // needs the form that takes a flag.
  return make_set(Bounds, !I_ranges_Ir_is_empty(Bounds) && I_ranges_Ir_is_in(ui(0), Bounds), true);
}

eo_set Eo_sets__I_set_make__4(ui_ptr First, ui_ptr Last) {
  return Eo_sets__I_set_make__3(I_ranges_Ui_range{First, Last});
}

eo_set Eo_sets__I_set_make(const I_ranges_Ui_range &Bounds, bool Might_be_zero) {
  check_elaborated();
  return make_set(Bounds, Might_be_zero, false);
}

eo_set Eo_sets__I_set_make__2(ui_ptr First, ui_ptr Last, bool Might_be_zero) {
  return Eo_sets__I_set_make(I_ranges_Ui_range{First, Last}, Might_be_zero);
}

eo_set Eo_sets__F_set_new() {
  Eo_sets_Eo_set_rec_ *s = Eo_sets__Float_alloc();
  // Nothing is known about a float value, so zero has to be considered possible.
  s->Might_be_zero = true;
  if (Eo_sets__Eo_trace) trace_line("F_Set_New created " + Eo_sets_Eo_set_image(s));
  return s;
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

bool eo_set_is_unknown(eo_set S) { return Eo_sets__Kind(S) == Kind_enum::Unknown_kind; }

bool Eo_sets_Eo_set_is_empty(eo_set S) {
  // Float and unknown sets are never reported as empty, so a false answer does not prove that a
  // member exists.
  if (Eo_sets__Kind(S) != Kind_enum::Integer_kind) return false;
  return I_ranges_Ir_is_empty(S->Bounds);
}

bool Eo_sets_I_set_is_empty(Eo_sets_I_set Operand) { return I_ranges_Ir_is_empty(int_rec(Operand).Bounds); }

bool Eo_sets_I_set_is_in(ui_ptr Left, Eo_sets_I_set Right) {
  const Eo_sets_Eo_set_rec_ &s = int_rec(Right);
  // Bounds alone cannot answer for zero: -5 .. 7 spans it even when the flag excludes it.
  if (ui_is_zero(Left)) return s.Might_be_zero;
  return I_ranges_Ir_is_in(Left, s.Bounds);
}

bool Eo_sets__True_is_in(Eo_sets_I_set Right) { return Eo_sets_I_set_is_in(ui(1), Right); }
bool Eo_sets__False_is_in(Eo_sets_I_set Right) { return Eo_sets_I_set_is_in(ui(0), Right); }

bool Eo_sets_I_set_is_singleton(ui_ptr Left, Eo_sets_I_set Right) {
  // The membership test comes first because it also rejects a null or non-integer Right before its
  // Bounds are read.
  return Eo_sets_I_set_is_in(Left, Right) && I_ranges_Ir_is_singleton(Right->Bounds);
}

bool Eo_sets__I_set_is_singleton__2(Eo_sets_I_set Right) {
  // Normal form makes the bounds sufficient: 0 .. 1 without zero is stored as 1 .. 1.
  return I_ranges_Ir_is_singleton(int_rec(Right).Bounds);
}

bool Eo_sets_I_set_zero_is_in(eo_set Right) {
  check_elaborated();
  // int_rec is not used here because float sets are accepted too; their records do hold
  // Might_be_zero. An unknown set raises Constraint_Error.
  if (!Right || (Right->Kind != Kind_enum::Integer_kind && Right->Kind != Kind_enum::Float_kind)) {
    Utils__Raise_constraint_error();
  }
  return Right->Might_be_zero;
}

// For an empty set this gives 1 and the next function 0, so a caller that needs real members must
// test for emptiness first.
ui_ptr Eo_sets_I_set_first(Eo_sets_I_set Right) { return int_rec(Right).Bounds.First; }
ui_ptr Eo_sets_I_set_last(Eo_sets_I_set Right) { return int_rec(Right).Bounds.Last; }

bool eo_set_eq(eo_set X, eo_set Y) {
  Eo_sets__Eo_set_check_inv(X);
  Eo_sets__Eo_set_check_inv(Y);
  if (X->Kind != Y->Kind) return false;
  switch (X->Kind) {
    case Kind_enum::Integer_kind:
      // Comparing fields is enough only because both sets are in normal form, where equal members
      // mean equal fields.
      return X->Might_be_zero == Y->Might_be_zero && I_ranges__eq(X->Bounds, Y->Bounds);
    case Kind_enum::Unknown_kind:
      // Equal here means that both carry no knowledge, not that the two values are equal.
      return true;
    default:
      Utils_Assert(false, "");  // float sets cannot be compared
      return false;
  }
}

// ---------------------------------------------------------------------------
// Union, intersection, range
// ---------------------------------------------------------------------------

eo_set Eo_sets__I_set_union(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  Eo_sets__I_set_check_inv__3(Left, Right);
  // With one side empty the other operand itself is returned, without a new record.
  if (Eo_sets_I_set_is_empty(Left)) return Right;
  if (Eo_sets_I_set_is_empty(Right)) return Left;
  // The hull may add values: 1 .. 3 and 7 .. 9 give 1 .. 9. The flag keeps zero from slipping in
  // that way: -3 .. -1 and 2 .. 4 give -3 .. 4 without zero.
  return Eo_sets__I_set_new__2(I_ranges_Ir_union(Left->Bounds, Right->Bounds),
                               Left->Might_be_zero || Right->Might_be_zero, ui(0));
}

eo_set eo_set_union(eo_set Left, eo_set Right) {
  Eo_sets__Eo_set_check_inv(Left);
  Eo_sets__Eo_set_check_inv(Right);
  eo_set result;
  // One unknown operand makes the union unknown, since the value could then be anything.
  if (Left->Kind != Right->Kind || Left->Kind == Kind_enum::Unknown_kind) {
    result = eo_set_unknown();
  } else if (Left->Kind == Kind_enum::Float_kind) {
    result = Eo_sets__F_set_union(Left, Right);
  } else {
    result = Eo_sets__I_set_union(Left, Right);
  }
  if (Eo_sets__Eo_trace) {
    trace_line("EO_Set_Union(" + Eo_sets_Eo_set_image(Left) + ", " + Eo_sets_Eo_set_image(Right) +
               ") = " + Eo_sets_Eo_set_image(result));
  }
  return result;
}

eo_set Eo_sets__I_set_intersect(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  Eo_sets__I_set_check_inv__3(Left, Right);
  // Disjoint operands give reversed bounds, which the constructor turns into the empty set. An
  // empty operand, 1 .. 0, always leads there, because First is then at least 1 and Last at most
  // 0.
  I_ranges_Ui_range bounds{ui_max(Left->Bounds.First, Right->Bounds.First),
                           ui_min(Left->Bounds.Last, Right->Bounds.Last)};
  // Zero survives only when both sides allow it: -5 .. 5 without zero and 0 .. 5 with zero give 0
  // .. 5 without zero, normalised to 1 .. 5.
  return Eo_sets__I_set_new__2(bounds, Left->Might_be_zero && Right->Might_be_zero, ui(0));
}

eo_set Eo_sets__I_set_intersect__2(Eo_sets_I_set X, Eo_sets_I_set Y, Eo_sets_I_set Z) {
  return Eo_sets__I_set_intersect(Eo_sets__I_set_intersect(X, Y), Z);
}

eo_set eo_set_intersect(eo_set Left, eo_set Right) {
  Eo_sets__Eo_set_check_inv(Left);
  Eo_sets__Eo_set_check_inv(Right);
  eo_set result;
  // Here an unknown set adds no restriction, so the other operand is the answer; in a union it
  // would swallow the other operand.
  if (eo_set_is_unknown(Left)) {
    result = Right;
  } else if (eo_set_is_unknown(Right)) {
    result = Left;
  } else {
    switch (Eo_sets__Common_kind(Left, Right)) {
      case Kind_enum::Integer_kind:
        result = Eo_sets__I_set_intersect(Left, Right);
        break;
      case Kind_enum::Float_kind:
        Utils_Assert(false, "");  // float sets are never intersected
        result = eo_set_unknown();
        break;
      default:
        // Reached when one operand is an integer set and the other a float set.
        result = eo_set_unknown();
        break;
    }
  }
  if (Eo_sets__Eo_trace) {
    trace_line("EO_Set_Intersect(" + Eo_sets_Eo_set_image(Left) + ", " + Eo_sets_Eo_set_image(Right) +
               ") = " + Eo_sets_Eo_set_image(result));
  }
  return result;
}

eo_set Eo_sets__I_set_range(Eo_sets_I_set Left, Eo_sets_I_set Right) {
  Eo_sets__I_set_check_inv__3(Left, Right);
  if (Eo_sets_I_set_is_empty(Left) || Eo_sets_I_set_is_empty(Right)) return eo_set_empty_i_set();
  // Takes the lowest possible low bound and the highest possible high bound: 1 .. 3 and 5 .. 8
  // give 1 .. 8, while 5 .. 6 and 1 .. 2 give the empty set. The normaliser clears the flag when
  // zero lies outside.
  return Eo_sets__I_set_new__2(I_ranges_Ui_range{Left->Bounds.First, Right->Bounds.Last}, true, ui(0));
}

eo_set eo_set_range(eo_set Left, eo_set Right) {
  Eo_sets__Eo_set_check_inv(Left);
  Eo_sets__Eo_set_check_inv(Right);
  if (Left->Kind == Kind_enum::Integer_kind && Right->Kind == Kind_enum::Integer_kind) {
    return Eo_sets__I_set_range(Left, Right);
  }
  return eo_set_unknown();
}

eo_set Eo_sets__F_set_union(Eo_sets_F_set, Eo_sets_F_set) { return Eo_sets__F_set_new(); }
// Float sets have no empty form; this is an ordinary one, and the test below answers false for it.
eo_set Eo_sets__F_set_empty() { return Eo_sets__F_set_new(); }
bool Eo_sets__F_set_is_empty(Eo_sets_F_set) { return false; }

eo_set Eo_sets__F_set_equal(Eo_sets_F_set, Eo_sets_F_set) {
  // Without this check a call before elaboration would return a null set.
  check_elaborated();
  return Eo_sets__I_set_true_or_false;
}

eo_set Eo_sets__F_set_not_equal(Eo_sets_F_set, Eo_sets_F_set) {
  check_elaborated();
  return Eo_sets__I_set_true_or_false;
}

// ---------------------------------------------------------------------------
// Images and tracing
// ---------------------------------------------------------------------------

void eo_sets_set_trace(bool On) { Eo_sets__Eo_trace = On; }

std::string Eo_sets__I_set_image(Eo_sets_I_set Operand) {
  const Eo_sets_Eo_set_rec_ &s = int_rec(Operand);
  // The record may be shown before it is normalised: no invariant checks.
  std::string image = I_ranges_Ir_image(s.Bounds);
  // Emptiness is read from the raw bounds, because a record traced before normalising may hold any
  // reversed pair and not just 1 .. 0.
  bool empty = ui_is_greater_than(s.Bounds.First, s.Bounds.Last);
  // The mark appears only where the bounds would suggest that zero is a member: -5 .. 7 without
  // zero gets it, 1 .. 5 does not.
  if (!empty && !s.Might_be_zero && !ui_is_positive(s.Bounds.First) && !ui_is_negative(s.Bounds.Last)) {
    image += "NZ";
  }
  if (empty) image += "-empty";
  return image;
}

std::string Eo_sets__F_set_image(Eo_sets_F_set) { return "an F_Set"; }

std::string Eo_sets__Plain_eo_set_image(eo_set Operand) {
  check_elaborated();
  if (!Operand) Utils__Raise_constraint_error();
  // The kind is not asserted, so a record with an invalid kind can still be printed while
  // debugging.
  switch (Operand->Kind) {
    case Kind_enum::Integer_kind:
      return Eo_sets__I_set_image(Operand);
    case Kind_enum::Float_kind:
      return Eo_sets__F_set_image(Operand);
    case Kind_enum::Unknown_kind:
      return "Unknown set";
    default:
      return "<bad kind>";
  }
}

std::string Eo_sets__Addr(eo_set Operand) {
  if (!Eo_sets__With_address) return "";
  return Utils_Image(Operand) + ":";
}

std::string Eo_sets_Eo_set_image(eo_set Operand) {
  return Eo_sets__Addr(Operand) + Eo_sets__Plain_eo_set_image(Operand);
}

void eo_set_put(eo_set Operand) { Utils_Put(Eo_sets_Eo_set_image(Operand)); }

void dbeo(eo_set Operand) {
  // The flag stays set after the call, so later images, trace lines included, also start with an
  // address.
  Eo_sets__With_address = true;
  Utils_Put_line(Eo_sets_Eo_set_image(Operand));
}

void dbui(ui_ptr X) { Utils_Put_line(Ui_extras_Image(X)); }
