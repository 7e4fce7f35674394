// Combining wildcards: the intersection of two open types, of array and
// component descriptions, and the wildcards of "&" results. Every function
// changes the wildcard it combines into even when it fails: callers
// combine into a copy.
#include "diag.h"
#include "heap.h"

#include <cstring>
#include "tree_internal.h"

// Null matches nothing, not even null, so two records without a subtype are not taken for the same
// type.
static bool same_type(subtype_ref a, subtype_ref b) {
  return !is_null_subtype_ref(a) && !is_null_subtype_ref(b) && subtypes_are_of_same_type(a, b);
}

// True if each bit of inner is also in outer; an empty inner mask fits anywhere. For example 2 is
// within 3, but 4 is not.
static bool within(type_class inner, type_class outer) { return (inner & ~outer) == 0; }

// Adds to the required set and then checks that it is still a subset of the possible set. With
// possible 6 and required 2, adding 4 gives 6 and succeeds, while adding 1 gives 7 and fails.
bool combine_operators(wildcard_info_ptr wildcard, operator_mask required) {
  wildcard->wc_required_operators |= required;
  return (wildcard->wc_required_operators & ~wildcard->wc_possible_operators) == 0;
}

// Relies on op_in_region_and_used being the last of the valid enumerators; a new one must be
// placed before it or this test adjusted.
static bool visibility_is_valid(operator_visibility_enum v) { return v <= op_in_region_and_used; }

// Keeps the stronger of two visibility demands. The combinations need no common subtype: they can
// conflict just when both sides name a region and the regions differ.
bool combine_visibility_wildcard(wildcard_info_ptr wildcard, operator_visibility_enum visibility, region_ref region) {
  operator_visibility_enum left = wildcard->wc_visibility;
  if (!visibility_is_valid(left) || !visibility_is_valid(visibility)) {
    internal_msg(expr_current_token_position(), "Returning false",
                 "combine_visibility_wildcard: unexpected %s visibility", visibility_is_valid(left) ? "right" : "left");
    return false;
  }
  switch (left) {
    // With no demand of its own, the wildcard takes over the other side's demand together with its
    // region.
    case op_no_requirement:
      wildcard->wc_visibility = visibility;
      wildcard->wc_visibility_region = region;
      return true;
    // Direct visibility and a region demand do not conflict; they merge into op_in_region_and_used
    // with the other side's region. Otherwise direct visibility already covers the other side.
    case op_direct_visibility:
      if (visibility == op_in_region || visibility == op_in_region_and_used) {
        wildcard->wc_visibility = op_in_region_and_used;
        wildcard->wc_visibility_region = region;
      }
      return true;
    default:
      if (visibility == op_no_requirement) return true;
      // The region already recorded stays; the argument's region is not used, since direct
      // visibility does not depend on one.
      if (visibility == op_direct_visibility) {
        wildcard->wc_visibility = op_in_region_and_used;
        return true;
      }
      // An operator cannot be demanded from two different regions at once. For the same region,
      // unequal demands are raised to the one that includes both.
      if (!regions_are_equal(wildcard->wc_visibility_region, region)) return false;
      if (visibility != left) wildcard->wc_visibility = op_in_region_and_used;
      return true;
  }
}

// The closest common ancestor of two tagged designated types with the same
// ultimate ancestor: the first type on dr's chain that is also on dx's, or
// the first non-derived type on dr's chain.
static subtype_ref closest_common_ancestor(subtype_ref dr, subtype_ref dx) {
  // With B derived from A, and C and D both derived from B, dr = C and dx = D: C is not on the
  // chain D, B, A, so p moves up to B, which is, and B is returned.
  subtype_ref p = dr;
  for (;;) {
    for (subtype_ref q = dx; !is_null_subtype_ref(q); q = subtype_parent(q))
      if (same_type(p, q)) return p;
    subtype_ref parent = subtype_parent(p);
    if (is_null_subtype_ref(parent)) return p;
    p = parent;
  }
}

