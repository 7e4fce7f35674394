// Assignments, allocators, qualified expressions and subtype definitions:
// constructs that fix the meaning of their parts themselves. Each reports
// its own errors and gives a plastic tree, or the plastic subtype, when
// nothing sensible remains.
#include "diag.h"
#include "expr_syms.h"
#include "lci.h"
#include "tree_internal.h"

namespace {

// Gives direct access without checking that the tree has typed attributes, so callers must have
// established that first.
typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// The kind test comes first because the wildcard flag is part of the typed attributes and may be
// read only from a tree that has them.
bool is_typed_wildcard(const tree_struct *tree) {
  return tree_is_typed_or_range(tree) && tree->sem_attributes.typed_sem_info.tree_is_wildcard;
}

// A null tree counts as plastic, so a resolution that gave nothing and one that gave an error tree
// are handled by the same test in the builders below.
bool is_plastic_tree(const tree_struct *tree) { return tree == nullptr || tree->tree_kind == tr_plastic; }

// Makes the usual failure result. The current expression context stands in when the operand had
// none, so the result is given a context where possible.
tree_ref plastic_in(context_ptr context, source_position position) {
  return tree_ref{context != nullptr ? context : expr_current_context(), new_plastic_tree(position)};
}

source_position list_position(tree_list_ref list, source_position fallback) {
  return list.tree_info != nullptr ? tree_source_position(list.tree_info) : fallback;
}

// A subtype mark's tree turned into a subtype tree of `subtype` in place.
void make_subtype_tree(tree_struct *tree, subtype_ref subtype) {
  // The node itself is changed, so anything else holding it sees a subtype from now on. The class
  // and the subtype have to change together, since ovl_build_subtype_defn_interp relies on the
  // class before asking for the subtype.
  tree->tree_class = cl_subtype;
  tree->sem_attributes.subtype_sem_info.tree_subtype = subtype;
}

// Booleans of the expressions that constrain an allocator's subtype.
void inherit_constraint_booleans(tree_struct *allocator, subtype_ref subtype) {
  if (subtype_is_array(subtype)) {
    array_index_subtype_iterator indices;
    start_array_index_subtype_iterator(&indices, subtype);
    subtype_ref index;
    while (get_next_index_subtype(&indices, &index)) {
      // An index given by a subtype mark has no bound expressions written in the constraint, so
      // there is nothing to inherit.
      if (!subtype_represents_a_range(index)) continue;
      // A range written as low .. high has two bound trees; otherwise the range comes from a
      // single range attribute reference, whose flags are taken instead.
      if (subtype_range_constraint_has_distinct_bounds(index))
        inherit_all_tree_booleans(allocator, subtype_low_bound(index).tree_info, subtype_high_bound(index).tree_info);
      else
        inherit_all_tree_booleans(allocator, subtype_bounds_range_attribute_reference(index).tree_info, nullptr);
    }
    return;
  }
  // Anything but an array is treated as discriminated. That holds because the caller gets here
  // only after an index or a discriminant constraint was completed.
  discrim_constraint_iterator values;
  start_discrim_constraint_iterator(&values, subtype);
  tree_ref value;
  while (get_next_discrim_constraint(&values, &value)) inherit_all_tree_booleans(allocator, value.tree_info, nullptr);
}

void report_abstract_allocator(tree_struct *tree, source_position position) {
  error_msg_from_tree(tree, "3.9.3(8)", position, "Continuing", "The object created by an allocator shall not be of %s",
                      "an abstract type");
}

}  // namespace

// ---------------------------------------------------------------------------
// Assignment statements
// ---------------------------------------------------------------------------

