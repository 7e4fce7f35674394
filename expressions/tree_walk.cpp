// Walks over resolved trees. Overload resolution builds many candidate
// trees and keeps one; the work that needs the final interpretation is
// done here, in one walk over the chosen tree: freezing what it names,
// cross-references, the preelaborability checks, the legality checks
// repeated in instances and the widening of source spans.
#include "expressions.h"

#include <vector>

#include "diag.h"
#include "expr_syms.h"
#include "options.h"
#include "p_error_recovery.h"
#include "scanner.h"
#include "switches.h"
#include "tm.h"
#include "types.h"
#include "xref.h"

// While this is 1, static trees do not switch freezing on, array choices are walked without
// freezing, and array subtypes with no originating symbol stay unfrozen.
// walk_enumeration_aggregate_tree sets it for the length of one walk.
int walking_enumeration_aggregate = 0;
// Nonzero while a selected tree is walked for cross-references. It lets tw_walk_selected tell the
// outermost name from those nested in its prefix, so that a component name such as R.A.B gets one
// END_OF_PREFIX_REF mark and not two.
int walking_selected_tree = 0;

namespace {

// The key the object and call messages share, so that one current token
// gets at most one of them.
const char tw_preelab_key[] = "10.2.1";

// Trees are nested no deeper than the parser allows; the walk keeps its own
// bound as well (chains of binary operators are walked by iteration, so only
// parentheses, aggregates and names add depth).
constexpr uint32_t TW_DEPTH_LIMIT = 4 * SOURCE_NESTING_LIMIT;
// Levels of walk now active. It rises and falls inside walk, so a walk started from within another
// one counts toward the same limit.
uint32_t tw_depth = 0;

tree_ref walk(tree_ref tree, tree_walk_actions actions);

source_position tw_current_token_position() {
  if (scan_state_stack_top == nullptr) return NULL_SOURCE_POSITION;
  token_struct *token = tm_current_token();
  return token != nullptr ? token->tok_source_position : NULL_SOURCE_POSITION;
}

// A zero position is one not filled in yet: tw_enter and tw_span_before_operands write to a start
// or an end only in that state, which keeps positions that are already known.
bool tw_position_is_zero(source_position position) {
  return position.srcpos_line_col == 0 && position.srcpos_char_pos == 0;
}

bool tw_spans_on(tree_walk_actions actions) { return actions.set_source_span && sourcepos_spanning_info_needed; }

void tw_internal_check(tree_ref tree, const char *check) {
  internal_msg(tree_source_position(tree.tree_info), "Continuing", "%s", check);
}

// The region of the current unit's innermost visible scope is at library level.
bool tw_at_library_level() {
  if (current_comp_unit == nullptr || current_comp_unit->top_of_vis_stack == nullptr) return false;
  region_ref region = current_comp_unit->top_of_vis_stack->region_view_region;
  if (is_null_region_ref(region)) return false;
  return region_accessibility_level(region) == 0;
}

// The object and call messages: at most one per current token.
bool tw_preelab_key_is_new() {
  source_position current = tw_current_token_position();
  // The character position, cast to a pointer, ties the key to the current token, so a second
  // unsuitable name or call under the same token gives no second message.
  void *offset = reinterpret_cast<void *>(static_cast<intptr_t>(current.srcpos_char_pos));
  return !err_already_reported(const_cast<char *>(tw_preelab_key), offset, nullptr);
}

source_position tw_keyed_message_position(tree_ref tree) {
  source_position current = tw_current_token_position();
  source_position own = tree_source_position(tree.tree_info);
  if (is_msg_instance_stack() || srcpos_line(own) == srcpos_line(current)) return own;
  return current;
}

source_position tw_unkeyed_message_position(tree_ref tree) {
  return is_msg_instance_stack() ? tree_source_position(tree.tree_info) : tw_current_token_position();
}

// ---------------------------------------------------------------------------
// Cross-references
// ---------------------------------------------------------------------------

// Data-flow marks and the references of expanded names' prefixes.
bool tw_extended_xrefs() { return switch_save_xref_info && fdrv_opts.gen_ext_xref_info; }

// A reference to a subprogram body with a separate declaration names the
// declaration.
sym_ref tw_declaration_of(sym_ref sym) {
  // Null and other kinds pass through, and a body without a separate declaration stands for
  // itself, so callers can hand in a symbol without testing it first.
  if (is_null_sym_ref(sym) || sym_kind(sym) != SYM_KIND_SUBP) return sym;
  subp_sym_ref subp = sym_to_subp_sym(sym);
  if (!subp_is_body(subp)) return sym;
  subp_sym_ref spec = subp_spec_from_body(subp);
  return spec.sym_ref_sym != nullptr ? subp_sym_to_sym(spec) : sym;
}

// The reference of a name (a symbol tree's symbol or a selector).
void tw_name_xref(sym_ref sym, source_position position) {
  if (is_null_sym_ref(sym)) return;
  xref_ref_kind_enum kind = NYI_REF;
  switch (sym_kind(sym)) {
    case SYM_KIND_GENERIC_SUBP: kind = SUBP_REF; break;
    case SYM_KIND_SUBTYPE: kind = TYPE_FOR_VARIABLE_REF; break;
    case SYM_KIND_SUBP:
      // SUBP_REF is more than a label here: tw_walk_call looks for it on the last reference to
      // turn it into SUBP_CALL_REF.
      kind = SUBP_REF;
      sym = tw_declaration_of(sym);
      break;
    default: break;
  }
  xref_build_possibly_extern_ref(sym, position, kind);
}

// Changes the most recent reference in place, so it must run after the reference of the name in
// question and before another one is built.
void tw_set_last_ref_kind(xref_ref_kind_enum kind) {
  xref_refs_struct *last = xref_last_ref();
  if (last != nullptr) last->ref_kind = static_cast<int8_t>(kind);
}

}  // namespace