static subtype_ref record_class_subtype(extended_type_info_ptr record) { return record->ext_subtype; }

// The argument must be a real record: callers sort out the marker values and zero first, because
// this reads through the pointer.
static type_class record_class(extended_type_info_ptr record) {
  if (!is_null_subtype_ref(record->ext_subtype)) return subtype_type_class(record->ext_subtype);
  return record->ext_wildcard.wc_wildcard_extra.minimum_class;
}

bool combine_extra_wildcard(wildcard_extra_ptr result, wildcard_extra_ptr other) {
  // The two minimum classes must share a bit of this mask. It has to be tested before they are
  // merged, since the union no longer shows which side a bit came from.
  if ((result->minimum_class & other->minimum_class & 0x2820) == 0) return false;
  // Taken before the union below for the same reason: afterwards the bit would be set even if one
  // side alone had it.
  bool both_allocators = (result->minimum_class & TYPE_CLASS_ACCESS_TO_OBJECT) != 0 &&
                         (other->minimum_class & TYPE_CLASS_ACCESS_TO_OBJECT) != 0;
  // Minimums add up and maximums narrow. Minimum 1 with maximum 5, joined with minimum 2 and
  // maximum 3, gives minimum 3 and maximum 1, which no type can satisfy, so the combination fails.
  result->minimum_class |= other->minimum_class;
  result->maximum_class &= other->maximum_class;
  if (result->minimum_class == 0 || !within(result->minimum_class, result->maximum_class)) return false;
  if ((result->minimum_class & TYPE_CLASS_ACCESS) != 0) {
    // NULL_ACCESS places no demand on the designated type, so the information of the other side is
    // kept.
    if (other->extended_info == NULL_ACCESS) return true;
    if (result->extended_info == NULL_ACCESS) {
      result->extended_info = other->extended_info;
      return true;
    }
    extended_type_info_ptr r = extended_info_record(result->extended_info);
    extended_type_info_ptr x = extended_info_record(other->extended_info);
    if (!both_allocators || r == nullptr || x == nullptr) {
      NYI_msg("", expr_current_token_position(), "Returning true",
              "combine_extra_wildcard for 'ACCESS or 'ACCESS and allocator %s", "is NYI");
      return true;
    }
    subtype_ref dr = record_class_subtype(r), dx = record_class_subtype(x);
    if (same_type(dr, dx)) return true;
    if (is_null_subtype_ref(dr) || is_null_subtype_ref(dx) || !subtype_is_tagged(dr) ||
        !same_type(subtype_ultimate_ancestor(dr), subtype_ultimate_ancestor(dx)))
      return false;
    // The ancestor goes into a record of the combined wildcard's own: the
    // operands' records (an allocator's designated subtype) stay as they are.
    result->extended_info = extended_info_from_record(new_extended_type_info(closest_common_ancestor(dr, dx), nullptr));
    return true;
  }
  // Skipped when neither side describes a component. That also keeps the zero result below
  // unambiguous, because combining two zeros returns zero as well.
  if ((result->minimum_class & TYPE_CLASS_ONE_DIMENSIONAL) != 0 &&
      (result->extended_info != 0 || other->extended_info != 0)) {
    // The field holds either a record address or a marker value. The casts carry markers through
    // unchanged, and combine_extra_array_extended compares against them before it reads through a
    // pointer.
    extended_type_info_ptr a = reinterpret_cast<extended_type_info_ptr>(result->extended_info);
    extended_type_info_ptr b = reinterpret_cast<extended_type_info_ptr>(other->extended_info);
    uintptr_t combined = reinterpret_cast<uintptr_t>(combine_extra_array_extended(a, b, true));
    if (combined == 0) return false;
    result->extended_info = combined;
  }
  return true;
}

