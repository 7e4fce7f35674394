// Resolving wildcard interpretations to an expected type or class, the
// preference for the root numeric types, and the propagation of a chosen
// type down a tree. With copying asked, every node that would change is
// copied first, so the interpretation list stays as it was.
#include "diag.h"
#include "expr_syms.h"
#include "lex.h"
#include "tree_internal.h"

// Settles interpretations whose type is still open once the context supplies a type, a class of
// types or a profile. The resolvers for an expected type, a class and the root types pick one
// interpretation and can hand it to propagate_type_through_wildcard_tree, which descends through
// the operands, adjusts static values and clears the wildcard flags on its way out. The profile
// and no-context resolvers instead turn an operator symbol or character literal into a callable
// node. Resolvers with a count parameter stop soon after a second match, so a count above one
// means ambiguity and is not a full tally. Callers must go on with the returned tree, since the
// node may have been copied or replaced.
static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// Accepts null, and tests the tree class before reading the typed attributes, because callable
// nodes also appear in interpretation lists.
static bool is_wildcard_interp(const tree_struct *tree) {
  return tree != nullptr && tree_is_typed_or_range(tree) && tree->sem_attributes.typed_sem_info.tree_is_wildcard;
}

// A null reference on either side gives false, so two missing types do not count as the same type.
static bool same_type(subtype_ref a, subtype_ref b) {
  return !is_null_subtype_ref(a) && !is_null_subtype_ref(b) && subtypes_are_of_same_type(a, b);
}

// The message is attached to the node and processing goes on: callers still type the node and
// return it, now carrying the error.
static void park(tree_struct *tree, const char *message) {
  put_error_msg_in_tree(tree, tree_source_position(tree), message);
}

static const char *const CHARACTER_LITERAL_MSG =
    "LRM:4.2(5) The character literal does not correspond to a defining character literal of the expected type, or "
    "of the result type of the expected profile, Continuing";

// ---------------------------------------------------------------------------
// Propagation
// ---------------------------------------------------------------------------

// A copy of the tree with its flags; the original is left alone.
static tree_struct *copy_node(tree_struct *tree) {
  tree_struct *copy = copy_tree(tree);
  inherit_all_tree_booleans(copy, tree, nullptr);
  return copy;
}

// Replaces a known value outside the base range of a static modular type by -1, which no modular
// type contains. For a type with modulus 256, 255 stays and 300 becomes -1. Non-modular types,
// non-static types and unknown values are left alone.
static void range_check_modular(tree_struct *tree, subtype_ref type) {
  if (!subtype_is_modular(type) || !subtype_is_static(type)) return;
  ui_ptr value = typed(tree).tree_known_value.known_integer_value;
  if (!known_value_is_present(value)) return;
  if (!value_is_in_range_of_static_integer_subtype(subtype_base_subtype(type), value))
    typed(tree).tree_known_value.known_integer_value = ui_value("-1");
}

// True for an aggregate that itself has an OTHERS choice, or for a typed node already flagged
// because of something beneath it. Operator nodes use this to carry the need upwards from their
// operands.
static bool needs_constraint(const tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_aggregate && tree->tree_suboperands.aggregate_suboperands.has_others) return true;
  return tree->tree_class == cl_typed && tree->sem_attributes.typed_sem_info.tree_needs_applicable_constraint;
}

// The level comes from the region of the ultimate ancestor, not of the type itself, so a derived
// type gets the level of the type it stems from. Without a region the level is 0.
static int32_t ancestor_level(subtype_ref type) {
  region_ref region = subtype_region_of_type(subtype_ultimate_ancestor(type));
  return is_null_region_ref(region) ? 0 : region_accessibility_level(region);
}

// The operand types of a binary operator of type t, by its pattern; false
// when the operands are left as they are.
static bool operand_types(tree_struct *x, operator_info_ptr op, subtype_ref t, subtype_ref *left, subtype_ref *right) {
  switch (op->operator_pattern) {
    case T_T_T:
    case T_T_Bool:
    case T_T_Range:
    case T_Range_Bool: *left = *right = t; return true;
    case T_Int_T: *left = t, *right = global_std.std_integer; return true;
    case Int_T_T: *left = global_std.std_integer, *right = t; return true;
    case T_RootInt_T: *left = t, *right = global_std.std_root_integer; return true;
    case RootInt_T_T: *left = global_std.std_root_integer, *right = t; return true;
    // In the patterns with C, that operand takes the component type of the array type t. With t as
    // String, T_C_T gives String on the left and Character on the right. An ambiguous node returns
    // false before either output is set.
    case T_C_T:
      if (x->tree_is_ambiguous) return false;
      *left = t, *right = array_subtype_component_subtype(t);
      return true;
    case C_T_T:
      if (x->tree_is_ambiguous) return false;
      *left = array_subtype_component_subtype(t), *right = t;
      return true;
    case C_C_T:
      if (x->tree_is_ambiguous) return false;
      *left = *right = array_subtype_component_subtype(t);
      return true;
    case Cat_Pat: return false;
    // Here the operand types do not follow t. An operand that is still open becomes universal
    // real, and one with a type keeps its own, so the two sides may differ.
    case Any_Any_Any: {
      const binary_operator_suboperands_struct &b = x->tree_suboperands.binary_operator_suboperands;
      for (int i = 0; i < 2; i++) {
        tree_struct *operand = (i == 0 ? b.left_operand : b.right_operand).tree_info;
        subtype_ref &slot = i == 0 ? *left : *right;
        if (is_wildcard_interp(operand)) {
          const wildcard_info &w = operand->sem_attributes.typed_sem_info.tree_wildcard;
          // Settling an open operand on universal real is justified only if it requires no
          // operators and its minimum class admits reals; a node already in error is exempt from
          // the check.
          CONSISTENCY_CHECK_TEXT(x->tree_error_status != 0 ||
                                     (w.wc_required_operators == 0 &&
                                      (w.wc_wildcard_extra.minimum_class & TYPE_CLASS_REAL) != 0),
                                 "tree_is_not_legal(*tree)");
          slot = global_std.std_universal_real;
        } else {
          slot = subtype_if_object_value_range_subtype(operand);
        }
      }
      return true;
    }
    default:
      internal_msg(tree_source_position(x), "Continuing", "Unexpected (or NYI) pattern for binary operator");
      return false;
  }
}