tree_ref ovl_build_assign_interp(source_position location, tree_list_ref lhs_tree_list, tree_list_ref rhs_tree_list) {
  context_ptr lhs_context = lhs_tree_list.tree_context;
  // An empty or plastic target gives up without a message, since the error belongs to whatever
  // produced it.
  if (lhs_tree_list.tree_info == nullptr) return plastic_in(lhs_context, location);
  if (tree_list_is_single_with_plastic_subtype(lhs_tree_list) || is_plastic_tree(lhs_tree_list.tree_info))
    return plastic_in(lhs_context, location);
  // A wildcard has no type yet and is never the name of a variable, so it is rejected before the
  // overload search.
  if (is_typed_wildcard(lhs_tree_list.tree_info)) {
    error_msg_from_tree(lhs_tree_list.tree_info, "5.2(5)", location, "Continuing", "The target of an assign must be a variable");
    return plastic_in(lhs_context, location);
  }

  // Only names of non-limited types can be targets.
  tree_list_ref targets = lhs_tree_list;
  tree_iterator iter;
  // The iterator works on the local list head, so removing the first interpretation moves targets
  // on to the next one and leaves the caller's head alone.
  start_tree_iter_over(&iter, &targets);
  for (tree_struct *t = get_next_tree(&iter); t != nullptr; t = get_next_tree(&iter)) {
    bool removed = t->tree_class == cl_range || t->tree_class == cl_subtype || tree_is_subtype_mark(t) ||
                   (tree_type_class(t) & TYPE_CLASS_NON_LIMITED) == 0;
    if (removed) remove_tree_in_iterator(&iter);
  }
  // The filter removed every interpretation, so the source is not resolved at all.
  if (targets.tree_info == nullptr) {
    error_msg("5.2(4)", location, "Continuing", "The variable name has no interpretation as a name of %s",
              "a non limited type");
    return plastic_in(lhs_context, location);
  }

  // Resolve the source against each target in turn; two fits end the search.
  tree_struct *chosen_target = nullptr;
  tree_ref chosen_source = NULL_TREE_REF;
  bool source_ambiguous = false;
  int fits = 0;
  // With three targets where the first two accept the source, the loop stops at fits == 2 and
  // never tries the third: two are enough to prove ambiguity.
  for (tree_struct *t = targets.tree_info; t != nullptr && fits < 2; t = t->tree_next) {
    subtype_ref target_subtype = tree_ref_subtype(tree_ref{targets.tree_context, t});
    if (is_null_subtype_ref(target_subtype)) continue;
    resolve_mask mask = RESOLVE_OBJECT_OR_VALUE | RESOLVE_NO_CONSTRAINT_CHECK;
    // An object of a class-wide type can have an abstract specific type as its root, so the
    // abstract check is turned off while matching such a target.
    if (subtype_is_classwide(target_subtype)) mask |= RESOLVE_NO_ABSTRACT_CHECK;
    bool ambiguous = false;
    tree_error_info_ptr error = nullptr;
    tree_ref source = ovl_resolve_to_exp_type(rhs_tree_list, target_subtype, mask, false, &ambiguous, &error);
    if (is_plastic_tree(source.tree_info)) continue;
    // Just the first fit is kept, together with its ambiguity and error information. A second one
    // is counted and otherwise dropped, which is why the message below speaks of the first
    // interpretation.
    if (++fits == 1) {
      chosen_target = t;
      chosen_source = source;
      source_ambiguous = ambiguous;
      if (error != nullptr) put_error_info_in_tree(source.tree_info, error);
    }
  }
  if (fits == 0) {
    // If the source was already plastic, its own error explains the failure and no type mismatch
    // is reported.
    if (!tree_list_is_single_with_plastic_subtype(rhs_tree_list) && !is_plastic_tree(rhs_tree_list.tree_info))
      error_msg("5.2(4)", list_position(rhs_tree_list, location), "continuing", "Type mismatch in assignment statement");
    return plastic_in(lhs_context, location);
  }
  if (fits > 1)
    error_msg("5.2(4)", location, "Continuing using first interpretation", "The assignment statement is ambiguous");

  tree_struct *target = chosen_target;
  tree_struct *source = chosen_source.tree_info;
  source_position target_position = tree_source_position(target);
  source_position source_position_ = tree_source_position(source);
  // The checks from here on report and carry on. The assignment tree is built whatever they find,
  // so several independent problems in one statement can be reported together.
  if (target->tree_is_ambiguous)
    error_msg_from_tree(target, "", target_position, "Continuing", "The name contains an ambiguous expression");
  if (target->tree_error_status != 0)
    error_msg_from_tree(target, "", target_position, "Continuing", "Some legality rule is violated in the name");
  if (source->tree_error_status != 0)
    error_msg_from_tree(source, "", source_position_, "Continuing", "Some legality rule is violated in the expression");
  if (!tree_is_variable_object(target))
    error_msg_from_tree(target, "5.2(5)", target_position, "Continuing",
                        "The target of an assignment statement must be a variable");
  subtype_ref target_subtype = tree_ref_subtype(tree_ref{targets.tree_context, target});
  if (subtype_is_abstract(target_subtype))
    error_msg_from_tree(target, "3.9.3(8)", target_position, "", "The type of the target of an assignment shall not be abstract");
  // Ambiguity can be recorded in the source tree or returned by the resolution against the target;
  // either one is enough.
  if (source->tree_is_ambiguous || source_ambiguous)
    error_msg_from_tree(source, "", source_position_, "Continuing", "The expression is ambiguous");
  if (subtype_is_classwide(target_subtype)) {
    tagged_kind_enum kind = tree_tagged_kind(source);
    // A dynamically tagged source fits outright. A tag-indeterminate one fits only if its type is
    // the root: for a target of T'Class, a tag-indeterminate call returning T is accepted, but one
    // returning a type derived from T is not. Any other kind is reported.
    bool fits_class = kind == dynamic_tag;
    if (!fits_class && kind == tag_indeterminate) {
      subtype_ref source_type = subtype_if_object_or_value(source);
      subtype_ref root = classwide_subtype_root(target_subtype);
      fits_class = !is_null_subtype_ref(source_type) && !is_null_subtype_ref(root) &&
                   subtypes_are_of_same_type(source_type, root);
    }
    if (!fits_class)
      error_msg_from_tree(source, "5.2(6)", source_position_, "Continuing",
                          "Since the target type is classwide, the source must either be dynamically tagged or of the "
                          "root type of the target and tag-indeterminate");
  }
  tree_ref target_ref{targets.tree_context, target};
  return tree_ref{targets.tree_context, build_assignment_tree(location, target_ref, chosen_source)};
}

