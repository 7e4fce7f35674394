// Full conformance of two expression trees, the identity of two tree
// references, the same static value, and static denotation of the same
// entity or constant.
#include <cstring>

#include "diag.h"
#include "expr_syms.h"
#include "lex.h"

// Decides whether two trees mean the same thing, by several measures. Full conformance walks both
// trees in step, going back into itself through conformant and the list helpers, and stops at the
// first difference. The static value test first reduces each side to a value and compares by type.
// The constant test first follows renamings to an entity on each side, then compares the entities.
// A symbol or operand is always read under the context of the tree it came from, so the two
// references must not be mixed.
bool tree_refs_are_equal(tree_ref tree_1, tree_ref tree_2) {
  return tree_1.tree_info == tree_2.tree_info && tree_1.tree_context == tree_2.tree_context;
}

// The symbol has to come from this same tree, because it is the tree's context that decides what
// the symbol improves to.
static sym_ref improved_sym_of(tree_ref tree, sym_ref sym) { return expr_improved(tree.tree_context, sym); }

// The same symbol reference is the same declaration without asking further.
static bool same_declaration(sym_ref a, sym_ref b) {
  if (sym_refs_are_equal(a, b)) return true;
  // A missing symbol is answered here, so the declaration test is asked only about two present
  // symbols.
  if (a.sym_ref_sym == nullptr || b.sym_ref_sym == nullptr) return false;
  return syms_denote_same_declaration(a, b);
}

// The list helpers stand before the main comparison and send each pair of expressions back into it
// through here.
static bool conformant(tree_ref a, tree_ref b, bool report) { return tree_refs_are_fully_conformant(a, b, report); }

// Two lists of references pair up with fully conformant expressions.
static bool ref_lists_conform(tree_ref a, tree_ref b, tree_ref_list_ptr list_a, tree_ref_list_ptr list_b, bool report) {
  // Both lists advance together and the loop ends with the shorter one.
  for (; list_a != nullptr && list_b != nullptr; list_a = list_a->tree_ref_next, list_b = list_b->tree_ref_next) {
    if (!conformant(expr_descend(a, list_a->tree_ref_expr), expr_descend(b, list_b->tree_ref_expr), report)) return false;
  }
  // Both lists must run out together. With two and three entries, the two pairs may agree, but
  // list_b is still non-null here and the answer is false.
  return list_a == nullptr && list_b == nullptr;
}

// Actuals are paired by their place in the stored lists, and two empty lists conform. The call
// case runs this twice, once for call_actuals and once for call_controlling.
static bool actual_lists_conform(tree_ref a, tree_ref b, actual_list_ptr list_a, actual_list_ptr list_b, bool report) {
  for (; list_a != nullptr && list_b != nullptr; list_a = list_a->actual_next, list_b = list_b->actual_next) {
    if (!conformant(expr_descend(a, list_a->actual_expr), expr_descend(b, list_b->actual_expr), report)) return false;
  }
  return list_a == nullptr && list_b == nullptr;
}

// The canonical spelling of a token choice.
static bool token_choices_match(const tree_struct *a, const tree_struct *b) {
  // The caller has checked only the kind of the first choice, so the second must be checked before
  // its token operand is read.
  if (b == nullptr || b->tree_kind != tr_token) return false;
  // The tokens are copied so that new_designator works on local variables and not on the const
  // trees.
  token_struct token_a = a->tree_suboperands.token_suboperands.token;
  token_struct token_b = b->tree_suboperands.token_suboperands.token;
  designator_ptr da = new_designator(&token_a);
  designator_ptr db = new_designator(&token_b);
  // Equal spellings are enough; the canonical names are compared only when the spellings differ.
  return designator_spelling(da) == designator_spelling(db) || strcmp(designator_canon(da), designator_canon(db)) == 0;
}

