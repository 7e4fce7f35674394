// Matching of generic actual types against formal types (RM 12.5).
//
// The formal is always looked at through the instance context, so that a
// property of it that names another formal (a designated subtype, an index
// subtype, a progenitor) names that formal's actual.
#include "sym_internal.h"

#include <cstdio>
#include <cstring>

#include "diag.h"
#include "expressions.h"
#include "lci.h"
#include "types.h"
#include "subtype_record.h"

namespace {

const char *const GM_CONTINUING = "Continuing";

// A missing actual arrives as a tree with null tree_info, and a tree may carry no location; both
// give NULL_SOURCE_POSITION, so the callers can report without testing first.
source_position gm_position(tree_ref actual) {
  if (actual.tree_info == nullptr || actual.tree_info->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(actual.tree_info);
}

// Identity of both halves of the reference, not static matching: one subtype seen through two
// different contexts compares unequal here.
bool gm_same_subtype(subtype_ref a, subtype_ref b) {
  return a.subtype_ref_subtype == b.subtype_ref_subtype && a.subtype_ref_context == b.subtype_ref_context;
}

// The formal's stored first subtype, read through the instance context
// without looking up the formal's own slot.
subtype_ref gm_formal_through_instance(context_ptr instance_ctx, subtype_ref stored) {
  if (is_null_subtype_ref(stored)) return stored;
  context_ptr ctx = stored.subtype_ref_context;
  // A reference without a context is read directly in the instance context. One that has a context
  // is improved against the instance, so that what the generic's formal part names is found in
  // this instance. A null stored subtype comes back null, and the caller has to test for it.
  ctx = ctx == nullptr ? instance_ctx : improve_context(instance_ctx, ctx);
  return subtype_ref{ctx, stored.subtype_ref_subtype};
}

// Slots count from 1, so a number below 1 means that nothing was allocated, and the write is
// skipped. The slot takes the context and the subtype together, since a subtype pointer alone
// would not say which instance it is seen in.
void gm_fill_slot(context_ptr instance_ctx, int slot, subtype_ref value) {
  if (instance_ctx == nullptr || slot < 1) return;
  univ_ref_struct ref = {value.subtype_ref_context, value.subtype_ref_subtype};
  set_nth_ili_ref_slot(instance_ctx, slot, &ref);
}

// A nested context in the instance for the formal's internal region, with
// its low-level vector reaching the region's last slot.
void gm_nest_region(context_ptr instance_ctx, region_ref region) {
  context_ptr old = region.region_ref_context;
  // Nothing is nested for a region that has no context, or whose context is already the instance
  // itself.
  if (region.region_ref_region == nullptr || old == nullptr || old == instance_ctx) return;
  context_ptr nested = new_nested_context(old, instance_ctx, region_last_ili_slot_allocated(region));
  if (nested == nullptr) return;
  // The new context is sized above for the ILI slots only. The low-level vector is separate and is
  // extended just when it does not yet reach the region's last slot.
  int last_llst = region_last_llst_slot_allocated(region);
  if (last_llst > 0 && !context_llst_vector_is_extended(nested, last_llst)) extend_context_llst_vector(nested, last_llst);
}

bool gm_is_derived_formal(subtype_ref formal) { return subtype_is_derived(formal); }

// Whether the tagged or private actual has a class-wide subtype of its own
// to give the formal's class-wide slot.
bool gm_has_own_slot(subtype_ref actual) { return subtype_ili_slot(subtype_first_subtype(actual)) > 0; }

// --- class rules -----------------------------------------------------------

bool gm_discrete_rule(subtype_ref actual, source_position position) {
  // The result means "replace the actual". An enumeration with a specified representation is
  // discrete like other enumerations, but it also records a used feature, so it is tested first;
  // the general test below would accept it without recording anything.
  if (subtype_is_enumeration(actual) && enumeration_subtype_rep_is_specified(actual)) {
    lci_add_used_feature(F_ENUMERATION_MAPS, position);
    return false;
  }
  if (subtype_is_enumeration(actual) || subtype_is_signed_integer(actual) || subtype_is_modular(actual)) return false;
  error_msg("12.5(7)", position, GM_CONTINUING, "Actual type must be discrete");
  return true;
}

// Access mismatches are reported but do not ask for a replacement: there is no result, and the
// actual stays in the formal's slots. Each failed check returns, so one actual gets at most one
// message from here.
void gm_access_rules(subtype_ref formal, subtype_ref actual, source_position position) {
  if (subtype_type_kind(formal) == TYPE_KIND_ACCESS_TO_OBJ) {
    bool actual_is_obj = subtype_type_kind(actual) == TYPE_KIND_ACCESS_TO_OBJ;
    if (!actual_is_obj) {
      error_msg("12.5.4(3)", position, GM_CONTINUING, "The designated subtypes of the actual and formal access %s",
                "types must statically match");
      return;
    }
    subtype_ref formal_designated = access_to_obj_subtype_designated_subtype(formal);
    // The actual's designated subtype is taken from the first subtype of its ultimate ancestor.
    // Only when that gives null is the actual's own designated subtype used.
    subtype_ref actual_designated =
        access_to_obj_subtype_designated_first_subtype(subtype_first_subtype(subtype_ultimate_ancestor(actual)));
    if (is_null_subtype_ref(actual_designated)) actual_designated = access_to_obj_subtype_designated_subtype(actual);
    // A designated subtype that is still null on either side cannot be compared; the check is then
    // skipped and the remaining access rules still run.
    if (!is_null_subtype_ref(formal_designated) && !is_null_subtype_ref(actual_designated) &&
        !subtypes_statically_match(formal_designated, actual_designated)) {
      error_msg("12.5.4(3)", position, GM_CONTINUING, "The designated subtypes of the actual and formal access %s",
                "types must statically match");
      return;
    }
    // This rule works both ways: a constant formal with a variable actual fails, and so does a
    // variable formal with a constant actual. The general-access rule below works one way only, so
    // a general actual is accepted for a formal that is not general.
    if (subtype_is_access_to_constant(formal) != subtype_is_access_to_constant(actual)) {
      error_msg("12.5.4(4)", position, GM_CONTINUING, "The actual type must be an access-to-constant-type if and %s",
                "only if the formal type");
      return;
    }
    if (subtype_is_general_access(formal) && !subtype_is_general_access(actual)) {
      error_msg("12.5.4(4)", position, GM_CONTINUING, "If the formal type has general access modifier ALL, %s",
                "the actual type must be a general access type");
    }
    return;
  }
  if (subtype_type_kind(actual) != TYPE_KIND_ACCESS_TO_SUBP) {
    error_msg("12.5.4(5)", position, GM_CONTINUING, "The actual type must be an access to subprogram type");
    return;
  }
  profile_ref formal_profile = access_to_subp_subtype_designated_profile(formal);
  profile_ref actual_profile = access_to_subp_subtype_designated_profile(actual);
  if (!profiles_are_subtype_conformant(formal_profile, actual_profile, false))
    error_msg("12.5.4(5)", position, GM_CONTINUING, "The designated profiles of the formal and actual types %s",
              "must be subtype conformant");
}

// The index subtypes of an array, in order (at most `max` of them).
int gm_index_subtypes(subtype_ref array, subtype_ref *out, int max) {
  // The result is the full number of index subtypes, even when it exceeds `max`; only the writes
  // to `out` are bounded. Callers must clamp it before indexing: with 70 dimensions and `max` 64,
  // 64 entries are filled and 70 is returned.
  array_index_subtype_iterator it;
  start_array_index_subtype_iterator(&it, array);
  int n = 0;
  subtype_ref index;
  while (get_next_index_subtype(&it, &index)) {
    if (n < max) out[n] = index;
    n++;
  }
  return n;
}

// Gives the subtype an index had before its constraint was applied. A null reference, a first
// subtype, or an index with no recorded pre-constraint subtype is returned unchanged, so a
// non-null index does not turn into null here.
subtype_ref gm_before_constraint(subtype_ref index) {
  if (is_null_subtype_ref(index) || is_first_subtype(index)) return index;
  subtype_ref pre = subtype_pre_constraint_subtype(index);
  return is_null_subtype_ref(pre) ? index : pre;
}

// True asks the caller to replace the actual. That is kept for differences in shape:
// dimensionality, constrainedness or the type of an index. Failures of static matching and of
// aliasing are reported but return false, which leaves the actual in place.
bool gm_array_rules(subtype_ref formal, subtype_ref actual, source_position position) {
  int dims = array_subtype_num_of_dimensions(formal);
  if (dims != array_subtype_num_of_dimensions(actual)) {
    error_msg("12.5.3(5)", position, GM_CONTINUING, "Actual and formal array types do not have the same %s",
              "dimensionality");
    return true;
  }
  bool constrained = subtype_is_constrained(formal);
  if (constrained != subtype_is_constrained(actual)) {
    error_msg("12.5.3(5)", position, GM_CONTINUING, "Actual and formal array types must both be constrained or %s",
              "both be unconstrained");
    return true;
  }
  constexpr int MAX_DIMS = 64;
  subtype_ref formal_index[MAX_DIMS];
  subtype_ref actual_index[MAX_DIMS];
  int nf = gm_index_subtypes(formal, formal_index, MAX_DIMS);
  int na = gm_index_subtypes(actual, actual_index, MAX_DIMS);
  int n = nf < na ? nf : na;
  // The iterator's counts may exceed the buffers, so the loops below are held to the entries that
  // were really written.
  if (n > MAX_DIMS) n = MAX_DIMS;
  // Index types are compared over all gathered dimensions before any static matching. If dimension
  // 1 only fails to match statically but dimension 2 has another type, the type error is the one
  // reported and the actual is replaced. A single merged loop would stop at dimension 1 and keep
  // the actual.
  for (int i = 0; i < n; i++) {
    if (!subtypes_are_of_same_type(formal_index[i], actual_index[i])) {
      error_msg("12.5.3(6)", position, GM_CONTINUING, "Corresponding actual and formal index subtypes must %s",
                "be of the same type");
      return true;
    }
  }
  for (int i = 0; i < n; i++) {
    // Index subtypes of constrained arrays are compared with their constraints. For unconstrained
    // arrays the constraint is peeled off both sides first, so that the comparison is between the
    // subtypes underneath.
    subtype_ref f = constrained ? formal_index[i] : gm_before_constraint(formal_index[i]);
    subtype_ref a = constrained ? actual_index[i] : gm_before_constraint(actual_index[i]);
    if (!subtypes_statically_match(f, a)) {
      error_msg("12.5.3(6)", position, GM_CONTINUING, "Corresponding actual and formal index subtypes must %s",
                "statically match");
      return false;
    }
  }
  subtype_ref fc = array_subtype_component_subtype(formal);
  subtype_ref ac = array_subtype_component_subtype(actual);
  if (!is_null_subtype_ref(fc) && !is_null_subtype_ref(ac) && !subtypes_statically_match(fc, ac)) {
    error_msg("12.5.3(7)", position, GM_CONTINUING, "Corresponding actual and formal component subtypes must %s",
              "statically match");
    return false;
  }
  // One direction only: an actual with aliased components is accepted for a formal whose
  // components are not aliased.
  if (array_subtype_components_are_aliased(formal) && !array_subtype_components_are_aliased(actual))
    error_msg("12.5.3(8)", position, GM_CONTINUING, "Actual array type must have aliased components %s",
              "since formal array type has aliased components");
  return false;
}

// A null subprogram counts as not abstract, so a failed lookup does not lead to a message.
bool gm_subp_is_abstract(subp_sym_ref subp) { return subp.sym_ref_sym != nullptr && subp.sym_ref_sym->is_abstract; }

// Gives an empty string, not null, when the symbol or its designator is missing, because the
// result goes straight to strcmp.
const char *gm_subp_canon(subp_sym_ref subp) {
  designator_ptr d = subp.sym_ref_sym != nullptr ? subp.sym_ref_sym->sym_info.sym_designator : nullptr;
  return d != nullptr ? designator_canon(d) : "";
}

// The primitive of the actual that corresponds to a primitive of the
// formal: same designator and a profile that corresponds with the formal
// type replaced by the actual. The actual may have more primitives than
// the formal (its own, or ones it inherits from further ancestors), so the
// lists are matched by name and profile, never by position.
subp_sym_ref gm_corresponding_primitive(subtype_ref formal, subtype_ref actual, subp_sym_ref formal_subp) {
  const char *name = gm_subp_canon(formal_subp);
  subp_sym_ref same_name = NULL_SUBP_SYM_REF;
  int same_name_count = 0;
  primitive_subp_iterator it;
  start_primitive_subp_iterator(&it, actual);
  subp_sym_ref actual_subp;
  while (get_next_primitive_subp(&it, &actual_subp)) {
    if (std::strcmp(gm_subp_canon(actual_subp), name) != 0) continue;
    // A corresponding profile settles the search at once. Otherwise the candidate is remembered,
    // and after the loop it is used only if it was the sole one of that name. With two overloads
    // of the name and no corresponding profile the count is 2, and the null reference is returned
    // instead of a guess.
    if (profiles_are_corresponding(subp_profile(formal_subp), subp_profile(actual_subp), formal, actual))
      return actual_subp;
    same_name = actual_subp;
    same_name_count++;
  }
  return same_name_count == 1 ? same_name : NULL_SUBP_SYM_REF;
}

// An abstract formal: a primitive it has as a concrete operation must not be
// abstract in the actual. True when it reported.
bool gm_abstract_primitives_rule(subtype_ref formal, subtype_ref actual, source_position position) {
  primitive_subp_iterator it;
  start_primitive_subp_iterator(&it, formal);
  subp_sym_ref formal_subp;
  while (get_next_primitive_subp(&it, &formal_subp)) {
    // A primitive that is abstract in the formal puts no demand on the actual. For the others, a
    // primitive with no counterpart found is passed over silently, and the first abstract
    // counterpart ends the search, so one message is given at most.
    if (gm_subp_is_abstract(formal_subp)) continue;
    subp_sym_ref actual_subp = gm_corresponding_primitive(formal, actual, formal_subp);
    if (actual_subp.sym_ref_sym != nullptr && gm_subp_is_abstract(actual_subp)) {
      error_msg("3.9.3(3)", position, GM_CONTINUING, "When the primitive of the formal is not abstract %s %s",
                "the corresponding primitive of the actual must not be", "abstract");
      return true;
    }
  }
  return false;
}

// Reduces a class-wide subtype to its root so that ancestry can be tested between specific types.
// Other subtypes, and a class-wide one with no known root, come back as they are.
subtype_ref gm_root_if_classwide(subtype_ref subtype) {
  if (subtype_is_classwide(subtype)) {
    subtype_ref root = classwide_subtype_root(subtype_first_subtype(subtype));
    if (!is_null_subtype_ref(root)) return root;
  }
  return subtype;
}

// Steps 6 to 14: a derived formal. Returns true for "replace".
bool gm_derived_rules(subtype_ref formal, subtype_ref actual, source_position position) {
  subtype_ref ancestor = subtype_parent(formal);
  if (is_null_subtype_ref(ancestor)) return false;
  // Atomic and volatile actuals are a problem only when the ancestor must be passed by reference,
  // so an ancestor that may be passed by copy skips both checks below.
  bool by_ref = subtype_must_be_by_ref(ancestor);
  if (subtype_is_atomic(actual) && !subtype_is_atomic(ancestor) && by_ref) {
    error_msg("C.6(12)", position, GM_CONTINUING, "If an atomic type is used as an actual for a generic %s%s",
              "formal derived type, the ancestor of the formal type shall be ", "atomic or allow allow pass by copy");
    return false;
  }
  // Atomic actuals are left out here, so an atomic actual over an atomic, by-reference ancestor is
  // not tested again as a volatile one.
  if (!subtype_is_atomic(actual) && subtype_is_volatile(actual) && !subtype_is_volatile(ancestor) && by_ref) {
    error_msg("C.6(12)", position, GM_CONTINUING, "If a volatile type is used as an actual for a generic %s%s",
              "formal derived type, the ancestor of the formal type shall be ",
              "volatile or allow allow pass by copy");
    return false;
  }
  // An actual outside the ancestor's class makes the rest of the comparison meaningless, since the
  // constraint and discriminant rules below assume a derivation. It is therefore replaced.
  if (!subtype_is_ancestor(gm_root_if_classwide(ancestor), gm_root_if_classwide(actual))) {
    error_msg("12.5.1(1)", position, GM_CONTINUING,
              "Actual subtype is not in the derivation class of the formal's ancestor type");
    return true;
  }
  // The remaining rules concern a formal without a discriminant part of its own. One with unknown
  // discriminants, or with known ones that were not inherited, stops here with the actual
  // accepted.
  if (subtype_has_unknown_discrims(formal)) return false;
  if (subtype_has_known_discrims(formal) && !subtype_discrims_were_inherited(formal)) return false;
  bool ancestor_constrained = subtype_is_constrained(ancestor);
  bool actual_constrained = subtype_is_constrained(actual);
  // The cases on the two constraints: constrained ancestor and unconstrained actual is an error;
  // both constrained need static compatibility; an unconstrained access or composite ancestor
  // rejects a constrained actual. An unconstrained scalar ancestor does accept a constrained
  // actual, so a range-constrained integer subtype passes.
  if (ancestor_constrained && !actual_constrained) {
    error_msg("12.5.1(8)", position, GM_CONTINUING,
              "Actual type must be constrained because formal's ancestor subtype is constrained.");
    return false;
  }
  if (ancestor_constrained && actual_constrained) {
    if (!subtypes_are_statically_compatible(actual, ancestor)) {
      error_msg("12.5.1(8)", position, GM_CONTINUING,
                "Actual type and ancestor subtype of formal must be statically compatible");
    }
    return false;
  }
  if ((subtype_is_access(ancestor) || subtype_is_composite(ancestor)) && actual_constrained) {
    error_msg("12.5.1(9)", position, GM_CONTINUING,
              "Actual type must be unconstrained because formal's ancestor subtype is unconstrained access or composite");
    return false;
  }
  if (!subtype_has_known_discrims(ancestor)) return false;
  if (!subtype_has_known_discrims(actual)) {
    error_msg("12.5.1(10)", position, GM_CONTINUING, "Actual type must have known discriminants");
    return true;
  }
  // Reached only when the ancestor has known discriminants and the actual is unconstrained or the
  // ancestor is neither access nor composite. A count that differs, such as 2 in the formal and 3
  // in the actual, asks for replacement.
  int n = subtype_number_of_discrims(formal);
  if (n != subtype_number_of_discrims(actual)) {
    error_msg("12.5.1(10)", position, GM_CONTINUING, "Actual and formal type must have the same %s",
              "number of discriminants");
    return true;
  }
  // Discriminants are numbered from 1, so the loop includes `n`. The first one without a
  // counterpart is reported and ends the loop; the counts agree by now, and the actual is kept.
  for (int i = 1; i <= n; i++) {
    obj_sym_ref corresponding = subtype_corresponding_discrim(actual, i);
    if (corresponding.sym_ref_sym == nullptr) {
      error_msg("12.5.1(10)", position, GM_CONTINUING, "Each discriminant of the actual %s %s",
                "type must correspond to a discriminant of ", "the ancestor");
      break;
    }
  }
  return false;
}

// Steps 15 to 17: a formal that is not derived. Returns true for "replace".
bool gm_nonderived_discrim_rules(subtype_ref formal, subtype_ref actual, source_position position) {
  if (!subtype_has_known_discrims(formal)) return false;
  int n = subtype_number_of_discrims(formal);
  // An actual with no known discriminants is treated like one with the wrong number: the pairing
  // below could not be made, so it is replaced. The two later failures leave the pairing possible
  // and keep the actual.
  if (!subtype_has_known_discrims(actual) || subtype_number_of_discrims(actual) != n) {
    error_msg("12.5.1(12)", position, GM_CONTINUING, "Actual and formal type must have the same number %s",
              "of discriminants");
    return true;
  }
  if (subtype_is_constrained(actual)) {
    error_msg("12.5.1(13)", position, GM_CONTINUING, "Actual type must be unconstrained");
    return false;
  }
  for (int i = 1; i <= n; i++) {
    obj_sym_ref formal_discrim = subtype_discrim_from_index(formal, i);
    obj_sym_ref actual_discrim = subtype_discrim_from_index(actual, i);
    // A discriminant that cannot be found on either side counts as a mismatch, which also keeps
    // obj_subtype from being called on a null symbol.
    if (formal_discrim.sym_ref_sym == nullptr || actual_discrim.sym_ref_sym == nullptr ||
        !subtypes_statically_match(obj_subtype(formal_discrim), obj_subtype(actual_discrim))) {
      error_msg("12.5.1(14)", position, GM_CONTINUING, "The subtype of each discriminant of the actual %s %s",
                "type must statically match that of the corresponding", "discriminant of the formal type");
      return false;
    }
  }
  return false;
}

// Applies the rules shared by private and derived formals, then the ones for the formal's own
// sort. The order decides which message appears, as the checks after the first return once they
// have reported.
bool gm_private_and_derived_rules(subtype_ref formal, subtype_ref actual, source_position position) {
  // Unlike the checks that follow, this one does not return: an indefinite actual is still tested
  // for being tagged, abstract or limited.
  if (subtype_is_definite(formal) && !subtype_is_definite(actual)) {
    error9x_warn83("12.5.1(6)", position, GM_CONTINUING, "31", "The formal type is definite but the actual is indefinite",
                   "The formal can be made indefinite using (<>) as the \n        discriminant part of the formal subtype",
                   "Ada83 allowed indefinite subtypes to be passed to \n        definite formals. Ada9X disallows this "
                   "as a \n        contract model violation.",
                   "Actual type must be definite");
  }
  if (subtype_is_tagged(formal) && !subtype_is_tagged(actual)) {
    error_msg("12.5.1(17)", position, GM_CONTINUING, "Actual type must be tagged");
    return true;
  }
  bool formal_abstract = subtype_is_abstract(formal);
  if (!formal_abstract && subtype_is_abstract(actual)) {
    error_msg("12.5.1(18)", position, GM_CONTINUING, "Actual type must not be abstract");
    return true;
  }
  // True from the primitives rule means that it reported, not that the actual is to be replaced.
  // It is turned into false here: the remaining checks are skipped and the actual stays.
  if (formal_abstract && gm_abstract_primitives_rule(formal, actual, position)) return false;
  // One direction only: a limited formal accepts an actual that is not limited.
  if (!subtype_is_limited(formal) && subtype_is_limited(actual)) {
    error_msg("12.5.1(17)", position, GM_CONTINUING, "Actual type must not be limited");
    return true;
  }
  if (gm_is_derived_formal(formal)) return gm_derived_rules(formal, actual, position);
  return gm_nonderived_discrim_rules(formal, actual, position);
}

// A formal interface type: every progenitor and the kind of interface.
bool gm_interface_rules(subtype_ref formal, subtype_ref actual, source_position position) {
  // Both interface checks run and a failure of either is remembered, so one actual can get a
  // message for each missing progenitor and one more for the kind. A null list means that there
  // are no progenitors to test.
  bool replace = false;
  interface_list_struct *list = subtype_interface_list(formal);
  if (list != nullptr) {
    for (interface_list_element_struct *e = list->head; e != nullptr; e = e->next) {
      // The progenitor is recorded as the formal part wrote it, so it is improved through the
      // formal's context before the ancestry test. Without this, a progenitor that depends on the
      // instance would be compared in its generic form.
      subtype_ref progenitor = types_improve_subtype(formal.subtype_ref_context, e->subtype);
      if (!subtype_is_ancestor(progenitor, actual)) {
        error_msg("12.5.5(3)", position, GM_CONTINUING, "The actual type has to be a descendant of %s",
                  " every progenitor of the formal type");
        replace = true;
      }
    }
  }
  if (subtype_interface_kind(actual) != subtype_interface_kind(formal)) {
    error_msg("12.5.5(4)", position, GM_CONTINUING,
              "The actual type must be the same kind of interface as the formal type");
    replace = true;
  }
  return replace;
}

}  // namespace

// Reports what is wrong with an actual and returns true when the caller must put a plastic subtype
// in its place. False does not mean that nothing was reported: several rules give a message and
// still let the actual stand.
bool generic_formal_type_actual_must_be_replaced(subtype_ref formal, subtype_ref actual, source_position position) {
  if (is_null_subtype_ref(formal) || is_null_subtype_ref(actual)) return false;
  // A plastic subtype on either side stands for something already in error, so it is accepted
  // silently and does not set off further messages.
  if (subtype_is_plastic(actual) || subtype_is_plastic(formal)) return false;
  if (subtype_is_incomplete(actual)) {
    error_msg("3.10.1(5)", position, nullptr, "Can't reference incomplete type");
    // The instance cannot be built over an incomplete type: the formal
    // stands for an erroneous type instead.
    return true;
  }
  bool replace = false;
  // The interface rules come in addition to the class rules chosen below, and the two results are
  // combined at the end.
  if (subtype_is_interface(formal)) replace = gm_interface_rules(formal, actual, position);
  type_kind_enum formal_kind = subtype_type_kind(formal);
  bool class_replace = false;
  // Derivation is tested before the kind, so a derived formal goes to the derivation rules even
  // when its kind is, say, array or access.
  if (gm_is_derived_formal(formal) || formal_kind == TYPE_KIND_PRIVATE) {
    class_replace = gm_private_and_derived_rules(formal, actual, position);
  } else if (formal_kind == TYPE_KIND_PLASTIC) {
    class_replace = false;
  } else if (formal_kind == TYPE_KIND_ENUMERATION) {
    // A formal of enumeration kind also takes signed integer and modular actuals, so this branch
    // must precede the test for equal kinds, which would reject them. The branches after that test
    // can rely on both kinds being the same.
    class_replace = gm_discrete_rule(actual, position);
  } else if (subtype_type_kind(actual) != formal_kind) {
    error_msg("12.5(7)", position, GM_CONTINUING, "Actual type not in class determined for formal type");
    class_replace = true;
  } else if (formal_kind == TYPE_KIND_ACCESS_TO_OBJ || formal_kind == TYPE_KIND_ACCESS_TO_SUBP) {
    gm_access_rules(formal, actual, position);
  } else if (formal_kind == TYPE_KIND_ARRAY) {
    class_replace = gm_array_rules(formal, actual, position);
  }
  return replace || class_replace;
}

// Resolves the actual, finds the formal's slot numbers, nests the contexts its regions need, and
// fills the slots. Only then are the matching rules run, and if they demand it the first, base and
// class-wide slots are overwritten with a plastic subtype. A null formal symbol is ignored.
void analyze_formal_type_actual(context_struct *instance_ctx, tree_ref actual, subtype_sym_ref formal) {
  if (formal.sym_ref_sym == nullptr) return;
  source_position position = gm_position(actual);
  subtype_ref stored = formal.sym_ref_sym->subtype_sym_subtype;
  subtype_ref formal_subtype = gm_formal_through_instance(instance_ctx, stored);

  subtype_ref actual_subtype = NULL_SUBTYPE_REF;
  if (actual.tree_info != nullptr) {
    actual_subtype = actual.tree_info->tree_kind == tr_plastic ? new_plastic_first_subtype()
                                                               : ovl_resolve_name_as_subtype(actual);
  }
  // A missing actual, a plastic tree and a name that does not resolve to a subtype all end as a
  // plastic subtype, so the slots below are still filled with something usable.
  if (is_null_subtype_ref(actual_subtype)) actual_subtype = new_plastic_first_subtype();

  if (is_null_subtype_ref(stored)) {
    NYI_msg(nullptr, position, "Skipping this parameter", "Formal subtype has null subtype_ref");
    std::printf("formal with null subtype_ref: ");
    print_sym(subtype_sym_to_sym(formal));
    std::printf("\n");
    return;
  }
  // A plastic formal has no slots worth filling, and comparing with it would only add messages.
  if (subtype_is_plastic(formal_subtype)) return;

  // The slot numbers are read from the formal as the generic sees it: seen
  // through the instance, its base and class-wide subtypes would already
  // be looked up in the slots being filled here.
  bool scalar = subtype_is_scalar(stored);
  bool tagged = subtype_is_tagged(stored) && !subtype_is_classwide(stored);
  subtype_ref formal_base = scalar ? subtype_base_subtype(stored) : NULL_SUBTYPE_REF;
  subtype_ref formal_classwide = tagged ? classwide_subtype_of_tagged_subtype(stored) : NULL_SUBTYPE_REF;
  int first_slot = subtype_ili_slot(formal_subtype);
  // A formal with no base or class-wide subtype gets 1 here merely to pass the test below. It is
  // not used as a slot number, since each later write is guarded by the same null test. A formal
  // record type that is not tagged, for example, passes with both at 1.
  int base_slot = is_null_subtype_ref(formal_base) ? 1 : subtype_ili_slot(formal_base);
  int classwide_slot = is_null_subtype_ref(formal_classwide) ? 1 : subtype_ili_slot(formal_classwide);
  if (first_slot < 1 || base_slot < 1 || classwide_slot < 1) {
    internal_msg(position, GM_CONTINUING, "Slot is zero for formal subtype");
    std::printf("formal subtype with zero slot: ");
    print_sym(subtype_sym_to_sym(formal));
    std::printf("\n");
    return;
  }
  bool derived = gm_is_derived_formal(stored);
  subtype_ref formal_full = derived ? subtype_first_subtype_full_view(stored) : NULL_SUBTYPE_REF;
  // Only a derived formal whose full view is a different subtype has a further slot. If the two
  // were the same subtype, it would be the first slot again.
  bool has_full_slot = derived && !is_null_subtype_ref(formal_full) &&
                       formal_full.subtype_ref_subtype != stored.subtype_ref_subtype && !subtype_is_plastic(formal_full);
  if (has_full_slot)
    CONSISTENCY_CHECK_TEXT(subtype_ili_slot(formal_full) > 0,
                           "subtype_ili_slot(subtype_first_subtype_full_view( formal_subtype)) > 0");

  // Nested contexts for the formal's own region (and for a private
  // extension's full view when its region differs).
  if (subtype_has_internal_region(stored)) {
    region_ref region = subtype_internal_region(stored);
    gm_nest_region(instance_ctx, region);
    if (subtype_is_private_extension(stored)) {
      subtype_ref parent = subtype_parent(stored);
      if (!is_null_subtype_ref(parent) && !subtype_is_private(parent)) {
        // The full view is looked up with emitter_visibility raised. This is global state, so the
        // old value is saved and put back after the lookups; an early return added in between
        // would leave it raised for later code.
        bool saved = emitter_visibility;
        emitter_visibility = true;
        subtype_ref unimproved = subtype_first_subtype_full_view(stored);
        if (!is_null_subtype_ref(unimproved) && !gm_same_subtype(unimproved, stored)) {
          CONSISTENCY_CHECK_TEXT(subtype_ili_slot(unimproved) > 0,
                                 "subtype_ili_slot(subtype_first_subtype_full_view( unimproved_formal))>0");
          if (subtype_has_internal_region(unimproved)) {
            region_ref full_region = subtype_internal_region(unimproved);
            // When the full view shares the formal's region, that region has just been nested, and
            // a second context for it is avoided.
            if (full_region.region_ref_region != region.region_ref_region) gm_nest_region(instance_ctx, full_region);
          }
        }
        emitter_visibility = saved;
      }
    }
  }

  // The slots.
  subtype_ref actual_first = subtype_is_plastic(actual_subtype) ? actual_subtype : subtype_first_subtype(actual_subtype);
  bool actual_has_own_slot = subtype_is_private(actual_subtype) && gm_has_own_slot(actual_subtype);
  gm_fill_slot(instance_ctx, first_slot, actual_subtype);
  if (!is_null_subtype_ref(formal_base)) {
    // A scalar actual, or a private one with a slot of its own, gives its base subtype. Otherwise,
    // or if the base is null, the actual itself goes in, so the base slot is not left empty when,
    // for example, an array is passed to a scalar formal.
    bool give_base = subtype_is_scalar(actual_subtype) || actual_has_own_slot;
    subtype_ref base = give_base ? subtype_base_subtype(actual_subtype) : NULL_SUBTYPE_REF;
    gm_fill_slot(instance_ctx, base_slot, is_null_subtype_ref(base) ? actual_subtype : base);
  }
  if (!is_null_subtype_ref(formal_classwide)) {
    // Only a tagged, specific actual has a class-wide subtype to give. One that is already
    // class-wide, or not tagged at all, is stored as it is.
    bool give_classwide = subtype_is_tagged(actual_subtype) && !subtype_is_classwide(actual_subtype);
    gm_fill_slot(instance_ctx, classwide_slot,
                 give_classwide ? classwide_subtype_of_tagged_subtype(actual_first) : actual_subtype);
  }
  if (has_full_slot) {
    bool saved = emitter_visibility;
    emitter_visibility = true;
    subtype_ref actual_full = subtype_is_plastic(actual_subtype) ? actual_subtype
                                                                 : subtype_first_subtype_full_view(actual_subtype);
    emitter_visibility = saved;
    gm_fill_slot(instance_ctx, subtype_ili_slot(formal_full), actual_full);
  }

  if (!generic_formal_type_actual_must_be_replaced(formal_subtype, actual_subtype, position)) return;
  // One plastic subtype is shared by the slots written here, so that the formal's first, base and
  // class-wide subtypes agree with each other in the instance.
  subtype_ref replacement = new_plastic_first_subtype();
  gm_fill_slot(instance_ctx, first_slot, replacement);
  if (!is_null_subtype_ref(formal_base)) gm_fill_slot(instance_ctx, base_slot, replacement);
  if (!is_null_subtype_ref(formal_classwide)) gm_fill_slot(instance_ctx, classwide_slot, replacement);
}
