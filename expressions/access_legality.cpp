// Legality of X'Access and X'Unchecked_Access once the expected access type
// is known, and the resolution of their prefix for that type. The checks
// report nothing themselves: the first violation found is returned as an
// error record at the prefix's position, which the caller reports.
#include "diag.h"
#include "tree_internal.h"

namespace {

// Each constant is the full text of one error record, and a null message pointer means that no
// rule was broken. M24 to MC6 are returned by aliased_object_error, M3_9_3 and the M32 group by
// subprogram_error, and the other three are chosen in do_ACCESS_UNCHECKED_ACCESS_legality_checks
// itself.
const char *const M24 =
    "LRM:3.10.2(24) The expected type for X'ACCESS, where X denotes an aliased view of an object, must be a general "
    "access type, Continuing";
const char *const M25 =
    "LRM 3.10.2(25) The prefix must denote a variable view of an object when the expected type is an access to "
    "variable type, Continuing";
const char *const M26 =
    "LRM 3.10.2(26) If the prefix to 'ACCESS or 'UNCHECKED_ACCESS is a subcomponent that depends on discriminants of "
    "a variable whose nominal subtype is unconstrained, the subtype must be definite or the variable must be aliased, "
    "Continuing";
const char *const M27A =
    "LRM 3.10.2(27) The type of the prefix to 'ACCESS or 'UNCHECKED_ACCESS must be the same as the designated subtype "
    "of the expected type when the designated subtype is not tagged, Continuing";
const char *const M27B =
    "LRM 3.10.2(27) The nominal subtype of the prefix to 'ACCESS or 'UNCHECKED_ACCESS must either statically match "
    "the designated subtype of the expected type or the designated subtype must be discriminated and unconstrained, "
    "Continuing";
const char *const M27C =
    "LRM 3.10.2(27) The designated subtype of the expected type must cover the type of the prefix of 'ACCESS or "
    "'UNCHECKED_ACCESS when the designated subtype is tagged, Continuing";
const char *const M28 =
    "LRM:3.10.2(28) The prefix to 'ACCESS shall not be statically deeper than that of the expected type, Continuing";
const char *const MC6 =
    "LRM C.6(12) If the prefix to 'ACCESS denotes an atomic/volatile object the designated type of of resulting "
    "access type must be atomic/volatile, Continuing";
const char *const M3_10_9 =
    "LRM 3.10(9) Current instance of nonlimited type not allowed as prefix to 'ACCESS or 'UNCHECKED_ACCESS (only a "
    "limited type has an aliased current instance), Continuing";
const char *const M13_10 =
    "LRM 13.10(2) The prefix to 'UNCHECKED_ACCESS must be an aliased view of an object, Continuing";
const char *const M23_31 =
    "LRM 3.10.2(23&31) The prefix to 'ACCESS must be either an aliased view of an object or denote a subprogram with "
    "a non-intrinsic calling convention, Continuing";
const char *const M3_9_3 =
    "LRM 3.9.3(11) The prefix to 'ACCESS or 'UNCHECKED_ACCESS must not denote an abstract subprogram, Continuing";
const char *const M32A =
    "LRM 3.10.2(32) The accessibility level of the subprogram denoted by the the prefix shall not be statically "
    "deeper than that of the expected type, Continuing";
const char *const M32B =
    "LRM 3.10.2(32) The subprogram denoted by the prefix must be subtype conformant with the designated profile of "
    "the expected type and not Intrinsic, Continuing";
const char *const M32C =
    "LRM 3.10.2(32) If the subprogram denoted by the prefix is declared within a generic unit, the expected type "
    "must be declared within that same generic unit, Continuing";

// The two texts below serve resolve_attribute_reference_to_access when no interpretation of the
// prefix is left, so that no legality check could run.
const char *const NO_PREFIX = "LRM:3.10.2(2) The prefix to 'ACCESS has no possible interpretation, Continuing";
const char *const NO_PREFIX_FOR_PROFILE =
    "LRM:3.10.2(2) The prefix to 'ACCESS has no possible interpretation with the expected profile, Continuing";

source_position position_of(tree_ref tree) {
  return tree.tree_info != nullptr ? tree_source_position(tree.tree_info) : NULL_SOURCE_POSITION;
}

// The symbol of a symbol tree, seen through the tree's context.
sym_ref symbol_of_sym_tree(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_kind != tr_sym) return NULL_SYM_REF;
  sym_ref sym = tree.tree_info->tree_suboperands.sym_suboperands.sym;
  if (sym.sym_ref_sym == nullptr) return NULL_SYM_REF;
  // Without a context the symbol is used as stored in the tree.
  return tree.tree_context != nullptr ? sym_with_improvement(tree.tree_context, sym) : sym;
}