// A missing operand or an undetermined type leaves the operand as it is. Otherwise it is resolved
// to the first subtype, so a constraint on the expected subtype is not imposed on the operands.
static tree_ref propagate_operand(tree_ref operand, subtype_ref type, bool copy) {
  if (operand.tree_info == nullptr || is_null_subtype_ref(type)) return operand;
  return propagate_type_through_wildcard_tree(operand, subtype_first_subtype(type), copy);
}

// Gives the type to the tree and to the open parts below it. A node with neither wildcard flag is
// returned untouched, which ends the descent at subtrees that are already resolved, and a null
// type changes nothing. After the switch, the common code at the end records the type and clears
// both flags.
tree_ref propagate_type_through_wildcard_tree(tree_ref tree, subtype_ref type, bool copy) {
  tree_struct *x = tree.tree_info;
  if (x == nullptr || !tree_is_typed_or_range(x) || !(typed(x).tree_has_wildcard || typed(x).tree_is_wildcard))
    return tree;
  if (is_null_subtype_ref(type)) return tree;
  // With copying asked, every node that changes is copied first, also one
  // that only has an open operand: its type and flags change at the end.
  auto copy_first = [&]() {
    // Rebinds x while tree keeps pointing to the original, so references into the node's operands
    // must be taken after this call.
    if (copy) x = copy_node(x);
  };
  // Scalar values are checked and converted against the base subtype. With Natural expected, t is
  // the base subtype of Integer, and the node is finally typed with the first subtype.
  subtype_ref t = subtype_is_scalar(type) ? subtype_base_subtype(type) : type;
  switch (x->tree_kind) {
    case tr_sym: {
      // The symbol node is copied whatever the copy argument says, so the result is a different
      // node from the one passed in even when no copying was asked.
      x = copy_node(x);
      tree_ref value = NULL_TREE_REF;
      if (tree_ref_has_compile_time_static_value(tree_ref{tree.tree_context, x}, &value) && value.tree_info != nullptr) {
        inherit_correctness_tree_booleans(x, value.tree_info, nullptr);
        typed(x).tree_known_value = value.tree_info->sem_attributes.typed_sem_info.tree_known_value;
        // The value was taken over from the symbol's static value, so for a static fixed point
        // type it has to be set again in terms of t.
        if (subtype_is_fixed(t) && subtype_is_static(t) && known_value_is_present(typed(x).tree_known_value.known_value_word))
          set_fixed_point_static_value(x, t, typed(x).tree_known_value.known_real_value);
      } else {
        internal_msg(tree_source_position(x), "Set tree type without propagating any further",
                     "propagate_wildcard_through_tree: Unexpected (or unimplemented) tree type");
      }
      break;
    }
    case tr_call:
      copy_first();
      if (known_value_is_present(typed(x).tree_known_value.known_value_word)) range_check_modular(x, t);
      break;
    case tr_allocator: {
      CONSISTENCY_CHECK_TEXT(subtype_is_access(type), "subtype_is_access(type)");
      copy_first();
      const allocator_suboperands_struct &a = x->tree_suboperands.allocator_suboperands;
      bool initialized = !is_null_tree_ref(a.allocator_initialization);
      if (subtype_is_access_to_constant(t) && !initialized)
        park(x, "LRM:4.8(5) Since the expected type is an access to constant type the allocator must be initialized, "
                "Continuing");
      if (subtype_is_access_to_obj(t) && initialized && subtype_is_limited(access_to_obj_subtype_designated_subtype(t)))
        park(x, "LRM:4.8(5) Since the designated type is limited, the allocator must be uninitialized, Continuing");
      // An anonymous access type is marked with level -1, while a named one takes the level of its
      // ultimate ancestor.
      typed(x).tree_accessibility_level = subtype_is_of_anonymous_type(t) ? -1 : ancestor_level(t);
      break;
    }
    case tr_indexed:
    case tr_slice: {
      copy_first();
      // This reference is assigned through just below, so it must refer into x after copy_first;
      // taken earlier, it would overwrite the prefix of the original node.
      tree_ref &prefix = x->tree_kind == tr_indexed ? x->tree_suboperands.indexed_suboperands.indexed_prefix
                                                    : x->tree_suboperands.slice_suboperands.slice_prefix;
      // The expected type belongs to the component or slice, not to the prefix. The prefix is
      // therefore resolved to the subtype it already has, which settles open parts inside it; if
      // that subtype is null, the prefix comes back unchanged.
      prefix = propagate_type_through_wildcard_tree(prefix, tree_ref_subtype(prefix), copy);
      inherit_correctness_tree_booleans(x, prefix.tree_info, nullptr);
      break;
    }
    case tr_attribute: {
      copy_first();
      attribute_kind_enum kind = x->tree_suboperands.attribute_suboperands.attribute_kind;
      // Resolving against the access type may hand back another node, so x is reassigned before
      // the level is set. For an anonymous type, the unchecked form gets level 0 and the checked
      // one the level of its prefix; for a named type both get the level of the ultimate ancestor.
      if (kind == attr_access || kind == attr_unchecked_access) {
        x = resolve_attribute_reference_to_access(x, t);
        if (subtype_is_of_anonymous_type(t))
          typed(x).tree_accessibility_level =
              kind == attr_unchecked_access ? 0 : tree_ref_accessibility_level(x->tree_suboperands.attribute_suboperands.attribute_prefix);
        else
          typed(x).tree_accessibility_level = ancestor_level(t);
      }
      if (known_value_is_present(typed(x).tree_known_value.known_value_word)) {
        range_check_modular(x, t);
        if (subtype_is_fixed(t) && subtype_is_static(t))
          set_fixed_point_static_value(x, t, typed(x).tree_known_value.known_real_value);
      }
      break;
    }
    // There is no copy_first in the array and record branches because the copy flag goes to the
    // resolver, which returns the node to use. Only the branch that reports an unsuitable type
    // copies here.
    case tr_aggregate:
      if (subtype_is_array(t)) {
        x = resolve_aggregate_to_array(tree_ref{tree.tree_context, x}, t, copy).tree_info;
      } else if (subtype_is_record(t) && !subtype_is_classwide(t)) {
        x = resolve_aggregate_to_record(tree_ref{tree.tree_context, x}, t, copy).tree_info;
        if (subtype_is_tagged(t)) typed(x).tree_tagged_kind = static_tag;
      } else {
        copy_first();
        park(x, subtype_is_classwide(t) ? "LRM:4.3(4) An aggregate shall not be of a class-wide type, Continuing"
                                        : "LRM:4.3(3) The expected type of an aggregate must be an array type, record "
                                          "type, or record extension, Continuing");
      }
      // Tested after the branches so that the message lands on the node that is returned, not on
      // the one it may have replaced.
      if (subtype_is_abstract(t)) park(x, "LRM:3.9.3(8) An aggregate cannot be of an abstract type, Continuing");
      break;
    case tr_binary_operator: {
      binary_operator_suboperands_struct b = x->tree_suboperands.binary_operator_suboperands;
      subtype_ref left_type = NULL_SUBTYPE_REF, right_type = NULL_SUBTYPE_REF;
      // Without an operator or operand types the operands are not visited, and control goes
      // straight to the common code at the end.
      if (b.binary_operator == nullptr || !operand_types(x, b.binary_operator, t, &left_type, &right_type)) break;
      // Operands are resolved before the operator node is copied. The new operands are then stored
      // in x, so with copying asked the original operator keeps its original operands.
      tree_ref left = propagate_operand(expr_descend(tree, b.left_operand), left_type, copy);
      tree_ref right = propagate_operand(expr_descend(tree, b.right_operand), right_type, copy);
      if (copy) x = copy_node(x);
      // Must precede the evaluation below, which is skipped for a node with an error status, so
      // that trouble found in an operand can be reflected in the operator first.
      inherit_correctness_tree_booleans(x, left.tree_info, right.tree_info);
      x->tree_suboperands.binary_operator_suboperands.left_operand = left;
      x->tree_suboperands.binary_operator_suboperands.right_operand = right;
      // Passes the need for an index constraint up from either operand; the test after the switch
      // turns it into an error on this operator.
      typed(x).tree_needs_applicable_constraint =
          typed(x).tree_needs_applicable_constraint || needs_constraint(left.tree_info) || needs_constraint(right.tree_info);
      if (subtype_is_tagged(t)) set_binary_op_tagged_kind(x);
      // The common code at the end sets the same subtype, but the node should already carry it
      // when it is evaluated on the next line.
      typed(x).tree_subtype = subtype_first_subtype(type);
      if (x->tree_error_status == 0) evaluate_binary_operator_if_possible(x, t);
      break;
    }
    case tr_unary_operator: {
      // A unary operator's operand has the type of its result, so the type goes down unchanged,
      // unlike in the binary case, where the pattern decides.
      tree_ref operand = propagate_operand(expr_descend(tree, x->tree_suboperands.unary_operator_suboperands.operand),
                                           type, copy);
      if (copy) x = copy_node(x);
      inherit_correctness_tree_booleans(x, operand.tree_info, nullptr);
      x->tree_suboperands.unary_operator_suboperands.operand = operand;
      typed(x).tree_needs_applicable_constraint = typed(x).tree_needs_applicable_constraint || needs_constraint(operand.tree_info);
      typed(x).tree_subtype = subtype_first_subtype(type);
      evaluate_unary_operator_if_possible(x, t);
      break;
    }
    case tr_known_integer:
      CONSISTENCY_CHECK_TEXT(subtype_is_integer(type), "subtype_is_integer(type)");
      copy_first();
      // The literal was open until now, so this is where its value first meets the range of a
      // modular type.
      range_check_modular(x, t);
      break;
    case tr_known_real:
      CONSISTENCY_CHECK_TEXT(subtype_is_real(type), "subtype_is_real(type)");
      copy_first();
      // The value is replaced by its conversion to the fixed point type. If that changes it, a
      // decimal type gets an error: with a small of 0.01, 1.25 is kept but 1.255 is reported. An
      // ordinary fixed point type takes the converted value without a message. In both cases the
      // converted value is stored.
      if (subtype_is_fixed(t) && subtype_is_static(t) && known_value_is_present(typed(x).tree_known_value.known_value_word)) {
        ur_ptr before = typed(x).tree_known_value.known_real_value;
        ur_ptr after = const_cast<ur_ptr>(fixed_subtype_conversion(t, before));
        if (subtype_is_decimal_fixed(t) && ur_not_equal(before, after))
          park(x, "LRM:4.9(36) The value of a static expression of a decimal fixed point type must be a multiple of the "
                  "small, Continuing");
        typed(x).tree_known_value.known_real_value = after;
      }
      break;
    // Three outcomes: an error if the type has no such literal, a known value on the literal
    // itself for types descended from an intrinsic character type, and a replacement by an
    // implicit call for other enumeration types.
    case tr_character_literal: {
      CONSISTENCY_CHECK_TEXT(subtype_is_character(type), "subtype_is_character(type)");
      copy_first();
      designator_ptr character = x->tree_suboperands.character_literal_suboperands.character_value;
      subp_sym_ref literal = NULL_SUBP_SYM_REF;
      if (!character_is_legal_for_type(t, character, &literal)) {
        park(x, CHARACTER_LITERAL_MSG);
      } else if (subtype_is_intrinsic_character(subtype_ultimate_ancestor(t))) {
        // Uses the enumeral's position when a symbol was found, and otherwise derives it from the
        // designator's text; for 'A' in Character the position is 65.
        int32_t position = literal.sym_ref_sym != nullptr ? subp_enumeral_position(literal)
                                                          : string_to_char(designator_chars(character));
        typed(x).tree_known_value.known_integer_value = long_to_ui(position);
      } else {
        // A literal of another enumeration type denotes a function, so it becomes a call through
        // its symbol, keeping the written prefix. The known value is the position within that
        // type, not the character code. If no call can be built, x stays the literal and receives
        // no value here.
        tree_struct *sym = new_sym_tree(tree_source_position(x), subp_sym_to_sym(literal));
        sym->tree_suboperands.sym_suboperands.sym_prefix = x->tree_suboperands.character_literal_suboperands.sym_prefix;
        tree_struct *call = build_implicit_call_tree(sym);
        if (call != nullptr) {
          x = call;
          typed(x).tree_known_value.known_integer_value = long_to_ui(subp_enumeral_position(literal));
        }
      }
      expr_set_staticness(x, is_static);
      break;
    }
    case tr_string_literal:
      CONSISTENCY_CHECK_TEXT(subtype_is_string(type), "subtype_is_string(type)");
      // evaluate_string receives the address of x and the copy flag, so it can substitute the node
      // and takes over the copying. A literal already in error is not evaluated, only typed at the
      // end.
      if (x->tree_error_status == 0) {
        evaluate_string(&x, type, copy);
      } else {
        copy_first();
      }
      break;
    case tr_null_literal:
      CONSISTENCY_CHECK_TEXT(subtype_is_access(type), "subtype_is_access(type)");
      copy_first();
      // An anonymous access type is rejected only when its first subtype has an originating
      // symbol; without one, null is accepted.
      if (subtype_is_of_anonymous_type(t) && subtype_originating_sym(subtype_first_subtype(t)).sym_ref_sym != nullptr)
        park(x, "LRM:4.2(7) The literal null cannot be of an anonymous access type, Continuing");
      break;
    default:
      copy_first();
      internal_msg(tree_source_position(x), "Set tree type without propagating any further",
                   "propagate_wildcard_through_tree: Unexpected (or unimplemented) tree type");
      break;
  }
  // An operator supplies no applicable index constraint to its operands, so an OTHERS that has
  // been passed up to it cannot be given bounds.
  if ((x->tree_kind == tr_binary_operator || x->tree_kind == tr_unary_operator) && x->tree_class == cl_typed &&
      typed(x).tree_needs_applicable_constraint)
    park(x, "LRM:4.3.3(11) An OTHERS is not allowed in this context because there is no applicable_index_constraint, "
            "Continuing");
  // The class is tested again because x may have been replaced in the switch. Clearing both flags
  // closes the node: a later propagation returns at the top without changing the type.
  if (tree_is_typed_or_range(x)) {
    typed(x).tree_subtype = subtype_first_subtype(type);
    typed(x).tree_is_wildcard = false;
    typed(x).tree_has_wildcard = false;
  }
  return tree_ref{tree.tree_context, x};
}