// ---------------------------------------------------------------------------
// Qualified expressions
// ---------------------------------------------------------------------------

tree_ref ovl_build_qualified_expression_interp(source_position location, tree_list_ref prefix, assoc_list_ptr assoc_list) {
  source_position mark_position = list_position(prefix, location);
  // The prefix is resolved before the operand is looked at, so this step takes place even when the
  // operand turns out to be absent.
  subtype_ref subtype = ovl_resolve_name_as_subtype(prefix);
  tree_list_ref operand_list = NULL_TREE_LIST_REF;
  if (assoc_list_is_parenthesized_expr(assoc_list))
    operand_list = assoc_list_expr(assoc_list);
  else if (assoc_list != nullptr)
    operand_list = tree_list_ref{expr_current_context(), build_wildcard_aggregate(location, assoc_list)};
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype) || operand_list.tree_info == nullptr)
    return plastic_in(prefix.tree_context, mark_position);

  resolve_mask mask = RESOLVE_OBJECT_OR_VALUE;
  // The same-type rule is requested for non-numeric subtypes only; integer and real marks are
  // resolved without it.
  if (!subtype_is_integer(subtype) && !subtype_is_real(subtype)) mask |= RESOLVE_SAME_TYPE;
  if (subtype_is_static(subtype)) mask |= RESOLVE_NO_STATIC_CHECK;
  // Unlike the assignment search, there is a single expected subtype here, so no candidates are
  // compared and no ambiguity or error result is collected.
  tree_ref operand = ovl_resolve_to_exp_type(operand_list, subtype, mask, true, nullptr, nullptr);
  if (is_plastic_tree(operand.tree_info)) return plastic_in(prefix.tree_context, mark_position);

  tree_struct *operand_tree = operand.tree_info;
  tree_struct *qualified = new_qualified_tree(mark_position, subtype, operand);
  // Qualification gives a view of the operand, so its tag kind, aliasing and accessibility level
  // carry over. An operand without typed attributes can provide just a computed tag kind; the
  // other two are left as the new node has them.
  if (tree_is_typed_or_range(operand_tree)) {
    typed(qualified).tree_tagged_kind = typed(operand_tree).tree_tagged_kind;
    typed(qualified).tree_is_aliased = typed(operand_tree).tree_is_aliased;
    typed(qualified).tree_accessibility_level = typed(operand_tree).tree_accessibility_level;
  } else {
    typed(qualified).tree_tagged_kind = tree_tagged_kind(operand_tree);
  }
  inherit_all_tree_booleans(qualified, operand_tree, nullptr);
  // Evaluation comes last, when the node has its attributes and the operand's flags.
  evaluate_qualified_if_possible(qualified);
  return tree_ref{operand.tree_context, qualified};
}