bool is_current_instance_tree(tree_ref tree) {
  sym_ref sym = symbol_of_sym_tree(tree);
  return sym.sym_ref_sym != nullptr && sym_is_current_instance_of_type(sym);
}

// The checks for a prefix that is an aliased view of an object.
const char *aliased_object_error(tree_ref prefix, subtype_ref exp_type, attribute_kind_enum attr) {
  // Tested first, so an access type that is not general yields M24 whatever other rules the prefix
  // breaks.
  if (!subtype_is_general_access(exp_type)) return M24;
  if (subtype_is_access_to_variable(exp_type) && !tree_ref_is_variable(prefix)) return M25;

  // Components that depend on discriminants of an unconstrained variable.
  tree_ref current = prefix;
  // Walks from the last selection towards the outermost record. For R.A.B it looks at component B
  // with record R.A, then at A with record R, and ends at R because that is no longer a selection.
  // An indexed prefix also ends the walk, and the guard bounds the number of steps.
  for (int guard = 0; guard < 100000 && current.tree_info != nullptr && current.tree_info->tree_kind == tr_selected;
       ++guard) {
    const selected_suboperands_struct &selected = current.tree_info->tree_suboperands.selected_suboperands;
    sym_ref name = selected.selected_name;
    if (name.sym_ref_sym == nullptr || sym_kind(name) != SYM_KIND_OBJ) break;
    if (current.tree_context != nullptr) name = sym_with_improvement(current.tree_context, name);
    obj_sym_ref component = sym_to_obj_sym(name);
    // In an expanded name such as P.X the selected object is not a component, so there is no
    // enclosing record to examine.
    if (obj_sym_kind(component) != OBJ_KIND_COMPONENT) break;
    // The record is given the context of the selection around it, because the subtype queries
    // below and the next turn of the loop read it through that context.
    tree_ref record = selected.selected_prefix;
    if (current.tree_context != nullptr && record.tree_info != nullptr)
      record = tree_with_improved_context(current.tree_context, record);
    if (record.tree_info == nullptr) break;
    // If V is a variable of a record type whose discriminant has a default, assigning to V can
    // change the discriminant and make a dependent component V.C disappear, which would leave the
    // access value dangling. Hence M26 needs all four conditions: variable, unconstrained,
    // definite and not aliased. An indefinite subtype passes, as its objects keep the
    // discriminants they were created with.
    if (component_depends_on_discrim(component)) {
      subtype_ref record_subtype = tree_ref_subtype(record);
      if (tree_ref_is_variable(record) && !is_null_subtype_ref(record_subtype) &&
          !subtype_is_constrained(record_subtype) && subtype_is_definite(record_subtype) &&
          !tree_ref_is_aliased_view(record))
        return M26;
    }
    current = record;
  }

  subtype_ref prefix_subtype = tree_ref_subtype(prefix);
  subtype_ref designated = access_to_obj_subtype_designated_first_subtype(exp_type);
  // A null or plastic subtype on either side ends the checks without a violation, so the depth and
  // atomic/volatile rules further down are skipped as well.
  if (is_null_subtype_ref(designated) || subtype_is_plastic(designated) || is_null_subtype_ref(prefix_subtype) ||
      subtype_is_plastic(prefix_subtype))
    return nullptr;

  // An untagged designated type needs the same type first and then matching subtypes. With String
  // designated and a prefix of subtype String(1 .. 5), the types agree but the subtypes do not
  // statically match, and String has no discriminants, so the result is M27B. An unconstrained
  // designated record with known discriminants does accept a constrained object.
  if (!subtype_is_tagged(designated)) {
    if (!subtypes_are_of_same_type(prefix_subtype, designated)) return M27A;
    if (!subtypes_statically_match(prefix_subtype, designated) &&
        !(subtype_has_known_discrims(designated) && !subtype_is_constrained(designated)))
      return M27B;
  } else {
    // For tagged types coverage replaces static matching. A designated T'Class accepts a prefix of
    // any type in that class, while a designated specific type T needs a prefix of that same type,
    // so an object of a type derived from T gives M27C. A class-wide prefix is also accepted when
    // the access type is anonymous.
    bool accepted = (subtype_is_of_anonymous_type(exp_type) && subtype_is_classwide(prefix_subtype)) ||
                    (subtype_is_classwide(designated) && subtype_is_in_class(prefix_subtype, designated));
    if (!accepted) {
      if (subtype_is_classwide(designated)) return M27C;
      if (!subtypes_are_of_same_type(prefix_subtype, designated)) return M27C;
    }
  }

  // 'Unchecked_Access skips this whole block: the accessibility depth and also the atomic/volatile
  // rules.
  if (attr == attr_access) {
    if (tree_ref_is_statically_deeper_than_type(prefix, exp_type)) return M28;
    // The rule works one way only: an atomic prefix needs an atomic designated subtype, but a
    // prefix that is not atomic may be used with an atomic one. The volatile test below follows
    // the same pattern.
    if (tree_ref_is_atomic_object(prefix) && !subtype_is_atomic(designated)) return MC6;
    if (tree_ref_is_volatile_object(prefix) && !subtype_is_volatile(designated)) return MC6;
  }
  return nullptr;
}