// Compares how associations are written, not their expressions: both lists need the same number of
// associations, choices in the same places, and matching token choices. A call's expressions are
// compared separately, through its actual lists.
bool assoc_lists_are_fully_conformant(assoc_list_ptr list_1, assoc_list_ptr list_2) {
  assoc_iterator iter_1, iter_2;
  start_assoc_iter_over(&iter_1, list_1);
  start_assoc_iter_over(&iter_2, list_2);
  for (;;) {
    assoc_ptr a = get_next_assoc(&iter_1);
    assoc_ptr b = get_next_assoc(&iter_2);
    // The lists must end in the same round. With two and three associations, the third round finds
    // only a null and returns false.
    if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
    // An association with choices never matches one without, so named and positional notation
    // differ.
    if (assoc_has_choice_list(a) != assoc_has_choice_list(b)) return false;
    if (!assoc_has_choice_list(a)) continue;
    choice_iterator choices_1, choices_2;
    start_choice_iter_over(&choices_1, a);
    start_choice_iter_over(&choices_2, b);
    for (;;) {
      tree_list_ref choice_1 = get_next_choice(&choices_1);
      tree_list_ref choice_2 = get_next_choice(&choices_2);
      if (choice_1.tree_info == nullptr || choice_2.tree_info == nullptr) {
        // At least one choice is null here, so unequal pointers mean that only one list has ended:
        // A | B against A fails in the second round.
        if (choice_1.tree_info != choice_2.tree_info) return false;
        // This leaves only the choice loop; the outer loop goes on to the next pair of
        // associations.
        break;
      }
      if (choice_1.tree_info->tree_kind == tr_token && !token_choices_match(choice_1.tree_info, choice_2.tree_info)) {
        return false;
      }
    }
  }
}

// An operator in functional notation with positional parameters conforms
// to the same operator written between its operands.
static bool operator_assocs_agree(assoc_list_ptr a, assoc_list_ptr b) {
  if (a != nullptr && b != nullptr) return assoc_lists_are_fully_conformant(a, b);
  if (a == nullptr && b == nullptr) return true;
  // The two returns above leave exactly one list non-null, and this picks it.
  assoc_list_ptr assoc_to_check = a != nullptr ? a : b;
  CONSISTENCY_CHECK_TEXT(assoc_to_check != NULL_ASSOC_LIST_PTR, "assoc_to_check != NULL_ASSOC_LIST_PTR");
  assoc_iterator iter;
  start_assoc_iter_over(&iter, assoc_to_check);
  for (assoc_ptr assoc = get_next_assoc(&iter); assoc != nullptr; assoc = get_next_assoc(&iter)) {
    // A single choice is enough to refuse: "+" (A, B) conforms to A + B, but "+" (Left => A, Right
    // => B) does not.
    if (assoc_has_choice_list(assoc)) return false;
  }
  return true;
}

static bool call_names_denote_same(tree_ref a, sym_ref name_a, tree_ref b, sym_ref name_b) {
  // Two absent names agree, while an absent name never matches a present one, since at least one
  // of the compared pointers is null.
  if (name_a.sym_ref_sym == nullptr || name_b.sym_ref_sym == nullptr) return name_a.sym_ref_sym == name_b.sym_ref_sym;
  return same_declaration(improved_sym_of(a, name_a), improved_sym_of(b, name_b));
}

static bool same_type(tree_ref a, tree_ref b) { return subtypes_are_of_same_type(tree_ref_subtype(a), tree_ref_subtype(b)); }

static bool same_integer_value(tree_ref a, tree_ref b) {
  ui_ptr va = tree_ref_known_integer_value(a);
  ui_ptr vb = tree_ref_known_integer_value(b);
  // Unless both values are present the pointers themselves are compared, so ui_is_equal receives
  // only present values.
  if (!known_value_is_present(va) || !known_value_is_present(vb)) return va == vb;
  return ui_is_equal(va, vb);
}

