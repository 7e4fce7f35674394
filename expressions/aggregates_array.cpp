// Array aggregates: once overload resolution has chosen an array type for an
// aggregate, each level is resolved against the index subtype of its
// dimension and each component value against the component subtype. The
// first problem found is parked in the outermost aggregate; nothing is
// printed here.
#include "diag.h"
#include "expr_syms.h"
#include "tree_internal.h"

namespace {

// Meaningful only for a tree that carries type attributes; resolve_string_subaggregate tests this
// before using it.
typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// An absent list counts as plastic, so that no further error is raised for an expression that has
// already failed.
bool list_is_plastic(tree_list_ref list) {
  return list.tree_info == nullptr || list.tree_info->tree_kind == tr_plastic ||
         tree_list_is_single_with_plastic_subtype(list);
}

source_position position_of(const tree_struct *tree) {
  return tree != nullptr ? tree_source_position(tree) : NULL_SOURCE_POSITION;
}

// The static value of a bound, or null.
ui_ptr bound_value(tree_ref bound) {
  if (bound.tree_info == nullptr) return nullptr;
  tree_ref value = tree_ref_static_value(bound);
  if (value.tree_info == nullptr) return nullptr;
  ui_ptr known = tree_ref_known_integer_value(value);
  // A static value without a known integer value also comes back as null, so callers treat such a
  // bound like a non-static one.
  return known_value_is_present(known) ? known : nullptr;
}

// The working state of one aggregate level.
struct array_level {
  // Only the first error of a level survives; both recording functions ignore later ones. The
  // order of the checks therefore decides which message is kept.
  tree_error_info_ptr first_error = nullptr;
  int positional_count = 0;
  // Set by associations with a choice list other than others, even if none of their choices could
  // be resolved.
  bool named_seen = false;
  bool others_seen = false;
  // Once a non-static or null-range choice has been stored, it must remain the only choice of the
  // level.
  bool non_static_or_null_seen = false;
  // Positional values in source order, or named values sorted by choice. The value of an others
  // choice is kept in the aggregate's own operand instead.
  array_agg_list_ptr values = nullptr;
};

void record_error(array_level *level, source_position position, const char *message) {
  if (level->first_error == nullptr) level->first_error = new_tree_error(message, position);
}
// A null error leaves the slot free, so results of nested resolutions can be passed in without a
// test.
void record_error_info(array_level *level, tree_error_info_ptr error) {
  if (level->first_error == nullptr) level->first_error = error;
}

const char *const MIXED_MSG =
    "LRM:4.3.3(2) , An array aggregate cannot have both named and positional associations, Continuing to next "
    "(sub)aggregate if any";
const char *const NO_INTERP_MSG =
    "LRM:8.6(20) The expression has no possible interpretation as an expression of the expected type, Continuing to "
    "next expression";

// The subtype of one choice of a named association, or null when the
// choice cannot be resolved.
subtype_ref choice_subtype(tree_list_ref choice, subtype_ref index, bool *is_ambiguous,
                           tree_error_info_ptr *error) {
  *is_ambiguous = false;
  *error = nullptr;
  tree_list_ref list = ovl_build_primary_from_name(choice);
  if (list.tree_info == nullptr) return NULL_SUBTYPE_REF;
  subtype_ref base = subtype_base_subtype(index);
  tree_struct *first = list.tree_info;
  // The first interpretation decides which of three forms the choice has: a range, a subtype mark
  // or a single value. In each form a plastic result or an error gives a null subtype, and any
  // error is handed back for the caller to record.
  if (first->tree_class == cl_range) {
    tree_ref range = ovl_resolve_to_exp_type(list, index, RESOLVE_RANGE, false, is_ambiguous, error);
    if (range.tree_info == nullptr || range.tree_info->tree_kind == tr_plastic || *error != nullptr)
      return NULL_SUBTYPE_REF;
    // The range constrains the base subtype of the index, so the choice carries its own bounds and
    // not those of the index subtype.
    return build_subtype_from_range_tree(base, range);
  }
  if (first->tree_class == cl_subtype || tree_is_subtype_mark(first)) {
    tree_ref mark = ovl_resolve_subtype_of_exp_type(list, index, false, false, is_ambiguous, error);
    if (mark.tree_info == nullptr || mark.tree_info->tree_kind == tr_plastic || *error != nullptr)
      return NULL_SUBTYPE_REF;
    subtype_ref subtype = tree_ref_subtype(mark);
    CONSISTENCY_CHECK_TEXT(subtype_is_discrete(subtype), "subtype_is_discrete(subtype)");
    return subtype;
  }
  tree_ref value = ovl_resolve_to_exp_type(list, index, RESOLVE_OBJECT_OR_VALUE, false, is_ambiguous, error);
  if (value.tree_info == nullptr || value.tree_info->tree_kind == tr_plastic || *error != nullptr)
    return NULL_SUBTYPE_REF;
  // A single value becomes a range with equal bounds, 3 turning into 3 .. 3, so the caller can
  // handle every choice as a range.
  return new_secondary_subtype_with_range_constraint(base, value, value);
}

// One literal of an enumeration type walked in declaration order.
struct enumeral_cursor {
  enumeral_iterator iter;
  subp_sym_ref current;
  // Zero-based: it starts at -1 and the first successful advance makes it 0.
  int32_t position;
  // False once the literals run out; the current literal must not be used after that.
  bool valid;
};

bool advance(enumeral_cursor *cursor) {
  cursor->valid = get_next_enumeral(&cursor->iter, &cursor->current);
  if (cursor->valid) cursor->position++;
  return cursor->valid;
}

// The value of the literal under the cursor: its representation value when
// one is recorded, otherwise its position.
ui_ptr cursor_value(const enumeral_cursor *cursor) {
  const subp_sym_struct *literal = cursor->current.sym_ref_sym;
  if (literal != nullptr && literal->special_info != nullptr && literal->special_info->enumeral_info.value != nullptr)
    return literal->special_info->enumeral_info.value;
  // Without a recorded value the third literal, for instance, yields 2.
  return long_to_ui(cursor->position);
}

// Whether the sorted named choices of one level leave no gap between them.
bool named_choices_are_contiguous(array_agg_list_ptr values, subtype_ref index) {
  // Representation values may have holes, so adding one to a bound does not find the next literal.
  // With literals Red, Green, Blue represented as 1, 5, 9, choices Red and Green are adjacent
  // although 1 + 1 is not 5. Only then are the literals walked.
  bool by_enumerals = subtype_is_enumeration(index) && enumeration_subtype_rep_is_specified(index);
  enumeral_cursor cursor{};
  if (by_enumerals) {
    start_enumeral_iterator(&cursor.iter, subtype_base_subtype(index));
    cursor.position = -1;
    if (!advance(&cursor)) return false;
  }
  for (array_agg_list_ptr element = values; element != nullptr; element = element->array_agg_next) {
    // Positional elements have no choice, so this function may only be called for a level with
    // named associations.
    CONSISTENCY_CHECK_TEXT(!is_null_subtype_ref(element->array_agg_choice),
                           "!is_null_subtype_ref(agg_value->array_agg_choice)");
    array_agg_list_ptr next = element->array_agg_next;
    // Only gaps between neighbours are looked for; a single element passes, and the ends are not
    // compared with the bounds of the index.
    if (next == nullptr) break;
    ui_ptr high = bound_value(subtype_high_bound(element->array_agg_choice));
    ui_ptr next_low = bound_value(subtype_low_bound(next->array_agg_choice));
    // A bound without a known value cannot be shown to be adjacent and counts as a gap.
    if (high == nullptr || next_low == nullptr) return false;
    if (by_enumerals) {
      while (cursor.valid && ui_is_greater_than(high, cursor_value(&cursor))) advance(&cursor);
      // Because the choices are sorted, the cursor only moves forward and keeps its place from one
      // element to the next. It must stop exactly on the high bound, otherwise that bound matches
      // no literal.
      if (!cursor.valid || !ui_is_equal(cursor_value(&cursor), high)) return false;
      // The look-ahead uses a copy, leaving the main cursor on the high bound for the next turn.
      enumeral_cursor following = cursor;
      if (!advance(&following) || !ui_is_equal(cursor_value(&following), next_low)) return false;
    } else if (!ui_is_equal(ui_sum(high, &ui_one), next_low)) {
      // For choices 1 .. 3 and 4 .. 6 the sum 3 + 1 equals 4 and the walk goes on; for 1 .. 3 and
      // 5 it gives 4, so index 4 is uncovered.
      return false;
    }
  }
  return true;
}

// A string literal where a one-dimensional subaggregate stands.
tree_ref resolve_string_subaggregate(array_index_subtype_iterator after, subtype_ref index, subtype_ref component,
                                     tree_ref literal, bool copy_wildcard, tree_error_info_ptr *error_info) {
  tree_struct *x = literal.tree_info;
  const char *message = nullptr;
  subtype_ref further = NULL_SUBTYPE_REF;
  // The iterator was passed by value and stands after the literal's own dimension, so any index
  // still found means that the literal is not at the bottom level. Advancing it here does not
  // affect the caller.
  if (get_next_index_subtype(&after, &further)) {
    message = "LRM:4.3.3(19) The string literal is not a bottom level subaggregate for the array type, Continuing";
  } else if (x->tree_is_parenthesized) {
    message =
        "LRM:4.3.3(19) The string literal when used as the bottom level subaggregate for the array type cannot be "
        "parenthesized, Continuing";
  }
  // The literal is evaluated even if a message was already chosen, so a misplaced or parenthesized
  // literal still gets a type.
  if (subtype_is_character(component)) {
    // Builds a one-dimensional array type from this dimension's index and the component subtype,
    // since the literal stands for just one row of the whole array.
    subtype_ref string_type = new_array_first_subtype();
    set_array_subtype_component_subtype(string_type, component);
    add_array_index_subtype(string_type, index);
    // Takes the address of the pointer because evaluation may put another tree in its place; the
    // code below must use x, not the tree in the literal parameter.
    evaluate_string(&x, string_type, copy_wildcard);
    // The shared literal itself is never retyped.
    if (copy_wildcard && x == literal.tree_info) x = copy_tree(x);
    if (tree_is_typed_or_range(x)) {
      typed(x).tree_subtype = string_type;
      typed(x).tree_is_wildcard = false;
      typed(x).tree_has_wildcard = false;
    }
  } else if (message == nullptr) {
    message =
        "LRM:4.3.3(19) The bottom level aggregate can be a string literal only if the component type is a character "
        "type, Continuing";
  }
  if (message != nullptr) *error_info = new_tree_error(message, position_of(x));
  return tree_ref{literal.tree_context, x};
}

// Walks the associations of one aggregate level into `level`.
void resolve_associations(tree_struct *aggregate, array_index_subtype_iterator after, subtype_ref index,
                          subtype_ref component, bool copy_wildcard, array_level *level) {
  subtype_ref further = NULL_SUBTYPE_REF;
  // Probing on a copy keeps the original iterator in place, as each association must start from
  // the same dimension.
  array_index_subtype_iterator probe = after;
  bool has_further_dimension = get_next_index_subtype(&probe, &further);

  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, aggregate->tree_suboperands.aggregate_suboperands.unresolved_value);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr; assoc = get_next_assoc(&cursor)) {
    tree_list_ref expr = assoc_expr(assoc);
    source_position where = position_of(expr.tree_info);

    bool value_ambiguous = false;
    tree_error_info_ptr value_error = nullptr;
    // Resolved once per association, before its choices are read, so in 1 | 3 => E both elements
    // refer to the same resolved value.
    tree_ref value = resolve_index_or_component_of_array_agg(after, component, expr, copy_wildcard, &value_ambiguous,
                                                             &value_error);
    // The walk goes on with a null value, so the choices are still checked and the element is
    // stored without a value. A specific error is recorded ahead of the general one, which is left
    // out when the expression or the component type is plastic.
    if (value.tree_info == nullptr) {
      record_error_info(level, value_error);
      if (!list_is_plastic(expr) && !subtype_is_plastic(component)) record_error(level, where, NO_INTERP_MSG);
    } else {
      inherit_all_tree_booleans(aggregate, value.tree_info, nullptr);
      record_error_info(level, value_error);
      if (value.tree_info->tree_kind == tr_aggregate) {
        // An others in a nested dimension marks the enclosing level too. A component value that is
        // itself an aggregate with others does not, because no further dimension remains at that
        // point.
        if (has_further_dimension && value.tree_info->tree_suboperands.aggregate_suboperands.has_others)
          aggregate->tree_suboperands.aggregate_suboperands.has_others = true;
      } else if (value_ambiguous) {
        aggregate->tree_is_ambiguous = true;
      }
    }

    if (assoc_has_others_choice(assoc)) {
      // A second others choice is reported, but its value then replaces the first. After a
      // non-static or null choice the walk of this level ends instead.
      if (level->others_seen) {
        record_error(level, where,
                     "LRM:3.8.1(8) At most one OTHERS choice may be used in an aggregate, Ignoring previous OTHERS "
                     "choice");
      } else if (level->non_static_or_null_seen) {
        record_error(level, where,
                     "LRM:4.3.3(17) The aggregate cannot have another choice because it has a non-static choice, "
                     "Ignoring rest of (sub)aggregate");
        return;
      }
      aggregate->tree_suboperands.aggregate_suboperands.others = value;
      aggregate->tree_suboperands.aggregate_suboperands.has_others = true;
      level->others_seen = true;
      continue;
    }

    if (!assoc_has_choice_list(assoc)) {
      // Named and positional associations exclude each other in either order: this test catches a
      // positional one after a named one, and the count tested further down catches the reverse.
      if (level->named_seen) {
        record_error(level, where, MIXED_MSG);
        return;
      }
      if (level->others_seen) {
        record_error(level, where,
                     "LRM:4.3.3(3) An others choice must be the last choice, Continuing to next (sub)aggregate if any");
        return;
      }
      // Appended without a choice, so the position in the list is the only link to the index.
      append_to_array_agg_list(&level->values, value);
      level->positional_count++;
      continue;
    }

    // A named association.
    if (level->positional_count > 0) {
      record_error(level, where, MIXED_MSG);
      return;
    }
    if (level->others_seen) {
      record_error(level, where,
                   "LRM:3.8.1(8) An others choice must be the last choice, Continuing to next (sub)aggregate if any");
      return;
    }
    choice_iterator choices;
    start_choice_iter_over(&choices, assoc);
    for (tree_list_ref choice = get_next_choice(&choices); choice.tree_info != nullptr;
         choice = get_next_choice(&choices)) {
      source_position choice_position = position_of(choice.tree_info);
      bool choice_ambiguous = false;
      tree_error_info_ptr choice_error = nullptr;
      subtype_ref s = choice_subtype(choice, index, &choice_ambiguous, &choice_error);
      if (choice_ambiguous) aggregate->tree_is_ambiguous = true;
      record_error_info(level, choice_error);
      // An unresolved choice ends only this association's choices; its error has been recorded,
      // and the next association is still processed.
      if (is_null_subtype_ref(s)) break;
      // A range given by an attribute has no separate bound trees, so its flags come from the
      // attribute reference.
      if (subtype_range_constraint_has_distinct_bounds(s))
        inherit_all_tree_booleans(aggregate, subtype_low_bound(s).tree_info, subtype_high_bound(s).tree_info);
      else
        inherit_all_tree_booleans(aggregate, subtype_bounds_range_attribute_reference(s).tree_info, nullptr);
      // Catches any choice that follows a stored non-static or null one, in the same association
      // or a later one.
      if (level->non_static_or_null_seen) {
        record_error(level, choice_position,
                     "LRM:4.3.3(17) The aggregate has a non-static or null choice, so there can be only one "
                     "association, Ignoring choice");
        break;
      }
      ui_ptr low = nullptr, high = nullptr;
      bool is_static_choice = subtype_is_static(s);
      if (is_static_choice) {
        low = bound_value(subtype_low_bound(s));
        high = bound_value(subtype_high_bound(s));
        // A static subtype whose bounds have no known integer values is handled as non-static,
        // because it could not be ordered or compared.
        is_static_choice = low != nullptr && high != nullptr;
      }
      // A null range such as 5 .. 4 fails this test and takes the path for non-static choices
      // below, where it must stand alone.
      if (is_static_choice && !ui_is_greater_than(low, high)) {
        // Gives the choice explicit low and high bounds before it enters the sorted list.
        if (!subtype_range_constraint_has_distinct_bounds(s))
          s = new_secondary_subtype_with_range_constraint(subtype_base_subtype(index), subtype_low_bound(s),
                                                          subtype_high_bound(s));
        // Insertion fails on overlap: after 1 .. 3 => A, the choice 3 => B is reported as a
        // duplicate. The remaining choices are still tried.
        if (!insert_in_array_agg_list(&level->values, s, value))
          record_error(level, choice_position,
                       "LRM:4.3.3(18) This choice duplicates a value in a preceding choice, Continuing");
        continue;
      }
      // The reverse order of the earlier test: static choices are already stored, so a non-static
      // or null one comes too late.
      if (level->values != nullptr) {
        record_error(level, choice_position,
                     "LRM:4.3.3(17) The aggregate cannot have a non-static or null choice because there are other "
                     "associations, Ignoring choice");
        break;
      }
      level->non_static_or_null_seen = true;
      // The only element: no ordering to keep.
      append_to_array_agg_list(&level->values, value);
      // The list was empty before the append, so its head is the element just added.
      level->values->array_agg_choice = s;
    }
    level->named_seen = true;
  }

  // Gaps matter only when nothing else can fill or hide them: an others choice covers the missing
  // values, and the bounds of a non-static choice cannot be compared. This runs after the whole
  // walk because associations may come in any order.
  if (level->named_seen && !level->non_static_or_null_seen && !level->others_seen &&
      !named_choices_are_contiguous(level->values, index))
    record_error(level, position_of(aggregate),
                 "LRM:4.3.3(18) The aggregate does not provide values for all components, Continuing to next "
                 "(sub)aggregate if any");
}

}  // namespace