// The prefix chain of an expanded name, outermost first. The chain is as
// long as the name is written; the walk's bound guards a damaged one.
void generate_xref_expanded_name(tree_ref tree) {
  // sym_prefix leads from the last name outward, while the references are wanted outermost first,
  // so the nodes are collected and then visited backwards. For a prefix A.B the tree is B: the
  // chain is B, A and the references come out as A, B.
  std::vector<tree_struct *> chain;
  for (tree_struct *t = tree.tree_info; t != nullptr && t->tree_kind == tr_sym && chain.size() < TW_DEPTH_LIMIT;
       t = t->tree_suboperands.sym_suboperands.sym_prefix)
    chain.push_back(t);
  for (size_t i = chain.size(); i-- > 0;) {
    tree_struct *t = chain[i];
    // Each stored symbol is looked at through the context of the whole name. One that is null is
    // skipped, and the rest of the chain still gets its references.
    sym_ref sym = expr_improved(tree.tree_context, t->tree_suboperands.sym_suboperands.sym);
    if (is_null_sym_ref(sym)) continue;
    xref_ref_kind_enum kind = NYI_REF;
    switch (sym_kind(sym)) {
      case SYM_KIND_PKG:
      case SYM_KIND_GENERIC_PKG: kind = PKG_REF; break;
      case SYM_KIND_SUBP:
        sym = tw_declaration_of(sym);
        kind = SUBP_REF;
        break;
      case SYM_KIND_GENERIC_SUBP: kind = SUBP_REF; break;
      default: break;
    }
    xref_build_possibly_extern_ref(sym, tree_source_position(t), kind);
  }
}

