// Operator declarations and new primitive operations: the rules on
// declared operators, the implicit "/=" of a user "=" returning Boolean, and
// the making of a newly declared subprogram into a primitive operation of
// the types of its region, with the rules on dispatching operations.
#include "symbols.h"

#include "diag.h"
#include "expressions.h"
#include "lex.h"
#include "sym_internal.h"
#include "types.h"

// Checks declared operators and registers subprograms as primitive operations of types declared in
// the current region. check_operator rejects a bad operator with one message and returns;
// otherwise it settles is_overriding and, for an "=" returning the predefined Boolean, builds the
// "/=", introduces it and hands it to check_for_primitive. check_for_primitive walks the types of
// the profile, registers the subprogram where it qualifies, and then applies the dispatching rules
// if the walk has made it dispatching. It reads is_overriding, so that flag has to be settled
// before the call. Both walks use od_declaring_type_sym to filter out types that the current
// region did not declare.
static const char *od_spelling(subp_sym_ref subp) {
  designator_ptr d = subp.sym_ref_sym->sym_info.sym_designator;
  return d != nullptr ? designator_chars(d) : "";
}

static source_position od_position(subp_sym_ref subp) {
  designator_ptr d = subp.sym_ref_sym->sym_info.sym_designator;
  return d != nullptr ? designator_source_position(d) : NULL_SOURCE_POSITION;
}

static bool od_is_predefined_boolean(subtype_ref subtype) {
  return !is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype) && !is_null_subtype_ref(global_std.std_boolean) &&
         subtypes_are_of_same_type(subtype, global_std.std_boolean);
}

// The formal parameters of a profile with a parameter region, in order.
static void od_start_params(region_part_decls_iterator *iterator, profile_ref profile) {
  start_region_part_decls_iterator(iterator, profile_parameter_region_with_improve(profile));
}

// Declarations in the region that are not objects are passed over. When the region is exhausted
// the result is false and *param keeps its previous value.
static bool od_next_param(region_part_decls_iterator *iterator, obj_sym_ref *param) {
  sym_ref decl;
  while (get_next_decl(iterator, &decl)) {
    if (sym_kind(decl) != SYM_KIND_OBJ) continue;
    *param = sym_to_obj_sym(decl);
    return true;
  }
  return false;
}

// Whether the type's first subtype was declared by a type declaration of
// the current region.
static sym_ref od_declaring_type_sym(subtype_ref first_subtype) {
  if (is_null_subtype_ref(first_subtype) || subtype_is_plastic(first_subtype)) return NULL_SYM_REF;
  sym_ref origin = subtype_originating_sym(first_subtype);
  if (is_null_sym_ref(origin) || sym_kind(origin) != SYM_KIND_SUBTYPE) return NULL_SYM_REF;
  // Accepts a type from anywhere in the current region. check_for_primitive needs the symbol
  // itself because it goes on to ask whether the type is also in the current region part.
  if (!vis_sym_in_current_region(origin)) return NULL_SYM_REF;
  return origin;
}

// ---------------------------------------------------------------------------
// The implicit "/="

subp_sym_ref new_subp_implicit_not_equal_operator(subp_sym_ref equal) {
  // The "/=" has no source text of its own, so it takes the position of the "=" and messages about
  // it point there.
  source_position position = od_position(equal);
  designator_ptr designator = new_dummy_designator("/=", position);
  init_operator_designator(designator, op_not_equal, position);
  subp_sym_ref not_equal = new_subp_sym(designator);
  subp_sym_struct *ne = not_equal.sym_ref_sym;
  subp_sym_struct *eq = equal.sym_ref_sym;

  profile_ref eq_profile = subp_profile(equal);
  // The profile record is new but the parameter region is the one "=" uses, so both operators have
  // the same formal objects. A change to a formal made through one is seen through the other.
  profile_ref profile = new_profile(profile_parameter_region_with_improve(eq_profile));
  set_profile_return_subtype(profile, profile_return_subtype_with_improve(eq_profile));
  profile.profile_ref_profile->profile_type_signature = eq_profile.profile_ref_profile->profile_type_signature;
  set_profile_calling_convention(profile, profile_calling_convention(eq_profile));
  ne->profile = profile;

  // An abstract "=" thus gives an abstract "/=".
  ne->is_abstract = eq->is_abstract;
  ne->is_original_abstract = eq->is_original_abstract;
  ne->is_null = 0;
  ne->is_user_equal_or_not_equal = 1;
  // The call also changes its argument: both operators carry the flag afterwards, while
  // corresponding_equal links only from "/=" back to "=".
  eq->is_user_equal_or_not_equal = 1;
  ne->corresponding_equal = equal;
  // Taken as it stands now; a later assignment to this field of "=" does not reach the "/=".
  ne->primitive_info = eq->primitive_info;
  return not_equal;
}

// ---------------------------------------------------------------------------
// Operator declarations