// Possible operators are intersected and required ones united, so possible 6 and 3 leave 2, and a
// required 4 from either side then fails. The hiding list is added last, after all tests have
// passed.
bool combine_wildcards(wildcard_info_ptr wildcard, wildcard_info_ptr other) {
  wildcard->wc_possible_operators &= other->wc_possible_operators;
  wildcard->wc_required_operators |= other->wc_required_operators;
  if ((wildcard->wc_required_operators & ~wildcard->wc_possible_operators) != 0) return false;
  if (!combine_visibility_wildcard(wildcard, other->wc_visibility, other->wc_visibility_region)) return false;
  if (!combine_extra_wildcard(&wildcard->wc_wildcard_extra, &other->wc_wildcard_extra)) return false;
  if (other->wc_hiding_list != nullptr) add_wc_hiding_list_to_wildcard_info(wildcard, other->wc_hiding_list);
  return true;
}

// The particular test of a subtype against a wildcard (operators,
// visibility, classes; hiding unless ambiguous).
static bool particular_fits(subtype_ref type, wildcard_info_ptr wildcard, bool ambiguous, bool with_hiding) {
  operator_mask mask = subtype_operator_mask(type);
  // One comparison tests two rules: the type has every required operator, and all its operators
  // are possible. With mask 3 and possible 7, required 1 gives 3 on both sides and fits; required
  // 4 gives 7 against 3 and fails. Possible 1 gives 3 against 1 and fails too.
  if ((mask | wildcard->wc_required_operators) != (mask & wildcard->wc_possible_operators)) return false;
  if (!combine_visibility_particular(type, wildcard->wc_visibility, wildcard->wc_visibility_region)) return false;
  if (!combine_extra_particular(type, &wildcard->wc_wildcard_extra, ambiguous)) return false;
  // Hiding is looked at just for an unambiguous wildcard, and not if the caller has switched it
  // off.
  if (!with_hiding || ambiguous) return true;
  return !subtype_is_on_hiding_list(wildcard->wc_hiding_list, type, wildcard->wc_required_operators);
}

