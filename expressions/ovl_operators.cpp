// Interpretations of operator applications: the visible user-declared
// operators, the hiding of predefined operators by their homographs, the
// predefined interpretations, and the Boolean result of relational
// operators and membership tests.
#include "diag.h"
#include "expr_syms.h"
#include "spell.h"
#include "tree_internal.h"

// Builds the candidate interpretations of an Ada operator application, whether written as an infix
// or prefix operator or as a call on an operator symbol. User-declared operators are gathered
// first, as calls, and doing so fills a hiding list; that list then goes to the builders of
// predefined interpretations, so this order must be kept. For relational operators the predefined
// candidates are reduced to one Boolean tree, which also competes with the user-declared functions
// returning Boolean. When no candidate can be used, the entry points return a plastic tree in
// place of an empty list.
static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// ---------------------------------------------------------------------------
// Boolean results
// ---------------------------------------------------------------------------

tree_ref resolve_op_tree_to_standard_boolean(tree_struct *tree) {
  tree_struct *std_tree = tree;
  int wildcards = 0;
  if (!tree_is_typed_or_range(tree)) return NULL_TREE_REF;
  if (is_null_subtype_ref(typed(tree).tree_subtype)) {
    tree_error_info_ptr error = nullptr;
    // The resolver takes a list, so the tree is unlinked to make it a list of one; otherwise its
    // siblings would be resolved with it. The link is restored at once because the caller is still
    // walking that list.
    tree_struct *saved_next = tree->tree_next;
    tree->tree_next = nullptr;
    std_tree = resolve_wildcard_interps_of_class(tree_list_ref{nullptr, tree}, TYPE_CLASS_ANY, &error, 0, &wildcards).tree_info;
    tree->tree_next = saved_next;
  } else if (typed(tree).tree_has_wildcard || typed(tree).tree_is_wildcard) {
    // The type is already known here but wildcards remain below, so the type is pushed down and no
    // choice has to be made.
    std_tree = propagate_type_through_wildcard_tree(tree_ref{nullptr, tree}, typed(tree).tree_subtype, true).tree_info;
  }
  if (std_tree == nullptr) return NULL_TREE_REF;
  // Boolean context gives an array operand no index constraint, so an OTHERS choice has no bounds
  // to cover. The message is attached to the tree, which is still returned as a usable result.
  bool others = (std_tree->tree_kind == tr_aggregate && std_tree->tree_suboperands.aggregate_suboperands.has_others) ||
                typed(std_tree).tree_needs_applicable_constraint;
  if (others)
    put_error_msg_in_tree(std_tree, tree_source_position(std_tree),
                          "LRM:4.3.3(10) An OTHERS choice is allowed for an array_aggregate only if an applicable index "
                          "constraint applies to the array_aggregate, Continuing");
  subtype_ref type = typed(std_tree).tree_subtype;
  if (!is_null_subtype_ref(type) && subtype_is_tagged(type)) {
    // Tagged comparisons need an extra kind recorded on the node, and that record exists for
    // binary operators, so another node kind here is an internal error.
    CONSISTENCY_CHECK_TEXT(std_tree->tree_kind == tr_binary_operator, "tree_kind(std_tree)==tr_binary_operator");
    set_binary_op_tagged_kind(std_tree);
  }
  // The count stays 0 unless the resolver above ran; more than one means that several types fitted
  // equally well.
  if (wildcards > 1) std_tree->tree_is_ambiguous = true;
  return tree_ref{nullptr, std_tree};
}