void check_operator(subp_sym_ref op) {
  designator_ptr d = op.sym_ref_sym->sym_info.sym_designator;
  // The canonical form identifies the operator, while messages use the spelling from od_spelling.
  // A missing designator counts as no operator.
  operator_enum my_op = d != nullptr ? string_is_operator(designator_canon(d)) : op_not_an_operator;
  CONSISTENCY_CHECK_TEXT(my_op != op_not_an_operator, "my_op != op_not_an_operator");
  if (my_op == op_not_an_operator) return;
  const char *spelling = od_spelling(op);
  source_position position = od_position(op);

  operator_enum_info_ptr info = operator_sets[my_op];
  // Tested ahead of the consistency check below, so an operator that cannot be overloaded is
  // reported as a user error and does not reach that check.
  if (info->operator_set == nullptr || info->operator_set_length == 0) {
    error_msg("6.6", position, "Continuing", "Illegal operator overloading for %s", spelling);
    return;
  }
  CONSISTENCY_CHECK_TEXT(info->operator_is_overloadable, "operator_is_overloadable(my_op)");

  profile_ref profile = subp_profile(op);
  int count = 0;
  bool has_default = false;
  // An intrinsic profile gives only a count of its formals. There are none to walk, so has_default
  // stays false.
  if (profile_is_intrinsic(profile)) {
    count = number_of_formals_in_anonymous_profile(profile);
  } else {
    region_part_decls_iterator iterator;
    od_start_params(&iterator, profile);
    obj_sym_ref param;
    while (od_next_param(&iterator, &param)) {
      count++;
      if (!is_null_tree_ref(obj_initialization_expr(param))) has_default = true;
    }
  }
  // With both flags set, one or two formals pass and zero or three fail. With only
  // operator_can_be_binary set, a single formal fails as well.
  bool arity_ok = (info->operator_can_be_unary && count == 1) || (info->operator_can_be_binary && count == 2);
  if (!arity_ok) {
    error_msg("6.6", position, "Continuing", "binary or unary operator %s must have %s", spelling,
              "correct number of parameters");
    return;
  }
  if (has_default) {
    error_msg("6.6", position, "Continuing", "Operator %s cannot have default expressions", spelling);
    return;
  }
  subtype_ref result = profile_return_subtype_with_improve(profile);
  // A "/=" with any other result type is accepted and goes through the overriding test like the
  // other operators.
  if (my_op == op_not_equal && od_is_predefined_boolean(result)) {
    error_msg("6.6(5)", position, "continuing", "explicit overloading of /= shall not have a %s",
              "result type of the predefined type Boolean");
    return;
  }

  profile_type_iterator types;
  start_profile_type_iterator(&types, profile);
  subtype_ref type;
  while (get_next_profile_type(&types, &type)) {
    if (is_null_subtype_ref(type) || subtype_is_plastic(type)) continue;
    subtype_ref first = subtype_first_subtype(type);
    if (is_null_sym_ref(od_declaring_type_sym(first)) || subtype_is_generic_formal(first)) continue;
    subtype_ref matched = NULL_SUBTYPE_REF;
    // A predefined match counts for this type if no particular type was reported or if the
    // reported one is this type. Otherwise an operator matching on another type in the profile
    // would be credited to this one.
    if (operator_symbol_and_profile_matches_predefined(my_op, profile, &matched) != nullptr &&
        (is_null_subtype_ref(matched) || subtypes_are_of_same_type(matched, first))) {
      op.sym_ref_sym->is_overriding = 1;
      // The flag belongs to the subprogram and not to a type, so the first match settles it.
      break;
    }
  }

  // Has to follow the loop above, because the new "/=" inherits the is_overriding result.
  if (my_op == op_equal && od_is_predefined_boolean(result)) {
    subp_sym_ref not_equal = new_subp_implicit_not_equal_operator(op);
    vis_introduce_without_homograph_check(subp_sym_to_sym(not_equal));
    if (!vis_immediately_enclosed_in_protected_definition()) vis_make_introduced_declarations_visible();
    // Must come before check_for_primitive: where the type is not in the current part of a package
    // specification, this flag is what lets the "/=" be registered at all.
    if (op.sym_ref_sym->is_overriding) not_equal.sym_ref_sym->is_overriding = 1;
    check_for_primitive(not_equal);
  }
}

// ---------------------------------------------------------------------------
// New primitive operations

// A body that completes an earlier declaration.
static bool od_is_completion(subp_sym_ref subp) {
  subp_body_info_struct *body = subp.sym_ref_sym->body_info;
  return body != nullptr && body->corresponding_decl.sym_ref_sym != nullptr;
}

// Both conditions are needed. A named access type is a type in its own right and is not replaced
// by the type it designates.
static bool od_is_anonymous_access_to_obj(subtype_ref type) {
  return subtype_is_access_to_obj(type) && subtype_is_of_anonymous_type(type);
}