static bool same_text(const char *a, const char *b) {
  // A null text is compared as an empty one, so strcmp never receives a null pointer.
  return strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

static bool nyi_conformance(tree_ref b, const char *message) {
  NYI_msg("6.3.1(19)", b.tree_info != nullptr ? tree_source_position(b.tree_info) : NULL_SOURCE_POSITION, "Returning true",
          "%s", message);
  return true;
}

bool tree_refs_are_fully_conformant(tree_ref tree_1, tree_ref tree_2, bool report) {
  tree_struct *a = tree_1.tree_info;
  tree_struct *b = tree_2.tree_info;
  // Two missing trees conform and one missing tree does not. Optional operands, such as the others
  // part of an aggregate, can therefore be passed in without a test of their own.
  if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
  // Equal kinds are what allow x and y to be read as the same operand record in each case below.
  // Parentheses count, so (A) does not conform to A.
  if (a->tree_kind != b->tree_kind || a->tree_is_parenthesized != b->tree_is_parenthesized) return false;
  const tree_suboperands_union &x = a->tree_suboperands;
  const tree_suboperands_union &y = b->tree_suboperands;
  // Each operand descends from its own side's reference, which keeps the contexts of tree_1 and
  // tree_2 apart all the way down.
  auto down = [&](tree_ref left, tree_ref right) {
    return conformant(expr_descend(tree_1, left), expr_descend(tree_2, right), report);
  };
  switch (a->tree_kind) {
    case tr_sym:
      // Only the declaration counts; a prefix stored with the symbol is not compared.
      return same_declaration(improved_sym_of(tree_1, x.sym_suboperands.sym),
                                          improved_sym_of(tree_2, y.sym_suboperands.sym));
    case tr_call:
      // Both calls or neither must have an association list. This is stricter than for operators,
      // where a list on one side only can still agree.
      return down(x.call_suboperands.call_name, y.call_suboperands.call_name) &&
             (x.call_suboperands.call_assoc_list == nullptr) == (y.call_suboperands.call_assoc_list == nullptr) &&
             (x.call_suboperands.call_assoc_list == nullptr ||
              assoc_lists_are_fully_conformant(x.call_suboperands.call_assoc_list, y.call_suboperands.call_assoc_list)) &&
             actual_lists_conform(tree_1, tree_2, x.call_suboperands.call_actuals, y.call_suboperands.call_actuals, report) &&
             actual_lists_conform(tree_1, tree_2, x.call_suboperands.call_controlling, y.call_suboperands.call_controlling,
                                  report);
    case tr_allocator: {
      // The subtype marks of uninitialized allocators are compared too.
      tree_ref init_a = x.allocator_suboperands.allocator_initialization;
      tree_ref init_b = y.allocator_suboperands.allocator_initialization;
      // An initialized allocator never matches an uninitialized one. Past this test, either both
      // have an initialization or both are compared by subtype mark.
      if ((init_a.tree_info == nullptr) != (init_b.tree_info == nullptr)) return false;
      if (init_a.tree_info != nullptr) return down(init_a, init_b);
      subtype_ref mark_a = x.allocator_suboperands.allocator_subtype;
      subtype_ref mark_b = y.allocator_suboperands.allocator_subtype;
      // Two null marks match and a single one does not, so the steps below work on two non-null
      // marks.
      if (is_null_subtype_ref(mark_a) || is_null_subtype_ref(mark_b)) return is_null_subtype_ref(mark_a) == is_null_subtype_ref(mark_b);
      // Each mark is improved under its own context, and is used as it stands when its tree has
      // none.
      if (tree_1.tree_context != nullptr) mark_a = subtype_with_improvement(tree_1.tree_context, mark_a);
      if (tree_2.tree_context != nullptr) mark_b = subtype_with_improvement(tree_2.tree_context, mark_b);
      // Equal references settle the question at once; different references may still match
      // statically.
      return subtype_refs_are_equal(mark_a, mark_b) || subtypes_statically_match(mark_a, mark_b);
    }
    case tr_dereference:
      // An explicit X.all does not conform to an implicit dereference of the same X.
      return x.dereference_suboperands.dereference_is_implicit == y.dereference_suboperands.dereference_is_implicit &&
             down(x.dereference_suboperands.dereference_name, y.dereference_suboperands.dereference_name);
    case tr_indexed:
      return down(x.indexed_suboperands.indexed_prefix, y.indexed_suboperands.indexed_prefix) &&
             ref_lists_conform(tree_1, tree_2, x.indexed_suboperands.indexed_list, y.indexed_suboperands.indexed_list, report);
    case tr_slice: {
      // The ranges are compared too: the slice's subtype holds its range.
      if (!down(x.slice_suboperands.slice_prefix, y.slice_suboperands.slice_prefix)) return false;
      subtype_ref range_a = tree_ref_subtype(tree_1);
      subtype_ref range_b = tree_ref_subtype(tree_2);
      // A plastic range on either side is accepted without asking for a static match.
      if (subtype_is_plastic(range_a) || subtype_is_plastic(range_b)) return true;
      return subtype_refs_are_equal(range_a, range_b) || subtypes_statically_match(range_a, range_b);
    }
    case tr_selected:
      return down(x.selected_suboperands.selected_prefix, y.selected_suboperands.selected_prefix) &&
             sym_refs_are_equal(improved_sym_of(tree_1, x.selected_suboperands.selected_name),
                                improved_sym_of(tree_2, y.selected_suboperands.selected_name));
    case tr_attribute:
      // The cheap kind test comes before the descent into the prefix. The index counts too, so
      // A'First (1) does not conform to A'First (2).
      return x.attribute_suboperands.attribute_kind == y.attribute_suboperands.attribute_kind &&
             down(x.attribute_suboperands.attribute_prefix, y.attribute_suboperands.attribute_prefix) &&
             x.attribute_suboperands.attribute_index == y.attribute_suboperands.attribute_index;
    case tr_conversion:
      return down(x.conversion_suboperands.conversion_operand, y.conversion_suboperands.conversion_operand);
    case tr_qualified:
      return down(x.qualified_suboperands.qualified_operand, y.qualified_suboperands.qualified_operand);
    case tr_aggregate: {
      const aggregate_suboperands_struct &ga = x.aggregate_suboperands;
      const aggregate_suboperands_struct &gb = y.aggregate_suboperands;
      // No presence test is needed for the others and ancestor parts, because down accepts two
      // missing trees and refuses a single one.
      if (ga.is_positional != gb.is_positional || !down(ga.others, gb.others) || !down(ga.ancestor, gb.ancestor)) return false;
      // Presence must agree first, so that the association lists are compared only as a pair.
      if ((ga.unresolved_value == nullptr) != (gb.unresolved_value == nullptr)) return false;
      if (ga.unresolved_value != nullptr && !assoc_lists_are_fully_conformant(ga.unresolved_value, gb.unresolved_value)) {
        return false;
      }
      // This flag selects the member of values that is read, so both sides must agree on it before
      // either list is touched.
      if (ga.is_array != gb.is_array) return false;
      if (ga.is_array) {
        array_agg_list_ptr la = ga.values.array_value, lb = gb.values.array_value;
        for (; la != nullptr && lb != nullptr; la = la->array_agg_next, lb = lb->array_agg_next) {
          if (!down(la->array_agg_expr, lb->array_agg_expr)) return false;
        }
        // For (1, 2) against (1, 2, 3), two pairs agree, then lb still points to the third element
        // and the answer is false.
        return la == nullptr && lb == nullptr;
      }
      record_agg_list_ptr la = ga.values.record_value, lb = gb.values.record_value;
      for (; la != nullptr && lb != nullptr; la = la->record_agg_next, lb = lb->record_agg_next) {
        if (!down(la->record_agg_expr, lb->record_agg_expr)) return false;
      }
      return la == nullptr && lb == nullptr;
    }
    case tr_binary_operator: {
      const binary_operator_suboperands_struct &oa = x.binary_operator_suboperands;
      const binary_operator_suboperands_struct &ob = y.binary_operator_suboperands;
      // The operands come last, so their subtrees are visited only when notation, name, type and
      // operator agree. They are paired by side: A + B does not conform to B + A.
      return operator_assocs_agree(oa.binary_assoc_list, ob.binary_assoc_list) &&
             call_names_denote_same(tree_1, oa.binary_call_name, tree_2, ob.binary_call_name) && same_type(tree_1, tree_2) &&
             oa.binary_operator == ob.binary_operator && down(oa.left_operand, ob.left_operand) &&
             down(oa.right_operand, ob.right_operand);
    }
    case tr_unary_operator: {
      const unary_operator_suboperands_struct &oa = x.unary_operator_suboperands;
      const unary_operator_suboperands_struct &ob = y.unary_operator_suboperands;
      // The tests run in the same order as for a binary operator, with the single operand last.
      return operator_assocs_agree(oa.unary_assoc_list, ob.unary_assoc_list) &&
             call_names_denote_same(tree_1, oa.unary_call_name, tree_2, ob.unary_call_name) && same_type(tree_1, tree_2) &&
             oa.unary_operator == ob.unary_operator && down(oa.operand, ob.operand);
    }
    case tr_predefined_operator:
      return nyi_conformance(tree_2, "tree_refs_are_fully_conformant: is NYI");
    case tr_known_integer: {
      subtype_ref sa = tree_ref_subtype(tree_1), sb = tree_ref_subtype(tree_2);
      // An enumeration value never conforms to a plain integer, even when both hold the same
      // number.
      if (subtype_is_enumeration(sa) != subtype_is_enumeration(sb)) return false;
      // Values of two enumeration types may hold the same number, so the type must agree as well.
      // For other integers the value alone decides.
      if (subtype_is_enumeration(sa) && !subtypes_are_of_same_type(sa, sb)) return false;
      return same_integer_value(tree_1, tree_2);
    }
    case tr_known_real: {
      ur_ptr va = x.known_real_suboperands.orig_real_value, vb = y.known_real_suboperands.orig_real_value;
      // Two missing values conform and a single one does not; ur_is_equal then works on two
      // non-null values.
      if (va == nullptr || vb == nullptr) return va == vb;
      return ur_is_equal(va, vb);
    }
    case tr_character_literal:
      return same_type(tree_1, tree_2) && same_integer_value(tree_1, tree_2);
    case tr_string_literal:
      // The texts are compared too: "ab" does not conform to "cd".
      return same_type(tree_1, tree_2) &&
             same_text(x.string_literal_suboperands.string_value, y.string_literal_suboperands.string_value);
    case tr_null_literal:
      // A null literal has no value to compare, so its type decides.
      return same_type(tree_1, tree_2);
    case tr_generic_formal:
      // The defaults come back as complete references with their own contexts, so they go straight
      // to conformant and not through down.
      return conformant(generic_formal_tree_default_expr(tree_1), generic_formal_tree_default_expr(tree_2), report);
    case tr_plastic:
    case tr_box:
      // Equal kind and parentheses, tested at the top, are all that these kinds need.
      return true;
    case tr_token:
    case tr_assign:
      break;
  }
  return nyi_conformance(tree_2, "Unexpected type in tree_refs_are_fully_conformant");
}

// ---------------------------------------------------------------------------
// Same static value
// ---------------------------------------------------------------------------

static bool value_tree(tree_ref tree, tree_ref *value) {
  tree_struct *treep = tree.tree_info;
  // Only a tree of the typed class can stand for a value.
  if (treep == nullptr || treep->tree_class != cl_typed) return false;
  staticness_kind_enum staticness = expr_staticness(treep);
  if (staticness == not_static) return false;
  *value = tree;
  // A possibly static tree must be evaluated to learn whether it has a value, and a symbol is
  // evaluated even when it is static. Other static trees serve as their own value.
  if (staticness == maybe_static || treep->tree_kind == tr_sym) {
    *value = evaluate_tree_ref(tree);
    // Evaluation that gives no tree means that there is no static value.
    if (value->tree_info == nullptr) return false;
  }
  // A value that raises is refused, so two expressions that both raise do not count as equal.
  return !known_value_is_raising(expr_known_word(value->tree_info));
}

bool tree_refs_have_same_static_value(tree_ref tree_1, tree_ref tree_2) {
  tree_ref value_1, value_2;
  // False also covers a side without a static value, so callers cannot take it as proof that the
  // values differ.
  if (!value_tree(tree_1, &value_1) || !value_tree(tree_2, &value_2)) return false;
  subtype_ref subtype = tree_ref_subtype(value_1);
  // Once the types agree, the subtype of value_1 can choose the branch for both values.
  if (!subtypes_are_of_same_type(subtype, tree_ref_subtype(value_2))) return false;
  if (subtype_is_discrete(subtype)) {
    ui_ptr a = tree_ref_known_integer_value(value_1), b = tree_ref_known_integer_value(value_2);
    // Two absent values do not match here, unlike in same_integer_value, where equal pointers are
    // enough.
    return known_value_is_present(a) && known_value_is_present(b) && ui_is_equal(a, b);
  }
  if (subtype_is_real(subtype)) {
    ur_ptr a = tree_ref_known_real_value(value_1), b = tree_ref_known_real_value(value_2);
    return known_value_is_present(a) && known_value_is_present(b) && ur_is_equal(a, b);
  }
  CONSISTENCY_CHECK_TEXT(subtype_is_string(subtype), "subtype_is_string(tree_ref_subtype(value_1))");
  // Different lengths settle the answer before either text is asked for.
  if (!ui_is_equal(tree_ref_string_length(value_1), tree_ref_string_length(value_2))) return false;
  // Both in the encoding of string literals: wide characters compare whole.
  return strcmp(string_literal_for_known_string_value(value_1), string_literal_for_known_string_value(value_2)) == 0;
}

// ---------------------------------------------------------------------------
// Static denotation of the same entity or constant
// ---------------------------------------------------------------------------

bool tree_refs_statically_denote_same_entity(tree_ref entity_1, tree_ref entity_2) {
  // This comes before the null test, so two null references with the same context count as the
  // same entity.
  if (tree_refs_are_equal(entity_1, entity_2)) return true;
  tree_struct *a = entity_1.tree_info;
  tree_struct *b = entity_2.tree_info;
  if (a == nullptr || b == nullptr || a->tree_kind != b->tree_kind) return false;
  switch (a->tree_kind) {
    case tr_sym:
      return same_declaration(improved_sym_of(entity_1, a->tree_suboperands.sym_suboperands.sym),
                                          improved_sym_of(entity_2, b->tree_suboperands.sym_suboperands.sym));
    case tr_attribute:
      // Attributes are matched from the outside in: for A'Base'First the test compares First, then
      // Base, then the prefix A.
      return a->tree_suboperands.attribute_suboperands.attribute_kind ==
                 b->tree_suboperands.attribute_suboperands.attribute_kind &&
             tree_refs_statically_denote_same_entity(
                 expr_descend(entity_1, a->tree_suboperands.attribute_suboperands.attribute_prefix),
                 expr_descend(entity_2, b->tree_suboperands.attribute_suboperands.attribute_prefix));
    case tr_predefined_operator: {
      // The callable attributes are read below, so both trees must be of that class.
      if (a->tree_class != cl_callable || b->tree_class != cl_callable) return false;
      profile_ref pa = expr_profile_with_improvement(entity_1.tree_context, tree_profile(a));
      profile_ref pb = expr_profile_with_improvement(entity_2.tree_context, tree_profile(b));
      if (pa.profile_ref_profile == nullptr || pb.profile_ref_profile == nullptr || !profiles_are_type_conformant(pa, pb)) {
        return false;
      }
      operator_info_ptr oa = a->sem_attributes.callable_sem_info.callable_operator_info;
      operator_info_ptr ob = b->sem_attributes.callable_sem_info.callable_operator_info;
      // The name alone is not enough: "+" for Integer and "+" for Float share it, and are told
      // apart by the profile test above.
      return oa != nullptr && ob != nullptr && oa->operator_name == ob->operator_name;
    }
    case tr_character_literal: {
      if (a->tree_class == cl_callable) {
        subtype_ref ra = expr_profile_return_subtype(tree_ref_callable_profile(entity_1));
        subtype_ref rb = expr_profile_return_subtype(tree_ref_callable_profile(entity_2));
        designator_ptr ca = a->tree_suboperands.character_literal_suboperands.character_value;
        designator_ptr cb = b->tree_suboperands.character_literal_suboperands.character_value;
        // A callable literal is identified by its return type and its character. 'A' of two
        // different types fails on the type, and 'A' against 'B' of one type fails on the
        // character.
        return !is_null_subtype_ref(ra) && !is_null_subtype_ref(rb) && subtypes_are_of_same_type(ra, rb) && ca != nullptr &&
               cb != nullptr && string_to_char(designator_canon(ca)) == string_to_char(designator_canon(cb));
      }
      return same_type(entity_1, entity_2) && same_integer_value(entity_1, entity_2);
    }
    default:
      return false;
  }
}

// Finds the reference that stands for a tree in the comparison: a renaming gives way to what it
// renames, other accepted kinds stand for themselves. The entity may be read only after a true
// result.
static bool constant_entity(tree_ref tree, tree_ref *entity) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr) return false;
  switch (treep->tree_kind) {
    case tr_sym: {
      sym_ref sym = improved_sym_of(tree, treep->tree_suboperands.sym_suboperands.sym);
      // Following the renaming lets an object and its renaming lead to the same entity.
      if (expr_obj_is_kind(sym, OBJ_KIND_RENAMING)) {
        return tree_ref_statically_denotes_an_entity(obj_renames(sym_to_obj_sym(sym)), entity);
      }
      if (expr_subp_is_kind(sym, SUBP_KIND_RENAMING)) {
        tree_ref renamed = subp_is_renaming_of(sym_to_subp_sym(sym));
        // A renaming without a renamed tree, or with a generic formal in its place, is not
        // followed and stands for itself.
        if (renamed.tree_info != nullptr && renamed.tree_info->tree_kind != tr_generic_formal) {
          return tree_ref_statically_denotes_an_entity(renamed, entity);
        }
      }
      *entity = tree;
      return true;
    }
    case tr_character_literal:
      *entity = tree;
      return true;
    case tr_predefined_operator:
      if (treep->tree_class != cl_callable) return false;
      *entity = tree;
      return true;
    case tr_attribute: {
      tree_ref prefix_entity;
      // The prefix only has to denote an entity; that entity is then dropped, and the result is
      // the whole attribute.
      if (!tree_ref_statically_denotes_an_entity(expr_descend(tree, treep->tree_suboperands.attribute_suboperands.attribute_prefix),
                                                 &prefix_entity)) {
        return false;
      }
      *entity = tree;
      return true;
    }
    default:
      return false;
  }
}