// The checks of 'Access for a prefix that denotes a subprogram.
const char *subprogram_error(tree_ref prefix, subtype_ref exp_type) {
  if (tree_is_abstract_subp(prefix.tree_info)) return M3_9_3;
  if (tree_ref_is_statically_deeper_than_type(prefix, exp_type)) return M32A;
  profile_ref designated = access_to_subp_subtype_designated_profile(exp_type);
  profile_ref own = tree_ref_callable_profile(prefix);
  // If either profile is absent the conformance test is skipped, not failed.
  if (designated.profile_ref_profile != nullptr && own.profile_ref_profile != nullptr &&
      !profiles_are_subtype_conformant(own, designated, true))
    return M32B;
  sym_ref sym = symbol_of_sym_tree(prefix);
  // A prefix that is not a plain subprogram name, such as a dereference, has no symbol whose
  // declaration could be located, so the generic rule cannot be applied to it.
  if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_SUBP) return nullptr;
  subp_sym_ref subp = sym_to_subp_sym(sym);
  // The region that matters is the one holding the declaration, so a body is replaced by its spec.
  // A body without a separate spec stands for itself.
  if (subp_is_body(subp)) {
    subp_sym_ref spec = subp_spec_from_body(subp);
    if (spec.sym_ref_sym != nullptr) subp = spec;
  }
  region_ref subp_region_of_decl = sym_containing_region(subp_sym_to_sym(subp));
  region_ref type_region = subtype_region_of_type(exp_type);
  if (is_null_region_ref(subp_region_of_decl) || is_null_region_ref(type_region)) return nullptr;
  bool in_generic_body = false;
  bool same = vis_region_in_same_generic_body(subp_region_of_decl, type_region, &in_generic_body);
  // Differing regions alone are no error; the call must also have reported through in_generic_body
  // that a generic body is involved.
  if (in_generic_body && !same) return M32C;
  return nullptr;
}

}  // namespace

// Picks the group of rules from the kind of prefix: an aliased view of an object goes to
// aliased_object_error, and a callable prefix of 'Access goes to subprogram_error. For an object X
// that is not aliased, X'Unchecked_Access gives M13_10 and X'Access gives M23_31. The error slot
// is cleared on entry, so a caller must not pass one that already holds an error it wants to keep.
void do_ACCESS_UNCHECKED_ACCESS_legality_checks(tree_ref prefix, subtype_ref exp_type, attribute_kind_enum attr,
                                                tree_error_info_ptr *error_info) {
  *error_info = nullptr;
  if (prefix.tree_info == nullptr || is_null_subtype_ref(exp_type) || subtype_is_plastic(exp_type)) return;
  const char *message = nullptr;
  if (tree_ref_is_aliased_view(prefix)) {
    message = aliased_object_error(prefix, exp_type, attr);
  } else if (attr == attr_unchecked_access) {
    // A subprogram prefix of 'Unchecked_Access ends here too, since that attribute is defined for
    // objects only.
    message = is_current_instance_tree(prefix) ? M3_10_9 : M13_10;
  } else if (!tree_is_callable_entity(prefix.tree_info) || tree_is_an_entry(prefix.tree_info) ||
             callable_tree_calling_convention(prefix.tree_info) == CONVENTION_INTRINSIC) {
    // Reached by objects that are not aliased, by entries and by intrinsic subprograms; the
    // current instance of a type gets its own, more exact message.
    message = is_current_instance_tree(prefix) ? M3_10_9 : M23_31;
  } else {
    message = subprogram_error(prefix, exp_type);
  }
  if (message != nullptr) *error_info = new_tree_error(message, position_of(prefix));
}