// ---------------------------------------------------------------------------
// Allocators
// ---------------------------------------------------------------------------

namespace {

// new S and new S(constraint): constraint null for the first.
tree_ref allocator_of_subtype_mark(source_position location, tree_list_ref name_list, assoc_list_ptr constraint) {
  // Both forms without an initial value end up here. Errors in the mark or constraint are
  // reported, but an allocator is still built unless the mark fails to resolve to a usable
  // subtype.
  source_position mark_position = list_position(name_list, location);
  subtype_ref subtype = ovl_resolve_name_as_subtype(name_list);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return plastic_in(name_list.tree_context, location);

  subtype_ref allocated = subtype;
  bool constrained = false;
  if (constraint == nullptr) {
    // Incompleteness is tested first, so an incomplete type gets that message alone and is not
    // also reported as indefinite.
    if (subtype_is_incomplete(subtype))
      error_msg("3.10.1(5)", mark_position, "move completion of type prior to point of usage",
                "An incomplete type must be completed prior to use in an allocator");
    else if (!subtype_is_definite(subtype))
      error_msg("4.8(4)", mark_position, "Continuing", "The subtype mark must denote a definite subtype");
  } else if (subtype_is_array(subtype)) {
    allocated = ovl_complete_index_constraint(mark_position, subtype, constraint);
    // Getting the same subtype back means that no constraint was added. The flags of constraint
    // expressions are inherited only when a new subtype resulted.
    constrained = !subtype_refs_are_equal(allocated, subtype);
  } else if (subtype_has_known_discrims(subtype)) {
    allocated = ovl_complete_discriminant_constraint(mark_position, subtype, constraint);
    constrained = !subtype_refs_are_equal(allocated, subtype);
  } else {
    // The constraint is dropped and allocated remains the named subtype, so the allocator is
    // treated from here as new S.
    error_msg("4.8(4)", mark_position, "Ignoring constraint", "The subtype mark must denote a composite type which is %s",
              "either an array or a discriminated type");
  }

  tree_struct *allocator = build_wildcard_allocator(location, allocated, NULL_TREE_REF);
  if (constrained) inherit_constraint_booleans(allocator, allocated);
  // Checked after the allocator exists, because the message is raised from its tree.
  if (subtype_is_abstract(allocated)) report_abstract_allocator(allocator, location);
  return tree_ref{name_list.tree_context, allocator};
}

}  // namespace

tree_ref ovl_build_allocator_interp(source_position location, tree_list_ref name_list) {
  tree_struct *first = name_list.tree_info;
  if (first == nullptr) return plastic_in(name_list.tree_context, location);
  if (first->tree_kind == tr_plastic) return plastic_in(name_list.tree_context, location);
  // A qualified expression means that the allocator has an initial value. Anything else must be a
  // subtype mark without a constraint.
  if (first->tree_kind != tr_qualified) return allocator_of_subtype_mark(location, name_list, nullptr);

  // No subtype is passed here; the qualified expression is handed over instead and carries the
  // designated subtype.
  tree_struct *allocator = build_wildcard_allocator(location, NULL_SUBTYPE_REF, name_list);
  inherit_all_tree_booleans(allocator, first, nullptr);
  subtype_ref subtype = typed(first).tree_subtype;
  if (!is_null_subtype_ref(subtype) && subtype_is_abstract(subtype)) {
    // An operand already marked as faulty gets no second message, but the allocator is marked in
    // either case.
    if (first->tree_error_status != -1)
      error_msg("3.9.3(8)", tree_source_position(first), "Continuing",
                "The object created by an allocator shall not be of %s", "an abstract type");
    allocator->tree_error_status = -1;
  }
  // A static operand is used here where no static expression is required, so its value must also
  // be legal there. On failure the detail is put in the tree before the message is raised from
  // that tree.
  if (!is_null_subtype_ref(subtype) && expr_staticness(first) == is_static) {
    tree_error_info_ptr error = nullptr;
    if (!is_legal_in_non_static_context(name_list, subtype, &error)) {
      if (error != nullptr) put_error_info_in_tree(first, error);
      error_msg_from_tree(first, "", tree_source_position(first), "Continuing",
                          "Some legality rule is violated in the expression");
      allocator->tree_error_status = -1;
    }
  }
  return tree_ref{name_list.tree_context, allocator};
}