// ---------------------------------------------------------------------------
// Resolvers
// ---------------------------------------------------------------------------

static bool fits_particular(tree_struct *w, subtype_ref type, bool forgive_visibility, bool *forgiven) {
  wildcard_info *wc = &w->sem_attributes.typed_sem_info.tree_wildcard;
  *forgiven = false;
  if (!wildcard_tree_operators_match_mask(w, subtype_operator_mask(type))) return false;
  if (!combine_visibility_particular(type, wc->wc_visibility, wc->wc_visibility_region)) {
    if (!forgive_visibility) return false;
    *forgiven = true;
  }
  if (!combine_extra_particular(type, &wc->wc_wildcard_extra, w->tree_is_ambiguous)) return false;
  return w->tree_is_ambiguous || !subtype_is_on_hiding_list(wc->wc_hiding_list, type, wc->wc_required_operators);
}

// Finds the open interpretation that fits the expected type and propagates the type through it.
// Interpretations of particular types found by the caller enter through num_of_particular. With
// one of those, the first fit here makes 1 + 1 > 1, so the loop stops with a count of 1 and a null
// result. With none, a second fit stops the loop at a count of 2 and the first fit is still
// propagated and returned.
tree_ref resolve_wildcard_interps_of_exp_type(tree_list_ref interps, subtype_ref expected_type, bool copy_wildcards,
                                              bool same, int num_of_particular, int *num_of_wildcards) {
  subtype_ref classwide = NULL_SUBTYPE_REF;
  // Unless the same type is demanded, a specific tagged type also admits its class-wide type,
  // which is then tried as a second candidate for the interpretations below.
  if (subtype_is_tagged(expected_type) && !subtype_is_classwide(expected_type) && !same)
    classwide = classwide_subtype_of_tagged_subtype(expected_type);
  int count = 0;
  tree_struct *choice = nullptr;
  subtype_ref choice_type = NULL_SUBTYPE_REF;
  for (tree_struct *tree = interps.tree_info; tree != nullptr; tree = tree->tree_next) {
    // Interpretations of a universal type take part as wildcards too; what is still not a wildcard
    // after this step is skipped.
    tree_struct *w = convert_universal_type_to_wildcard(tree);
    if (!is_wildcard_interp(w)) continue;
    wildcard_info *wc = &w->sem_attributes.typed_sem_info.tree_wildcard;
    // Applies the tests of fits_particular to the class-wide type, with no forgiveness and no
    // required operators allowed. Aggregates are left out because propagation rejects an aggregate
    // of a class-wide type.
    if (!is_null_subtype_ref(classwide) && !tree_is_aggregate(w) &&
        combine_visibility_particular(classwide, wc->wc_visibility, wc->wc_visibility_region) &&
        wc->wc_required_operators == 0 && combine_extra_particular(classwide, &wc->wc_wildcard_extra, w->tree_is_ambiguous) &&
        (w->tree_is_ambiguous || !subtype_is_on_hiding_list(wc->wc_hiding_list, classwide, wc->wc_required_operators))) {
      if (++count + num_of_particular > 1) break;
      choice = w;
      choice_type = classwide;
    }
    // In Ada 83 mode a missing use clause is reduced to a warning, but only when resolving in
    // place and while nothing else has matched, so it cannot make an otherwise clear choice
    // ambiguous.
    bool forgive = !copy_wildcards && fdrv_opts.ada83_mode && wc->wc_visibility == op_direct_visibility &&
                   count + num_of_particular == 0;
    bool forgiven = false;
    if (fits_particular(w, expected_type, forgive, &forgiven)) {
      if (++count + num_of_particular > 1) break;
      choice = w;
      choice_type = expected_type;
      if (forgiven) {
        const char *name = "";
        sym_ref origin = subtype_originating_sym(subtype_first_subtype(expected_type));
        if (origin.sym_ref_sym != nullptr && origin.sym_ref_sym->sym_designator != nullptr)
          name = designator_chars(origin.sym_ref_sym->sym_designator);
        warning_msg("8.3(4)", tree_source_position(w), "use clause is needed for this to be legal",
                    "Operators of %s are not directly visible", name);
      }
    }
  }
  *num_of_wildcards = count;
  if (choice == nullptr) return tree_ref{interps.tree_context, nullptr};
  tree_ref result = propagate_type_through_wildcard_tree(tree_ref{interps.tree_context, choice}, choice_type, copy_wildcards);
  tree_struct *r = result.tree_info;
  // An access attribute left without a prefix by propagation found nothing to designate in the
  // expected type. The count goes back to 0 so that the caller sees no match instead of an
  // incomplete tree.
  if (r != nullptr && r->tree_kind == tr_attribute &&
      (r->tree_suboperands.attribute_suboperands.attribute_kind == attr_access ||
       r->tree_suboperands.attribute_suboperands.attribute_kind == attr_unchecked_access) &&
      r->tree_suboperands.attribute_suboperands.attribute_prefix.tree_info == nullptr) {
    *num_of_wildcards = 0;
    return tree_ref{interps.tree_context, nullptr};
  }
  return result;
}

