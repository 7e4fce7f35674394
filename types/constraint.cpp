// Secondary subtypes and constraints: the constructors, the staticness of
// a new subtype, the constraint queries, copying of constraints, and the
// restrictions on names inside a constraint (RM 3.8(12), 3.8(13)).
#include <cstring>

#include "subtype_record.h"

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

subtype_ref new_equivalent_secondary_subtype(subtype_ref pre) {
  // The other constructors start from this one and then overwrite the parts they change. What they
  // leave alone, such as the staticness or the unused parts of the constraint, therefore comes
  // from pre.
  context_ptr context;
  _subtype_struct *r = types_new_record(&context);
  subtype_ref self = make_subtype_ref(context, r);
  subtype_ref stored_first = rec(pre)->first_subtype;
  // The comparison relies on the order of the kind enumerators: kinds after TYPE_KIND_PLASTIC, and
  // refs that carry a context, go through the first-subtype query, while the rest take the stored
  // link as it is.
  if (pre.subtype_ref_context != nullptr || fsi(stored_first).type_kind > TYPE_KIND_PLASTIC)
    r->first_subtype = subtype_first_subtype(pre);
  else
    r->first_subtype = stored_first;
  secondary_subtype_struct &s = r->subtype_info.secondary_subtype_info;
  s.pre_constraint_subtype = pre;
  s.is_range_box_index = 0;
  s.has_no_new_constraint = 0;
  // This copies the structure but not what it points to: index lists and association lists are
  // shared with pre, so they must be replaced, not extended, in the new subtype. Trees and
  // subtypes in it are also still relative to pre's context.
  r->constraint = rec(pre)->constraint;
  r->represents_a_range = false;
  r->originating_sym = NULL_SYM_REF;
  r->subtype_ili_slot = 0;
  // A positive answer from the query is recorded at once, even if pre's own field still says
  // maybe_static. Otherwise the field is inherited unchanged.
  r->staticness_kind = subtype_is_static(pre) ? is_static : rec(pre)->staticness_kind;
  return self;
}

// The plain copy is enough when the ref has no context. With one, the stored bounds and subtypes
// have to be improved, which copy_constraint does.
subtype_ref new_equivalent_secondary_subtype_with_same_constraint(subtype_ref subtype) {
  subtype_ref s = new_equivalent_secondary_subtype(subtype);
  if (subtype.subtype_ref_context != nullptr) copy_constraint(s, subtype);
  // This comes last because the basic constructor clears the flag.
  ssi(s).has_no_new_constraint = 1;
  return s;
}

// The new subtype hangs below pre but takes the constraint of ancestor. Its staticness still comes
// from pre, since copy_constraint touches only the constraint. Both subtypes must be of the same
// kind, as the constraint is read according to the kind.
subtype_ref new_secondary_subtype_with_inherited_constraint(subtype_ref pre, subtype_ref ancestor) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  copy_constraint(s, ancestor);
  return s;
}

// Only typed and range trees carry the semantic attributes that tree_staticness reads, so this
// test has to come before it. A missing bound fails here as well.
static bool bound_tree_may_be_static(tree_ref t) {
  return !is_null_tree_ref(t) && tree_is_typed_or_range(t.tree_info);
}
static staticness_kind_enum tree_staticness(tree_ref t) {
  return t.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind;
}