tree_ref ovl_build_uninit_allocator_interp(source_position location, tree_list_ref desig_name, assoc_list_ptr assoc_list) {
  if (desig_name.tree_info == nullptr || desig_name.tree_info->tree_kind == tr_plastic) {
    // The name did not resolve: its message was given where it was read.
    if (desig_name.tree_info != nullptr) ovl_resolve_name_as_subtype(desig_name);
    return plastic_in(desig_name.tree_context, location);
  }
  // Without a constraint the list is null, which makes this the same as the plain new S form.
  return allocator_of_subtype_mark(location, desig_name, assoc_list);
}

// ---------------------------------------------------------------------------
// Subtype definitions
// ---------------------------------------------------------------------------

namespace {

// A range of universal bounds becomes a range of Standard.Integer.
subtype_ref integer_subtype_for_root_range(subtype_ref subtype) {
  subtype_ref integer = global_std.std_integer;
  // Where Standard.Integer or one of the bounds is unavailable, the universal range is returned
  // unchanged.
  if (is_null_subtype_ref(integer)) return subtype;
  tree_ref low = subtype_low_bound(subtype);
  tree_ref high = subtype_high_bound(subtype);
  if (is_null_tree_ref(low) || is_null_tree_ref(high)) return subtype;
  context_ptr context = expr_current_context();
  // For 1 .. 10 both bounds are wrapped in conversions to Integer, and the result is a subtype of
  // Integer constrained by the converted bounds.
  tree_ref low_conv{context, build_conversion_tree(tree_source_position(low.tree_info), integer, low)};
  tree_ref high_conv{context, build_conversion_tree(tree_source_position(high.tree_info), integer, high)};
  subtype_ref result = new_secondary_subtype_with_range_constraint(integer, low_conv, high_conv);

  struct bound_check {
    tree_ref conversion;
    const char *text;
  } bounds[2] = {{low_conv, "Low bound is not a legal static value"}, {high_conv, "High bound is not a legal static value"}};
  for (const bound_check &bound : bounds) {
    // A bound that is not static has no value to test here and is passed over.
    if (!tree_ref_is_static(bound.conversion)) continue;
    tree_error_info_ptr error = nullptr;
    if (is_legal_in_non_static_context(bound.conversion, integer, &error)) continue;
    if (error != nullptr) put_error_info_in_tree(bound.conversion.tree_info, error);
    error_msg_from_tree(low_conv.tree_info, "4.9(33)", tree_source_position(bound.conversion.tree_info), "Continuing",
                        "%s", bound.text);
    // The first illegal bound ends the check. Plain Integer is returned in place of the new
    // subtype, so the bad range is not carried further.
    return integer;
  }
  // The result is a new subtype, so the mark that it came from a range has to be carried over
  // explicitly.
  if (subtype_represents_a_range(subtype)) set_subtype_represents_a_range(result);
  return result;
}

// Compares first subtypes by identity, so a constrained range of the root integer type is
// recognized as well as the type itself.
bool is_root_integer(subtype_ref subtype) {
  subtype_ref root = global_std.std_root_integer;
  return !is_null_subtype_ref(root) && !is_null_subtype_ref(subtype) &&
         subtype_first_subtype(subtype).subtype_ref_subtype == subtype_first_subtype(root).subtype_ref_subtype;
}

}  // namespace