// Candidate lists hold symbol nodes. A subtype symbol gives its own subtype, an object symbol the
// subtype of the object, and another kind fails the check.
static subtype_ref candidate_subtype(tree_struct *candidate) {
  sym_ref sym = candidate->tree_suboperands.sym_suboperands.sym;
  if (sym_kind(sym) == SYM_KIND_SUBTYPE) return subtype_sym_subtype(sym_to_subtype_sym(sym));
  CONSISTENCY_CHECK(sym_kind(sym) == SYM_KIND_OBJ);
  return obj_subtype(sym_to_obj_sym(sym));
}

// Resolves against a class of types by trying the types each open interpretation could have. The
// total includes num_of_particular, as for an expected type. The error output is written only on
// the early exit below, so the caller must initialize it.
tree_ref resolve_wildcard_interps_of_class(tree_list_ref interps, type_class cls, tree_error_info_ptr *error,
                                           int num_of_particular, int *num_of_wildcards) {
  *num_of_wildcards = 0;
  tree_struct *first = interps.tree_info;
  // Only the first interpretation is examined, and before its conversion to a wildcard. If it has
  // no visibility requirement and could belong to the class, there is no finite set of types to
  // choose from, so the result is an error with a count of 0.
  if (is_wildcard_interp(first)) {
    const wildcard_info &w = first->sem_attributes.typed_sem_info.tree_wildcard;
    if ((w.wc_wildcard_extra.minimum_class & cls) != 0 && w.wc_visibility == op_no_requirement &&
        !wildcard_is_universal_fixed(const_cast<wildcard_info *>(&w))) {
      // Literals of a universal type keep their preference for the root
      // types (resolved before this); any other open type needs a context.
      *error = new_tree_error(
          "LRM:8.6(27) When the expected type is a class of types, the actualtype must be determinable from the "
          "context, Continuing",
          tree_source_position(first));
      return tree_ref{interps.tree_context, nullptr};
    }
  }
  int count = 0;
  tree_struct *choice = nullptr;
  for (tree_struct *tree = interps.tree_info; tree != nullptr; tree = tree->tree_next) {
    tree_struct *w = convert_universal_type_to_wildcard(tree);
    if (!is_wildcard_interp(w)) continue;
    bool stop = false;
    // Universal fixed names a single type, so it is tested directly against the class and not
    // expanded into candidates.
    if (wildcard_is_universal_fixed(&w->sem_attributes.typed_sem_info.tree_wildcard)) {
      if ((subtype_type_class(global_std.std_universal_fixed) & cls) == 0) continue;
      if (++count + num_of_particular > 1) break;
      choice = propagate_type_through_wildcard_tree(tree_ref{interps.tree_context, w}, global_std.std_universal_fixed, false)
                   .tree_info;
      continue;
    }
    // The candidates are collected before propagation changes w, so the remaining ones can still
    // be counted after the first has been applied.
    tree_list_ref candidates = expand_wildcard_type(w);
    for (tree_struct *c = candidates.tree_info; c != nullptr; c = c->tree_next) {
      subtype_ref type = candidate_subtype(c);
      if ((subtype_type_class(type) & cls) == 0) continue;
      if (++count + num_of_particular > 1) {
        // The break leaves only the candidate loop; the flag also ends the outer one.
        stop = true;
        break;
      }
      // Propagated at once and without asking for copies. If a second candidate turns up, the
      // first type has therefore already been applied, and the count of 2 is what tells the caller
      // about the ambiguity.
      choice = propagate_type_through_wildcard_tree(tree_ref{interps.tree_context, w}, type, false).tree_info;
    }
    if (stop) break;
  }
  *num_of_wildcards = count;
  return tree_ref{interps.tree_context, choice};
}