// The staticness of a subtype just given a range with two bounds.
static void decide_range_staticness(subtype_ref s, subtype_ref pre, tree_ref low, tree_ref high) {
  _subtype_struct *r = rec(s);
  // The value inherited from pre says nothing about the new bounds, so it is withdrawn before the
  // query is asked about the new subtype.
  r->staticness_kind = maybe_static;
  if (subtype_is_static(s)) {
    r->staticness_kind = is_static;
    return;
  }
  staticness_kind_enum pre_kind = rec(pre)->staticness_kind;
  // One part known to be not static settles the matter. The order inside the condition is needed:
  // both trees are checked for being readable before their staticness is fetched.
  if (pre_kind == not_static || !bound_tree_may_be_static(low) || !bound_tree_may_be_static(high) ||
      tree_staticness(low) == not_static || tree_staticness(high) == not_static) {
    r->staticness_kind = not_static;
  } else if (pre_kind == maybe_static) {
    r->staticness_kind = maybe_static;
  } else {
    // Here pre is static, yet the query did not find the new subtype static. A bound that is still
    // undecided explains that and keeps the answer open: low is_static with high maybe_static
    // gives maybe_static. If neither bound is undecided, the refusal is final.
    r->staticness_kind = (tree_staticness(low) == maybe_static || tree_staticness(high) == maybe_static)
                             ? maybe_static
                             : not_static;
  }
}

// A range given by an attribute is at best maybe_static here, and is_static is never returned.
// Both pre and the attribute must leave the question open.
static staticness_kind_enum attr_ref_staticness(subtype_ref pre, tree_ref attr) {
  if (rec(pre)->staticness_kind != not_static && bound_tree_may_be_static(attr) &&
      tree_staticness(attr) == maybe_static)
    return maybe_static;
  return not_static;
}

// The flag has_distinct_bounds tells readers which form of bounds is filled in, so it must change
// together with the bounds. Code that reads the two trees without testing it would misread a range
// given by an attribute.
static void set_two_bounds(range_constraint_struct &range, tree_ref low, tree_ref high) {
  range.is_constrained = true;
  range.has_distinct_bounds = true;
  range.bounds.distinct.low_bound = low;
  range.bounds.distinct.high_bound = high;
}

// Discrete subtypes hold their range directly, but real ones keep it inside a digits or delta
// constraint. A real subtype with a range alone therefore repeats the digits or delta of pre. For
// Float range 0.0 .. 1.0 the result has Float's digits and the new bounds.
subtype_ref new_secondary_subtype_with_range_constraint(subtype_ref pre, tree_ref low, tree_ref high) {
  switch (subtype_type_kind(pre)) {
    case TYPE_KIND_ENUMERATION:
    case TYPE_KIND_SIGNED_INTEGER:
    case TYPE_KIND_MODULAR: {
      subtype_ref s = new_equivalent_secondary_subtype(pre);
      set_two_bounds(rec(s)->constraint.range_constraint, low, high);
      // The bounds must already be stored, since the decision asks whether the new subtype itself
      // is static.
      decide_range_staticness(s, pre, low, high);
      return s;
    }
    case TYPE_KIND_FLOAT:
      return new_secondary_subtype_with_digits_constraint_and_range(pre, float_subtype_digits(pre), low, high);
    case TYPE_KIND_DECIMAL_FIXED:
      return new_secondary_subtype_with_digits_constraint_and_range(
          pre, decimal_fixed_subtype_digits(pre), low, high);
    case TYPE_KIND_ORDINARY_FIXED:
      return new_secondary_subtype_with_delta_constraint_and_range(pre, fixed_subtype_delta(pre), low, high);
    default:
      // Only scalar subtypes can take a range. Other kinds fail the consistency check, and the
      // null ref merely gives the function a result.
      CONSISTENCY_CHECK_TEXT(false, "FALSE");
      return NULL_SUBTYPE_REF;
  }
}

// The counterpart of set_two_bounds: one tree stands for both bounds, and bound_of later takes
// them out of the attribute's known value.
static void set_attr_bounds(range_constraint_struct &range, tree_ref attr) {
  range.is_constrained = true;
  range.has_distinct_bounds = false;
  range.bounds.range_attribute_reference = attr;
}

