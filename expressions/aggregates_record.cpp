// Record and extension aggregates: once overload resolution has chosen a
// record type or record extension for an aggregate, its associations are
// matched with the discriminants and components, variants are selected by
// the static values of governing discriminants, and every value is resolved
// against its component's subtype. The first problem found is parked in the
// aggregate; nothing is printed here.
//
// The value table and the discriminant values are indexed by slot and live
// in growable storage, so a record of any size resolves the same way.
#include <vector>

#include "diag.h"
#include "expr_syms.h"
#include "tree_internal.h"

namespace {

// Tells whether an expression list is already in error. resolve_value and check_extension_ancestor
// ask this before parking NO_INTERP_MSG, so that one bad operand does not lead to a second
// message. A null list counts as plastic too.
bool list_is_plastic(tree_list_ref list) {
  return list.tree_info == nullptr || list.tree_info->tree_kind == tr_plastic ||
         tree_list_is_single_with_plastic_subtype(list);
}

source_position position_of(const tree_struct *tree) {
  return tree != nullptr ? tree_source_position(tree) : NULL_SOURCE_POSITION;
}

// Gives a discriminant's index in discrim_values: a nonzero discrim_index wins, and zero falls
// back to the logical position. The value table uses the logical position alone as the slot, so
// the two indexes must not be mixed.
int discrim_slot(obj_sym_ref discrim) {
  int index = discrim.sym_ref_sym->obj_sym_info.component_obj_info.discrim_index;
  return index != 0 ? index : discrim.sym_ref_sym->obj_sym_sym.sym_logical_position;
}

int logical_position_of(obj_sym_ref obj) { return obj.sym_ref_sym->obj_sym_sym.sym_logical_position; }

const char *const UNNEEDED_MSG =
    "LRM:4.3.1(16) The record or extension aggregate provided a value for an unneeded record component, Continuing";
const char *const MISSING_MSG =
    "LRM:4.3.1(16) The record or extension aggregate doesn't provide values for all record components, Continuing";
const char *const NO_INTERP_MSG =
    "LRM:8.6(20) The expression has no possible interpretation as an expression of the expected type, Continuing to "
    "next expression";

// Working state for one aggregate, passed through the helpers below. Positional associations and
// end_walk draw their targets from the same two iterators, so the closing walk resumes where the
// last positional value stopped.
struct record_state {
  tree_struct *aggregate;
  subtype_ref type;
  // How many discriminants the aggregate itself has to give; zero when the ancestor part settles
  // them. Component slots are shifted by this number.
  int discrims_supplied;  // D
  // Slot 0 is unused. Discriminants sit at their logical positions and components follow after D.
  // A null tree means that no value was given yet, which is how duplicates and omissions are
  // detected.
  std::vector<tree_ref> values;
  // Indexed by discrim_slot. It holds discriminant values written in the aggregate as well as
  // those fixed by an ancestor's constraint, and the component walk reads it to select variants.
  std::vector<tree_ref> discrim_values;
  // The resulting pairs of target and value in walk order. Positional values are appended at once;
  // named and OTHERS values wait until end_walk reaches their targets.
  record_agg_list_ptr list = nullptr;
  // Named values stored but not yet claimed by end_walk. A positive remainder after the walk means
  // a value was given for a component that the selected variants do not contain.
  int named_count = 0;
  // Once set, no further association is read and no further target is taken. The list built so far
  // is still stored in the aggregate.
  bool finished = false;
  // Stays true until next_target finds the discriminants exhausted, not just until the last one is
  // handed out. While it is true, a named choice may denote a discriminant.
  bool discrim_phase = false;
  discrim_iterator discrims{};
  record_component_iterator walk{};
  // others
  bool others_seen = false;
  // Guards the single resolution of others_expr. If it is still false after the walk, OTHERS
  // covered nothing, which is an error.
  bool others_used = false;
  tree_list_ref others_expr = NULL_TREE_LIST_REF;
  tree_ref others_value = NULL_TREE_REF;
  subtype_ref others_subtype = NULL_SUBTYPE_REF;
};

void park(record_state *s, source_position position, const char *message) {
  put_error_msg_in_tree(s->aggregate, position, message);
}

// Callers must handle a null result. A returned pointer leads into the vector and stays valid
// because the table is sized once, before the first association is read.
tree_ref *value_slot(record_state *s, int slot) {
  if (slot < 1 || static_cast<size_t>(slot) >= s->values.size()) {
    internal_msg(position_of(s->aggregate), "Continuing", "record aggregate slot %d out of range", slot);
    return nullptr;
  }
  return &s->values[static_cast<size_t>(slot)];
}

// An index outside the table is dropped without a message; check_governing_value then treats the
// discriminant as having no value.
void set_discrim_value(record_state *s, obj_sym_ref discrim, tree_ref value) {
  int index = discrim_slot(discrim);
  if (index >= 1 && static_cast<size_t>(index) < s->discrim_values.size())
    s->discrim_values[static_cast<size_t>(index)] = value;
}

// Places components directly after the discriminants. With D = 2, a logical position of 500000
// gives 2 + 500000 - 499999 = 3; with D = 0 it gives slot 1.
int component_slot(record_state *s, obj_sym_ref component) {
  return s->discrims_supplied + logical_position_of(component) - 499999;
}

// A value resolved for a target subtype as a positional value is.
tree_ref resolve_value(record_state *s, tree_list_ref expr, subtype_ref target) {
  bool is_ambiguous = false;
  tree_error_info_ptr error = nullptr;
  tree_ref value = ovl_resolve_to_exp_type(expr, target, RESOLVE_OBJECT_OR_VALUE, false, &is_ambiguous, &error);
  if (value.tree_info != nullptr) {
    // The aggregate takes over the flags, ambiguity and error information of its part, so whoever
    // looks at the aggregate alone still sees trouble inside it.
    inherit_all_tree_booleans(s->aggregate, value.tree_info, nullptr);
    if (is_ambiguous) s->aggregate->tree_is_ambiguous = true;
    put_error_info_in_tree(s->aggregate, error);
    return value;
  }
  // If the expression or the target subtype is plastic, the cause lies in an earlier error and no
  // new message is parked.
  if (!list_is_plastic(expr) && !subtype_is_plastic(target)) park(s, position_of(expr.tree_info), NO_INTERP_MSG);
  context_ptr context = expr_current_context();
  // Failure gives a plastic tree instead of a null one, so the slot counts as filled: end_walk
  // does not report the component as missing, and a second choice for it is still caught as a
  // duplicate.
  return tree_ref{context != nullptr ? context : expr.tree_context, new_plastic_tree(position_of(expr.tree_info))};
}

// The static value of a governing discriminant's value, checked; false
// (with a message parked) when the walk must finish.
bool check_governing_value(record_state *s, obj_sym_ref discrim, bool end_form, tree_ref *static_value) {
  int index = discrim_slot(discrim);
  tree_ref v = index >= 1 && static_cast<size_t>(index) < s->discrim_values.size()
                   ? s->discrim_values[static_cast<size_t>(index)]
                   : NULL_TREE_REF;
  // The walk cannot select a variant without this value. The wording depends on the caller: a
  // positional value has no determinable component, while the closing walk has found an omission.
  if (v.tree_info == nullptr) {
    park(s, position_of(s->aggregate), end_form ? MISSING_MSG : UNNEEDED_MSG);
    return false;
  }
  tree_ref known = NULL_TREE_REF;
  // When there is no static value, the state of known separates two cases: filled in, the
  // expression is static but raises an exception; null, it is not static at all.
  if (!tree_ref_has_static_value(v, &known)) {
    park(s, position_of(v.tree_info),
         known.tree_info != nullptr
             ? "LRM:4.9(34) The static expression which raises an exception is not legal, Ignoring remainder of "
               "aggregate"
             : "LRM:4.3.1(17) The governing discriminant of a needed component must be static, Ignoring remainder of "
               "aggregate");
    return false;
  }
  if (!value_is_in_subtype_range(known, obj_subtype(discrim))) {
    park(s, position_of(v.tree_info),
         "LRM:4.3.1(17) The value of the governing discriminant is not valid, Ignoring remainder of aggregate");
    return false;
  }
  *static_value = known;
  return true;
}

// The next target of the component walk: governing discriminants are
// satisfied on the way. False when there is none (the walk is over, or a
// message was parked and s->finished is set).
bool next_component(record_state *s, bool end_form, obj_sym_ref *target) {
  obj_sym_ref obj = NULL_OBJ_SYM_REF;
  if (!get_next_component(&s->walk, &obj)) return false;
  // A loop is needed because the selected variant can itself start with a variant part, so several
  // governing discriminants may come in a row before a real component appears.
  while (obj_sym_kind(obj) == OBJ_KIND_DISCRIM) {
    tree_ref static_value = NULL_TREE_REF;
    if (!check_governing_value(s, obj, end_form, &static_value)) {
      s->finished = true;
      return false;
    }
    // The iterator must have the value before it is advanced again, since the value decides which
    // variant's components come next.
    specify_next_governing_discrim_value(&s->walk, static_value);
    // The selected variant may have no components. That is a normal end for the closing walk, but
    // an error for a positional value, which then has nowhere to go.
    if (!get_next_component(&s->walk, &obj)) {
      if (!end_form) {
        park(s, position_of(static_value.tree_info),
             "LRM:4.3.1(16) The value has no associated component, Ignoring remainder of aggregate");
        s->finished = true;
      }
      return false;
    }
  }
  // The component is looked up again by name in the expected type, the same lookup that named
  // uses, so both arrive at the same slot. The walk's own symbol serves when the lookup finds
  // nothing.
  obj_sym_ref own = component_by_name(s->type, obj.sym_ref_sym->obj_sym_sym.sym_designator);
  *target = own.sym_ref_sym != nullptr ? own : obj;
  return true;
}

// The next target (a discriminant during the discriminant phase, then a
// component) and its slot; false when there is none or the walk finished.
bool next_target(record_state *s, bool end_form, obj_sym_ref *target, int *slot) {
  if (s->discrim_phase) {
    obj_sym_ref discrim = NULL_OBJ_SYM_REF;
    if (get_next_discrim(&s->discrims, &discrim)) {
      // A plastic discriminant subtype stems from an earlier error, so the aggregate is marked as
      // faulty and the walk stops without a message.
      if (subtype_is_plastic(obj_subtype(discrim))) {
        s->aggregate->tree_error_status = -1;
        s->finished = true;
        return false;
      }
      *target = discrim;
      *slot = logical_position_of(discrim);
      return true;
    }
    // The discriminants are used up. From here on a named choice can no longer denote one, and
    // this call goes on to the first component.
    s->discrim_phase = false;
  }
  if (!next_component(s, end_form, target)) return false;
  *slot = component_slot(s, *target);
  return true;
}

// A discriminant's value goes into both tables: the value table for completeness checks and
// discrim_values for selecting variants later in the walk.
void store(record_state *s, obj_sym_ref target, int slot, tree_ref value) {
  tree_ref *place = value_slot(s, slot);
  if (place != nullptr) *place = value;
  if (obj_sym_kind(target) == OBJ_KIND_DISCRIM) set_discrim_value(s, target, value);
}

void positional(record_state *s, bool named_seen, assoc_ptr assoc) {
  tree_list_ref expr = assoc_expr(assoc);
  source_position where = position_of(expr.tree_info);
  if (named_seen) {
    park(s, where,
         "LRM:4.3.1(6), A positional association cannot follow a named association in a record or extension "
         "aggregate, Ignoring remainder of aggregate");
    s->finished = true;
    return;
  }
  if (s->others_seen) {
    park(s, where, "LRM:4.3.1(6) An OTHERS association must be the last association, Ignoring remainder of aggregate");
    s->finished = true;
    return;
  }
  obj_sym_ref target = NULL_OBJ_SYM_REF;
  int slot = 0;
  // next_target returns false both at the end of the walk and after a problem it has already dealt
  // with. The finished flag tells them apart, so a message is added just for the first case.
  if (!next_target(s, false, &target, &slot)) {
    if (!s->finished)
      park(s, where,
           "LRM:4.3.1(16) There is no associated component for this positional association, Ignoring remainder of "
           "aggregate");
    s->finished = true;
    return;
  }
  tree_ref value = resolve_value(s, expr, obj_subtype(target));
  store(s, target, slot, value);
  // Appending at once keeps the list in walk order, because positional associations are accepted
  // only before the first named one.
  append_to_record_agg_list(&s->list, target, value);
}

// Stores one value under each of its choices without moving the walk. For A | B => 0 the
// expression is resolved against A's subtype, the same tree is stored in both slots, and
// named_count rises by two.
void named(record_state *s, assoc_ptr assoc) {
  tree_list_ref expr = assoc_expr(assoc);
  if (s->others_seen) {
    park(s, position_of(expr.tree_info),
         "LRM:4.3.1(6) An OTHERS association must be the last association, Ignoring remainder of aggregate");
    s->finished = true;
    return;
  }
  bool resolved = false;
  tree_ref value = NULL_TREE_REF;
  subtype_ref association_type = NULL_SUBTYPE_REF;
  choice_iterator choices;
  start_choice_iter_over(&choices, assoc);
  for (tree_list_ref choice = get_next_choice(&choices); choice.tree_info != nullptr;
       choice = get_next_choice(&choices)) {
    source_position where = position_of(choice.tree_info);
    // A bad choice is skipped on its own; the remaining choices of the same association are still
    // handled.
    if (choice.tree_info->tree_kind != tr_token) {
      park(s, where,
           "LRM:4.3.1(12) The selector name for a record component must be an identifier, Ignoring this named "
           "association");
      continue;
    }
    designator_ptr name = new_designator(&choice.tree_info->tree_suboperands.token_suboperands.token);
    obj_sym_ref target = component_by_name(s->type, name);
    int slot = 0;
    // Components are tried first. Discriminants are accepted only while they are still being
    // collected, so an aggregate whose discriminants come from the ancestor part cannot name them.
    if (target.sym_ref_sym != nullptr) {
      slot = component_slot(s, target);
    } else if (s->discrim_phase) {
      target = discrim_by_name(s->type, name);
      if (target.sym_ref_sym != nullptr) slot = logical_position_of(target);
    }
    if (target.sym_ref_sym == nullptr) {
      park(s, where,
           "LRM:4.3.1(12) The selector name is not a component of the expected record type, Ignoring this named "
           "association");
      continue;
    }
    subtype_ref target_type = obj_subtype(target);
    // The expression is resolved once, for the first choice that denotes something. Later choices
    // share that tree and are merely checked for having the same type; a mismatch is reported but
    // the value is still stored.
    if (!resolved) {
      value = resolve_value(s, expr, target_type);
      association_type = target_type;
      resolved = true;
    } else if (!subtypes_are_of_same_type(target_type, association_type)) {
      park(s, where,
           "LRM:4.3.1(16) All components in a record component association must be of the same type, Continuing");
    }
    tree_ref *place = value_slot(s, slot);
    if (place == nullptr) continue;
    // The first value given for a component is kept. named_count is not raised here, since
    // end_walk will claim the slot just once.
    if (place->tree_info != nullptr) {
      park(s, where, "LRM:4.3.1(16) More than one value is given for the component, Ignoring this named association");
      continue;
    }
    *place = value;
    if (obj_sym_kind(target) == OBJ_KIND_DISCRIM) set_discrim_value(s, target, value);
    s->named_count++;
  }
}

// Takes the remaining targets once the associations are exhausted.
void end_walk(record_state *s) {
  obj_sym_ref target = NULL_OBJ_SYM_REF;
  int slot = 0;
  while (!s->finished && next_target(s, true, &target, &slot)) {
    bool is_discrim = obj_sym_kind(target) == OBJ_KIND_DISCRIM && s->discrim_phase;
    tree_ref *place = value_slot(s, slot);
    // Positional targets lie behind the iterators, so a filled slot met here came from a named
    // association and is claimed now.
    if (place != nullptr && place->tree_info != nullptr) {
      s->named_count--;
      append_to_record_agg_list(&s->list, target, *place);
      continue;
    }
    if (s->others_seen) {
      subtype_ref target_type = obj_subtype(target);
      // OTHERS has no type of its own, so it is resolved against the first target left open. Later
      // targets reuse the result and must be of the same type.
      if (!s->others_used) {
        s->others_value = resolve_value(s, s->others_expr, target_type);
        s->others_subtype = target_type;
        s->others_used = true;
      } else if (!subtypes_are_of_same_type(target_type, s->others_subtype)) {
        park(s, position_of(s->aggregate),
             "LRM:4.3.1(16) All components associated with OTHERS must be of the same type, Ignoring remaining "
             "components");
        s->finished = true;
        return;
      }
      // store also records a discriminant covered by OTHERS, so that the variants it governs can
      // be selected further on.
      store(s, target, slot, s->others_value);
      append_to_record_agg_list(&s->list, target, s->others_value);
      continue;
    }
    park(s, position_of(s->aggregate), MISSING_MSG);
    // Without a discriminant's value its variants cannot be selected, so the walk ends. A missing
    // component merely leaves a null entry in the list and the walk goes on.
    if (is_discrim) {
      s->finished = true;
      return;
    }
    append_to_record_agg_list(&s->list, target, NULL_TREE_REF);
  }
  // After an early stop the counters prove nothing, since unclaimed named values may belong to
  // targets that were not reached.
  if (s->finished) return;
  // Take a record with discriminant D whose variant True holds A and variant False holds B. For
  // (True, B => 1) the walk reports A as missing, never reaches B, and ends with named_count at 1,
  // so B's value is unneeded.
  if (s->named_count > 0) park(s, position_of(s->aggregate), UNNEEDED_MSG);
  if (s->others_seen && !s->others_used)
    park(s, position_of(s->aggregate),
         "LRM:4.3.1(6) The OTHERS association must have at least one associated component, Continuing");
}

// The ancestor subtype of an extension aggregate; false when the aggregate
// is given up (a message is parked unless an earlier error covers it).
bool check_extension_ancestor(tree_struct *g, subtype_ref type, subtype_ref *ancestor_subtype, bool *need_discrims) {
  assoc_list_ptr assocs = g->tree_suboperands.aggregate_suboperands.unresolved_value;
  if (!subtype_is_record_extension(type)) {
    put_error_msg_in_tree(g, position_of(g),
                          "LRM:4.3.2(4) The expected type for an extension aggregate must be a record extension, "
                          "Ignoring aggregate");
    return false;
  }
  tree_list_ref ancestor = assoc_list_ancestor_expr(assocs);
  source_position where = position_of(ancestor.tree_info);
  tree_ref ancestor_part = ancestor;
  subtype_ref as = NULL_SUBTYPE_REF;
  if (ancestor.tree_info != nullptr && tree_is_subtype_mark(ancestor.tree_info)) {
    as = tree_ref_subtype(ancestor);
    // The ancestor must be a specific tagged type. A plastic subtype also ends here, but without a
    // message.
    if (subtype_type_kind(as) == TYPE_KIND_CLASSWIDE || !subtype_is_tagged(as)) {
      if (!subtype_is_plastic(as))
        put_error_msg_in_tree(g, where,
                              "LRM:4.3.2(5) If the ancestor part is a subtype mark, it must denote a specific tagged "
                              "subtype, Ignoring aggregate");
      return false;
    }
    *need_discrims = !subtype_is_constrained(as);
  } else {
    bool is_ambiguous = false;
    tree_error_info_ptr error = nullptr;
    // An ancestor given as an expression has no expected type, so it is resolved against a class
    // of types: tagged and non-limited.
    tree_ref resolved = ovl_resolve_to_class(ancestor, TYPE_CLASS_NON_LIMITED | TYPE_CLASS_TAGGED,
                                             RESOLVE_OBJECT_OR_VALUE, false, &is_ambiguous, &error);
    if (resolved.tree_info == nullptr) {
      // An ancestor part that fits no tagged type must not leave the
      // aggregate looking sound.
      put_error_info_in_tree(g, error);
      if (!list_is_plastic(ancestor)) put_error_msg_in_tree(g, where, NO_INTERP_MSG);
      return false;
    }
    inherit_all_tree_booleans(g, resolved.tree_info, nullptr);
    if (is_ambiguous) g->tree_is_ambiguous = true;
    put_error_info_in_tree(g, error);
    as = subtype_if_object_or_value(resolved.tree_info);
    if (is_null_subtype_ref(as) || subtype_is_plastic(as)) return false;
    *need_discrims = false;
    ancestor_part = resolved;
  }
  // Tested before the climb, which starts comparing at the parent and would otherwise fail with
  // the less precise message about private extensions.
  if (subtypes_are_of_same_type(as, type)) {
    put_error_msg_in_tree(g, where,
                          "LRM:4.3.2(5) The expected type of the aggregate must be derived from the type of the "
                          "ancestor part through at least one record extension, Ignoring aggregate");
    return false;
  }
  subtype_ref u = type;
  for (;;) {
    if (!subtype_is_derived(u)) break;
    // Even if the ancestor settles its own discriminants, a type below it may declare new ones,
    // and then the aggregate has to supply values. The test covers the expected type and the types
    // between, not the ancestor itself.
    if (!*need_discrims && subtype_has_known_discrims(u)) *need_discrims = !subtype_discrims_were_inherited(u);
    // Privacy is tested before stepping to the parent, so a private type below the ancestor blocks
    // the climb, while the ancestor itself may be private.
    if (subtype_is_private(u)) break;
    u = subtype_parent(u);
    if (is_null_subtype_ref(u)) break;
    if (subtypes_are_of_same_type(u, as)) {
      g->tree_suboperands.aggregate_suboperands.ancestor = ancestor_part;
      *ancestor_subtype = as;
      return true;
    }
  }
  put_error_msg_in_tree(g, where,
                        "LRM:4.3.2(5) The expected type of the aggregate must be derived from the type of the ancestor "
                        "part through one or more record extensions, none of which are private, Ignoring aggregate");
  return false;
}

// The values of hidden discriminant slots, fixed by an ancestor's
// discriminant constraint.
void fill_hidden_discrims(record_state *s, int physical) {
  for (int i = 1; i <= physical; i++) {
    // A discriminant that still corresponds to one of the expected type gets its value from the
    // aggregate or stays open.
    if (subtype_corresponding_discrim(s->type, i).sym_ref_sym != nullptr) continue;
    subtype_ref ancestor = subtype_ancestor_with_specified_discrim_value(s->type, i);
    discrim_iterator discrims;
    start_discrim_iterator(&discrims, subtype_first_subtype_full_view(ancestor));
    discrim_constraint_iterator constraints;
    start_discrim_constraint_iterator(&constraints, ancestor);
    obj_sym_ref d = NULL_OBJ_SYM_REF;
    tree_ref value = NULL_TREE_REF;
    // Discriminants and constraint values are read in step, so each value belongs to the
    // discriminant fetched with it. The search ends at the one whose index is i.
    while (get_next_discrim(&discrims, &d) && get_next_discrim_constraint(&constraints, &value)) {
      if (d.sym_ref_sym->obj_sym_info.component_obj_info.discrim_index == i) {
        s->discrim_values[static_cast<size_t>(i)] = value;
        break;
      }
    }
    // A hidden discriminant must have been fixed by some ancestor; finding no value means the
    // subtype data is inconsistent.
    CONSISTENCY_CHECK_TEXT(s->discrim_values[static_cast<size_t>(i)].tree_info != nullptr,
                           "!is_null_tree_ref(discrim_array[i-1])");
  }
}

}  // namespace