// Returns the first interpretation that has, or can take, the root or universal type of the class,
// and null if there is none. A class other than integer is treated as real. The order of the list
// decides between several matches, and no ambiguity is reported.
tree_ref preference_to_root_type(tree_list_ref interps, type_class cls, bool propagate_type, bool copy_wildcard,
                                 bool expr_is_range) {
  subtype_ref root = cls == TYPE_CLASS_INTEGER ? global_std.std_root_integer : global_std.std_root_real;
  subtype_ref universal = cls == TYPE_CLASS_INTEGER ? global_std.std_universal_integer : global_std.std_universal_real;
  if (is_null_subtype_ref(root)) return tree_ref{interps.tree_context, nullptr};
  operator_mask mask = subtype_operator_mask(root);
  type_class root_class = subtype_type_class(root);
  for (tree_struct *tree = interps.tree_info; tree != nullptr; tree = tree->tree_next) {
    // Ranges and values are kept apart: an interpretation of the kind not asked for is passed over
    // even if its type would fit.
    if ((tree->tree_class == cl_range) != expr_is_range) continue;
    subtype_ref s = subtype_if_object_value_range_subtype(tree);
    if (is_null_subtype_ref(s)) {
      if (!is_wildcard_interp(tree)) continue;
      // A local copy, since visibility is combined through a pointer below; a failed attempt
      // leaves the interpretation's own record as it was.
      wildcard_info w = tree->sem_attributes.typed_sem_info.tree_wildcard;
      region_ref standard = subtype_region_of_type(root);
      // Rejects the interpretation if it needs an operator the root type lacks: required bits 110
      // against a mask of 010 leave 100, which is not zero.
      if ((w.wc_required_operators & ~mask) != 0) continue;
      if (!combine_visibility_wildcard(&w, op_in_region, standard)) continue;
      // Only the bits in 0x43 are compared, and they must agree exactly; differences in other bits
      // do not matter.
      if ((w.wc_wildcard_extra.minimum_class & 0x43) != (root_class & 0x43)) continue;
      if (propagate_type) return propagate_type_through_wildcard_tree(tree_ref{interps.tree_context, tree}, root, copy_wildcard);
      // Without propagation only the subtype is recorded on the listed node itself. Its wildcard
      // flags stay set and its operands are untouched, so it can still be propagated later.
      typed(tree).tree_subtype = root;
      return tree_ref{interps.tree_context, tree};
    }
    if (same_type(s, root) || same_type(s, universal)) return tree_ref{interps.tree_context, tree};
  }
  return tree_ref{interps.tree_context, nullptr};
}