// Shared by the real kinds: digits_form picks the digits constraint for float and decimal types,
// and its absence the delta constraint for ordinary fixed ones. It must agree with the kind of
// pre, which is not checked here.
static subtype_ref real_with_attr(subtype_ref pre, bool digits_form, tree_ref value, tree_ref attr) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  _subtype_struct *r = rec(s);
  if (digits_form) {
    r->constraint.digits_constraint.digits = value;
    r->constraint.digits_constraint.has_range_constraint = true;
    set_attr_bounds(r->constraint.digits_constraint.range, attr);
  } else {
    r->constraint.delta_constraint.delta = value;
    r->constraint.delta_constraint.has_range_constraint = true;
    set_attr_bounds(r->constraint.delta_constraint.range, attr);
  }
  r->staticness_kind = attr_ref_staticness(pre, attr);
  return s;
}

subtype_ref new_secondary_subtype_with_range_attr_ref_constraint(subtype_ref pre, tree_ref attr) {
  switch (subtype_type_kind(pre)) {
    case TYPE_KIND_ENUMERATION:
    case TYPE_KIND_SIGNED_INTEGER:
    case TYPE_KIND_MODULAR: {
      subtype_ref s = new_equivalent_secondary_subtype(pre);
      set_attr_bounds(rec(s)->constraint.range_constraint, attr);
      rec(s)->staticness_kind = attr_ref_staticness(pre, attr);
      return s;
    }
    case TYPE_KIND_FLOAT:
      return real_with_attr(pre, true, float_subtype_digits(pre), attr);
    case TYPE_KIND_DECIMAL_FIXED:
      return real_with_attr(pre, true, decimal_fixed_subtype_digits(pre), attr);
    case TYPE_KIND_ORDINARY_FIXED:
      return real_with_attr(pre, false, fixed_subtype_delta(pre), attr);
    default:
      CONSISTENCY_CHECK_TEXT(false, "FALSE");
      return NULL_SUBTYPE_REF;
  }
}

subtype_ref new_secondary_subtype_with_digits_constraint(subtype_ref pre, tree_ref digits) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  rec(s)->constraint.digits_constraint.digits = digits;
  // The range copied from pre stays in the record, but this flag tells readers that the subtype
  // adds none of its own. The staticness inherited from pre is left as it is.
  rec(s)->constraint.digits_constraint.has_range_constraint = false;
  return s;
}

subtype_ref new_secondary_subtype_with_delta_constraint(subtype_ref pre, tree_ref delta) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  rec(s)->constraint.delta_constraint.delta = delta;
  rec(s)->constraint.delta_constraint.has_range_constraint = false;
  // subtype_is_constrained looks at this flag for scalar subtypes, so it is set even though no
  // bounds are given.
  rec(s)->constraint.delta_constraint.range.is_constrained = true;
  return s;
}

subtype_ref new_secondary_subtype_with_digits_constraint_and_range(subtype_ref pre, tree_ref digits,
                                                                   tree_ref low, tree_ref high) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  digits_constraint_struct &c = rec(s)->constraint.digits_constraint;
  c.digits = digits;
  c.has_range_constraint = true;
  // The range is filled in through a reference to the new record, so it is complete when the
  // staticness is decided on the next line.
  set_two_bounds(c.range, low, high);
  decide_range_staticness(s, pre, low, high);
  return s;
}

subtype_ref new_secondary_subtype_with_delta_constraint_and_range(subtype_ref pre, tree_ref delta,
                                                                  tree_ref low, tree_ref high) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  delta_constraint_struct &c = rec(s)->constraint.delta_constraint;
  c.delta = delta;
  c.has_range_constraint = true;
  set_two_bounds(c.range, low, high);
  decide_range_staticness(s, pre, low, high);
  return s;
}

subtype_ref new_secondary_subtype_with_digits_constraint_and_range_attr_ref(subtype_ref pre,
                                                                            tree_ref digits,
                                                                            tree_ref attr) {
  return real_with_attr(pre, true, digits, attr);
}

subtype_ref new_secondary_subtype_with_delta_constraint_and_range_attr_ref(subtype_ref pre,
                                                                           tree_ref delta,
                                                                           tree_ref attr) {
  return real_with_attr(pre, false, delta, attr);
}