namespace {

// Prefixes are referenced in extended mode alone. tw_walk_sym runs this before it builds the
// name's own reference, which leaves the name's as the last one for callers that edit it.
void tw_expanded_prefix_xref(tree_ref tree, tree_struct *prefix) {
  if (prefix != nullptr && tw_extended_xrefs()) generate_xref_expanded_name(expr_descend_ptr(tree, prefix));
}

// The reference of a literal or a static value: the originating symbol of
// its subtype, or for an enumeration value the literal that has it.
void tw_known_value_xref(tree_ref tree) {
  subtype_ref subtype = tree_ref_subtype(tree);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return;
  source_position position = tree_source_position(tree.tree_info);
  // An enumeration value is held as an integer, so its literal is found by comparing the value
  // with that of each literal in turn. With literals A, B, C valued 0, 1, 2, the value 2 refers to
  // C. Without a match no reference is made.
  if (tree.tree_info->tree_kind == tr_known_integer && subtype_is_enumeration(subtype)) {
    ui_ptr value = tree_ref_known_integer_value(tree);
    if (value == nullptr) return;
    enumeral_iterator iter;
    start_enumeral_iterator(&iter, subtype);
    subp_sym_ref literal;
    while (get_next_enumeral(&iter, &literal)) {
      const ui_struct *literal_value = subp_enumeral_value(literal);
      if (literal_value != nullptr && ui_is_equal(const_cast<ui_ptr>(literal_value), value)) {
        xref_build_possibly_extern_ref(subp_sym_to_sym(literal), position, NYI_REF);
        return;
      }
    }
    return;
  }
  sym_ref origin = subtype_originating_sym(subtype);
  if (!is_null_sym_ref(origin) && sym_kind(origin) != SYM_KIND_SUBTYPE)
    xref_build_possibly_extern_ref(origin, position, NYI_REF);
}

void tw_character_literal_xref(tree_ref tree) {
  tw_expanded_prefix_xref(tree, tree.tree_info->tree_suboperands.character_literal_suboperands.sym_prefix);
  // The literal is treated like a function: the symbol it refers to comes from the return subtype
  // of its callable profile, and without a profile or a usable result there is no reference.
  profile_ref profile = tree_ref_callable_profile(tree);
  if (profile.profile_ref_profile == nullptr) return;
  subtype_ref result = profile_return_subtype_with_improve(profile);
  if (is_null_subtype_ref(result) || subtype_is_plastic(result)) return;
  sym_ref origin = subtype_originating_sym(result);
  if (!is_null_sym_ref(origin)) xref_build_possibly_extern_ref(origin, tree_source_position(tree.tree_info), NYI_REF);
}

// ---------------------------------------------------------------------------
// Freezing
// ---------------------------------------------------------------------------

void tw_freezing_step(tree_ref tree, tree_walk_actions actions) {
  if (!actions.do_freezing) return;
  subtype_ref subtype = tree_ref_subtype(tree);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return;
  if (walking_enumeration_aggregate == 1 && subtype_is_array(subtype) &&
      is_null_sym_ref(subtype_originating_sym(subtype)))
    return;
  set_subtype_is_frozen(subtype, tree_source_position(tree.tree_info));
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

void tw_walk_sym(tree_ref tree, tree_walk_actions actions) {
  sym_ref sym = expr_improved(tree.tree_context, tree.tree_info->tree_suboperands.sym_suboperands.sym);
  if (is_null_sym_ref(sym)) return;
  source_position position = tree_source_position(tree.tree_info);
  if (actions.do_freezing) set_sym_is_frozen(sym, position);
  if (actions.generate_xrefs) {
    tw_expanded_prefix_xref(tree, tree.tree_info->tree_suboperands.sym_suboperands.sym_prefix);
    tw_name_xref(sym, position);
  }
  // The tests narrow down to an object that is no discriminant, cannot be static and is evaluated
  // at library level. The token key comes last, so it is consulted just for a name that would
  // otherwise be reported. A maybe_static object is let through, as it may be static in an
  // instance.
  if (actions.check_preelaborability && sym_kind(sym) == SYM_KIND_OBJ &&
      obj_sym_kind(sym_to_obj_sym(sym)) != OBJ_KIND_DISCRIM && !tree_ref_is_maybe_static(tree) &&
      tw_at_library_level() && tw_preelab_key_is_new())
    error_msg_stop_IL("10.2.1(8)", tw_keyed_message_position(tree), "continuing",
                      "Evaluation of a primary that is the name of a non-static %s", "object is not Preelaborable");
}

void tw_walk_selected(tree_ref tree, tree_walk_actions actions) {
  bool outermost = false;
  if (actions.generate_xrefs && walking_selected_tree == 0) {
    walking_selected_tree = 1;
    outermost = true;
  }
  const selected_suboperands_struct &ops = tree.tree_info->tree_suboperands.selected_suboperands;
  // The prefix goes first: the kind change below edits the last reference, which at that point
  // belongs to the prefix, and the selector's reference must follow it.
  tree_ref prefix = walk(expr_descend(tree, ops.selected_prefix), actions);
  source_position position = tree_source_position(tree.tree_info);
  if (actions.generate_xrefs && tw_extended_xrefs() && prefix.tree_info != nullptr &&
      (prefix.tree_info->tree_kind == tr_sym || prefix.tree_info->tree_kind == tr_indexed ||
       is_beginning_access_type_prefix(prefix)))
    tw_set_last_ref_kind(PREFIX_REF);
  sym_ref selector = expr_improved(tree.tree_context, ops.selected_name);
  if (actions.do_freezing && !is_null_sym_ref(selector)) set_sym_is_frozen(selector, position);
  if (actions.generate_xrefs) tw_name_xref(selector, position);
  if (outermost) {
    if (tw_extended_xrefs()) xref_build_data_flow_ref(0, position, END_OF_PREFIX_REF);
    walking_selected_tree = 0;
  }
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

// The profile of a call seen through the walk's context.
profile_ref tw_call_profile(tree_ref call) {
  profile_ref profile = call.tree_info->tree_suboperands.call_suboperands.call_profile;
  return expr_profile_with_improvement(call.tree_context, profile);
}

// The 1-based place of a formal among the parameters of the call's
// profile; the number of parameters when it is not one of them.
int tw_formal_ordinal(tree_ref call, obj_sym_ref formal) {
  // Matching the second of three parameters gives 2. A formal that is not found gives 3 with a
  // warning, and a call without a profile gives 0.
  profile_ref profile = tw_call_profile(call);
  if (profile.profile_ref_profile == nullptr) return 0;
  region_ref params = profile_parameter_region_with_improve(profile);
  int count = 0;
  if (!is_null_region_ref(params)) {
    region_part_decls_iterator iter;
    start_region_part_decls_iterator(&iter, params);
    sym_ref decl;
    while (get_next_decl(&iter, &decl)) {
      count++;
      if (sym_refs_are_equal(decl, obj_sym_to_sym(formal))) return count;
    }
  }
  warning_msg(nullptr, tw_current_token_position(), "continuing", "%s",
              "No formal parameter match for generating xref END_OF_ONE_PARAM");
  return count;
}

int tw_number_of_formals(tree_ref call) {
  // The anonymous parameter array is asked first; the parameter region is counted when the profile
  // has no such array. No profile or no region gives 0.
  profile_ref profile = tw_call_profile(call);
  if (profile.profile_ref_profile == nullptr) return 0;
  if (profile.profile_ref_profile->profile_anonymous_parameter_array != nullptr)
    return number_of_formals_in_anonymous_profile(profile);
  region_ref params = profile_parameter_region_with_improve(profile);
  return is_null_region_ref(params) ? 0 : number_of_syms_in_region_part(params);
}

void tw_walk_actual(tree_ref call, tree_ref expr, obj_sym_ref formal, tree_walk_actions actions,
                    bool single_out_default) {
  // Without a formal there is no mode to read, so the actual is walked under the change flag as
  // the caller left it.
  if (is_null_sym_ref(obj_sym_to_sym(formal))) {
    walk(expr, actions);
    return;
  }
  // The change flag is global and calls nest: for F (G (X)) the outer actual sets it, the inner
  // call sets it again for X, and the saved value puts the outer setting back. Code added below
  // must not return before the restore. A formal that is not of kind OBJ_KIND_FORMAL_PARAM counts
  // as mode in.
  xref_changed_kind saved = xref_is_target_of_assignment;
  mode_kind mode = formal.sym_ref_sym->obj_sym_kind == OBJ_KIND_FORMAL_PARAM
                       ? formal.sym_ref_sym->obj_sym_info.formal_param_obj_info.mode
                       : MODE_IN;
  switch (mode) {
    case MODE_OUT: xref_is_target_of_assignment = OUT_CHANGE; break;
    case MODE_IN_OUT: xref_is_target_of_assignment = IN_OUT_CHANGE; break;
    default: xref_is_target_of_assignment = IN_CHANGE; break;
  }
  // A default is recognized by comparing equal to the formal's initialization expression. Freezing
  // and the checks still apply to it; its references are dropped, and so is its END_OF_ONE_PARAM
  // mark.
  if (single_out_default && tree_refs_are_equal(obj_initialization_expr(formal), expr)) {
    // A default expression is not the caller's text: no references for it.
    tree_walk_actions quiet = actions;
    quiet.generate_xrefs = false;
    walk(expr, quiet);
  } else {
    walk(expr, actions);
    if (single_out_default && actions.generate_xrefs && tw_extended_xrefs())
      xref_build_data_flow_ref(tw_formal_ordinal(call, formal), NULL_SOURCE_POSITION, END_OF_ONE_PARAM);
  }
  xref_is_target_of_assignment = saved;
}

bool tw_call_is_not_preelaborable(tree_ref call, tree_ref name) {
  // A static call is acceptable and one that is not even maybe_static is not. In between, a
  // maybe_static call is rejected if its name is a renaming of a generic formal or if it names a
  // generic actual subprogram.
  if (tree_ref_is_static(call)) return false;
  if (!tree_ref_is_maybe_static(call)) return true;
  if (name.tree_info != nullptr && name.tree_info->tree_kind == tr_sym) {
    sym_ref sym = expr_improved(name.tree_context, name.tree_info->tree_suboperands.sym_suboperands.sym);
    if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_SUBP) {
      subp_sym_ref subp = sym_to_subp_sym(sym);
      if (subp_kind(subp) == SUBP_KIND_RENAMING) {
        tree_ref renamed = subp_is_renaming_of(subp);
        if (renamed.tree_info != nullptr && renamed.tree_info->tree_kind == tr_generic_formal) return true;
      }
    }
  }
  return tree_ref_call_name_is_generic_actual_subp(call);
}

void tw_walk_call(tree_ref tree, tree_walk_actions actions) {
  const call_suboperands_struct &ops = tree.tree_info->tree_suboperands.call_suboperands;
  // The name is walked before the actuals, so that its reference is still the last one when
  // SUBP_REF is turned into SUBP_CALL_REF below.
  tree_ref name = walk(expr_descend(tree, ops.call_name), actions);
  if (name.tree_info != nullptr && name.tree_info->tree_kind == tr_sym) {
    sym_ref sym = expr_improved(name.tree_context, name.tree_info->tree_suboperands.sym_suboperands.sym);
    if (!is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_SUBP) mark_subp_as_being_called(tree_ref_subp_sym(name));
  }
  if (actions.generate_xrefs) {
    xref_refs_struct *last = xref_last_ref();
    if (last != nullptr && last->ref_kind == SUBP_REF)
      last->ref_kind = static_cast<int8_t>(SUBP_CALL_REF);
    else if (switch_emit_trace)
      warning_msg(nullptr, tw_current_token_position(), "continuing", "%s", "No SUBP_REF in call");
  }
  bool marks = actions.generate_xrefs && tw_extended_xrefs();
  if (ops.number_of_actuals > 0) {
    if (marks) xref_build_data_flow_ref(0, NULL_SOURCE_POSITION, BEGIN_OF_PARAMS);
    actual_iterator iter;
    // Non-controlling actuals are walked first and controlling ones in a second pass, so the
    // references follow that order, which need not be the order in the source.
    start_non_controlling_iter_over(&iter, tree);
    for (actual_list_ref actual = get_next_actual(&iter); actual.tr_list_ptr != nullptr;
         actual = get_next_actual(&iter))
      tw_walk_actual(tree, actual_expr(actual), actual_expr_formal(actual), actions, true);
    // Controlling actuals always have a formal; their defaults are walked
    // like any other expression.
    start_controlling_iter_over(&iter, tree);
    for (actual_list_ref actual = get_next_actual(&iter); actual.tr_list_ptr != nullptr;
         actual = get_next_actual(&iter))
      tw_walk_actual(tree, actual_expr(actual), actual_expr_formal(actual), actions, false);
    // The closing mark carries the number of formals, not of actuals. With three non-controlling
    // formals, one of them left to its default, it says 3 although two END_OF_ONE_PARAM marks were
    // built.
    if (marks) xref_build_data_flow_ref(tw_number_of_formals(tree), NULL_SOURCE_POSITION, END_OF_PARAMS);
  }
  if (actions.check_preelaborability && tw_call_is_not_preelaborable(tree, name) && tw_at_library_level() &&
      tw_preelab_key_is_new())
    error_msg_stop_IL("10.2.1(7)", tw_keyed_message_position(tree), "continuing",
                      "Call to a subprogram other than a static function is %s", "not Preelaborable");
}

// ---------------------------------------------------------------------------
// Aggregates
// ---------------------------------------------------------------------------

void tw_walk_array_choice(subtype_ref choice, tree_walk_actions actions) {
  if (is_null_subtype_ref(choice)) return;
  // The actions are this function's own copy, so freezing stays on for the values of the
  // aggregate.
  if (walking_enumeration_aggregate == 1) actions.do_freezing = false;
  // A choice is walked either as a pair of bounds or as a range attribute. walk returns the tree
  // it was given, so the comparison shows whether both bounds are one tree; that tree is walked
  // once, which avoids doubled references.
  if (subtype_range_constraint_has_distinct_bounds(choice)) {
    tree_ref low = walk(subtype_low_bound(choice), actions);
    tree_ref high = subtype_high_bound(choice);
    if (!tree_refs_are_equal(high, low)) walk(high, actions);
  } else {
    walk(subtype_bounds_range_attribute_reference(choice), actions);
  }
}

void tw_walk_aggregate(tree_ref tree, tree_walk_actions actions) {
  const aggregate_suboperands_struct &ops = tree.tree_info->tree_suboperands.aggregate_suboperands;
  // A null subtype takes the array branch below. The record branch needs a subtype that is no
  // array or, for a plastic one, is_array off.
  subtype_ref subtype = tree.tree_info->sem_attributes.typed_sem_info.tree_subtype;
  if (!is_null_subtype_ref(subtype) && tree.tree_context != nullptr)
    subtype = subtype_with_improvement(tree.tree_context, subtype);
  // An erroneous aggregate has the plastic subtype; its values are still
  // those of the kind it was resolved as.
  bool as_array = is_null_subtype_ref(subtype) ||
                  (subtype_is_plastic(subtype) ? ops.is_array : subtype_is_array(subtype));
  if (as_array) {
    array_agg_list_iterator iter;
    start_array_agg_list_iter_over(&iter, tree);
    for (array_agg_list_ref value = get_next_array_agg_list_value(&iter); value.tr_list_ptr != nullptr;
         value = get_next_array_agg_list_value(&iter)) {
      if (!ops.is_positional) tw_walk_array_choice(array_agg_expr_choice(value), actions);
      walk(array_agg_expr(value), actions);
    }
    if (ops.others.tree_info != nullptr) walk(expr_descend(tree, ops.others), actions);
  } else {
    record_agg_list_iterator iter;
    start_record_agg_list_iter_over(&iter, tree);
    for (record_agg_list_ref value = get_next_record_agg_list_value(&iter); value.tr_list_ptr != nullptr;
         value = get_next_record_agg_list_value(&iter))
      walk(record_agg_expr(value), actions);
  }
  // The ancestor's subtype is what counts here, not the staticness of an expression. This message
  // does not use the shared token key, so it may appear beside an object or call message for the
  // same token.
  if (actions.check_preelaborability && ops.ancestor.tree_info != nullptr) {
    subtype_ref ancestor = tree_ref_subtype(expr_descend(tree, ops.ancestor));
    if (!is_null_subtype_ref(ancestor) && !subtype_is_plastic(ancestor) && tw_at_library_level() &&
        subtype_is_not_preelaborable(ancestor))
      error_msg_stop_IL("10.2.1(9)", tw_unkeyed_message_position(tree), "continuing",
                        "extension aggregate ancestor type is not Preelaborable");
  }
}

// ---------------------------------------------------------------------------
// Instantiation checks
// ---------------------------------------------------------------------------

void tw_report_instantiation_error(tree_ref tree, tree_error_info_ptr error) {
  // The error may come back null or without a text. Both mean there is nothing to report, so
  // callers pass on whatever the check left.
  if (error == nullptr || error->error_message == nullptr) return;
  source_position position = is_msg_instance_stack() ? tree_source_position(tree.tree_info)
                                                     : tw_current_token_position();
  error_msg(nullptr, position, nullptr, "%s", error->error_message);
}

// ---------------------------------------------------------------------------
// Allocators
// ---------------------------------------------------------------------------

void tw_freeze_allocator(tree_ref tree) {
  // An allocator freezes its access subtype, the designated subtype and then the parents up the
  // derivation chain. This stands in for the ordinary freezing step, which walk leaves out for
  // allocators.
  subtype_ref access_subtype = tree_ref_subtype(tree);
  if (is_null_subtype_ref(access_subtype) || subtype_is_plastic(access_subtype)) return;
  if (!subtype_is_access_to_obj(access_subtype)) {
    tw_internal_check(tree, "subtype_is_access_to_obj(access_subtype)");
    return;
  }
  source_position position = tree_source_position(tree.tree_info);
  set_subtype_is_frozen(access_subtype, position);
  set_subtype_is_frozen(access_to_obj_subtype_designated_subtype(access_subtype), position);
  // Bounded by the depth of the derivation chain, which has no cycles;
  // the count is a guard against a damaged one.
  subtype_ref parent = access_subtype;
  for (uint32_t steps = 0; steps < TW_DEPTH_LIMIT && subtype_is_derived(parent); steps++) {
    parent = subtype_parent(parent);
    if (is_null_subtype_ref(parent)) break;
    set_subtype_is_frozen(parent, position);
  }
}

// ---------------------------------------------------------------------------
// Source spans
// ---------------------------------------------------------------------------

full_source_position_struct *tw_location(tree_ref tree) {
  return tree.tree_info != nullptr ? tree.tree_info->tree_location : nullptr;
}

void tw_span_before_operands(tree_ref tree, tree_ref left, tree_ref right) {
  // The left operand ends at the tree's source position and the right one at the tree's end, so
  // the tree needs its own end first. In a + b + c, walked outermost first, the whole gives a + b
  // its end at the second operator, and a + b then passes that end on to b.
  full_source_position_struct *own = tw_location(tree);
  full_source_position_struct *l = tw_location(left);
  full_source_position_struct *r = tw_location(right);
  if (own == nullptr) return;
  if (l != nullptr && tw_position_is_zero(l->fsrcpos_end_position)) l->fsrcpos_end_position = own->fsrcpos_srcpos;
  if (r != nullptr && tw_position_is_zero(r->fsrcpos_end_position)) r->fsrcpos_end_position = own->fsrcpos_end_position;
}

void tw_span_after_left(tree_ref tree, tree_ref left) {
  full_source_position_struct *own = tw_location(tree);
  full_source_position_struct *l = tw_location(left);
  // Runs once the left operand has its final start, and moves the tree's start back to it. In a +
  // b + c, a + b first takes the start of a, then the whole takes the start of a + b. A
  // parenthesized tree keeps the start it has.
  if (own == nullptr || l == nullptr || tree.tree_info->tree_is_parenthesized) return;
  if (source_position_is_greater_than(own->fsrcpos_start_position, l->fsrcpos_start_position))
    own->fsrcpos_start_position = l->fsrcpos_start_position;
}

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------

// Entry steps: a null tree, static trees switching freezing on, a walk with
// nothing to do inside statements, the start of the span. FALSE when the
// tree is not walked further.
bool tw_enter(tree_ref tree, tree_walk_actions *actions) {
  if (tree.tree_info == nullptr) return false;
  bool in_stmts = vis_in_stmts();
  // A static tree outside statements freezes what it names even if the caller did not ask. The
  // change is made in the actions of the current level, so it reaches the operands but not the
  // siblings or the tree above.
  if (!actions->do_freezing && !in_stmts && walking_enumeration_aggregate != 1 && tree_ref_is_static(tree))
    actions->do_freezing = true;
  if (in_stmts && !actions->do_freezing && !actions->generate_xrefs && !actions->check_preelaborability &&
      !actions->check_instantiation && !actions->copy_tree)
    return false;
  if (tw_spans_on(*actions)) {
    full_source_position_struct *location = tw_location(tree);
    if (location != nullptr && tw_position_is_zero(location->fsrcpos_start_position))
      location->fsrcpos_start_position = location->fsrcpos_srcpos;
  }
  // tr_box is the highest kind walk handles; a larger value is reported as an internal error and
  // the tree is left alone.
  if (tree.tree_info->tree_kind > tr_box) {
    tw_internal_check(tree, "FALSE");
    return false;
  }
  return true;
}

// A chain of binary operators through their left operands is walked by
// iteration: long sums and concatenations nest only to the left.
void tw_walk_binary_chain(tree_ref tree, tree_walk_actions actions) {
  struct link {
    tree_ref tree;
    tree_walk_actions actions;
    tree_ref left;
    tree_ref right;
  };
  // One link for each operator, outermost first, with the actions it was entered with. A static
  // left part may have freezing switched on while the operators around it do not, so one shared
  // set of actions would freeze too much.
  std::vector<link> chain;
  tree_ref current = tree;
  tree_walk_actions current_actions = actions;
  tree_ref innermost_left = NULL_TREE_REF;
  tree_walk_actions innermost_actions = actions;
  bool innermost_walked_here = false;
  // For a + b + c the loop takes the whole tree, then a + b, and stops at a. Afterwards a and b
  // are walked, a + b is frozen, c is walked and the whole is frozen, the order that recursion
  // would give.
  for (;;) {
    const binary_operator_suboperands_struct &ops = current.tree_info->tree_suboperands.binary_operator_suboperands;
    tree_ref left = expr_descend(current, ops.left_operand);
    tree_ref right = expr_descend(current, ops.right_operand);
    if (tw_spans_on(current_actions)) tw_span_before_operands(current, left, right);
    if (current_actions.generate_xrefs && !is_null_sym_ref(ops.binary_call_name))
      xref_build_possibly_extern_ref(ops.binary_call_name, tree_source_position(current.tree_info), NYI_REF);
    chain.push_back(link{current, current_actions, left, right});
    tree_walk_actions left_actions = current_actions;
    if (left.tree_info != nullptr && left.tree_info->tree_kind == tr_binary_operator) {
      // A left operator in the chain does not pass through walk, so its entry steps are run here;
      // without them its span start and the freezing of static trees would be missed.
      if (!tw_enter(left, &left_actions)) break;  // the left operand has nothing to do
      current = left;
      current_actions = left_actions;
      continue;
    }
    innermost_left = left;
    innermost_actions = current_actions;
    innermost_walked_here = true;
    break;
  }
  // Left out when tw_enter turned the left operator away; the links already collected still get
  // their right operands and their freezing step.
  if (innermost_walked_here) walk(innermost_left, innermost_actions);
  for (size_t i = chain.size(); i-- > 0;) {
    const link &l = chain[i];
    if (tw_spans_on(l.actions)) tw_span_after_left(l.tree, l.left);
    walk(l.right, l.actions);
    tw_freezing_step(l.tree, l.actions);
  }
}

tree_ref walk(tree_ref tree, tree_walk_actions actions) {
  if (!tw_enter(tree, &actions)) return tree;
  // The limit is tested before the counter rises, so both early returns leave tw_depth balanced. A
  // subtree beyond the limit is left unwalked without a message.
  if (tw_depth >= TW_DEPTH_LIMIT) return tree;
  tw_depth++;
  tree_struct *treep = tree.tree_info;
  const tree_suboperands_union &ops = treep->tree_suboperands;
  bool freezing_step = true;
  // Cases must leave by break: the freezing step and the decrement of tw_depth follow the switch.
  // A case clears freezing_step when the tree's subtype is handled elsewhere or is not to be
  // frozen.
  switch (treep->tree_kind) {
    case tr_token:
      tw_internal_check(tree, "FALSE");
      freezing_step = false;
      break;
    case tr_sym:
      tw_walk_sym(tree, actions);
      freezing_step = false;
      break;
    case tr_call:
      tw_walk_call(tree, actions);
      break;
    case tr_assign: {
      // Both sides as stored; the flag stays at an ordinary use afterwards.
      source_position position = tree_source_position(treep);
      if (tw_extended_xrefs()) xref_build_data_flow_ref(0, position, BEGIN_OF_ASSIGNEE_REF);
      xref_is_target_of_assignment = ASSIGN_CHANGE;
      walk(ops.assign_suboperands.assign_target, actions);
      if (tw_extended_xrefs()) xref_build_data_flow_ref(0, position, BEGIN_OF_ASSIGN_REF);
      xref_is_target_of_assignment = NO_CHANGE;
      walk(ops.assign_suboperands.assign_source, actions);
      break;
    }
    case tr_allocator:
      if (actions.do_freezing) tw_freeze_allocator(tree);
      walk(expr_descend(tree, ops.allocator_suboperands.allocator_initialization), actions);
      freezing_step = false;
      break;
    case tr_dereference:
      walk(expr_descend(tree, ops.dereference_suboperands.dereference_name), actions);
      break;
    case tr_indexed: {
      walk(expr_descend(tree, ops.indexed_suboperands.indexed_prefix), actions);
      xref_changed_kind saved = xref_is_target_of_assignment;
      xref_is_target_of_assignment = NO_CHANGE;
      index_iterator iter;
      start_index_iter_over(&iter, tree);
      while (iter.tr_list_ptr != nullptr) walk(get_next_index(&iter), actions);
      xref_is_target_of_assignment = saved;
      break;
    }
    case tr_slice:
      walk(expr_descend(tree, ops.slice_suboperands.slice_prefix), actions);
      break;
    case tr_selected:
      tw_walk_selected(tree, actions);
      break;
    case tr_attribute: {
      // The check is off in the copy for the prefix alone, so a name there gives no
      // preelaborability message; freezing, references and instantiation checks go on.
      tree_walk_actions prefix_actions = actions;
      prefix_actions.check_preelaborability = false;
      tree_ref prefix = walk(expr_descend(tree, ops.attribute_suboperands.attribute_prefix), prefix_actions);
      // The access checks need the walked prefix and the subtype of the attribute. A plastic
      // prefix stands for an erroneous tree and is passed over, which avoids a follow-on message.
      if (actions.check_instantiation && ops.attribute_suboperands.attribute_kind == attr_access &&
          prefix.tree_info != nullptr && prefix.tree_info->tree_kind != tr_plastic) {
        tree_error_info_ptr error = nullptr;
        do_ACCESS_UNCHECKED_ACCESS_legality_checks(prefix, tree_ref_subtype(tree), attr_access, &error);
        tw_report_instantiation_error(tree, error);
      }
      break;
    }
    case tr_conversion: {
      tree_ref operand = walk(expr_descend(tree, ops.conversion_suboperands.conversion_operand), actions);
      // The answer of tree_type_is_convertible is not used; the error it hands back decides
      // whether there is a message.
      if (actions.check_instantiation && operand.tree_info != nullptr) {
        tree_error_info_ptr error = nullptr;
        tree_type_is_convertible(tree_ref_subtype(tree), operand, &error);
        tw_report_instantiation_error(tree, error);
      }
      break;
    }
    case tr_qualified:
      walk(expr_descend(tree, ops.qualified_suboperands.qualified_operand), actions);
      break;
    case tr_aggregate:
      tw_walk_aggregate(tree, actions);
      break;
    case tr_binary_operator:
      tw_walk_binary_chain(tree, actions);
      freezing_step = false;  // done for each link of the chain
      break;
    case tr_unary_operator:
      if (actions.generate_xrefs && !is_null_sym_ref(ops.unary_operator_suboperands.unary_call_name))
        xref_build_possibly_extern_ref(ops.unary_operator_suboperands.unary_call_name, tree_source_position(treep),
                                       NYI_REF);
      walk(expr_descend(tree, ops.unary_operator_suboperands.operand), actions);
      break;
    case tr_character_literal:
      if (treep->tree_class != cl_typed && treep->tree_class != cl_callable)
        tw_internal_check(tree, "tree_ref_class(tree) == cl_callable");
      else if (treep->tree_class == cl_callable && actions.generate_xrefs)
        tw_character_literal_xref(tree);
      break;
    case tr_predefined_operator:
      if (actions.generate_xrefs) tw_expanded_prefix_xref(tree, ops.predefined_operator_suboperands.sym_prefix);
      break;
    case tr_known_integer:
    case tr_known_real:
      if (actions.generate_xrefs) tw_known_value_xref(tree);
      break;
    case tr_plastic:
      if (actions.generate_xrefs) xref_build_possibly_extern_ref(NULL_SYM_REF, tree_source_position(treep), ERROR_REF);
      break;
    case tr_string_literal:
    case tr_null_literal:
    case tr_generic_formal:
      break;
    case tr_box:
      freezing_step = false;
      break;
  }
  if (freezing_step) tw_freezing_step(tree, actions);
  tw_depth--;
  // The tree itself comes back, so callers can use the result as the operand they have just
  // descended to.
  return tree;
}

}  // namespace

tree_ref walk_tree(tree_ref tree, tree_walk_actions actions) {
  if (tree.tree_info == nullptr) return tree;
  // The outermost walk starts from depth zero whatever an earlier one left.
  uint32_t saved_depth = tw_depth;
  tree_ref result = walk(tree, actions);
  tw_depth = saved_depth;
  return result;
}

void freeze_tree(tree_ref tree) {
  // Value initialization clears the other actions, so references, checks and spans stay off.
  tree_walk_actions actions{};
  actions.do_freezing = true;
  walk_tree(tree, actions);
}

void check_instantiation_tree(tree_ref tree) {
  // Freezing is not requested, but tw_enter still switches it on for static trees outside
  // statements.
  tree_walk_actions actions{};
  actions.check_preelaborability = true;
  actions.check_instantiation = true;
  walk_tree(tree, actions);
}

tree_ref walk_enumeration_aggregate_tree(tree_ref tree, tree_walk_actions actions) {
  // The flag must be up before walk_tree starts, as tw_enter reads it for the outermost tree too.
  walking_enumeration_aggregate = 1;
  tree_ref result = walk_tree(tree, actions);
  walking_enumeration_aggregate = 0;
  return result;
}

bool is_beginning_access_type_prefix(tree_ref tree) {
  // True for a symbol under one or more dereferences: with P a symbol tree, P.all and P.all.all
  // answer true and P alone answers false. A call or a component name below the dereferences also
  // answers false, because it is neither of the two kinds followed.
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || treep->tree_kind != tr_dereference) return false;
  // A chain of dereferences; bounded like the walk, against a damaged cycle.
  for (uint32_t steps = 0; treep != nullptr && steps < TW_DEPTH_LIMIT; steps++) {
    if (treep->tree_kind == tr_sym) return true;
    if (treep->tree_kind != tr_dereference) return false;
    treep = treep->tree_suboperands.dereference_suboperands.dereference_name.tree_info;
  }
  return false;
}