// ---------------------------------------------------------------------------
// Expected profile; operator symbols without context
// ---------------------------------------------------------------------------

static int formal_count(profile_ref profile) {
  if (profile_is_intrinsic(profile)) return number_of_formals_in_anonymous_profile(profile);
  region_ref parameters = profile_parameter_region_with_improve(profile);
  return is_null_region_ref(parameters) ? 0 : number_of_syms_in_region_part(parameters);
}

// Matches operator symbols and character literals against an expected subprogram profile. The
// unnamed parameter plays no part, so the count covers matches found here alone. It stops at 2,
// with the first match still returned.
tree_ref resolve_wildcard_interps_of_profile(tree_list_ref interps, profile_ref profile, subtype_ref hiding_type,
                                             bool make_copy, int, int *num_of_wildcards) {
  int count = 0;
  tree_struct *choice = nullptr;
  tree_iterator iter;
  start_tree_iter_over(&iter, &interps);
  for (tree_struct *tree = get_next_tree(&iter); tree != nullptr; tree = get_next_tree(&iter)) {
    if (!is_wildcard_interp(tree)) continue;
    wildcard_info *w = &typed(tree).tree_wildcard;
    if (tree->tree_kind == tr_predefined_operator) {
      CONSISTENCY_CHECK_TEXT(tree->tree_class == cl_typed, "tree_class(tree)==cl_typed");
      subtype_ref type = NULL_SUBTYPE_REF;
      operator_info_ptr signature = operator_symbol_and_profile_matches_predefined(
          tree->tree_suboperands.predefined_operator_suboperands.predefined_op, profile, &type);
      if (signature == nullptr || !combine_visibility_particular(type, w->wc_visibility, w->wc_visibility_region) ||
          (subtype_operator_mask(type) & signature->operator_bit_mask) == 0)
        continue;
      // An operator of the hiding type is taken out of the list during the walk, which is why a
      // tree iterator is used here and not the plain next links.
      if (!is_null_subtype_ref(hiding_type) && same_type(type, hiding_type)) {
        remove_tree_in_iterator(&iter);
        continue;
      }
      if (++count > 1) break;
      // The typed flag is cleared while the node still has the typed class; after the class
      // changes, the callable attributes are the ones filled in.
      tree_struct *chosen = make_copy ? copy_node(tree) : tree;
      typed(chosen).tree_is_wildcard = false;
      chosen->tree_class = cl_callable;
      chosen->sem_attributes.callable_sem_info.callable_profile = profile;
      chosen->sem_attributes.callable_sem_info.callable_operator_info = signature;
      choice = chosen;
    } else if (tree->tree_kind == tr_character_literal) {
      // A character literal acts as a function without parameters, so it can match only a function
      // profile with no formals whose result is a character type.
      if (formal_count(profile) != 0 || !profile_is_function(profile)) continue;
      subtype_ref result = profile_return_subtype_with_improve(profile);
      if (is_null_subtype_ref(result) || !subtype_is_character(result) ||
          !combine_visibility_particular(result, w->wc_visibility, w->wc_visibility_region))
        continue;
      if (++count > 1) break;
      tree_struct *chosen = make_copy ? copy_node(tree) : tree;
      subp_sym_ref literal = NULL_SUBP_SYM_REF;
      designator_ptr character = chosen->tree_suboperands.character_literal_suboperands.character_value;
      bool standard = same_type(result, global_std.std_character) || same_type(result, global_std.std_wide_character);
      if (character_is_legal_for_type(result, character, &literal)) {
        // For an enumeration type other than the standard character types the literal gives way to
        // its symbol, keeping the prefix. The standard types keep the literal node and get a new
        // parameterless profile below.
        if (!standard && literal.sym_ref_sym != nullptr) {
          tree_struct *sym = new_sym_tree(tree_source_position(chosen), subp_sym_to_sym(literal));
          sym->tree_suboperands.sym_suboperands.sym_prefix = chosen->tree_suboperands.character_literal_suboperands.sym_prefix;
          chosen = sym;
        } else {
          typed(chosen).tree_is_wildcard = false;
        }
      } else {
        // The literal is still counted and made callable, so the caller receives one result
        // carrying the error and not an absence of matches.
        park(chosen, CHARACTER_LITERAL_MSG);
      }
      chosen->tree_class = cl_callable;
      chosen->sem_attributes.callable_sem_info.callable_profile =
          standard ? new_parameterless_function_profile(result) : enumeration_subtype_profile(result);
      chosen->sem_attributes.callable_sem_info.callable_operator_info = nullptr;
      choice = chosen;
    }
  }
  *num_of_wildcards = count;
  return tree_ref{interps.tree_context, choice};
}