subtype_ref ovl_build_subtype_defn_interp(tree_list_ref tree_list) {
  tree_struct *first = tree_list.tree_info;
  if (first == nullptr) return new_plastic_first_subtype();
  source_position position = tree_source_position(first);
  // Read at the start because result is a subtype and no longer shows how the operand was written.
  // The error is reported once, after the three forms below have met again.
  bool parenthesized = first->tree_is_parenthesized;
  subtype_ref result = NULL_SUBTYPE_REF;
  if (tree_is_subtype_mark(first)) {
    // Further interpretations beside a subtype mark are ignored after the message; the first one
    // decides.
    if (first->tree_next != nullptr)
      error_msg("3.6(8)", position, "Returning first meaning", "Subtype mark is redundant");
    result = tree_ref_subtype(tree_ref{tree_list.tree_context, first});
  } else if (first->tree_class == cl_subtype) {
    result = tree_ref_subtype(tree_ref{tree_list.tree_context, first});
  } else {
    tree_ref range = ovl_resolve_to_class(tree_list, TYPE_CLASS_DISCRETE, RESOLVE_RANGE, true, nullptr, nullptr);
    if (is_plastic_tree(range.tree_info)) return new_plastic_first_subtype();
    subtype_ref range_type = tree_ref_subtype(range);
    if (is_null_subtype_ref(range_type) || subtype_is_plastic(range_type)) return new_plastic_first_subtype();
    // The range is applied to the base subtype, so the new bounds are not tied to the constraint
    // of the subtype they happen to have.
    result = build_subtype_from_range_tree(subtype_base_subtype(range_type), range);
    set_subtype_represents_a_range(result);
  }
  if (parenthesized) error_msg("3.6(6)", position, "Ignoring parentheses", "Range or subtype cannot be parenthesized");
  if (is_null_subtype_ref(result) || subtype_is_plastic(result)) return new_plastic_first_subtype();
  // Bounds such as 1 .. 10 are universal and would leave the subtype with no ordinary integer
  // type. An unconstrained root integer subtype has no range to convert and stays as it is.
  if (is_root_integer(result) && subtype_is_constrained(result)) return integer_subtype_for_root_range(result);
  // An enumeration with a specified representation is noted as a used feature, at the position of
  // the definition.
  if (subtype_is_enumeration(result) && enumeration_subtype_rep_is_specified(result))
    lci_add_used_feature(F_ENUMERATION_MAPS, position);
  return result;
}

tree_ref ovl_build_discrete_subtype_interp(tree_list_ref subtype, tree_list_ref constraint) {
  tree_struct *mark = subtype.tree_info;
  source_position mark_position = list_position(subtype, expr_current_token_position());
  if (constraint.tree_info != nullptr && constraint.tree_info->tree_is_parenthesized)
    error_msg("3.5(2)", mark_position, "Continuing", "The range cannot be parenthesized");
  // The mark is resolved even if the constraint is missing, so errors in the name come out before
  // the plastic result is returned.
  subtype_ref named = ovl_resolve_name_as_subtype(subtype);
  if (mark == nullptr || constraint.tree_info == nullptr) return plastic_in(subtype.tree_context, mark_position);
  // The node is turned into a subtype tree twice: here for the named subtype, and again at the end
  // for the range-constrained one. A plastic mark is left alone so that the later test can still
  // recognize it.
  if (mark->tree_kind != tr_plastic) make_subtype_tree(mark, named);
  tree_ref range = ovl_resolve_to_exp_type(constraint, named, RESOLVE_SAME_TYPE | RESOLVE_RANGE, true, nullptr, nullptr);
  if (is_plastic_tree(range.tree_info) || mark->tree_kind == tr_plastic)
    return plastic_in(subtype.tree_context, mark_position);
  make_subtype_tree(mark, build_subtype_from_range_tree(named, range));
  // The node now stands for one definite subtype, so the other interpretations of the name are cut
  // off from it.
  mark->tree_next = nullptr;
  return tree_ref{subtype.tree_context, mark};
}

tree_ref ovl_build_index_subtype_interp(tree_list_ref subtype) {
  // The caller must pass a non-null name: the position is read from the tree directly below, with
  // no plastic fallback for a null one.
  CONSISTENCY_CHECK_TEXT(!is_null_tree_ref(subtype), "!is_null_tree_ref(subtype)");
  tree_struct *mark = subtype.tree_info;
  source_position position = tree_source_position(mark);
  subtype_ref named = ovl_resolve_name_as_subtype(subtype);
  if (is_null_subtype_ref(named) || subtype_is_plastic(named)) {
    error_msg("3.6(4)", position, "Continuing", "Name preceding RANGE is not a subtype mark");
    return plastic_in(subtype.tree_context, position);
  }
  // An array index needs a discrete type, so a mark such as Float is rejected here although it
  // resolved properly as a name.
  if (!subtype_is_discrete(named)) {
    error_msg("3.6(9)", position, "Continuing", "The type of the index_subtype_definition must be discrete");
    return plastic_in(subtype.tree_context, position);
  }
  // Builds the subtype for an index written as a mark followed by RANGE <>: the type is known, but
  // the bounds are left open.
  make_subtype_tree(mark, new_secondary_unconstrained_index_subtype(named));
  mark->tree_next = nullptr;
  return tree_ref{subtype.tree_context, mark};
}