subtype_ref new_secondary_subtype_with_index_constraint(subtype_ref pre) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  // The list starts empty because the copied one still points at the nodes of pre. Index subtypes
  // appended to it would otherwise be linked onto the end of pre's own list. The caller adds the
  // new ones.
  rec(s)->constraint.index_subtypes = subtype_list_struct{0, nullptr, nullptr};
  // With no index subtypes present yet, nothing better than maybe_static can be said. A pre that
  // is not static keeps its inherited not_static.
  if (rec(pre)->staticness_kind != not_static) rec(s)->staticness_kind = maybe_static;
  return s;
}

// Builds the index of a box, as in array (Positive range <>). The box flag is what
// subtype_is_constrained later reads to see that the array still lacks its bounds; the cleared
// range flag says the same of the index itself.
subtype_ref new_secondary_unconstrained_index_subtype(subtype_ref pre) {
  CONSISTENCY_CHECK_TEXT(subtype_is_discrete(pre), "subtype_is_discrete(pre_constraint_subtype)");
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  rec(s)->constraint.range_constraint.is_constrained = false;
  ssi(s).is_range_box_index = 1;
  return s;
}

subtype_ref new_secondary_subtype_with_discriminant_constraint(subtype_ref pre,
                                                               _tree_ref_list_struct *discrim_assocs) {
  subtype_ref s = new_equivalent_secondary_subtype(pre);
  // The association list is linked in, not copied, so it has to live as long as the subtype does.
  rec(s)->constraint.discrim_constraint.discrim_assocs = discrim_assocs;
  // A constrained tagged subtype needs a class-wide partner with the same constraint. The two are
  // linked both ways: the partner's root is the new subtype, and the new subtype names the
  // partner. Without the second link it would keep the class-wide subtype copied from pre.
  if (fsi(subtype_first_subtype(pre)).is_tagged) {
    subtype_ref cw = classwide_subtype_of_tagged_subtype(pre);
    if (!is_null_subtype_ref(cw)) {
      subtype_ref constrained_cw = new_equivalent_secondary_subtype(cw);
      rec(constrained_cw)->constraint.root_subtype = s;
      rec(s)->constraint.discrim_constraint.classwide_subtype = constrained_cw;
    }
  }
  return s;
}

// ---------------------------------------------------------------------------
// Constraint queries
// ---------------------------------------------------------------------------

static range_constraint_struct *range_place(subtype_ref full) {
  switch (subtype_type_kind(full)) {
    case TYPE_KIND_ENUMERATION:
    case TYPE_KIND_SIGNED_INTEGER:
    case TYPE_KIND_MODULAR:
      return &rec(full)->constraint.range_constraint;
    case TYPE_KIND_FLOAT:
    case TYPE_KIND_ORDINARY_FIXED:
    case TYPE_KIND_DECIMAL_FIXED:
      // Ordinary fixed subtypes are written through delta_constraint but read here through
      // digits_constraint. The range and its flag must therefore stay at the same place in both
      // structures.
      return &rec(full)->constraint.digits_constraint.range;
    default:
      CONSISTENCY_CHECK_TEXT(false, "FALSE");
      return nullptr;
  }
}

// The range may belong to a subtype further up than the one asked about. The result points into
// that record, so writing through it changes every subtype that shares it, and its trees are not
// yet improved for a context.
range_constraint_struct *types_range_of(subtype_ref scalar_subtype) {
  return range_place(subtype_with_full_constraint(scalar_subtype));
}

bool subtype_range_constraint_has_distinct_bounds(subtype_ref s) {
  return types_range_of(s)->has_distinct_bounds;
}

bool subtype_has_range_constraint(subtype_ref s) {
  subtype_ref full = subtype_with_full_constraint(s);
  // The result is not needed: the call is made because it fails the consistency check for subtypes
  // that are not scalar, before the constraint is read as one.
  range_place(full);  // kind check
  // A discrete subtype has no separate flag, as its whole constraint is a range.
  if (subtype_is_discrete(full)) return true;
  return rec(full)->constraint.digits_constraint.has_range_constraint;
}