// Reduces the predefined interpretations of a relational operator to one Boolean tree and prunes
// the competing user-declared ones from explicit_interps in place. With an empty predefined list
// it returns at once and leaves explicit_interps untouched, even if that holds several Boolean
// functions.
tree_ref ovl_resolve_interps_to_standard_boolean(tree_list_ref predefined, tree_list_ref *explicit_interps) {
  if (predefined.tree_info == nullptr) return tree_ref{predefined.tree_context, nullptr};
  // Root integer is tried before root real. A choice made by this preference is final: it skips
  // the search for a second candidate below and later beats user-declared functions without being
  // marked ambiguous.
  tree_struct *choice = preference_to_root_type(predefined, TYPE_CLASS_INTEGER, true, true, false).tree_info;
  if (choice == nullptr) choice = preference_to_root_type(predefined, TYPE_CLASS_REAL, true, true, false).tree_info;
  bool by_preference = choice != nullptr;
  bool ambiguous = false;
  if (!by_preference) {
    // The first candidate that resolves is kept and a second one proves ambiguity, so the loop
    // stops there. With candidates A (fails), B and C (both resolve), B is chosen and marked
    // ambiguous, and whatever follows C is never resolved.
    for (tree_struct *tree = predefined.tree_info; tree != nullptr; tree = tree->tree_next) {
      tree_struct *resolved = resolve_op_tree_to_standard_boolean(tree).tree_info;
      if (resolved == nullptr) continue;
      if (choice == nullptr) {
        choice = resolved;
      } else {
        ambiguous = true;
        break;
      }
    }
  }
  if (explicit_interps != nullptr) {
    tree_struct *first_boolean = nullptr;
    tree_iterator iter;
    start_tree_iter_over(&iter, explicit_interps);
    for (tree_struct *tree = get_next_tree(&iter); tree != nullptr; tree = get_next_tree(&iter)) {
      // Functions with a result type other than Boolean do not compete with the predefined
      // operator and stay in the list for the context to pick from.
      if (tree->tree_class != cl_typed || !subtype_refs_are_equal(typed(tree).tree_subtype, global_std.std_boolean)) continue;
      // Exactly one Boolean interpretation survives. If there is a predefined choice, the user
      // function is dropped and the choice is marked ambiguous, except when it came from root
      // preference. Without one, the first user function stays and takes the ambiguity mark for
      // each later one removed.
      if (choice != nullptr) {
        remove_tree_in_iterator(&iter);
        if (!by_preference) ambiguous = true;
      } else if (first_boolean == nullptr) {
        first_boolean = tree;
      } else {
        remove_tree_in_iterator(&iter);
        first_boolean->tree_is_ambiguous = true;
      }
    }
  }
  if (choice == nullptr) return tree_ref{predefined.tree_context, nullptr};
  if (choice->tree_next != nullptr || choice == predefined.tree_info) {
    // Cut from its list without disturbing the list: a copy when it is
    // still a member of the shared interpretation list.
    choice = copy_tree(choice);
  }
  choice->tree_next = nullptr;
  // From here on the node's type is the result type; the operand type it was resolved with remains
  // recorded only in what lies below the node.
  typed(choice).tree_subtype = global_std.std_boolean;
  if (ambiguous) choice->tree_is_ambiguous = true;
  return tree_ref{predefined.tree_context, choice};
}

// ---------------------------------------------------------------------------
// Hiding and overriding
// ---------------------------------------------------------------------------

