// Discrete choice lists: the resolved choices of a variant, a case
// alternative or a named array-aggregate association; whether a list covers
// a value; and the checks of all alternatives together (sorting, overlaps,
// values no choice covers). A choice without bounds (its subtype is missing
// after an error already reported) is never compared: every walk skips it.
#include <cstddef>
#include <string>

#include "diag.h"
#include "expr_syms.h"
#include "heap.h"

// Keeps discrete choices in two forms and compares their bounds as integer values. A discrete
// choice list links choice trees through tree_next under one shared context and answers whether a
// value is covered. A choice_lst chain holds one element per choice, each with its own context,
// and serves the joint checks: sort_choice_list must order it by low bound before
// choice_list_has_gap, diagnose_choice_list_with_gaps or choice_list_overlaps walk it, since they
// carry only the highest value reached so far. Bounds come from choice_low_bound and
// choice_high_bound, which give null when a bound is not known.
bool is_null_discrete_choice_list_ref(discrete_choice_list_ref list) { return list.tree_info == nullptr; }
bool is_others_discrete_choice_list_ref(discrete_choice_list_ref list) {
  return list.tree_info == others_discrete_choice_list_ptr();
}
bool is_null_choice_list_ptr(choice_lst_ptr list) { return list == nullptr; }

void append_choice_to_discrete_choice_list(discrete_choice_list_ref *list, tree_ref choice) {
  // The choice's old link is cut, so a caller that walks a list while appending its members must
  // fetch the next one first.
  choice.tree_info->tree_next = nullptr;
  if (list->tree_info == nullptr) {
    *list = choice;
    return;
  }
  tree_ref last_choice = *list;
  // The list reference has room for one context, and iteration pairs it with each linked tree, so
  // a choice from another context would be read in the wrong one.
  CONSISTENCY_CHECK_TEXT(last_choice.tree_context == choice.tree_context,
                         "last_choice.tree_context == discrete_choice.tree_context");
  tree_struct *last = list->tree_info;
  while (last->tree_next != nullptr) last = last->tree_next;
  last->tree_next = choice.tree_info;
}

// The cursor is the tail of the chain and not its head: after the call it stands on the new
// element. A caller must keep the first element itself, because the elements link forward only.
void append_choice_to_choice_list(choice_lst_ptr *cursor, tree_ref choice) {
  choice_lst_ptr element = static_cast<choice_lst_ptr>(mr_alloc(mr_current_heap, sizeof(_choice_lst_struct)));
  element->next_choice = nullptr;
  element->choice = choice.tree_info;
  element->choice_context = choice.tree_context;
  if (*cursor != nullptr) (*cursor)->next_choice = element;
  *cursor = element;
}

void start_discrete_choice_list_iterator(discrete_choice_list_iterator *cursor, discrete_choice_list_ref list) {
  *cursor = list;
}

bool get_next_discrete_choice(discrete_choice_list_iterator *cursor, tree_ref *choice) {
  if (cursor->tree_info == nullptr) {
    *choice = NULL_TREE_REF;
    return false;
  }
  *choice = *cursor;
  cursor->tree_info = cursor->tree_info->tree_next;
  return true;
}

// ---------------------------------------------------------------------------
// Bounds
// ---------------------------------------------------------------------------

static ui_ptr single_value(tree_ref choice) {
  const tree_struct *tree = choice.tree_info;
  if (tree == nullptr || tree->tree_class != cl_typed) return nullptr;
  ui_ptr value = tree_ref_known_integer_value(choice);
  return known_value_is_present(value) ? value : nullptr;
}

static subtype_ref choice_subtype(tree_ref choice) {
  subtype_ref subtype = subtype_if_object_value_range_subtype(choice.tree_info);
  if (!is_null_subtype_ref(subtype) && choice.tree_context != nullptr) {
    subtype = subtype_with_improvement(choice.tree_context, subtype);
  }
  return subtype;
}

static ui_ptr bound_value(tree_ref bound) {
  tree_ref value = tree_ref_static_value(bound);
  if (value.tree_info == nullptr) return nullptr;
  ui_ptr known = tree_ref_known_integer_value(value);
  return known_value_is_present(known) ? known : nullptr;
}