// The prefix of an access-to-object 'Access fits when its type could be the
// designated type: a class-wide designated subtype takes any type of its
// class, a class-wide prefix needs a root of the designated type, and
// otherwise the types must be the same.
static bool prefix_fits_designated(subtype_ref access_type, subtype_ref prefix_subtype) {
  subtype_ref designated = access_to_obj_subtype_designated_first_subtype(access_type);
  // A missing subtype does not fit, whereas a plastic one does, which keeps the caller from adding
  // a NO_PREFIX error for it.
  if (is_null_subtype_ref(designated) || is_null_subtype_ref(prefix_subtype)) return false;
  if (subtype_is_plastic(designated) || subtype_is_plastic(prefix_subtype)) return true;
  if (subtype_is_classwide(designated)) return subtype_is_in_class(prefix_subtype, designated);
  // Wider than the legality rules on purpose of selection only: a T'Class prefix fits a designated
  // T here, and the tagged rules in aliased_object_error then decide whether it is legal.
  if (subtype_is_classwide(prefix_subtype))
    return subtypes_are_of_same_type(classwide_subtype_root(prefix_subtype), designated);
  return subtypes_are_of_same_type(prefix_subtype, designated);
}

// Resolves the prefix in place and returns the same attribute tree. The kind of access type
// selects the path: object prefixes are resolved first and compared with the designated type
// afterwards, subprogram prefixes are resolved directly against the designated profile. Any error
// is parked in the tree, not printed.
tree_struct *resolve_attribute_reference_to_access(tree_struct *attribute_tree, subtype_ref access_type) {
  if (attribute_tree == nullptr) return attribute_tree;
  attribute_suboperands_struct &attribute = attribute_tree->tree_suboperands.attribute_suboperands;
  attribute_kind_enum attr = attribute.attribute_kind;
  tree_list_ref interps = attribute.attribute_prefix;
  tree_error_info_ptr error = nullptr;
  bool ambiguous = false;
  tree_ref prefix = NULL_TREE_REF;
  // Taken before the prefix is resolved, because the NO_PREFIX errors are raised when no resolved
  // prefix is left to supply a position.
  source_position where = interps.tree_info != nullptr ? tree_source_position(interps.tree_info)
                                                       : tree_source_position(attribute_tree);

  if (interps.tree_info != nullptr && subtype_is_access_to_obj(access_type)) {
    // Any type class is allowed here, since the prefix may legally differ in type from the
    // designated subtype, for example a derived type under T'Class.
    prefix = ovl_resolve_to_class(interps, TYPE_CLASS_ANY, RESOLVE_OBJECT_OR_VALUE, false, &ambiguous, &error);
    if (prefix.tree_info != nullptr) {
      bool plastic = prefix.tree_info->tree_kind == tr_plastic;
      if (plastic || prefix_fits_designated(access_type, tree_ref_subtype(prefix))) {
        // The checks clear their error slot on entry, so calling them with an error pending from
        // resolution would lose that error.
        if (!plastic && error == nullptr) do_ACCESS_UNCHECKED_ACCESS_legality_checks(prefix, access_type, attr, &error);
        inherit_all_tree_booleans(attribute_tree, prefix.tree_info, nullptr);
      } else {
        // Dropping the misfit leads to the NO_PREFIX report just below.
        prefix = NULL_TREE_REF;
      }
    }
    // An error from the resolution itself takes precedence over the general message.
    if (prefix.tree_info == nullptr && error == nullptr) error = new_tree_error(NO_PREFIX, where);
  } else if (interps.tree_info != nullptr && subtype_is_access_to_subp(access_type)) {
    prefix = ovl_resolve_to_exp_profile(interps, access_to_subp_subtype_designated_profile(access_type), false,
                                        &ambiguous, &error);
    if (prefix.tree_info != nullptr) {
      bool plastic = prefix.tree_info->tree_kind == tr_plastic;
      sym_ref sym = symbol_of_sym_tree(prefix);
      // Marked before the legality checks, so the mark is set even if they reject the prefix.
      if (sym.sym_ref_sym != nullptr && sym_kind(sym) == SYM_KIND_SUBP)
        mark_subp_as_having_address_taken(sym_to_subp_sym(sym));
      if (!plastic && error == nullptr) do_ACCESS_UNCHECKED_ACCESS_legality_checks(prefix, access_type, attr, &error);
      inherit_all_tree_booleans(attribute_tree, prefix.tree_info, nullptr);
    } else if (error == nullptr) {
      error = new_tree_error(NO_PREFIX_FOR_PROFILE, where);
    }
  } else if (interps.tree_info != nullptr) {
    // The expected type is neither access-to-object nor access-to-subprogram, so no interpretation
    // can be chosen and the prefix becomes null.
    error = new_tree_error(NO_PREFIX, where);
  }

  // From here on the attribute holds one resolved prefix, or null, in place of the list of
  // interpretations.
  attribute.attribute_prefix = prefix;
  if (error != nullptr) put_error_info_in_tree(attribute_tree, error);
  if (ambiguous) attribute_tree->tree_is_ambiguous = true;
  return attribute_tree;
}