void check_for_hiding_and_overriding(subp_sym_ref user_operator, operator_enum op, wildcard_hiding_ptr *hiding_list,
                                     bool *is_visible, bool check_hiding) {
  *is_visible = true;
  subtype_ref type = NULL_SUBTYPE_REF;
  operator_info_ptr signature = operator_symbol_and_profile_matches_predefined(op, subp_profile(user_operator), &type);
  // With no matching predefined profile there is no homograph, so the operator is simply visible.
  if (signature == nullptr) return;
  region_ref user_region = sym_containing_region(subp_sym_to_sym(user_operator));
  region_ref type_region = subtype_region_of_type(type);
  operator_mask bit = signature->operator_bit_mask;
  // An operator declared in the same region as the type overrides the predefined one wherever it
  // is used, so this test comes before check_hiding is consulted and needs no look at the
  // enclosing scopes.
  if (!is_null_region_ref(type_region) && regions_are_equal(type_region, user_region)) {
    insert_in_wc_hiding_list(hiding_list, type, bit);
    return;
  }
  if (!check_hiding) return;
  bool has_bit = (subtype_operator_mask(type) & bit) != 0;
  bool user_encloses = !is_null_region_ref(user_region) && vis_region_is_enclosing(user_region);
  // The user operator is declared in a scope around the point of use, hence directly visible, and
  // hides the predefined one. Example: a function "+" local to the current body, for a type
  // declared in some other package.
  if (has_bit && user_encloses) {
    insert_in_wc_hiding_list(hiding_list, type, bit);
    return;
  }
  // The reverse case: the type, and with it the predefined operator, is declared in an enclosing
  // scope, while the user operator comes from a region that does not enclose, as through a use
  // clause. The directly visible predefined operator wins.
  if (has_bit && !is_null_region_ref(type_region) && vis_region_is_enclosing(type_region) && !user_encloses)
    *is_visible = false;
}

// ---------------------------------------------------------------------------
// Type names for messages
// ---------------------------------------------------------------------------

