// Representation clauses: the clause that starts with "for" in a declarative
// part, a package specification, a task or a protected definition. The
// common part (the local name, the checks every representation item of a
// type shares, the freezing report, the final semicolon) is here, with the
// attribute definition clauses and the address clauses; enumeration and
// record representation clauses continue in p_enum_rep.cpp and
// p_record_rep.cpp.
#include "p_parse_util.h"

#include "expressions.h"
#include "heap.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_names.h"
#include "p_pragmas.h"
#include "p_rep_clause.h"
#include "rep_items.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"
#include "ureal.h"

#include <cstdio>

namespace {

// True for a null tree as well as a plastic one, so a caller that gets false may dereference the
// tree.
bool rep_is_plastic(tree_ref tree) { return is_null_tree_ref(tree) || tree_kind(tree_ref_info(tree)) == tr_plastic; }

// The fallback is returned for trees without a location, so messages still get a usable position.
source_position rep_tree_position(tree_ref tree, source_position fallback) {
  if (is_null_tree_ref(tree) || tree_ref_info(tree)->tree_location == nullptr) return fallback;
  return tree_source_position(tree_ref_info(tree));
}

// The simple name of an entity, for messages.
const char *rep_sym_name(sym_ref sym) {
  // An empty string rather than null is returned because the result is passed to a %s in the
  // messages.
  if (is_null_sym_ref(sym) || sym.sym_ref_sym->sym_designator == nullptr) return "";
  return designator_chars(sym.sym_ref_sym->sym_designator);
}

// The symbol a name tree denotes: the prefix's symbol for an attribute
// tree, the inner prefix's for an attribute of an attribute (T'Class'Read).
sym_ref rep_entity_of(tree_ref name) {
  tree_struct *tree = tree_ref_info(name);
  // Two steps are enough for the deepest accepted form. For T'Class'Read the first step goes from
  // Read to T'Class and the second to T; for T'Size one step reaches T, and for a plain name the
  // loop does not run.
  for (int depth = 0; tree != nullptr && tree->tree_kind == tr_attribute && depth < 2; depth++)
    tree = tree_ref_info(tree->tree_suboperands.attribute_suboperands.attribute_prefix);
  // A prefix that is still not a plain symbol gives a null entity, and the clause parser then
  // skips the attribute's value.
  if (tree == nullptr || tree->tree_kind != tr_sym) return NULL_SYM_REF;
  return sym_with_improvement(name.tree_context, tree->tree_suboperands.sym_suboperands.sym);
}

// The subtype of the attribute's prefix (T for T'Class'Read as for T'Read).
subtype_ref rep_prefix_subtype(sym_ref entity) {
  // Objects, packages and subprograms give a null subtype, which the handlers test before asking
  // anything about a type.
  if (is_null_sym_ref(entity) || sym_kind(entity) != SYM_KIND_SUBTYPE) return NULL_SUBTYPE_REF;
  return subtype_sym_subtype(sym_to_subtype_sym(entity));
}

// A known non-negative integer value, null otherwise.
ui_ptr rep_known_integer(tree_ref value) {
  // The plastic test comes first so that the value is not asked of a tree in error. Despite the
  // sign checks made by callers, a negative value is returned here as it is; rep_reject_negative
  // depends on that.
  if (rep_is_plastic(value)) return nullptr;
  ui_ptr v = tree_ref_known_integer_value(value);
  return known_value_is_present(v) ? v : nullptr;
}

// The attribute's value as a static integer; after an erroneous value the
// clause skips up to its semicolon (FALSE).
bool rep_static_int_value(tree_ref *value) {
  *value = prs_parse_static_int_expr();
  // The skip stops in front of the semicolon, because prs_parse_representation_clause matches it
  // after the handler returns. Callers just return on false.
  if (rep_is_plastic(*value)) {
    err_ignore_up_to_semicolon();
    return false;
  }
  return true;
}

// A negative known value: the message and the skip of the non-negative
// checks. TRUE when the clause must stop.
bool rep_reject_negative(tree_ref value, source_position where, const char *lrm, const char *message) {
  ui_ptr v = rep_known_integer(value);
  // A value that is not known is let through, since there is nothing to compare. Zero also passes;
  // -1 gets the message.
  if (v == nullptr || !ui_is_negative(v)) return false;
  error_msg(lrm, rep_tree_position(value, where), "Ignoring attribute definition clause", "%s", message);
  err_ignore_up_to_semicolon();
  return true;
}

// The format must hold exactly one %s, which receives the entity's name.
void rep_already_specified(source_position where, const char *action, const char *format, const char *name) {
  error_msg("13.1(9)", where, action, format, name);
}

// The static value of an expression that must be static, with the message
// of the kind of failure; null tree after the message.
tree_ref rep_require_static(tree_ref expr, source_position where, const char *action, const char *lrm,
                            const char *format, const char *arg) {
  tree_ref value = NULL_TREE_REF;
  // The normal way out: the expression has a static value and that tree is what the caller
  // records. What follows only chooses the message.
  if (tree_ref_has_static_value(expr, &value) && !is_null_tree_ref(value)) return value;
  // The failure is split into two kinds. An expression that is static but whose evaluation raises,
  // such as a division by zero, is illegal; one that is not static at all gets the caller's own
  // message. The known value may be looked at only after the tree class is found to be cl_typed.
  tree_ref static_value = tree_ref_static_value(expr);
  bool illegal = !is_null_tree_ref(static_value) && tree_class(tree_ref_info(static_value)) == cl_typed &&
                 known_value_is_raising(
                     tree_ref_info(static_value)->sem_attributes.typed_sem_info.tree_known_value.known_value_word);
  // The expression itself is examined as well, for the case where its static value tree did not
  // show the raising mark.
  if (!illegal && tree_class(tree_ref_info(expr)) == cl_typed)
    illegal = known_value_is_raising(tree_ref_info(expr)->sem_attributes.typed_sem_info.tree_known_value.known_value_word);
  if (illegal) {
    // This replaces the caller's rule and text, since asking for a static expression would mislead
    // when the expression is static but raises.
    error_msg("4.9(34-36)", where, "Ignoring representation item", "The static expression is not legal");
  } else if (arg != nullptr) {
    // With an argument, format is a real format string with one %s; without one it is printed as
    // plain text through "%s" below.
    error_msg(lrm, where, action, format, arg);
  } else {
    error_msg(lrm, where, action, "%s", format);
  }
  return NULL_TREE_REF;
}

// The smallest size a Size clause may give a scalar subtype. For a fixed
// point type whose Small is not specified the Small may still be chosen (or
// given by a later clause) up to the delta, so the bound is taken with the
// delta as the Small: no Small can make a smaller size hold the range.
ui_ptr rep_scalar_min_size(subtype_ref subtype) {
  // Whether Small is specified is asked of the first subtype, since that is where a Small clause
  // applies. Decimal types and types with a specified Small use the ordinary calculation at the
  // end.
  if (subtype_is_fixed(subtype) && !subtype_is_decimal_fixed(subtype) &&
      !fixed_subtype_small_is_specified(subtype_first_subtype(subtype))) {
    ur_ptr delta = tree_ref_known_real_value(fixed_subtype_delta(subtype));
    ur_ptr low = tree_ref_known_real_value(subtype_low_bound(subtype));
    ur_ptr high = tree_ref_known_real_value(subtype_high_bound(subtype));
    // Null tells rep_size that no minimum can be given, and it then accepts the size. The test on
    // the sign also keeps a zero delta out of the divisions below.
    if (!known_value_is_present(delta) || !known_value_is_present(low) || !known_value_is_present(high) ||
        ur_sign(delta) <= 0)
      return nullptr;
    // The bounds are turned into multiples of the delta. With delta 0.25 and range -1.0 .. 10.0
    // the integers passed on are -4 and 40, and the result is the size that holds both.
    return twos_comp_integer_size(ur_trunc_to_ui(ur_divide(low, delta)), ur_trunc_to_ui(ur_divide(high, delta)));
  }
  return scalar_subtype_min_size(subtype);
}

// The subtype of the n-th parameter (from 1) of a profile, or null.
subtype_ref rep_profile_param_subtype(profile_ref profile, int n) {
  profile_type_iterator iter;
  start_profile_type_iterator(&iter, profile);
  subtype_ref type = NULL_SUBTYPE_REF;
  // The iterator hands out one parameter per call, so for n = 2 the loop runs twice and type ends
  // as the second one. A profile with fewer parameters gives null.
  for (int i = 0; i < n; i++) {
    if (!get_next_profile_type(&iter, &type)) return NULL_SUBTYPE_REF;
  }
  return type;
}

// The rule on the subtype of a stream attribute's Item or result: the base
// subtype of a scalar type, else its first subtype. FALSE after the
// message.
bool rep_stream_subtype_ok(subtype_ref subtype, source_position where, const char *scalar_text,
                           const char *scalar_tail, const char *other_text, const char *other_tail) {
  // A missing or plastic subtype passes, so that no message is built on an earlier error.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return true;
  if (subtype_is_scalar(subtype)) {
    // Two references count as the same subtype if they compare equal or if both lead to the same
    // underlying subtype structure.
    if (subtype_refs_are_equal(subtype, subtype_base_subtype(subtype)) ||
        subtype.subtype_ref_subtype == subtype_base_subtype(subtype).subtype_ref_subtype)
      return true;
    error_msg("13.13.2(36)", where, "Ignoring representation item", "For an attribute definition clause specifying %s %s",
              scalar_text, scalar_tail);
    return false;
  }
  // For a non-scalar type a constrained subtype declared later is refused, even if it belongs to
  // the right type.
  if (is_first_subtype(subtype)) return true;
  error_msg("13.13.2(36)", where, "Ignoring representation item", "For an attribute definition clause specifying %s %s",
            other_text, other_tail);
  return false;
}

// Read, Write, Output and Input.
void rep_stream_attribute(attribute_kind_enum attr, sym_ref entity, source_position name_pos) {
  subtype_ref subtype = rep_prefix_subtype(entity);
  if (is_null_subtype_ref(subtype)) {
    err_ignore_up_to_semicolon();
    return;
  }
  // The expected profile is built from the attribute and the prefix subtype. It is used twice: to
  // resolve an overloaded subprogram name, and to compare with the profile of the subprogram
  // found.
  profile_ref expected = stream_attribute_profile(attr, subtype);
  source_position where = prs_cur_pos();
  tree_ref subp = prs_parse_callable_entity_name(expected);
  // After an unresolved name the rest up to the semicolon is skipped. Later returns need no skip,
  // because the subprogram name has then been parsed in full.
  if (rep_is_plastic(subp)) {
    err_ignore_up_to_semicolon();
    return;
  }
  where = rep_tree_position(subp, where);
  profile_ref profile = tree_ref_callable_profile(subp);
  // The attribute is recorded on the first subtype, and the checks for an earlier clause ask the
  // same subtype.
  subtype_ref first = subtype_first_subtype(subtype);
  const char *name = rep_sym_name(entity);
  // Input denotes a function, so the type to check is its result. Read, Write and Output are
  // procedures that take the stream first and the item second, and they continue below this
  // branch.
  if (attr == attr_input) {
    if (!rep_stream_subtype_ok(profile_return_subtype_with_improve(profile), where,
                               "INPUT for a scalar type, the return subtype must be", "the base subtype",
                               "INPUT for a non-scalar type, the return subtype must be", "a first subtype"))
      return;
    if (subtype_input_is_directly_specified(first)) {
      rep_already_specified(name_pos, "ignoring representation item", "The input %s'INPUT has already been specified",
                            name);
      return;
    }
    specify_subtype_input(first, subp, false);
    specify_subtype_input_position(first, the_pragma_position);
    return;
  }
  if (!profiles_are_type_conformant(profile, expected))
    error_msg("13.3(6)", where, "Ignoring representation item",
              "For an attribute definition clause of an attribute that %s",
              "denotes a subprogram, the profiles must be mode conformant");
  if (profile_calling_convention(profile) != CONVENTION_ADA)
    error_msg("13.3(6)", where, "Ignoring representation item",
              "For an attribute definition clause of an attribute that %s",
              "denotes a subprogram, the calling convention must be Ada");
  // Parameter 2 is Item; parameter 1 is the access to the stream.
  if (!rep_stream_subtype_ok(rep_profile_param_subtype(profile, 2), where,
                             "a stream attribute for a scalar type, the subtype ",
                             "for the Item parameter must be the base subtype",
                             "a stream attribute for a non-scalar type, the subtype ",
                             "for the Item parameter must be a first subtype"))
    return;
  // Input has returned above and rep_attribute_definition sends just the four stream attributes
  // here, so the default case is Output. In each case the test for an earlier clause must come
  // before the specify call, which would make it true.
  switch (attr) {
    case attr_read:
      if (subtype_read_is_directly_specified(first)) {
        rep_already_specified(name_pos, "ignoring representation item", "The input %s'READ has already been specified",
                              name);
        return;
      }
      specify_subtype_read(first, subp, false);
      specify_subtype_read_position(first, the_pragma_position);
      return;
    case attr_write:
      if (subtype_write_is_directly_specified(first)) {
        rep_already_specified(name_pos, "ignoring representation item",
                              "The input %s'WRITE has already been specified", name);
        return;
      }
      specify_subtype_write(first, subp, false);
      specify_subtype_write_position(first, the_pragma_position);
      return;
    default:
      if (subtype_output_is_directly_specified(first)) {
        rep_already_specified(name_pos, "ignoring representation item",
                              "The input %s'OUTPUT has already been specified", name);
        return;
      }
      specify_subtype_output(first, subp, false);
      specify_subtype_output_position(first, the_pragma_position);
      return;
  }
}

void rep_size(sym_ref entity, source_position name_pos) {
  tree_ref value;
  // The value is parsed before the entity is examined, so later returns leave the parser at the
  // end of the value, where the closing semicolon is expected.
  if (!rep_static_int_value(&value)) return;
  if (rep_reject_negative(value, name_pos, "13.3(41)", "The value specified for SIZE must be non-negative")) return;
  const char *name = rep_sym_name(entity);
  // Objects keep their size apart from their type's, so they are handled first and are not
  // compared with a minimum.
  if (sym_kind(entity) == SYM_KIND_OBJ) {
    obj_sym_ref obj = sym_to_obj_sym(entity);
    if (obj_size_is_specified(obj)) {
      rep_already_specified(name_pos, "Ignoring representation item", "The size for %s has already been specified",
                            name);
      return;
    }
    specify_obj_size(obj, value);
    specify_obj_size_position(obj, the_pragma_position);
    return;
  }
  subtype_ref subtype = rep_prefix_subtype(entity);
  // An entity that is neither an object nor a subtype ends here without recording anything.
  if (is_null_subtype_ref(subtype)) return;
  ui_ptr v = rep_known_integer(value);
  if (v != nullptr && subtype_is_scalar(subtype)) {
    ui_ptr min = rep_scalar_min_size(subtype);
    // The minimum itself is allowed. If the range needs 8 bits, a Size of 8 is accepted and 7 is
    // refused. For other than scalar types, and when either number is unknown, no comparison is
    // made.
    if (min != nullptr && ui_is_less_than(v, min)) {
      error_msg("13.1(12)", rep_tree_position(value, name_pos), "Ignoring representation item",
                "Size specification too small");
      return;
    }
  }
  if (subtype_size_is_directly_specified(subtype)) {
    rep_already_specified(name_pos, "Ignoring representation item", "The size for %s has already been specified",
                          name);
    return;
  }
  specify_subtype_size(subtype, value);
  // The position is stored only if the call above left the size marked as directly specified, so
  // position and size stay together.
  if (subtype_size_is_directly_specified(subtype)) specify_subtype_size_position(subtype, the_pragma_position);
}

void rep_alignment(sym_ref entity, source_position name_pos) {
  tree_ref value;
  if (!rep_static_int_value(&value)) return;
  if (rep_reject_negative(value, name_pos, "13.3(41)", "The value specified for ALIGNMENT must be non-negative"))
    return;
  const char *name = rep_sym_name(entity);
  // An object's alignment is recorded on the object and does not touch the alignment of its type.
  if (sym_kind(entity) == SYM_KIND_OBJ) {
    obj_sym_ref obj = sym_to_obj_sym(entity);
    if (obj_alignment_is_specified(obj)) {
      rep_already_specified(name_pos, "Ignoring representation item",
                            "The alignment for %s has already been specified", name);
      return;
    }
    specify_obj_alignment(obj, value);
    specify_obj_alignment_position(obj, the_pragma_position);
    return;
  }
  subtype_ref subtype = rep_prefix_subtype(entity);
  if (is_null_subtype_ref(subtype)) return;
  // The mod clause of a record representation clause sets the same state, so an alignment given
  // there also counts as an earlier specification.
  if (subtype_alignment_is_directly_specified(subtype)) {
    rep_already_specified(name_pos, "Ignoring representation item", "The alignment for %s has already been specified",
                          name);
    return;
  }
  specify_subtype_alignment(subtype, value);
  specify_subtype_alignment_position(subtype, the_pragma_position);
}

void rep_component_size(sym_ref entity, source_position name_pos) {
  tree_ref value;
  if (!rep_static_int_value(&value)) return;
  if (rep_reject_negative(value, name_pos, "13.3(70)", "The value specified for COMPONENT_SIZE must be non-negative"))
    return;
  // These two checks state preconditions: by this point the entity must be a subtype, and a first
  // subtype. They stand for internal consistency, not for errors in the user's program, which get
  // error_msg.
  CONSISTENCY_CHECK_TEXT(sym_kind(entity) == SYM_KIND_SUBTYPE, "sym_kind(sym)==SYM_KIND_SUBTYPE");
  subtype_ref subtype = rep_prefix_subtype(entity);
  CONSISTENCY_CHECK_TEXT(is_first_subtype(subtype), "is_first_subtype(subtype)");
  if (array_subtype_component_size_is_directly_specified(subtype)) {
    rep_already_specified(name_pos, "Ignoring representation item",
                          "The component_size for %s has already been specified", rep_sym_name(entity));
    return;
  }
  specify_array_subtype_component_size(subtype, value);
  specify_array_subtype_component_size_position(subtype, the_pragma_position);
}

void rep_bit_order(sym_ref entity, source_position name_pos) {
  source_position where = prs_cur_pos();
  // The expected type lets the literals of System.Bit_Order resolve without a prefix.
  tree_ref expr = prs_parse_expression_of_type(subtype_system_bit_order());
  if (rep_is_plastic(expr)) {
    err_ignore_up_to_semicolon();
    return;
  }
  where = rep_tree_position(expr, where);
  tree_ref value = rep_require_static(expr, where, "ignoring representation item", "13.5.3(4)",
                                      "The expression used to specify BIT_ORDER must be static", nullptr);
  if (is_null_tree_ref(value)) return;
  subtype_ref subtype = rep_prefix_subtype(entity);
  // The record test comes after the expression has been parsed, so nothing is left to skip. It
  // must precede the query below, which concerns records.
  if (is_null_subtype_ref(subtype) || !subtype_is_record(subtype)) {
    error_msg("13.5.3(4)", name_pos, "ignoring representation item",
              "BIT_ORDER may only be specified on specific record types");
    return;
  }
  if (record_subtype_bit_order_is_directly_specified(subtype)) {
    rep_already_specified(name_pos, "ignoring representation item", "the bit order for %s has already been specified",
                          rep_sym_name(entity));
    return;
  }
  specify_record_subtype_bit_order(subtype, value);
  specify_record_subtype_bit_order_position(subtype, the_pragma_position);
}

void rep_external_tag(sym_ref entity, source_position name_pos) {
  source_position where = prs_cur_pos();
  tree_ref expr = prs_parse_expression_of_type(global_std.std_string);
  if (rep_is_plastic(expr)) {
    err_ignore_up_to_semicolon();
    return;
  }
  where = rep_tree_position(expr, where);
  subtype_ref subtype = rep_prefix_subtype(entity);
  if (is_null_subtype_ref(subtype)) return;
  // A repeated clause is reported before the expression is required to be static, so a second
  // clause with a non-static string gives just the one message.
  if (subtype_external_tag_is_directly_specfied(subtype)) {
    rep_already_specified(name_pos, "Ignoring representation item", "The external_tag for %s has already been specified",
                          rep_sym_name(entity));
    return;
  }
  // The last argument is not null, so it fills the %s of the format in rep_require_static.
  tree_ref value = rep_require_static(expr, where, "Ignoring representation item", "13.3(75)",
                                      "For an attribute definition clause specifying %s",
                                      "EXTERNAL_TAG, the expression must be static");
  if (is_null_tree_ref(value)) return;
  specify_subtype_external_tag(subtype, value);
  specify_subtype_tag_position(subtype, the_pragma_position);
}

void rep_machine_radix(source_position name_pos) {
  tree_ref value;
  if (!rep_static_int_value(&value)) return;
  ui_ptr v = rep_known_integer(value);
  if (v == nullptr) return;
  if (!ui_is_equal(v, &ui_two) && !ui_is_equal(v, &ui_ten)) {
    error_msg("F.1(1)", rep_tree_position(value, name_pos), "Ignoring attribute definition clause",
              "The value specified for MACHINE_RADIX must be 2 or 10");
    err_ignore_up_to_semicolon();
  }
}

void rep_small(sym_ref entity, source_position name_pos) {
  source_position where = prs_cur_pos();
  // The value is parsed before the prefix is checked; where is then its position, while the
  // messages about the type itself use name_pos.
  tree_ref value = prs_parse_static_real_expr();
  where = rep_tree_position(value, where);
  const char *message = nullptr;
  subtype_ref subtype = rep_prefix_subtype(entity);
  // The order of the tests matters: each relies on the ones before it. The subtype must exist
  // before its class is asked, and must be fixed point before its Small is asked. The first test
  // that fails supplies the message.
  if (is_null_subtype_ref(subtype)) {
    message = "Small only specifiable for a type";
  } else if (!subtype_is_fixed(subtype)) {
    message = "Small only specifiable for a fixed point type";
  } else if (subtype_is_derived(subtype)) {
    message = "Small not specifiable for a derived type";
  } else if (fixed_subtype_small_is_specified(subtype)) {
    message = "Small already specified for this type";
  }
  if (message != nullptr) {
    error_msg("3.5.10(2)", name_pos, "Ignoring attribute definition clause", "%s", message);
    err_ignore_up_to_semicolon();
    return;
  }
  // With a value in error or a type already frozen, nothing is recorded and no message is given
  // here.
  if (rep_is_plastic(value) || subtype_is_frozen(subtype)) return;
  ur_ptr small = tree_ref_known_real_value(value);
  ur_ptr delta = tree_ref_known_real_value(fixed_subtype_delta(subtype));
  if (!known_value_is_present(small)) return;
  // A Small equal to the delta is allowed. For delta 0.1, a Small of 0.0625 passes and 0.125 is
  // refused. If the delta is not known the comparison is skipped.
  if (known_value_is_present(delta) && ur_is_greater_than(small, delta)) {
    error_msg("3.5.9(8)", where, "Ignoring attribute definition clause",
              "specified Small may not be greater than the delta");
    return;
  }
  // Zero and negative values satisfy the comparison with a positive delta, so they need this test
  // of their own.
  if (ur_sign(small) <= 0) {
    error_msg("3.5.9(8)", where, "ignoring attribute definition clause", "Specified Small must be greater than zero");
    return;
  }
  // Once Small is specified, rep_scalar_min_size stops using the delta for this type, so a Size
  // clause that follows is checked by the ordinary calculation.
  specify_fixed_subtype_small(subtype, value);
  specify_fixed_subtype_small_position(subtype, the_pragma_position);
}

void rep_storage_pool(sym_ref entity, source_position name_pos) {
  source_position where = prs_cur_pos();
  // Without System.Storage_Pools in the library there is no class to
  // resolve to (its absence has been reported).
  subtype_ref pool = subtype_root_storage_pool();
  // The tagged test is what makes the class-wide subtype below meaningful; with no usable pool
  // type the value is skipped unparsed.
  if (is_null_subtype_ref(pool) || subtype_is_plastic(pool) || !subtype_is_tagged(pool)) {
    err_ignore_up_to_semicolon();
    return;
  }
  // The expected type is Root_Storage_Pool'Class, so an object of a type derived from the root
  // pool can resolve.
  tree_ref expr = prs_parse_expression_of_type(classwide_subtype_of_tagged_subtype(pool));
  if (rep_is_plastic(expr)) {
    err_ignore_up_to_semicolon();
    return;
  }
  where = rep_tree_position(expr, where);
  // A constant or a function result is an expression of the right type but is refused: the pool
  // must be a variable.
  if (!tree_ref_is_variable(expr)) {
    error_msg("13.11(15)", where, "Ignoring representation item",
              "The name in a storage_pool clause must denote a variable");
    err_ignore_up_to_semicolon();
    return;
  }
  subtype_ref subtype = rep_prefix_subtype(entity);
  if (is_null_subtype_ref(subtype) || !subtype_is_access_to_obj(subtype)) return;
  const char *name = rep_sym_name(entity);
  if (access_to_obj_subtype_storage_pool_is_specified(subtype)) {
    rep_already_specified(name_pos, "Ignoring representation item",
                          "The storage_pool for %s has already been specified", name);
    return;
  }
  // Pool and size exclude each other for one access type. rep_storage_size makes the mirrored
  // test, so the second of the two clauses is refused in either order.
  if (access_to_obj_subtype_storage_size_is_specified(subtype)) {
    error_msg("13.11(3)", name_pos, "Ignoring representation item",
              "The storage_size for %s has been specified, so storage_pool %s", name, "cannot also be specified");
    return;
  }
  specify_access_to_obj_subtype_storage_pool(subtype, expr);
  specify_access_to_obj_subtype_storage_pool_position(subtype, the_pragma_position);
}

void rep_storage_size(sym_ref entity, source_position name_pos) {
  // The value may be computed at run time: unlike Size and Alignment, it is not required to be
  // static, and the expression tree itself is recorded.
  tree_ref expr = prs_parse_expression_of_type(global_std.std_universal_integer);
  if (rep_is_plastic(expr)) {
    err_ignore_up_to_semicolon();
    return;
  }
  const char *name = rep_sym_name(entity);
  const char *already = "The storage_size for %s has already been specified";
  // Three kinds of entity are served: a task type, an access-to-object type and, after this block,
  // a task object. Each keeps its storage size through its own calls.
  if (sym_kind(entity) == SYM_KIND_SUBTYPE) {
    subtype_ref subtype = rep_prefix_subtype(entity);
    if (subtype_is_task(subtype)) {
      if (task_subtype_storage_size_is_directly_specified(subtype)) {
        rep_already_specified(name_pos, "Ignoring representation item", already, name);
        return;
      }
      specify_task_subtype_storage_size(subtype, expr);
      specify_task_subtype_storage_size_position(subtype, the_pragma_position);
      return;
    }
    // Past the task case just access-to-object types have a storage size to record; another type
    // returns without a message.
    if (!subtype_is_access_to_obj(subtype)) return;
    if (access_to_obj_subtype_storage_size_is_specified(subtype)) {
      rep_already_specified(name_pos, "Ignoring representation item", already, name);
      return;
    }
    // The counterpart of the test in rep_storage_pool.
    if (access_to_obj_subtype_storage_pool_is_specified(subtype)) {
      error_msg("13.11(3)", name_pos, "Ignoring representation item", "The storage_pool for %s has been specified %s",
                name, "so storage_size cannot also be specified");
      return;
    }
    specify_access_to_obj_subtype_storage_size(subtype, expr);
    specify_access_to_obj_subtype_storage_size_position(subtype, the_pragma_position);
    return;
  }
  // What is left must be an object of a task type; both checks guard the object calls below.
  CONSISTENCY_CHECK_TEXT(sym_kind(entity) == SYM_KIND_OBJ, "sym_kind(sym)==SYM_KIND_OBJ");
  obj_sym_ref obj = sym_to_obj_sym(entity);
  CONSISTENCY_CHECK_TEXT(subtype_is_task(obj_subtype(obj)), "subtype_is_task(obj_subtype(obj))");
  if (obj_storage_size_is_specified(obj)) {
    rep_already_specified(name_pos, "Ignoring representation item", already, name);
    return;
  }
  specify_obj_storage_size(obj, expr);
  specify_obj_storage_size_position(obj, the_pragma_position);
}

// On entry the token after USE is current. Each handler parses its own value, because the expected
// type and the need for a static value differ, and leaves the final semicolon to
// prs_parse_representation_clause.
void rep_attribute_definition(attribute_kind_enum attr, sym_ref entity, source_position name_pos) {
  switch (attr) {
    case attr_address: {
      // The older "for X use at" form arrives at the same completion function, so both spellings
      // share the checks and the recorded state.
      tree_ref address = prs_parse_expression_of_type(subtype_system_address());
      complete_address_attribute_definition(entity, name_pos, address);
      return;
    }
    case attr_alignment: rep_alignment(entity, name_pos); return;
    case attr_bit_order: rep_bit_order(entity, name_pos); return;
    case attr_component_size: rep_component_size(entity, name_pos); return;
    case attr_external_tag: rep_external_tag(entity, name_pos); return;
    case attr_input:
    case attr_read:
    case attr_write:
    case attr_output: rep_stream_attribute(attr, entity, name_pos); return;
    case attr_machine_radix: rep_machine_radix(name_pos); return;
    case attr_size: rep_size(entity, name_pos); return;
    case attr_small: rep_small(entity, name_pos); return;
    case attr_storage_pool: rep_storage_pool(entity, name_pos); return;
    case attr_storage_size: rep_storage_size(entity, name_pos); return;
    default:
      // The definition-mode resolution admits no other attribute.
      err_ignore_up_to_semicolon();
      return;
  }
}

// The checks every representation item of a type shares. FALSE when the
// clause is to be ignored (the message is given).
bool rep_check_subtype(subtype_ref subtype, bool is_attribute, attribute_kind_enum attr, source_position where) {
  // Operational attributes are exempt from this rule, so they may be given while the type is still
  // incomplete, for example on a private type before its full declaration.
  if (!(is_attribute && attribute_is_operational(attr)) && !subtype_is_completely_defined(subtype)) {
    error_msg("13.1(9)", where, "ignoring representation item",
              "A representation item cannot be specified for a subtype or type before it is completely defined");
    return false;
  }
  // The remaining rules concern untagged types, so a tagged one is finished here.
  if (subtype_is_tagged(subtype)) return true;
  // Without an attribute the token after USE tells the kind of clause: AT gives an address, while
  // a record or enumeration clause is type-related. The function must therefore be called before
  // anything after USE is parsed.
  bool type_related = is_attribute ? attribute_is_type_related(attr) : prs_cur() != AT;
  if (!type_related) return true;
  if (subtype_is_derived_from_generic_formal(subtype)) {
    error_msg("13.1(11)", where, "ignoring representation item", "A type-related representation item is not allowed %s",
              "for a descendant of a generic formal untagged type");
    return false;
  }
  // The last two rules look at the parent type, so a type that is not derived passes.
  if (!subtype_is_derived(subtype)) return true;
  subtype_ref parent = subtype_parent(subtype);
  if (is_null_subtype_ref(parent)) return true;
  // A derived type shares the representation of a by-reference parent, since its objects may be
  // passed to inherited operations by reference; a different representation is refused.
  if (subtype_must_be_by_ref(parent)) {
    error_msg("13.1(10)", where, "ignoring representation item", "An attribute definition clause is not allowed %s",
              "because the parent type is by-reference");
    return false;
  }
  // Inherited user-defined primitives work on the parent's representation, so changing it for the
  // derived type is refused. A parent without such primitives leaves the clause allowed.
  if (subtype_has_user_defined_primitives(parent)) {
    error_msg("13.1(10)", where, "ignoring representation item", "An attribute definition clause is not allowed %s %s",
              "because the parent type has user-defined", "primitive subprograms");
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Address clauses
// ---------------------------------------------------------------------------

void complete_address_attribute_definition(sym_ref sym, source_position position, tree_ref address) {
  // Called by both address forms with the address already parsed. On an error it skips up to the
  // semicolon and leaves that to be matched by the clause parser.
  if (rep_is_plastic(address)) {
    err_ignore_up_to_semicolon();
    return;
  }
  if (is_null_sym_ref(sym)) return;
  switch (sym_kind(sym)) {
    case SYM_KIND_SUBP:
      // A single entry goes on like another subprogram symbol; an entry family is refused.
      if (subp_is_entry_family(sym_to_subp_sym(sym))) {
        error_msg("13.1(10", position, "Ignoring representation item", "Can't specify address for entry family");
        err_ignore_up_to_semicolon();
        return;
      }
      break;
    case SYM_KIND_PKG:
    case SYM_KIND_GENERIC_PKG:
    case SYM_KIND_GENERIC_SUBP:
    case SYM_KIND_SUBTYPE:
    case SYM_KIND_OBJ:
      break;
    default:
      NYI_msg("13.3(12)", position, "Attribute definition has no effect", "Address attribute for unknown symbol");
      return;
  }
  // The state belongs to the symbol, so an attribute clause and an at clause for the same entity
  // also count as a repetition.
  if (sym_address_is_specified(sym)) {
    error_msg("13.1(9)", position, "Ignoring representation item", "The address of %s has already been specified",
              rep_sym_name(sym));
    err_ignore_up_to_semicolon();
    return;
  }
  specify_sym_address(sym, address);
  set_sym_address_position(sym, the_pragma_position);
  // The flag lies in the part of the symbol kept for stand-alone objects, so the kind has to be
  // tested before it is written. Components, discriminants and other objects are left alone.
  if (sym_kind(sym) == SYM_KIND_OBJ && obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_STAND_ALONE)
    sym_to_obj_sym(sym).sym_ref_sym->obj_sym_info.stand_alone_obj_info.addr_is_taken = 1;
}

void prs_parse_at_clause_completion(tree_ref name) {
  tm_match(AT);
  // The address is parsed before the name is judged, so a rejected name leaves just the semicolon
  // to match.
  tree_ref address = prs_parse_expression_of_type(subtype_system_address());
  tree_struct *tree = tree_ref_info(name);
  source_position position = tree_source_position(tree);
  if (tree->tree_kind == tr_attribute) {
    // T'Class is the one attribute accepted as a name here, and the clause then applies to T.
    // Another attribute, as in X'Size use at, is refused.
    if (tree->tree_suboperands.attribute_suboperands.attribute_kind != attr_class) {
      error_msg("J.7(1)", position, "Ignoring at clause", "The name in an AT clause must be a direct_name");
      return;
    }
    tree = tree_ref_info(tree->tree_suboperands.attribute_suboperands.attribute_prefix);
  }
  // After the step over 'Class the tree must be a plain symbol; the union member read next is
  // valid for that kind alone.
  CONSISTENCY_CHECK_TEXT(tree != nullptr && tree->tree_kind == tr_sym, "tree_ref_kind(name)==tr_sym");
  sym_ref sym = sym_with_improvement(name.tree_context, tree->tree_suboperands.sym_suboperands.sym);
  complete_address_attribute_definition(sym, position, address);
}

// ---------------------------------------------------------------------------
// The clause
// ---------------------------------------------------------------------------

void prs_parse_representation_clause() {
  // Taken before FOR is matched, so that the recorded span covers the whole clause.
  source_position for_position = prs_cur_pos();
  tm_match(FOR);
  // the_pragma_position is shared state: the handlers pass it to their position calls, so it must
  // be set before any of them runs. The end is provisional here and is set to the closing
  // semicolon once the clause has been parsed.
  if (sourcepos_spanning_info_needed) {
    auto *position = static_cast<full_source_position_struct *>(
        mr_alloc(mr_the_current_heap, sizeof(full_source_position_struct)));
    position->fsrcpos_srcpos = prs_cur_pos();
    position->fsrcpos_start_position = for_position;
    position->fsrcpos_end_position = prs_cur_pos();
    the_pragma_position = position;
  }

  source_position name_pos = prs_cur_pos();
  tree_ref name = prs_parse_representation_item_name(false, false);
  if (rep_is_plastic(name)) {
    // The early returns in this function bypass the final tm_match, so they must skip through the
    // semicolon, not just up to it.
    err_ignore_through_semicolon_ending_decl();
    return;
  }
  bool is_attribute = false;
  attribute_kind_enum attr = attr_unknown;
  if (prs_cur() == TIC) {
    tm_advance();
    // The designator after the tick is the current token and is joined with the name into an
    // attribute tree. The second advance then moves past the designator to USE.
    name = ovl_build_attribute_ref_interp(name, tm_current_token(), true, true);
    tm_advance();
    if (rep_is_plastic(name) || tree_kind(tree_ref_info(name)) != tr_attribute) {
      err_ignore_through_semicolon_ending_decl();
      return;
    }
    is_attribute = true;
    attr = tree_ref_info(name)->tree_suboperands.attribute_suboperands.attribute_kind;
  }
  tm_match(USE);

  // For an attribute this is the symbol of the prefix, so for T'Size use 8 the checks below
  // concern T.
  sym_ref entity = rep_entity_of(name);
  subtype_ref subtype = NULL_SUBTYPE_REF;
  bool was_frozen = false;
  if (!is_null_sym_ref(entity) && sym_kind(entity) == SYM_KIND_SUBTYPE) {
    subtype = subtype_sym_subtype(sym_to_subtype_sym(entity));
    // The state is saved before the value is parsed, because parsing an expression can freeze
    // entities. The comparison at the end needs the earlier state.
    was_frozen = subtype_is_frozen(subtype);
    // USE has been matched and nothing after it, which is the state rep_check_subtype needs when
    // it looks at the current token.
    if (!rep_check_subtype(subtype, is_attribute, attr, name_pos)) {
      err_ignore_through_semicolon_ending_decl();
      return;
    }
  } else if (!is_null_sym_ref(entity)) {
    was_frozen = sym_is_frozen(entity);
  }

  // The order of the tests decides the clause: AT and RECORD are recognized by their token even
  // after an attribute name, then comes an attribute definition, and what remains is taken as an
  // enumeration clause.
  if (prs_cur() == AT) {
    prs_parse_at_clause_completion(name);
  } else if (prs_cur() == RECORD) {
    prs_parse_record_rep_completion(name);
  } else if (is_attribute) {
    // The name had no plain symbol at its root, so there is nothing to attach a value to and the
    // value is skipped.
    if (is_null_sym_ref(entity)) {
      err_ignore_up_to_semicolon();
    } else {
      rep_attribute_definition(attr, entity, name_pos);
    }
  } else {
    prs_parse_enumeration_rep_completion(name);
  }

  if (!is_null_subtype_ref(subtype)) {
    // The message is for a type that was not frozen when the clause began and is frozen now, for
    // instance because the value in the clause mentions the type in a way that freezes it.
    if (!was_frozen && subtype_is_frozen(subtype))
      error_msg("13.1(9)", name_pos, nullptr, "A representation item cannot be specified for a %s",
                "subtype or type that has already been frozen");
  } else if (!is_null_sym_ref(entity)) {
    // The same comparison for objects, packages and subprograms, which carry their freezing state
    // on the symbol.
    if (!was_frozen && sym_is_frozen(entity))
      error_msg("13.14(19)", name_pos, nullptr, "A representation item cannot be specified for an %s",
                "entity that has already been frozen");
  }
  // The current token is now the closing semicolon, which becomes the end of the span begun at
  // FOR.
  if (sourcepos_spanning_info_needed && the_pragma_position != nullptr)
    the_pragma_position->fsrcpos_end_position = prs_cur_pos();
  // The one place where the closing semicolon is consumed on the normal path. Handlers must
  // therefore stop in front of it, also after an error; a handler that consumed it would cause a
  // false syntax error here.
  tm_match(lc_semicolon);
}