// A known single value serves as both bounds, so the choice 5 counts as 5..5. Otherwise the bounds
// come from the subtype of the choice, and the result is null if that is missing, plastic or not
// scalar, or if the bound has no known static value.
static ui_ptr choice_bound(tree_ref choice, bool high) {
  if (choice.tree_info == nullptr) return nullptr;
  ui_ptr value = single_value(choice);
  if (value != nullptr) return value;
  subtype_ref subtype = choice_subtype(choice);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype) || !subtype_is_scalar(subtype)) return nullptr;
  return bound_value(high ? subtype_high_bound(subtype) : subtype_low_bound(subtype));
}

ui_ptr choice_low_bound(tree_ref choice) { return choice_bound(choice, false); }
ui_ptr choice_high_bound(tree_ref choice) { return choice_bound(choice, true); }

static tree_ref element_choice(choice_lst_ptr element) { return tree_ref{element->choice_context, element->choice}; }

// The bounds of a sorting-list element; FALSE when it has none.
static bool element_bounds(choice_lst_ptr element, ui_ptr *low, ui_ptr *high) {
  *low = choice_low_bound(element_choice(element));
  *high = choice_high_bound(element_choice(element));
  return *low != nullptr && *high != nullptr;
}

// ---------------------------------------------------------------------------
// Sorting and covering
// ---------------------------------------------------------------------------

static bool choice_should_precede(void *a, void *b) {
  ui_ptr low_a = choice_low_bound(element_choice(static_cast<choice_lst_ptr>(a)));
  ui_ptr low_b = choice_low_bound(element_choice(static_cast<choice_lst_ptr>(b)));
  if (low_a == nullptr || low_b == nullptr) return false;
  return ui_is_greater_than(low_b, low_a);
}

choice_lst_ptr sort_choice_list(choice_lst_ptr list) {
  static_assert(offsetof(_choice_lst_struct, next_choice) == 0, "the link is the record's first word");
  return static_cast<choice_lst_ptr>(lq_sort(list, nullptr, 0, choice_should_precede));
}