tree_ref subtype_bounds_range_attribute_reference(subtype_ref s) {
  subtype_ref full = subtype_with_full_constraint(s);
  range_constraint_struct *range = range_place(full);
  CONSISTENCY_CHECK_TEXT(!range->has_distinct_bounds,
                         "!subtype_range_constraint_has_distinct_bounds(the_subtype)");
  // The context is that of the subtype that holds the constraint, which need not be the context of
  // the ref passed in.
  return types_improve_tree(full.subtype_ref_context, range->bounds.range_attribute_reference);
}

// Finds a bound in up to three steps: a stored bound is taken directly, a range attribute is
// replaced by its known value, and if neither gives a tree the search moves to the parent type.
// The result can still be null, so callers have to test it.
static tree_ref bound_of(subtype_ref s, bool low) {
  subtype_ref full = subtype_with_full_constraint(s);
  range_constraint_struct *range = range_place(full);
  tree_ref bound;
  if (range->has_distinct_bounds) {
    bound = types_improve_tree(full.subtype_ref_context,
                               low ? range->bounds.distinct.low_bound : range->bounds.distinct.high_bound);
  } else {
    tree_ref attr = subtype_bounds_range_attribute_reference(full);
    // A range attribute has bounds to hand out only if it is static. Callers that may meet another
    // one should ask subtype_range_constraint_has_distinct_bounds first.
    CONSISTENCY_CHECK_TEXT(types_tree_is_static(attr),
                           "subtype_range_constraint_has_distinct_bounds(the_subtype)|| "
                           "tree_ref_is_static( subtype_bounds_range_attribute_reference(the_subtype))");
    // The static range the attribute denotes, as a range of two bounds.
    tree_ref range_value = tree_ref_known_range_value(attr);
    bound = NULL_TREE_REF;
    // The value of a range is a binary operator with the bounds as operands: for 1 .. 10 the left
    // one gives 1 and the right one 10. Each operand belongs to the context of that value, not to
    // the context of the subtype.
    if (!is_null_tree_ref(range_value) && range_value.tree_info->tree_kind == tr_binary_operator) {
      const binary_operator_suboperands_struct &b = range_value.tree_info->tree_suboperands.binary_operator_suboperands;
      bound = types_improve_tree(range_value.tree_context, low ? b.left_operand : b.right_operand);
    }
  }
  if (is_null_tree_ref(bound)) {
    subtype_ref first = subtype_first_subtype(full);
    // A derived type without bounds of its own takes them from its parent, and the climb may pass
    // several types. It stops at a type without a parent and at a generic formal, and null is then
    // returned.
    if (!is_null_subtype_ref(fsi(first).parent_subtype) && !fsi(first).is_generic_formal)
      return bound_of(types_parent_subtype(first), low);
  }
  return bound;
}

tree_ref subtype_low_bound(subtype_ref s) { return bound_of(s, true); }
tree_ref subtype_high_bound(subtype_ref s) { return bound_of(s, false); }