// Returns the more specific of the two descriptions, or a new record when both are open. Null
// means that they conflict, except when both arguments are zero. The marker cases must stay ahead
// of the code that reads the records.
extended_type_info_ptr combine_extra_array_extended(extended_type_info_ptr a, extended_type_info_ptr b,
                                                    bool wildcard_is_ambiguous) {
  uintptr_t aw = reinterpret_cast<uintptr_t>(a), bw = reinterpret_cast<uintptr_t>(b);
  constexpr type_class COMPOSITE_OR_NON_LIMITED = TYPE_CLASS_NON_LIMITED | TYPE_CLASS_COMPOSITE;
  // Zero means nothing is known about the component, so the other side is the result.
  if (aw == 0) return b;
  if (bw == 0) return a;
  if (aw == ANY_COMPOSITE_COMPONENT) {
    if (bw == ANY_COMPOSITE_COMPONENT) return a;
    if (bw == ANY_CHARACTER_COMPONENT || bw == NULL_ACCESS) return nullptr;
    // Either of the two bits is enough here. The record is returned rather than the marker because
    // it says more about the component.
    return (record_class(b) & COMPOSITE_OR_NON_LIMITED) != 0 ? b : nullptr;
  }
  if (bw == ANY_COMPOSITE_COMPONENT) {
    if (aw == ANY_CHARACTER_COMPONENT || aw == NULL_ACCESS) return nullptr;
    return (record_class(a) & COMPOSITE_OR_NON_LIMITED) != 0 ? a : nullptr;
  }
  if (aw == ANY_CHARACTER_COMPONENT) {
    if (bw == ANY_CHARACTER_COMPONENT) return a;
    if (bw == NULL_ACCESS) return nullptr;
    // The same pattern as for composite components: a record whose class includes CHARACTER
    // replaces the marker.
    return (record_class(b) & TYPE_CLASS_CHARACTER) != 0 ? b : nullptr;
  }
  if (bw == ANY_CHARACTER_COMPONENT) {
    if (aw == NULL_ACCESS) return nullptr;
    return (record_class(a) & TYPE_CLASS_CHARACTER) != 0 ? a : nullptr;
  }
  // From here on both values are real records and may be read through; NULL_ACCESS combines with
  // neither a record nor itself in this function.
  if (aw == NULL_ACCESS || bw == NULL_ACCESS) return nullptr;
  bool a_has = !is_null_subtype_ref(a->ext_subtype), b_has = !is_null_subtype_ref(b->ext_subtype);
  // When one side knows its subtype and the other is open, the subtype is tested against the
  // wildcard and the side with the subtype is the result.
  if (a_has && !b_has)
    return particular_fits(a->ext_subtype, &b->ext_wildcard, wildcard_is_ambiguous, true) ? a : nullptr;
  if (!a_has && b_has)
    return particular_fits(b->ext_subtype, &a->ext_wildcard, wildcard_is_ambiguous, true) ? b : nullptr;
  if (!a_has && !b_has) {
    // combine_wildcards changes its target even when it fails, so the work is done in a new record
    // and a's own stays as it was.
    extended_type_info_ptr combined = new_extended_type_info(NULL_SUBTYPE_REF, &a->ext_wildcard);
    combined->ext_profile = a->ext_profile;
    return combine_wildcards(&combined->ext_wildcard, &b->ext_wildcard) ? combined : nullptr;
  }
  subtype_ref sa = a->ext_subtype, sb = b->ext_subtype;
  type_class a_bit = universal_class_bit(sa), b_bit = universal_class_bit(sb);
  // A universal component gives way to a specific one of its class: universal_integer with Integer
  // yields Integer, whichever side it stands on.
  if (a_bit != TYPE_CLASS_NONE && (subtype_type_class(sb) & a_bit) != 0) return b;
  if (b_bit != TYPE_CLASS_NONE && (subtype_type_class(sa) & b_bit) != 0) return a;
  return same_type(sa, sb) ? a : nullptr;
}

// Mostly a yes or no test. The wildcard is changed in one case, when it had no component
// description yet; a later, narrower component is not recorded.
bool combine_wildcards_array_and_component(wildcard_info_ptr wildcard, wildcard_info_ptr component) {
  uintptr_t info = wildcard->wc_wildcard_extra.extended_info;
  type_class component_min = component->wc_wildcard_extra.minimum_class;
  if (info == 0) {
    wildcard->wc_wildcard_extra.extended_info =
        extended_info_from_record(new_extended_type_info(NULL_SUBTYPE_REF, component));
    return true;
  }
  if (info == ANY_COMPOSITE_COMPONENT) return (component_min & (TYPE_CLASS_NON_LIMITED | TYPE_CLASS_COMPOSITE)) != 0;
  if (info == ANY_CHARACTER_COMPONENT) return (component_min & TYPE_CLASS_CHARACTER) != 0;
  extended_type_info_ptr record = extended_info_record(info);
  if (record == nullptr) return false;
  // The component's wildcard is treated as ambiguous and hiding is left out, so just operators,
  // visibility and classes count.
  if (!is_null_subtype_ref(record->ext_subtype)) return particular_fits(record->ext_subtype, component, true, false);
  // A trial on a local copy: the answer is wanted, not the combined wildcard.
  wildcard_info copy = record->ext_wildcard;
  return combine_wildcards(&copy, component);
}