// The tree is read without a null test, so this is for entities found by a successful
// constant_entity.
static bool is_variable_entity(tree_ref entity) {
  tree_struct *treep = entity.tree_info;
  // Parentheses turn a variable into a value, so (X) is not a variable even when X is.
  if (treep->tree_is_parenthesized) return false;
  if (treep->tree_class == cl_typed) return treep->sem_attributes.typed_sem_info.tree_is_variable;
  return treep->tree_kind == tr_sym && sym_tree_ref_is_variable(entity);
}

bool tree_refs_statically_denote_same_constant(tree_ref tree_1, tree_ref tree_2) {
  tree_ref entity_1, entity_2;
  if (!constant_entity(tree_1, &entity_1) || !constant_entity(tree_2, &entity_2)) return false;
  // This must come before the equality test: one variable named twice gives equal references, yet
  // its value may change between the two uses.
  if (is_variable_entity(entity_1) || is_variable_entity(entity_2)) return false;
  if (tree_refs_are_equal(entity_1, entity_2)) return true;
  // When the references are not identical, only two symbols can still match; separate nodes of
  // other kinds give false.
  if (entity_1.tree_info->tree_kind == tr_sym && entity_2.tree_info->tree_kind == tr_sym) {
    return same_declaration(improved_sym_of(entity_1, entity_1.tree_info->tree_suboperands.sym_suboperands.sym),
                                        improved_sym_of(entity_2, entity_2.tree_info->tree_suboperands.sym_suboperands.sym));
  }
  return false;
}