bool discrete_choice_list_covers_value(discrete_choice_list_ref list, ui_ptr value) {
  if (list.tree_info == nullptr) return false;
  if (is_others_discrete_choice_list_ref(list)) return true;
  for (tree_struct *choice = list.tree_info; choice != nullptr; choice = choice->tree_next) {
    tree_ref ref = {list.tree_context, choice};
    ui_ptr known = single_value(ref);
    if (known != nullptr) {
      if (ui_is_equal(known, value)) return true;
      continue;
    }
    subtype_ref subtype = choice_subtype(ref);
    if (is_null_subtype_ref(subtype)) continue;  // no bounds: nothing to compare
    CONSISTENCY_CHECK_TEXT(subtype_is_discrete(subtype), "subtype_is_discrete(discrete_range)");
    ui_ptr low = choice_low_bound(ref);
    ui_ptr high = choice_high_bound(ref);
    // Both ends are included: 3..7 covers 3 and 7. A null range such as 5..4 covers nothing, as no
    // value passes both tests.
    if (low != nullptr && high != nullptr && !ui_is_greater_than(low, value) && !ui_is_greater_than(value, high)) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Gaps
// ---------------------------------------------------------------------------

// The range checked for the subtype; FALSE when there is none.
static bool checked_range(subtype_ref subtype, ui_ptr *low, ui_ptr *high) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  subtype_ref range = subtype;
  // A discrete subtype that is not static is checked over the whole range of its base subtype
  // instead of its own bounds. If a bound is still unknown there is no check at all, and
  // choice_list_has_gap then answers that there is no gap.
  if (!subtype_is_static(subtype)) {
    if (!subtype_is_discrete(subtype)) return false;
    range = subtype_base_subtype(subtype);
  }
  *low = bound_value(subtype_low_bound(range));
  *high = bound_value(subtype_high_bound(range));
  return *low != nullptr && *high != nullptr;
}

// Whether the element is skipped: no bounds, a null range, or within the
// values already covered.
static bool skipped(choice_lst_ptr element, ui_ptr last, ui_ptr *low, ui_ptr *high) {
  if (!element_bounds(element, low, high)) return true;
  if (ui_is_greater_than(*low, *high)) return true;
  return last != nullptr && !ui_is_greater_than(*high, last);
}

// The enumerals of an enumeration type in order, with their values.
struct enumeral_walk {
  enumeral_iterator iter;
  subp_sym_ref current;
  int32_t position;
  bool valid;
};

// The walk starts before the first enumeral, so advance_enumeral must succeed once before the name
// or value is read. It runs over the base subtype, which keeps position equal to the enumeral's
// place in the type even when the subtype begins later.
static void start_enumeral_walk(enumeral_walk *walk, subtype_ref subtype) {
  start_enumeral_iterator(&walk->iter, subtype_base_subtype(subtype));
  walk->position = -1;
  walk->valid = true;
  walk->current = NULL_SUBP_SYM_REF;
}

static bool advance_enumeral(enumeral_walk *walk) {
  walk->valid = get_next_enumeral(&walk->iter, &walk->current);
  if (walk->valid) walk->position++;
  return walk->valid;
}

// The value of the current enumeral: its position (representation values
// are not recorded yet).
static ui_ptr enumeral_walk_value(const enumeral_walk *walk) { return long_to_ui(walk->position); }

static const char *enumeral_walk_name(const enumeral_walk *walk) {
  designator_ptr designator = walk->current.sym_ref_sym->sym_info.sym_designator;
  return designator != nullptr ? designator_chars(designator) : "?";
}

// Advances to the first enumeral whose value exceeds the bound.
static bool advance_past(enumeral_walk *walk, ui_ptr bound) {
  while (advance_enumeral(walk)) {
    if (ui_is_greater_than(enumeral_walk_value(walk), bound)) return true;
  }
  return false;
}

// The walk keeps in expected the next value to be covered. For the range 1..10 with 1..3 and
// 5..10, expected is 4 after the first choice and the low bound 5 lies above it, so there is a
// gap. Without a range to check, or with a null one, the answer is false; otherwise an empty list
// gives true.
bool choice_list_has_gap(choice_lst_ptr sorted, subtype_ref subtype) {
  ui_ptr lo, hi;
  if (!checked_range(subtype, &lo, &hi)) return false;
  if (ui_is_greater_than(lo, hi)) return false;
  if (sorted == nullptr) return true;
  // With a specified representation the successor of a value is the next enumeral's value and not
  // the value plus one, so an enumeral walk finds it. Otherwise the walk stays uninitialized and
  // must not be read.
  bool by_enumerals = enumeration_subtype_rep_is_specified(subtype);
  enumeral_walk walk;
  if (by_enumerals) start_enumeral_walk(&walk, subtype);
  ui_ptr expected = lo;
  ui_ptr last = nullptr;
  for (choice_lst_ptr element = sorted; element != nullptr; element = element->next_choice) {
    ui_ptr low, high;
    if (skipped(element, last, &low, &high)) continue;
    if (ui_is_greater_than(low, expected)) return true;
    last = high;
    if (!by_enumerals) {
      expected = ui_sum(high, &ui_one);
      continue;
    }
    if (element->next_choice == nullptr) break;
    // No enumeral above high means that nothing is left to cover, and a gap further down would
    // already have returned.
    if (!advance_past(&walk, high)) return false;
    expected = enumeral_walk_value(&walk);
  }
  if (last == nullptr) return true;
  return ui_is_greater_than(hi, last);
}

static void append_missing(const char *first, const char *last_text, bool range) {
  if (range) {
    add_to_msg(", %s..%s not covered", first, last_text);
  } else {
    add_to_msg(", %s not covered", first);
  }
}

// The image of a bound without the leading blank of a non-negative value.
static std::string bound_image(ui_ptr value) {
  const char *image = ui_image(value);
  return image[0] == ' ' ? image + 1 : image;
}

// For the range 1..10 with the choices 3 and 5..6, the loop reports 1..2 before 3, then 4 alone
// because before equals expected, and the part after the loop reports 7..10. Unlike
// choice_list_has_gap it goes on after the first gap.
static void diagnose_numeric(choice_lst_ptr sorted, ui_ptr lo, ui_ptr hi) {
  ui_ptr expected = lo;
  ui_ptr last = nullptr;
  for (choice_lst_ptr element = sorted; element != nullptr; element = element->next_choice) {
    ui_ptr low, high;
    if (skipped(element, last, &low, &high)) continue;
    if (ui_is_greater_than(low, expected)) {
      ui_ptr before = ui_diff(low, &ui_one);
      bool range = ui_is_greater_than(before, expected);
      append_missing(bound_image(expected).c_str(), bound_image(before).c_str(), range);
    }
    expected = ui_sum(high, &ui_one);
    last = high;
  }
  // Every choice a null range: nothing is known covered, the whole range
  // is missing.
  ui_ptr first = last == nullptr ? lo : ui_sum(last, &ui_one);
  if (last == nullptr || ui_is_greater_than(hi, last)) {
    append_missing(bound_image(first).c_str(), bound_image(hi).c_str(), ui_is_greater_than(hi, first));
  }
}

// Gaps are reported by name, so the walk is first brought to the enumeral at lo. With enumerals A
// to E and only D chosen, the loop reports A..C, the walk moves on to E and the last step reports
// E alone.
static void diagnose_enumerals(choice_lst_ptr sorted, subtype_ref subtype, ui_ptr lo, ui_ptr hi) {
  enumeral_walk walk;
  start_enumeral_walk(&walk, subtype);
  bool found = false;
  while (advance_enumeral(&walk)) {
    if (ui_is_equal(enumeral_walk_value(&walk), lo)) {
      found = true;
      break;
    }
  }
  if (!found) return;
  ui_ptr last = nullptr;
  for (choice_lst_ptr element = sorted; element != nullptr; element = element->next_choice) {
    ui_ptr low, high;
    if (skipped(element, last, &low, &high)) continue;
    if (ui_is_greater_than(low, enumeral_walk_value(&walk))) {
      std::string first = enumeral_walk_name(&walk);
      ui_ptr first_value = enumeral_walk_value(&walk);
      // Walk on to the last enumeral below the choice's low bound.
      enumeral_walk probe = walk;
      // The copies look ahead while walk keeps its place. below trails probe by one step, so it
      // ends on the last enumeral under low and not on the choice's own.
      enumeral_walk below = walk;
      while (advance_enumeral(&probe) && ui_is_less_than(enumeral_walk_value(&probe), low)) below = probe;
      append_missing(first.c_str(), enumeral_walk_name(&below), ui_is_greater_than(enumeral_walk_value(&below), first_value));
    }
    last = high;
    if (!advance_past(&walk, high)) return;
  }
  // The walk covers the whole type and may by now stand beyond the subtype; the test against hi
  // keeps enumerals outside it from being named.
  if (last != nullptr && !ui_is_greater_than(hi, last)) return;
  std::string first = enumeral_walk_name(&walk);
  ui_ptr first_value = enumeral_walk_value(&walk);
  enumeral_walk probe = walk;
  enumeral_walk end = walk;
  while (advance_enumeral(&probe) && !ui_is_greater_than(enumeral_walk_value(&probe), hi)) end = probe;
  append_missing(first.c_str(), enumeral_walk_name(&end), ui_is_greater_than(enumeral_walk_value(&end), first_value));
}

void diagnose_choice_list_with_gaps(choice_lst_ptr sorted, subtype_ref subtype) {
  ui_ptr lo, hi;
  if (!checked_range(subtype, &lo, &hi)) return;
  if (ui_is_greater_than(lo, hi)) return;
  if (sorted == nullptr) {
    add_to_msg(", no part of range covered");
    return;
  }
  // Enumerations are reported by enumeral name whether or not a representation is specified, while
  // other types get the images of their bounds.
  if (subtype_is_enumeration(subtype)) {
    diagnose_enumerals(sorted, subtype, lo, hi);
  } else {
    diagnose_numeric(sorted, lo, hi);
  }
}

// ---------------------------------------------------------------------------
// Overlaps
// ---------------------------------------------------------------------------

bool choice_list_overlaps(choice_lst_ptr sorted) {
  // Holds the highest bound so far and not the previous choice's. With 1..10, 2..3 and 5,
  // comparing 5 with 3 would miss its overlap with 1..10.
  ui_ptr current = nullptr;
  bool overlapped = false;
  for (choice_lst_ptr element = sorted; element != nullptr; element = element->next_choice) {
    ui_ptr low, high;
    if (!element_bounds(element, &low, &high) || ui_is_greater_than(low, high)) continue;
    // A shared end value is an overlap: 1..5 and 5..8 are reported, 1..5 and 6..8 are not. Each
    // offending choice gets a message at its own position, and the walk goes on.
    if (current != nullptr && !ui_is_greater_than(low, current)) {
      error_msg("3.8.1(18)", tree_source_position(element->choice), "continuing", "discrete_choices overlap");
      overlapped = true;
    }
    if (current == nullptr || ui_is_greater_than(high, current)) current = high;
  }
  return overlapped;
}