// Answers false only when a violation is proven. Missing, non-static or non-integer-valued bounds
// give true, so callers must not read true as proof of membership. For 1 .. 3, the value 3 passes
// and 4 fails.
bool value_is_in_subtype_range(tree_ref value, subtype_ref subtype) {
  if (!subtype_range_constraint_has_distinct_bounds(subtype)) return true;
  tree_ref low = NULL_TREE_REF, high = NULL_TREE_REF;
  if (!tree_ref_has_static_value(subtype_low_bound(subtype), &low) ||
      !tree_ref_has_static_value(subtype_high_bound(subtype), &high))
    return true;
  ui_ptr v = tree_ref_known_integer_value(value);
  ui_ptr lo = tree_ref_known_integer_value(low);
  ui_ptr hi = tree_ref_known_integer_value(high);
  if (!known_value_is_present(v) || !known_value_is_present(lo) || !known_value_is_present(hi)) return true;
  return !ui_is_greater_than(lo, v) && !ui_is_greater_than(v, hi);
}

// Matches an aggregate with one record type and returns its tree, with any problem parked inside.
// With copy_wildcard the work is done on a new node, so the original can be tried against other
// types; the association list is shared by both.
tree_ref resolve_aggregate_to_record(tree_ref aggregate, subtype_ref type, bool copy_wildcard) {
  tree_struct *x = aggregate.tree_info;
  if (x == nullptr || x->tree_is_ambiguous) return aggregate;
  tree_struct *g = x;
  if (copy_wildcard) {
    g = new_aggregate_tree(tree_source_position(x), NULL_TREE_REF, NULL_TREE_REF, false, false,
                           x->tree_suboperands.aggregate_suboperands.unresolved_value);
    inherit_all_tree_booleans(g, x, nullptr);
    copy_wildcard_typed_attributes(g, x);
    // An error already parked in the shared tree stays with the copy,
    // which carries its error status.
    g->tree_error = x->tree_error;
  }
  tree_ref result{aggregate.tree_context, g};
  assoc_list_ptr assocs = g->tree_suboperands.aggregate_suboperands.unresolved_value;
  g->tree_suboperands.aggregate_suboperands.is_array = false;

  subtype_ref ancestor_subtype = NULL_SUBTYPE_REF;
  bool need_discrims = true;
  if (assoc_list_is_extension_agg(assocs)) {
    if (!check_extension_ancestor(g, type, &ancestor_subtype, &need_discrims)) return result;
  } else {
    // An ordinary aggregate gives values for the whole ancestry, so a private type anywhere up to
    // the root rules it out. An extension aggregate is checked only up to its ancestor part.
    for (subtype_ref u = type; !is_null_subtype_ref(u);) {
      if (subtype_is_private(u)) {
        put_error_msg_in_tree(g, position_of(g),
                              "LRM:4.3.1(14), The expected type of the record aggregate cannot be a descendant of a "
                              "private type or extension, Ignoring aggregate");
        return result;
      }
      if (!subtype_is_derived(u)) break;
      u = subtype_parent(u);
    }
  }

  record_state s;
  s.aggregate = g;
  s.type = type;
  bool known_discrims = subtype_has_known_discrims(type);
  int physical = known_discrims ? subtype_number_of_physical_discrims(type) : 0;
  // An extension aggregate whose ancestor part settles the discriminants, with no new ones below
  // it, supplies none. D is then zero and components start at slot 1.
  bool supplies = known_discrims && (is_null_subtype_ref(ancestor_subtype) || need_discrims);
  int discrim_count = known_discrims ? subtype_number_of_discrims(type) : 0;
  s.discrims_supplied = supplies ? discrim_count : 0;
  int total = record_subtype_max_number_of_total_components(type);
  s.values.assign(static_cast<size_t>(s.discrims_supplied + total + discrim_count + 2), NULL_TREE_REF);
  // discrim_slot may return a physical index or a logical position, so the table is sized for the
  // larger count, plus the unused entry 0.
  s.discrim_values.assign(static_cast<size_t>((physical > discrim_count ? physical : discrim_count) + 1),
                          NULL_TREE_REF);
  // Must come before the walk, because a hidden discriminant can govern a variant part of the
  // expected type.
  fill_hidden_discrims(&s, physical);
  if (supplies) {
    start_discrim_iterator(&s.discrims, type);
    s.discrim_phase = true;
  }
  start_record_component_iterator(&s.walk, type, ancestor_subtype);

  bool named_seen = false;
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assocs);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr && !s.finished; assoc = get_next_assoc(&cursor)) {
    // OTHERS is just remembered here; which targets it covers is not known until the other
    // associations are done. A second OTHERS is reported and replaces the first.
    if (assoc_has_others_choice(assoc)) {
      if (s.others_seen)
        park(&s, position_of(assoc_expr(assoc).tree_info),
             "LRM:4.3.1(6) There can only be one OTHERS association in a record aggregate, Continuing");
      s.others_expr = assoc_expr(assoc);
      s.others_seen = true;
    } else if (assoc_has_choice_list(assoc)) {
      named(&s, assoc);
      named_seen = true;
    } else {
      positional(&s, named_seen, assoc);
    }
  }
  if (!s.finished) end_walk(&s);

  g->tree_suboperands.aggregate_suboperands.values.record_value = s.list;
  if (subtype_is_tagged(type) && !subtype_is_classwide(type) && tree_is_typed_or_range(g))
    g->sem_attributes.typed_sem_info.tree_tagged_kind = static_tag;
  return result;
}