// The rules on the controlling parameters and result of a subprogram that
// has just become dispatching.
static void od_check_dispatching_rules(subp_sym_ref subp) {
  subtype_ref controlling = subp_dispatching_on(subp);
  if (is_null_subtype_ref(controlling)) return;
  subtype_ref d = subtype_first_subtype(controlling);
  profile_ref profile = subp_profile(subp);
  if (!profile_is_intrinsic(profile)) {
    region_part_decls_iterator iterator;
    od_start_params(&iterator, profile);
    obj_sym_ref param;
    while (od_next_param(&iterator, &param)) {
      subtype_ref t = obj_subtype(param);
      if (is_null_subtype_ref(t) || subtype_is_plastic(t)) continue;
      bool is_access_param = od_is_anonymous_access_to_obj(t);
      // An access parameter is judged by the type it designates. is_access_param remembers the
      // original form, since the rule on defaults differs for it.
      if (is_access_param) t = access_to_obj_subtype_designated_subtype(t);
      if (is_null_subtype_ref(t) || subtype_is_plastic(t) || !subtypes_are_of_same_type(t, d)) continue;
      designator_ptr name = param.sym_ref_sym->obj_sym_sym.sym_designator;
      source_position name_position = name != nullptr ? designator_source_position(name) : od_position(subp);
      // Same type but a different subtype, for example one with another constraint. The loop goes
      // on to the default expression, so one parameter can get two messages.
      if (!subtypes_statically_match(t, d))
        error_msg("3.9.2(10)", name_position, nullptr, "parameter subtype does not statically match %s",
                  "the first subtype of the tagged type");
      tree_ref value = obj_initialization_expr(param);
      if (is_null_tree_ref(value)) continue;
      if (is_access_param) {
        error_msg("3.9.2(11)", name_position, nullptr, "A  controlling formal parameter that is an %s",
                  "access parameter may not have a default_expression");
      } else if (tree_ref_tagged_kind(value) != tag_indeterminate) {
        error_msg("3.9.2(11)", tree_source_position(value.tree_info), nullptr,
                  "The default_expression for a controlling %s %s",
                  "formal parameter of a dispatching operation shall", "be tag indeterminate");
      }
    }
  }
  subtype_ref result = profile_return_subtype_with_improve(profile);
  if (!is_null_subtype_ref(result) && !subtype_is_plastic(result) && subtypes_are_of_same_type(result, d) &&
      !subtypes_statically_match(result, d))
    error_msg("3.9.2(10)", od_position(subp), nullptr, "return subtype does not statically match %s",
              "the first subtype of the tagged type");
}

void check_for_primitive(subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr) return;
  // Sampled before the walk, so that the final test can tell a subprogram that became dispatching
  // here from one that already was; the latter would otherwise have its errors reported again.
  bool was_dispatching = subp_is_dispatching(subp);
  if (subp.sym_ref_sym->comp_unit != nullptr || od_is_completion(subp)) return;

  profile_ref profile = subp_profile(subp);
  int i = 0;
  bool access_first = false;
  profile_type_iterator types;
  start_profile_type_iterator(&types, profile);
  subtype_ref t;
  while (get_next_profile_type(&types, &t)) {
    if (is_null_subtype_ref(t) || subtype_is_plastic(t)) continue;
    if (od_is_anonymous_access_to_obj(t)) {
      if (i == 0) access_first = true;
      // For a parameter of type "access T", the rest of the loop works on T.
      t = access_to_obj_subtype_designated_subtype(t);
      if (is_null_subtype_ref(t) || subtype_is_plastic(t)) continue;
    }
    if (subtype_is_classwide(t)) continue;
    subtype_ref f = subtype_first_subtype(t);
    sym_ref type_sym = od_declaring_type_sym(f);
    if (is_null_sym_ref(type_sym)) continue;
    // A profile can name a type more than once, as in a function taking two T and returning T.
    // Once registered for T, the subprogram is skipped for the repeats and is not added to the
    // list again.
    if (subp_is_primitive_on_type(subp, f)) continue;
    // In the package specification part that declares the type, registration is unconditional.
    // Elsewhere in the region a subprogram has to override something to be added.
    if (vis_immediately_enclosed_in_pkg_spec() && vis_sym_in_current_region_part(type_sym)) {
      set_subp_is_primitive_on_type(subp, f);
      subtype_add_primitive_subprogram(f, subp);
    } else if (subp.sym_ref_sym->is_overriding) {
      subtype_add_subp_as_primitive_if_overrides(f, subp);
    }
    // Only the operations of a task or protected type can conflict with
    // the prefixed view; for another tagged type with an access parameter
    // first there is nothing to walk.
    type_kind_enum kind = subtype_type_kind(f);
    bool has_operations = kind == TYPE_KIND_TASK || kind == TYPE_KIND_PROTECTED;
    if (i == 0 && has_operations && subtype_is_tagged(f) && (access_first || has_operations))
      check_prefixed_view_of_primitive(subp, f);
    i++;
  }

  if (!subp_is_primitive(subp) || !subp_is_dispatching(subp) || was_dispatching) return;
  od_check_dispatching_rules(subp);
}