bool subtype_is_constrained(subtype_ref subtype) {
  subtype_ref full = subtype_with_full_constraint(subtype);
  type_kind_enum kind = subtype_type_kind(full);
  // This relies on the scalar kinds coming first in the enumeration, with TYPE_KIND_DECIMAL_FIXED
  // as the last of them. A new scalar kind has to be placed before it.
  if (kind <= TYPE_KIND_DECIMAL_FIXED) return range_place(full)->is_constrained;
  if (kind == TYPE_KIND_ACCESS_TO_OBJ) {
    subtype_ref designated = access_to_obj_subtype_designated_subtype(full);
    if (is_null_subtype_ref(designated)) return true;
    // The stored link is used so that the incomplete view itself is seen. While it has no
    // completion, there is nothing to recurse into, so the answer rests on the discriminants it
    // declares; a further subtype of it counts as constrained.
    subtype_ref stored_first = rec(designated)->first_subtype;
    if (fsi(stored_first).type_kind == TYPE_KIND_INCOMPLETE &&
        is_null_subtype_ref(fsi(stored_first).type_info.incomplete_type_info.completion)) {
      if (is_first_subtype(designated)) return !fsi(designated).has_known_discrims;
      return true;
    }
    if (!subtype_is_composite(designated)) return true;
    // An access subtype is as constrained as what it designates. An access to String leads to an
    // array whose index is Positive range <>, so the answer is false; an access to Integer has
    // already returned true above.
    return subtype_is_constrained(designated);
  }
  if (kind == TYPE_KIND_ARRAY) {
    subtype_list_element_struct *first_index = rec(full)->constraint.index_subtypes.head;
    if (first_index == nullptr) return false;
    // One index is enough: an array definition gives either a box for all its indexes or a range
    // for all of them. An index that is a first subtype, as in array (Boolean), cannot be a box.
    subtype_ref index = first_index->subtype;
    if (is_first_subtype(index)) return true;
    return !ssi(index).is_range_box_index;
  }
  first_subtype_struct &f = fsi(subtype_first_subtype(full));
  // Unknown discriminants make a type unconstrained, and no discriminants make it constrained.
  // With known ones an association list decides: for type R (D : Integer := 0), R is not
  // constrained but R (3) is.
  if (f.has_unknown_discrims) return false;
  if (!f.has_known_discrims) return true;
  return rec(full)->constraint.discrim_constraint.discrim_assocs != nullptr;
}

// ---------------------------------------------------------------------------
// Copying constraints
// ---------------------------------------------------------------------------