// Resolves an operator symbol with nothing to go by. An interpretation that is already particular
// counts as one match, and an open operator counts once for each visible type and signature that
// provides it. The second match marks the answer found first as ambiguous and ends the search
// through done, which the nested loops test.
tree_ref resolve_wildcard_operator_no_context(tree_list_ref interps, int *num_matches) {
  int count = 0;
  tree_struct *answer = nullptr;
  bool done = false;
  for (tree_struct *tree = interps.tree_info; tree != nullptr && !done; tree = tree->tree_next) {
    if (!is_wildcard_interp(tree)) {
      if (++count == 1) {
        answer = tree;
      } else {
        answer->tree_is_ambiguous = true;
        done = true;
      }
      continue;
    }
    CONSISTENCY_CHECK_TEXT(tree->tree_kind == tr_predefined_operator, "tree_kind(tree)==tr_predefined_operator");
    wildcard_info *w = &typed(tree).tree_wildcard;
    operator_enum op = tree->tree_suboperands.predefined_operator_suboperands.predefined_op;
    tree_list_ref candidates = NULL_TREE_LIST_REF;
    // Direct visibility considers the types visible at this point; otherwise the types of the
    // region named by the wildcard are used.
    if (w->wc_visibility == op_direct_visibility)
      vis_find_all_directly_visible_types(&candidates);
    else
      vis_find_all_types_in_region(w->wc_visibility_region, &candidates);
    for (tree_struct *c = candidates.tree_info; c != nullptr && !done; c = c->tree_next) {
      subtype_ref type = candidate_subtype(c);
      const operator_enum_info *info = operator_sets[op];
      for (int i = 0; i < info->operator_set_length && !done; i++) {
        // A Cat_Pat entry stands for a whole set of signatures, so its members are tried one by
        // one; another entry is tried once as it is.
        bool cat = info->operator_set[i].operator_pattern == Cat_Pat;
        int members = cat ? cat_pat_operator_set_length() : 1;
        for (int m = 0; m < members && !done; m++) {
          operator_info_ptr signature = cat ? operator_set_of_cat_pat_op(m) : &info->operator_set[i];
          operator_mask bit = signature->operator_bit_mask;
          // The type must provide the operator and must not have it hidden, so a type lacking
          // either condition adds nothing to the count.
          if ((subtype_operator_mask(type) & bit) == 0 || subtype_is_on_hiding_list(w->wc_hiding_list, type, bit)) continue;
          if (++count > 1) {
            if (answer != nullptr) answer->tree_is_ambiguous = true;
            done = true;
            break;
          }
          answer = new_predefined_operator_tree(tree_source_position(tree), op);
          answer->tree_class = cl_callable;
          answer->tree_suboperands.predefined_operator_suboperands.sym_prefix =
              tree->tree_suboperands.predefined_operator_suboperands.sym_prefix;
          // The callable records only the type found, as the result of a parameterless function,
          // with the base subtype for scalars. No operator info is set, so the operand types
          // cannot be read from this answer.
          answer->sem_attributes.callable_sem_info.callable_profile =
              new_parameterless_function_profile(subtype_is_scalar(type) ? subtype_base_subtype(type) : type);
          answer->sem_attributes.callable_sem_info.callable_operator_info = nullptr;
        }
      }
    }
  }
  *num_matches = count;
  return tree_ref{interps.tree_context, answer};
}