// Recursive through resolve_associations: each call uses up one index and passes the advanced
// iterator on. For a two-dimensional array the outer call takes the first index, the call for each
// row takes the second, and the call for each element finds none left and resolves the component
// value.
tree_ref resolve_index_or_component_of_array_agg(array_index_subtype_iterator index_iter, subtype_ref component_type,
                                                 tree_ref tree, bool copy_wildcard, bool *is_ambiguous,
                                                 tree_error_info_ptr *error_info) {
  *is_ambiguous = false;
  *error_info = nullptr;
  subtype_ref index = NULL_SUBTYPE_REF;
  if (!get_next_index_subtype(&index_iter, &index)) {
    if (tree.tree_info == nullptr) return NULL_TREE_REF;
    context_ptr context = expr_current_context();
    // The current expression context takes precedence; the tree's own is used only when there is
    // none.
    tree_list_ref list{context != nullptr ? context : tree.tree_context, tree.tree_info};
    return ovl_resolve_to_exp_type(list, component_type, RESOLVE_OBJECT_OR_VALUE, false, is_ambiguous, error_info);
  }
  tree_struct *x = tree.tree_info;
  if (x == nullptr) return NULL_TREE_REF;
  if (x->tree_kind == tr_string_literal)
    return resolve_string_subaggregate(index_iter, index, component_type, tree, copy_wildcard, error_info);
  if (x->tree_kind != tr_aggregate) {
    *error_info = new_tree_error("LRM:4.3.3(9) The array aggregate has too few dimensions, Continuing", position_of(x));
    // The unchanged tree is returned instead of null, so the enclosing level keeps this error and
    // does not treat the value as having no interpretation.
    return tree;
  }

  tree_struct *a = x;
  if (copy_wildcard) {
    // With copy_wildcard the results go into a new aggregate and the shared tree keeps its
    // unresolved state for other uses. Both refer to the same association list, which is only
    // read. Without it the given tree is updated in place.
    a = new_aggregate_tree(tree_source_position(x), NULL_TREE_REF, NULL_TREE_REF, false, false,
                           x->tree_suboperands.aggregate_suboperands.unresolved_value);
    inherit_all_tree_booleans(a, x, nullptr);
    copy_wildcard_typed_attributes(a, x);
    // An error already parked in the shared tree stays with the copy,
    // which carries its error status.
    a->tree_error = x->tree_error;
  }
  array_level level;
  // An extension aggregate is not walked at all; it ends up marked as an array with an empty value
  // list and the error.
  if (assoc_list_is_extension_agg(a->tree_suboperands.aggregate_suboperands.unresolved_value)) {
    record_error(&level, position_of(x),
                 "LRM:4.3.3(7) An extension aggregate cannot be used where the expected type is an array type, "
                 "Continuing");
  } else {
    resolve_associations(a, index_iter, index, component_type, copy_wildcard, &level);
  }
  aggregate_suboperands_struct &operands = a->tree_suboperands.aggregate_suboperands;
  if (level.positional_count > 0) operands.is_positional = true;
  // Stored even after an error, so the list may hold only the elements accepted before the walk
  // stopped.
  operands.values.array_value = level.values;
  operands.is_array = true;
  *error_info = level.first_error;
  return tree_ref{tree.tree_context, a};
}

tree_ref resolve_aggregate_to_array(tree_ref aggregate, subtype_ref type, bool copy_wildcard) {
  tree_struct *x = aggregate.tree_info;
  // An aggregate already marked ambiguous is returned unresolved.
  if (x == nullptr || x->tree_is_ambiguous) return aggregate;
  array_index_subtype_iterator indices;
  start_array_index_subtype_iterator(&indices, type);
  subtype_ref component = array_subtype_component_subtype(type);
  bool is_ambiguous = false;
  tree_error_info_ptr error = nullptr;
  tree_ref result =
      resolve_index_or_component_of_array_agg(indices, component, aggregate, copy_wildcard, &is_ambiguous, &error);
  // Parked in the result, which is the copy when copy_wildcard asked for one, and not in the
  // shared original.
  if (result.tree_info != nullptr && error != nullptr) put_error_info_in_tree(result.tree_info, error);
  return result;
}