const char *tree_ref_type_name(tree_ref tree) {
  subtype_ref type = tree_ref_subtype(tree);
  if (is_null_subtype_ref(type) || subtype_is_plastic(type)) {
    // Without a definite type only the class is known. Since the class is a mask that may have
    // several bits set, the order of the tests matters: a tree that could be integer or real is
    // called "any integer type".
    type_class cls = tree_type_class(tree.tree_info);
    if ((cls & TYPE_CLASS_INTEGER) != 0) return "any integer type";
    if ((cls & TYPE_CLASS_REAL) != 0) {
      tree_struct *t = tree.tree_info;
      bool root_real = tree_is_typed_or_range(t) && (typed(t).tree_wildcard.wc_required_operators & 0x10000000) != 0;
      return root_real ? "ROOT_REAL" : "any real type";
    }
    if ((cls & TYPE_CLASS_ACCESS) != 0) return "some access type";
    return nullptr;
  }
  // Going through the first subtype prints the name of the declared type, not that of a derived
  // constrained subtype. Types with no designator of their own, such as anonymous ones, yield
  // nullptr.
  sym_ref origin = subtype_originating_sym(subtype_first_subtype(type));
  if (origin.sym_ref_sym == nullptr || sym_kind(origin) != SYM_KIND_SUBTYPE || origin.sym_ref_sym->sym_designator == nullptr)
    return nullptr;
  const char *text = designator_chars(origin.sym_ref_sym->sym_designator);
  return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// ---------------------------------------------------------------------------
// Unary signatures
// ---------------------------------------------------------------------------

tree_list_ref ovl_build_t_op_interps(source_position position, operator_info_ptr signature, tree_list_ref operand,
                                     region_ref region, wildcard_hiding_ptr hiding_list) {
  tree_list_ref result = {expr_current_context(), nullptr};
  operator_mask bit = signature->operator_bit_mask;
  operator_visibility_enum v = !operator_sets[signature->operator_name]->operator_is_overloadable ? op_no_requirement
                               : is_null_region_ref(region)                                      ? op_direct_visibility
                                                                                                 : op_in_region;
  for (tree_struct *o = operand.tree_info; o != nullptr; o = o->tree_next) {
    if (!tree_is_object_or_value(o)) continue;
    tree_struct *t = convert_universal_type_to_wildcard(o);
    tree_struct *built = nullptr;
    if (tree_is_typed_or_range(t) && typed(t).tree_is_wildcard) {
      // The operand's wildcard is copied, and the combine calls narrow the copy. If either leaves
      // no possible type the candidate is dropped, with the operand's own wildcard still as it was
      // for the other signatures tried on it.
      wildcard_info w = typed(t).tree_wildcard;
      if (!combine_operators(&w, bit) || !combine_visibility_wildcard(&w, v, region)) continue;
      // The type is still open, so hiding cannot be decided yet; the list travels with the
      // wildcard to be applied once a type is picked. The branch for definite types below can test
      // it immediately.
      if (hiding_list != nullptr) add_wc_hiding_list_to_wildcard_info(&w, hiding_list);
      built = build_unary_op_result_tree(position, signature, tree_ref{result.tree_context, t}, NULL_SUBTYPE_REF);
      typed(built).tree_is_wildcard = true;
      typed(built).tree_wildcard = w;
    } else {
      subtype_ref type = tree_base_subtype(t);
      // A definite type qualifies only if it is not plastic, its mask includes this operator and
      // the operator is visible for it. The base subtype is used because operators belong to the
      // type, not to a constrained subtype.
      if (subtype_is_plastic(type) || (subtype_operator_mask(type) & bit) == 0 ||
          !combine_visibility_particular(type, v, region))
        continue;
      if (hiding_list != nullptr && subtype_is_on_hiding_list(hiding_list, type, bit)) continue;
      built = build_unary_op_result_tree(position, signature, tree_ref{result.tree_context, t}, type);
    }
    built->tree_next = nullptr;
    add_to_tree_list_ref(&result, built);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Operator applications
// ---------------------------------------------------------------------------

// The visible user-declared operators as call interpretations; the status
// of the lookup.
static lookup_status_enum user_operator_interps(source_position position, operator_enum op, assoc_list_ptr assocs,
                                                wildcard_hiding_ptr *hiding, tree_list_ref *result) {
  designator_struct designator{};
  init_operator_designator(&designator, op, position);
  tree_list_ref meanings = NULL_TREE_LIST_REF;
  lookup_status_enum status = vis_lookup_direct_name(&designator, &meanings);
  // Nothing is added for another status, but callers still need it: not_yet_visible makes them
  // report an error even if predefined interpretations exist.
  if (status != visible) return status;
  for (tree_struct *m = meanings.tree_info; m != nullptr;) {
    // The successor is saved first because the node is unlinked below, before being handed to the
    // call builder as a single prefix.
    tree_struct *next = m->tree_next;
    if (m->tree_kind == tr_sym && sym_kind(m->tree_suboperands.sym_suboperands.sym) == SYM_KIND_SUBP) {
      bool is_visible = true;
      check_for_hiding_and_overriding(sym_to_subp_sym(m->tree_suboperands.sym_suboperands.sym), op, hiding, &is_visible, true);
      if (is_visible) {
        m->tree_next = nullptr;
        tree_list_ref call = ovl_build_call_interp(tree_ref{meanings.tree_context, m}, assocs);
        if (call.tree_info != nullptr) add_to_tree_list_ref(result, call.tree_info);
      }
    }
    m = next;
  }
  return status;
}

// True when the operand's sole interpretation is already an error placeholder, either by its
// subtype or by its node kind. Callers then stay silent, since the cause was reported earlier and
// a second message would only be noise.
static bool single_plastic(tree_list_ref list) { return tree_list_is_single_with_plastic_subtype(list) ||
                                                        (list.tree_info != nullptr && list.tree_info->tree_next == nullptr &&
                                                         list.tree_info->tree_kind == tr_plastic); }

// Interprets an infix application. User-declared operators are skipped for operators that cannot
// be overloaded; their status then stays not_found and hiding stays null.
tree_list_ref ovl_build_binary_op_interps(source_position position, operator_enum op, tree_list_ref left,
                                          tree_list_ref right) {
  tree_list_ref result = {expr_current_context(), nullptr};
  const operator_enum_info *info = operator_sets[op];
  bool overloadable = info->operator_is_overloadable;
  // The first signature stands for the whole set when deciding whether the operator yields Boolean
  // from two operands of one type.
  bool relational = info->operator_set_length > 0 && info->operator_set[0].operator_pattern == T_T_Bool;
  wildcard_hiding_ptr hiding = nullptr;
  lookup_status_enum status = not_found;
  if (overloadable) {
    assoc_list_ptr assocs = new_assoc_list(new_positional_assoc(left));
    append_assoc_list(assocs, new_positional_assoc(right));
    status = user_operator_interps(position, op, assocs, &hiding, &result);
  }
  tree_list_ref predefined = ovl_build_binary_wildcard_op_interps(position, op, left, right, NULL_REGION_REF, hiding);
  if (relational) {
    // Passing &result lets the Boolean reduction remove user-declared candidates already
    // collected, so this call has to follow the user lookup. Non-relational predefined candidates
    // are appended unreduced, and the context chooses among them later.
    tree_ref boolean = ovl_resolve_interps_to_standard_boolean(predefined, &result);
    if (boolean.tree_info != nullptr) add_to_tree_list_ref(&result, boolean.tree_info);
  } else if (predefined.tree_info != nullptr) {
    add_to_tree_list_ref(&result, predefined.tree_info);
  }
  // Finding an interpretation is not enough when the lookup says not_yet_visible: the candidates
  // are discarded and the error is given.
  if (result.tree_info != nullptr && (!overloadable || status != not_yet_visible)) return result;
  if (!single_plastic(left) && !single_plastic(right)) {
    if (!overloadable) {
      error_msg("8.6(28)", position, "continuing", "Inappropriate operands for \"%s\" operation", operator_symbol_of_op(op));
    } else {
      // Only the first interpretation of each operand is named. Both names are needed for the
      // detailed message; if one is missing, the shorter text is used.
      const char *left_name = left.tree_info != nullptr ? tree_ref_type_name(tree_ref{left.tree_context, left.tree_info}) : nullptr;
      const char *right_name =
          right.tree_info != nullptr ? tree_ref_type_name(tree_ref{right.tree_context, right.tree_info}) : nullptr;
      if (left_name != nullptr && right_name != nullptr)
        error_msg("8.4(1)", position, "use clause or conversion might be needed",
                  "Binary operator \"%s\" between %s and %s not directly visible", operator_symbol_of_op(op), left_name,
                  right_name);
      else
        error_msg("8.4(1)", position, "use clause or conversion might be needed", "Binary operator \"%s\" not directly visible",
                  operator_symbol_of_op(op));
    }
  }
  return tree_list_ref{expr_current_context(), new_plastic_tree(position)};
}

// Interprets a prefix application along the same lines as the binary case, but with no Boolean
// reduction: the T_T signatures yield the operand's type.
tree_list_ref ovl_build_unary_op_interps(source_position position, operator_enum op, tree_list_ref operand) {
  tree_list_ref result = {expr_current_context(), nullptr};
  const operator_enum_info *info = operator_sets[op];
  wildcard_hiding_ptr hiding = nullptr;
  lookup_status_enum status = not_found;
  if (info->operator_is_overloadable)
    status = user_operator_interps(position, op, new_assoc_list(new_positional_assoc(operand)), &hiding, &result);
  for (int i = 0; i < info->operator_set_length; i++) {
    operator_info_ptr signature = &info->operator_set[i];
    // One operator's set can mix unary and binary signatures, as with "-", so those of another
    // pattern are passed over.
    if (signature->operator_pattern != T_T) continue;
    tree_list_ref built = ovl_build_t_op_interps(position, signature, operand, NULL_REGION_REF, hiding);
    if (built.tree_info != nullptr) add_to_tree_list_ref(&result, built.tree_info);
  }
  // No overloadable test is needed here: for operators that cannot be overloaded the status is
  // still not_found.
  if (result.tree_info != nullptr && status != not_yet_visible) return result;
  if (!single_plastic(operand)) {
    const char *name = operand.tree_info != nullptr ? tree_ref_type_name(tree_ref{operand.tree_context, operand.tree_info}) : nullptr;
    if (name != nullptr)
      error_msg("8.4(1)", position, "use clause or conversion might be needed", "Unary operator \"%s\" on %s not directly visible",
                operator_symbol_of_op(op), name);
    else
      error_msg("8.4(1)", position, "use clause or conversion might be needed", "Unary operator \"%s\" not directly visible",
                operator_symbol_of_op(op));
  }
  return tree_list_ref{expr_current_context(), new_plastic_tree(position)};
}

// ---------------------------------------------------------------------------
// Operator symbols called as functions
// ---------------------------------------------------------------------------

tree_list_ref ovl_build_wildcard_op_call_interps(tree_ref prefix, assoc_list_ptr assoc_list) {
  tree_struct *p = prefix.tree_info;
  source_position position = tree_source_position(p);
  operator_enum op = p->tree_suboperands.predefined_operator_suboperands.predefined_op;
  region_ref region = typed(p).tree_wildcard.wc_visibility_region;
  tree_list_ref result = {expr_current_context(), nullptr};
  wildcard_hiding_ptr hiding = nullptr;
  bool hidden = false, bad_assoc = false;
  // If this reports the operator as hidden, the final test rejects the call whatever
  // interpretations were built.
  tree_list_ref meanings = convert_wildcard_operator_to_syms(tree_list_ref{prefix.tree_context, p}, &hidden);
  for (tree_struct *m = meanings.tree_info; m != nullptr && !bad_assoc;) {
    tree_struct *next = m->tree_next;
    m->tree_next = nullptr;
    bool skip = false;
    if (m->tree_kind == tr_sym && sym_kind(m->tree_suboperands.sym_suboperands.sym) == SYM_KIND_SUBP) {
      subp_sym_ref user = sym_to_subp_sym(m->tree_suboperands.sym_suboperands.sym);
      subtype_ref type = NULL_SUBTYPE_REF;
      operator_info_ptr signature = operator_symbol_and_profile_matches_predefined(op, subp_profile(user), &type);
      if (signature != nullptr) {
        operator_mask bit = signature->operator_bit_mask;
        region_ref user_region = sym_containing_region(subp_sym_to_sym(user));
        region_ref type_region = subtype_region_of_type(type);
        bool has_bit = (subtype_operator_mask(type) & bit) != 0;
        bool user_encloses = !is_null_region_ref(user_region) && vis_region_is_enclosing(user_region);
        // The hiding rules are those of check_for_hiding_and_overriding, with one difference: when
        // a region was named, the tests on enclosing scopes are left out, because selection by
        // expanded name does not depend on direct visibility. Overriding in the type's own region
        // still counts.
        if (!is_null_region_ref(type_region) && regions_are_equal(type_region, user_region)) {
          insert_in_wc_hiding_list(&hiding, type, bit);
        } else if (is_null_region_ref(region)) {
          if (has_bit && user_encloses)
            insert_in_wc_hiding_list(&hiding, type, bit);
          else if (has_bit && !is_null_region_ref(type_region) && vis_region_is_enclosing(type_region) && !user_encloses)
            skip = true;
        }
      }
    }
    if (!skip) {
      tree_struct *call = ovl_build_call_interp_or_give_error(tree_ref{meanings.tree_context, m}, assoc_list, &bad_assoc, false);
      if (call != nullptr) {
        call->tree_next = nullptr;
        add_to_tree_list_ref(&result, call);
      }
    }
    m = next;
  }
  // The operands of the predefined operator: Left and Right, by position
  // or by those names.
  tree_list_ref operands[2] = {NULL_TREE_LIST_REF, NULL_TREE_LIST_REF};
  int given = 0;
  bool named_seen = false, usable = !bad_assoc, named_right_only = false;
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr && usable; assoc = get_next_assoc(&cursor)) {
    // No predefined operator takes more than two operands, so a third association rules them out
    // while user-declared calls stay in play.
    if (given == 2) {
      usable = false;
      break;
    }
    int slot;
    if (assoc_has_choice_list(assoc)) {
      slot = -1;
      if (assoc_has_single_choice(assoc) && !assoc_has_others_choice(assoc)) {
        choice_iterator choices;
        start_choice_iter_over(&choices, assoc);
        tree_struct *choice = get_next_choice(&choices).tree_info;
        if (choice != nullptr && choice->tree_kind == tr_token &&
            choice->tree_suboperands.token_suboperands.token.tok_lexical_class == IDENTIFIER) {
          const char *canon = choice->tree_suboperands.token_suboperands.token.tok_un.tok_un_string->sp_canon;
          // Names are compared by pointer, which relies on canonical spellings being unique in the
          // string table.
          if (canon == left_hash_string) slot = 0;
          if (canon == right_hash_string) slot = 1;
        }
      }
      // An unknown name, a choice list that is not one simple identifier, or a slot filled twice
      // rules out the predefined operator. In (X, Left => Y), X has taken slot 0, so Left finds it
      // occupied.
      if (slot < 0 || !is_null_tree_ref(operands[slot])) {
        usable = false;
        break;
      }
      named_seen = true;
      // Remembers that the first association named Right. With one operand, "-" (Right => X)
      // leaves slot 0 empty and X in slot 1, and the unary case must fetch it from there.
      if (slot == 1 && given == 0) named_right_only = true;
    } else {
      if (named_seen) {
        bad_assoc = true;
        usable = false;
        break;
      }
      // No named association has come before, so the count of operands so far is also the position
      // of this one.
      slot = given;
    }
    operands[slot] = assoc_expr(assoc);
    given++;
  }
  tree_list_ref predefined = {result.tree_context, nullptr};
  const operator_enum_info *info = operator_sets[op];
  // The number of operands selects the unary or binary signatures. With none given, or when the
  // operator lacks that form, predefined stays empty.
  if (usable && given == 1 && info->operator_can_be_unary) {
    tree_list_ref operand = named_right_only || is_null_tree_ref(operands[0]) ? operands[1] : operands[0];
    for (int i = 0; i < info->operator_set_length; i++) {
      if (info->operator_set[i].operator_pattern != T_T) continue;
      tree_list_ref built = ovl_build_t_op_interps(position, &info->operator_set[i], operand, region, hiding);
      if (built.tree_info != nullptr) add_to_tree_list_ref(&predefined, built.tree_info);
    }
  } else if (usable && given == 2 && info->operator_can_be_binary) {
    predefined = ovl_build_binary_wildcard_op_interps(position, op, operands[0], operands[1], region, hiding);
  }
  bool relational = info->operator_set_length > 0 && info->operator_set[0].operator_pattern == T_T_Bool;
  if (relational) {
    // As for infix use, user-declared Boolean functions in result are pruned against the
    // predefined choice, so both notations treat ambiguity alike.
    tree_ref boolean = ovl_resolve_interps_to_standard_boolean(predefined, &result);
    if (boolean.tree_info != nullptr) add_to_tree_list_ref(&result, boolean.tree_info);
  } else if (predefined.tree_info != nullptr) {
    add_to_tree_list_ref(&result, predefined.tree_info);
  }
  // A hidden operator gives an error even with a non-empty result. The plastic tree returned
  // afterwards lets analysis go on without an empty list.
  if (!hidden && result.tree_info != nullptr) return result;
  if (bad_assoc)
    error_msg("6.4(7)", position, "Continuing", "A positional association cannot follow a named association");
  else
    error_msg("8.6(28)", position, "Continuing", "No possible interpretation of operator symbol, %s, %s",
              operator_symbol_of_op(op), "as a subprogram call or predefined operator");
  return tree_list_ref{expr_current_context(), new_plastic_tree(position)};
}