// Unlike the version for an open component, this one stores the narrowed description back into the
// wildcard, so later combinations see it. On failure the description is left alone.
bool combine_wildcard_array_and_particular_component(wildcard_info_ptr wildcard, subtype_ref component,
                                                     bool wildcard_is_ambiguous) {
  extended_type_info_ptr record = new_extended_type_info(component, nullptr);
  uintptr_t info = wildcard->wc_wildcard_extra.extended_info;
  if (info == 0) {
    wildcard->wc_wildcard_extra.extended_info = extended_info_from_record(record);
    return true;
  }
  extended_type_info_ptr combined =
      combine_extra_array_extended(reinterpret_cast<extended_type_info_ptr>(info), record, wildcard_is_ambiguous);
  if (combined == nullptr) return false;
  wildcard->wc_wildcard_extra.extended_info = reinterpret_cast<uintptr_t>(combined);
  return true;
}

bool combine_particular_array_and_wildcard_component(subtype_ref array, wildcard_info_ptr component,
                                                     bool wildcard_is_ambiguous) {
  // With a known array subtype there is nothing to narrow on the array side; the question reduces
  // to whether its component subtype fits the wildcard.
  return combine_particular_and_wildcard(array_subtype_component_subtype(array), component, wildcard_is_ambiguous);
}

// Common to the three results of "&" below, which differ in operators and component. The class
// limits are fixed, and the minimum 0x9a00 lies within the maximum 0x19b00, as
// combine_extra_wildcard demands.
static wildcard_info cat_result(operator_visibility_enum visibility, region_ref region, operator_mask required,
                                operator_mask possible, uintptr_t extended_info) {
  wildcard_info result;
  // Must come before the assignments, which it would overwrite; it also leaves the hiding list
  // empty.
  initialize_wildcard_info(&result);
  result.wc_visibility = visibility;
  result.wc_visibility_region = region;
  result.wc_required_operators = required;
  result.wc_possible_operators = possible;
  result.wc_wildcard_extra.minimum_class = 0x9a00;
  result.wc_wildcard_extra.maximum_class = 0x19b00;
  result.wc_wildcard_extra.extended_info = extended_info;
  return result;
}

// No component is known here, so the marker stands in for a record. The required set 0x1c000 is
// contained in the possible set, so the wildcard starts out consistent.
wildcard_info cat_pat_wildcard_info(operator_visibility_enum visibility, region_ref region) {
  return cat_result(visibility, region, 0x1c000, 0x23fdc00, ANY_COMPOSITE_COMPONENT);
}

wildcard_info cat_c_c_wildcard_info(operator_visibility_enum visibility, region_ref region, wildcard_info_ptr component) {
  type_class cls = component->wc_wildcard_extra.minimum_class;
  // BOOLEAN is tested first because a Boolean class can carry DISCRETE too and would otherwise get
  // the smaller set. The sets are nested: 0x3e000 lies within 0x3fe000, and that within 0x23ffc00;
  // each contains the required 0x10000.
  operator_mask possible = (cls & TYPE_CLASS_BOOLEAN) != 0                                  ? 0x23ffc00
                           : (cls & (TYPE_CLASS_CHARACTER | TYPE_CLASS_DISCRETE)) != 0 ? 0x3fe000
                                                                                        : 0x3e000;
  return cat_result(visibility, region, 0x10000, possible,
                    extended_info_from_record(new_extended_type_info(NULL_SUBTYPE_REF, component)));
}

// The counterpart of cat_c_c_wildcard_info for a component whose subtype is known: the same three
// operator sets are chosen by asking the subtype instead of a class mask.
wildcard_info cat_c_c_type_info(operator_visibility_enum visibility, region_ref region, subtype_ref component) {
  operator_mask possible = subtype_is_boolean(component)                                     ? 0x23ffc00
                           : subtype_is_character(component) || subtype_is_discrete(component) ? 0x3fe000
                                                                                               : 0x3e000;
  extended_type_info_ptr record = new_extended_type_info(component, nullptr);
  // The record is described by its subtype; record_class and combine_extra_array_extended look at
  // that first and do not consult this wildcard.
  memset(&record->ext_wildcard, 0, sizeof(record->ext_wildcard));
  return cat_result(visibility, region, 0x10000, possible, extended_info_from_record(record));
}