void copy_constraint(subtype_ref new_subtype, subtype_ref old_subtype) {
  _subtype_struct *n = rec(new_subtype);
  n->constraint = rec(old_subtype)->constraint;
  // Without a context the structure copy is the whole job, and lists stay shared. With one, the
  // parts below are fetched again through the queries, because the stored trees and subtypes mean
  // something only in the old ref's context.
  if (old_subtype.subtype_ref_context == nullptr) return;
  type_kind_enum kind = subtype_type_kind(old_subtype);
  if (kind <= TYPE_KIND_DECIMAL_FIXED) {
    subtype_ref full = subtype_with_full_constraint(old_subtype);
    range_constraint_struct *range = range_place(new_subtype);
    // A real subtype with digits or delta alone has no bounds to translate. Which form of bounds
    // to fetch is decided by the flag that came with the copy.
    if (subtype_is_discrete(full) || rec(full)->constraint.digits_constraint.has_range_constraint) {
      if (range->has_distinct_bounds) {
        range->bounds.distinct.low_bound = subtype_low_bound(old_subtype);
        range->bounds.distinct.high_bound = subtype_high_bound(old_subtype);
      } else {
        range->bounds.range_attribute_reference = subtype_bounds_range_attribute_reference(old_subtype);
      }
    }
    // The digits or delta is improved whether or not a range was present, since it is a tree in
    // the old context too.
    if (kind == TYPE_KIND_ORDINARY_FIXED)
      n->constraint.delta_constraint.delta = fixed_subtype_delta(old_subtype);
    else if (kind == TYPE_KIND_DECIMAL_FIXED)
      n->constraint.digits_constraint.digits = decimal_fixed_subtype_digits(old_subtype);
    else if (kind == TYPE_KIND_FLOAT)
      n->constraint.digits_constraint.digits = float_subtype_digits(old_subtype);
    return;
  }
  switch (kind) {
    case TYPE_KIND_ACCESS_TO_OBJ:
      n->constraint.designated_subtype = access_to_obj_subtype_designated_subtype(old_subtype);
      return;
    case TYPE_KIND_ARRAY: {
      int dim = rec(old_subtype)->constraint.index_subtypes.length;
      // The copy still points at the old subtype's nodes. It is emptied so that the improved index
      // subtypes go into fresh nodes and the old list stays unchanged.
      n->constraint.index_subtypes = subtype_list_struct{0, nullptr, nullptr};
      array_index_subtype_iterator it;
      start_array_index_subtype_iterator(&it, old_subtype);
      subtype_ref index;
      subtype_list_struct &list = n->constraint.index_subtypes;
      while (get_next_index_subtype(&it, &index)) {
        auto *e = static_cast<subtype_list_element_struct *>(
            mr_alloc(mr_current_heap, sizeof(subtype_list_element_struct)));
        e->subtype = index;
        e->next = nullptr;
        if (list.tail) list.tail->next = e; else list.head = e;
        list.tail = e;
        list.length++;
      }
      // The number of nodes must match the dimensions of the old subtype: two indexes in, two
      // nodes out. A difference means that the iterator and the stored list disagree.
      CONSISTENCY_CHECK_TEXT(list.length == dim, "ptr->constraint.index_subtypes.length == dim");
      return;
    }
    case TYPE_KIND_RECORD:
    case TYPE_KIND_TASK:
    case TYPE_KIND_PROTECTED:
    case TYPE_KIND_PRIVATE:
    case TYPE_KIND_INCOMPLETE:
      // Untagged types have no class-wide subtype to translate, so for them the structure copy
      // stands.
      if (subtype_is_tagged(old_subtype))
        n->constraint.discrim_constraint.classwide_subtype = classwide_subtype_of_tagged_subtype(old_subtype);
      return;
    case TYPE_KIND_CLASSWIDE:
      n->constraint.root_subtype = classwide_subtype_root(old_subtype);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Names in a constraint inside a type's own definition
// ---------------------------------------------------------------------------

static bool depends_on(restricted_use_enum which, tree_ref t) {
  // An absent tree depends on nothing. Trees that are present carry both flags, and the kind of
  // restricted use picks the one to read.
  if (is_null_tree_ref(t)) return false;
  return which == DISCRIM_IN_CONSTRAINT ? t.tree_info->tree_depends_on_discriminant != 0
                                        : t.tree_info->tree_depends_on_current_instance;
}

// The tree must be present and already known to depend on the restricted thing, as its form alone
// is judged. With a discriminant D, the bound D is correct, while D + 1, (D) and R.D are not.
static bool incorrect_use_for_restricted_constraint(restricted_use_enum which, tree_ref t) {
  tree_struct *p = t.tree_info;
  if (which == DISCRIM_IN_CONSTRAINT)
    return !(p->tree_kind == tr_sym && p->tree_suboperands.sym_suboperands.sym_prefix == nullptr &&
             !p->tree_is_parenthesized);
  // For the current instance the one accepted form is an unparenthesized attribute of an access
  // type whose prefix is a direct name, such as T'Access. The attribute is recognized by the type
  // of its result, so one without a known type is judged incorrect.
  if (p->tree_kind != tr_attribute || p->tree_is_parenthesized) return true;
  subtype_ref type = p->sem_attributes.typed_sem_info.tree_subtype;
  if (is_null_subtype_ref(type) || !subtype_is_access(type)) return true;
  tree_ref prefix = p->tree_suboperands.attribute_suboperands.attribute_prefix;
  if (is_null_tree_ref(prefix)) return true;
  return !(prefix.tree_info->tree_kind == tr_sym &&
           prefix.tree_info->tree_suboperands.sym_suboperands.sym_prefix == nullptr);
}

static void err_msg_incorrect_use_for_constraint(restricted_use_enum which, tree_ref t) {
  source_position pos = t.tree_info->tree_location ? tree_source_position(t.tree_info) : NULL_SOURCE_POSITION;
  if (which == DISCRIM_IN_CONSTRAINT)
    error_msg("3.8(12)", pos, nullptr, "A discriminant used in a constraint %s",
              "may only appear alone as a direct_name");
  else
    error_msg("3.8(13)", pos, nullptr, "If the current instance of a type is referenced in %s %s %s",
              "a constraint inside the type's definition, it must be a direct name",
              "and used as a prefix to 'ACCESS; the attribute_reference", "must appear alone");
}

// The bound of a range that depends on the thing and is used wrongly, or null.
static tree_ref incorrect_use_of_discrim_or_cur_inst_in_range_constraint(restricted_use_enum which,
                                                                         subtype_ref s) {
  range_constraint_struct *range = types_range_of(s);
  // A range given by an attribute has no separate bounds to judge, so it is passed over here.
  if (!range->has_distinct_bounds) return NULL_TREE_REF;
  tree_ref low = types_improve_tree(s.subtype_ref_context, range->bounds.distinct.low_bound);
  tree_ref high = types_improve_tree(s.subtype_ref_context, range->bounds.distinct.high_bound);
  tree_ref judged = depends_on(which, low) ? low : depends_on(which, high) ? high : NULL_TREE_REF;
  // This covers both harmless cases: no bound depends on the restricted thing, or the judged one
  // uses it in the permitted form. A result that is not null is therefore an error to report.
  if (is_null_tree_ref(judged) || !incorrect_use_for_restricted_constraint(which, judged))
    return NULL_TREE_REF;
  return judged;
}

void check_for_use_in_constraint(restricted_use_enum which, subtype_ref s) {
  // Arrays are composite too but have no discriminants, so they fall through to the next branch.
  // Composite subtypes that fit neither branch have nothing to check.
  if (subtype_is_composite(s) && fsi(subtype_first_subtype(s)).has_known_discrims) {
    tree_ref_list_iterator it;
    start_tree_ref_iter_over(&it, rec(subtype_with_full_constraint(s))->constraint.discrim_constraint.discrim_assocs);
    for (tree_ref e = get_next_tree_ref_expr(&it); !is_null_tree_ref(e); e = get_next_tree_ref_expr(&it)) {
      // The expression is improved before it is judged, since the flags and the form that count
      // are those of the tree in the subtype's context.
      e = types_improve_tree(s.subtype_ref_context, e);
      if (depends_on(which, e) && incorrect_use_for_restricted_constraint(which, e))
        err_msg_incorrect_use_for_constraint(which, e);
    }
  } else if (subtype_is_array(s)) {
    array_index_subtype_iterator it;
    start_array_index_subtype_iterator(&it, s);
    subtype_ref index;
    while (get_next_index_subtype(&it, &index)) {
      // An index given by the name of a type, as in array (Boolean), adds no constraint in this
      // place and so has no bounds to judge.
      if (is_first_subtype(index) || !subtype_is_scalar(index)) continue;
      tree_ref hit = incorrect_use_of_discrim_or_cur_inst_in_range_constraint(which, index);
      if (!is_null_tree_ref(hit)) err_msg_incorrect_use_for_constraint(which, hit);
    }
  } else if (subtype_is_scalar(s) && subtype_has_range_constraint(s)) {
    tree_ref hit = incorrect_use_of_discrim_or_cur_inst_in_range_constraint(which, s);
    if (!is_null_tree_ref(hit)) err_msg_incorrect_use_for_constraint(which, hit);
  }
}

// Call this once the constraint is complete, as an unconstrained subtype fails the check. The two
// restrictions are tested independently, so one subtype can draw messages for both.
void subtype_check_okay_for_constraint(subtype_ref constrained_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_constrained(constrained_subtype),
                         "subtype_is_constrained(constrained_subtype)");
  check_for_use_in_constraint(DISCRIM_IN_CONSTRAINT, constrained_subtype);
  check_for_use_in_constraint(CURRENT_INSTANCE_IN_CONSTRAINT, constrained_subtype);
}
