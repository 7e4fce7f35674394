// Subtype indications, constraints and discriminant parts.
//
// A constraint yields a secondary subtype of the named subtype once its
// expressions are resolved; a constraint in error yields the named subtype
// itself, unconstrained, so that the declaration that needs the indication
// can still be built.
#include "diag.h"
#include "expressions.h"
#include "lexinput.h"
#include "lti.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "switches.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

// Turns the tokens after a subtype mark, and those of a discriminant part, into subtype records,
// discriminant symbols and a region. A range, digits or delta constraint goes through fixed
// stages: the tokens give a list of interpretations, overload resolution picks one tree, con_walk
// processes it, and a secondary subtype is built from the named subtype. A parenthesized
// constraint is completed from its association list first and walked afterwards. Discriminants are
// parsed inside a region of their own, and the scanned-token queue is rewound for identifier
// lists. The parsers share the scanner's current token, the current region and
// full_conformance_checks, which is saved and restored around a default expression.
bool full_conformance_checks = false;

// Null counts as plastic, so callers need one test before they read tree_info.
static bool con_tree_is_plastic(tree_ref tree) {
  return is_null_tree_ref(tree) || tree.tree_info->tree_kind == tr_plastic;
}

// Tests current_comp_unit and its unit_info first, since either may be null. A pure unit counts as
// preelaborated here.
static bool con_unit_is_preelaborated() {
  return current_comp_unit != nullptr && current_comp_unit->unit_info != nullptr &&
         (lti_unit_preelab(current_comp_unit->unit_info) || lti_unit_pure(current_comp_unit->unit_info));
}

// The walk that follows every resolved constraint expression.
static tree_walk_actions con_walk_actions() {
  // Freezing is done only outside statements. prs_parse_composite_constraint relies on this when
  // it decides whether a walk is worth making.
  tree_walk_actions actions{};
  actions.do_freezing = !vis_in_stmts();
  actions.generate_xrefs = switch_save_xref_info != 0;
  actions.check_preelaborability = con_unit_is_preelaborated() && !vis_enclosed_in_generic_declaration();
  actions.check_instantiation = false;
  actions.copy_tree = false;
  actions.set_source_span = sourcepos_spanning_info_needed != 0;
  return actions;
}

// A plastic or null tree comes back untouched, so the result must still be tested with
// con_tree_is_plastic before its fields are read.
static tree_ref con_walk(tree_ref tree) {
  if (con_tree_is_plastic(tree)) return tree;
  return walk_tree(tree, con_walk_actions());
}

// Prefers the tree's own location, so that a message points at the resolved expression; `fallback`
// serves when the tree is null or carries no location.
static source_position con_tree_position(tree_ref tree, source_position fallback) {
  if (is_null_tree_ref(tree) || tree.tree_info->tree_location == nullptr) return fallback;
  return tree_source_position(tree.tree_info);
}

// ---------------------------------------------------------------------------
// Subtype indications and the optional constraint

static void con_report_incomplete(subtype_ref result) {
  // Null and plastic subtypes are passed over: an error has already led to them, and a second
  // message would add nothing.
  if (!is_null_subtype_ref(result) && !subtype_is_plastic(result) && subtype_is_incomplete(result))
    error_msg("3.10.1(6)", prs_cur_pos(), nullptr, "Can only give discriminant constraint for incomplete type");
}

subtype_ref prs_parse_subtype_indication(bool incomplete_type_legal) {
  subtype_ref named = prs_parse_subtype_mark_only(incomplete_type_legal);
  // From here on the subtype is not null. The constraint parsers still read the tokens of a
  // constraint on a plastic subtype, then return without building on it.
  if (is_null_subtype_ref(named)) named = new_plastic_first_subtype();
  return prs_parse_constraint_opt(named, incomplete_type_legal);
}

subtype_ref prs_parse_constraint_opt(subtype_ref named_subtype, bool incomplete_type_legal) {
  subtype_ref result;
  switch (prs_cur()) {
    case lc_left_paren:
      result = prs_parse_composite_constraint(named_subtype);
      // An incomplete type may take a discriminant constraint, but only if its discriminants are
      // known. If they are not, the composite parser has already returned the named subtype, which
      // is still incomplete and is caught here.
      if (incomplete_type_legal && !is_null_subtype_ref(result) && !subtype_is_plastic(result) &&
          subtype_is_incomplete(result) && !subtype_has_known_discrims(result))
        error_msg("3.10.1(6)", prs_cur_pos(), nullptr, "Can only give discriminant constraint for incomplete type");
      return result;
    case DELTA:
    case DIGITS:
      result = prs_cur() == DELTA ? prs_parse_delta_constraint(named_subtype) : prs_parse_digits_constraint(named_subtype);
      // The digits or delta result becomes the starting point of the range. For "digits 6 range
      // 0.0 .. 1.0" the first call yields a subtype with digits 6 and the second adds the bounds.
      // If the first part was in error, `result` is the named subtype and the range is applied to
      // that.
      if (prs_cur() == RANGE) result = prs_parse_range_constraint(named_subtype, result);
      break;
    case RANGE:
      result = prs_parse_range_constraint(named_subtype, NULL_SUBTYPE_REF);
      break;
    default:
      return named_subtype;
  }
  // Range, digits and delta constraints are for scalar types, so a result that is still incomplete
  // means the mark named an incomplete type.
  if (incomplete_type_legal) con_report_incomplete(result);
  return result;
}

// ---------------------------------------------------------------------------
// Range constraints

subtype_ref prs_parse_range_constraint(subtype_ref named_subtype, subtype_ref new_subtype) {
  source_position range_position = prs_cur_pos();
  tm_match(RANGE);
  tree_list_ref interps = prs_parse_subexpr(PRS_PREC_RANGE_CONSTRAINT, false);
  // What every early return gives back: a digits or delta constraint that was already accepted
  // survives an error in the range after it.
  subtype_ref unconstrained = is_null_subtype_ref(new_subtype) ? named_subtype : new_subtype;
  if (interps.tree_info == nullptr) return unconstrained;
  // Reported but not fatal: the parenthesized range is still resolved and applied.
  if (interps.tree_info->tree_is_parenthesized)
    error_msg("3.5(2)", range_position, "Continuing", "The range cannot be parenthesized");
  // The bounds are resolved against the named subtype even when `new_subtype` is given, since that
  // one differs only in its accuracy.
  tree_ref range = ovl_resolve_to_exp_type(interps, named_subtype, RESOLVE_RANGE, true, nullptr, nullptr);
  // The walk comes before the plastic test because it may replace the tree it is given.
  range = con_walk(range);
  if (con_tree_is_plastic(range) || subtype_is_plastic(named_subtype)) return unconstrained;

  // The subtype that supplies digits or delta below: the one just built when there was such a
  // constraint, otherwise the named subtype, whose own accuracy is then carried over.
  subtype_ref accuracy = unconstrained;
  tree_struct *r = range.tree_info;
  // A range has one of two shapes: an attribute reference such as A'Range, kept whole, or a binary
  // operator whose operands are the low and high bounds. Anything else leaves the subtype without
  // the range.
  bool is_attribute = r->tree_kind == tr_attribute;
  tree_ref low = NULL_TREE_REF;
  tree_ref high = NULL_TREE_REF;
  if (!is_attribute) {
    if (r->tree_kind != tr_binary_operator) return unconstrained;
    const binary_operator_suboperands_struct &b = r->tree_suboperands.binary_operator_suboperands;
    // If the range tree carries a context, each bound must carry the same one, or it would be read
    // apart from the context it was resolved in. Without a context the operand's own reference is
    // used as it stands.
    low = range.tree_context != nullptr ? tree_ref{range.tree_context, b.left_operand.tree_info} : b.left_operand;
    high = range.tree_context != nullptr ? tree_ref{range.tree_context, b.right_operand.tree_info} : b.right_operand;
  }
  // The new subtype is derived from `named_subtype`, not from `new_subtype`, with the accuracy
  // copied in. One secondary subtype therefore holds both parts: for a float type with "digits 6
  // range 0.0 .. 1.0", the 6 is read from `accuracy` and stored with the bounds 0.0 and 1.0.
  if (subtype_is_decimal_fixed(named_subtype)) {
    tree_ref digits = decimal_fixed_subtype_digits(accuracy);
    return is_attribute ? new_secondary_subtype_with_digits_constraint_and_range_attr_ref(named_subtype, digits, range)
                        : new_secondary_subtype_with_digits_constraint_and_range(named_subtype, digits, low, high);
  }
  if (subtype_is_ordinary_fixed(named_subtype)) {
    tree_ref delta = fixed_subtype_delta(accuracy);
    return is_attribute ? new_secondary_subtype_with_delta_constraint_and_range_attr_ref(named_subtype, delta, range)
                        : new_secondary_subtype_with_delta_constraint_and_range(named_subtype, delta, low, high);
  }
  if (subtype_is_float(named_subtype)) {
    tree_ref digits = float_subtype_digits(accuracy);
    return is_attribute ? new_secondary_subtype_with_digits_constraint_and_range_attr_ref(named_subtype, digits, range)
                        : new_secondary_subtype_with_digits_constraint_and_range(named_subtype, digits, low, high);
  }
  // The remaining types, such as integer and enumeration types, have no digits or delta to carry
  // over.
  return is_attribute ? new_secondary_subtype_with_range_attr_ref_constraint(named_subtype, range)
                      : new_secondary_subtype_with_range_constraint(named_subtype, low, high);
}

// ---------------------------------------------------------------------------
// Digits and delta constraints

subtype_ref prs_parse_digits_constraint(subtype_ref named_subtype) {
  source_position position = prs_cur_pos();
  // DIGITS is skipped without a match, so the caller must have checked that it is the current
  // token.
  tm_advance();
  source_position expr_position = prs_cur_pos();
  tree_list_ref interps = prs_parse_subexpr(PRS_PREC_EXPRESSION, false);
  if (interps.tree_info == nullptr) return named_subtype;
  tree_ref tree = ovl_resolve_to_class(interps, TYPE_CLASS_INTEGER, 0, true, nullptr, nullptr);
  tree = con_walk(tree);
  // The expression has been read, resolved and walked by now, so its tokens are consumed and its
  // errors reported even if the mark is plastic.
  if (subtype_is_plastic(named_subtype) || con_tree_is_plastic(tree)) return named_subtype;
  expr_position = con_tree_position(tree, expr_position);
  (void)position;
  tree_ref value = NULL_TREE_REF;
  // `value` is an output that is also examined when the test fails: the messages at the end depend
  // on whether it was filled in.
  if (tree_ref_has_static_value(tree, &value)) {
    ui_ptr digits = tree_ref_known_integer_value(value);
    // Zero, a negative value and a value that is not known all fail, so "digits 0" is reported and
    // gives back the named subtype.
    bool positive = digits != nullptr && known_value_is_present(digits) && ui_is_positive(digits);
    if (!positive) {
      error_msg_from_tree(tree.tree_info, "3.5.9(7)", expr_position, "Returning unconstrained subtype",
                          "In a digits_constraint, the expression after DIGITS must be %s", "positive");
      return named_subtype;
    }
    // The kind of type is checked after the value, so a bad value on a wrong type gives one
    // message, the one about the value.
    if (subtype_is_decimal_fixed(named_subtype) || subtype_is_float(named_subtype))
      return new_secondary_subtype_with_digits_constraint(named_subtype, value);
    error_msg("3.5.9(11) & J.3(6)", expr_position, "Returning unconstrained subtype",
              "For a subtype indication with a digits_constraint, %s %s",
              "the subtype mark must indicate a decimal fixed point subtype", "or a floating point subtype");
    return named_subtype;
  }
  // Separates two failures: a value was set and the tree has no error, so the expression is static
  // but illegal; otherwise it is reported as not static, through the tree so that its own error
  // status can be taken into account.
  if (!is_null_tree_ref(value) && tree.tree_info->tree_error_status == 0) {
    error_msg("4.9(34)", expr_position, "Returning unconstrained subtype", "The static expression is not legal");
  } else {
    error_msg_from_tree(tree.tree_info, "3.5.9(7)", expr_position, "Returning unconstrained subtype",
                        "In a digits_constraint, the expression after DIGITS %s", "must be static");
  }
  return named_subtype;
}

subtype_ref prs_parse_delta_constraint(subtype_ref named_subtype) {
  tm_advance();
  source_position expr_position = prs_cur_pos();
  tree_list_ref interps = prs_parse_subexpr(PRS_PREC_EXPRESSION, false);
  if (interps.tree_info == nullptr) return named_subtype;
  // Delta takes an expression of any real type, where digits asks for an integer one.
  tree_ref tree = ovl_resolve_to_class(interps, TYPE_CLASS_REAL, 0, true, nullptr, nullptr);
  tree = con_walk(tree);
  if (subtype_is_plastic(named_subtype) || con_tree_is_plastic(tree)) return named_subtype;
  expr_position = con_tree_position(tree, expr_position);
  tree_ref value = NULL_TREE_REF;
  if (tree_ref_has_static_value(tree, &value)) {
    if (subtype_is_ordinary_fixed(named_subtype)) return new_secondary_subtype_with_delta_constraint(named_subtype, value);
    error_msg("J.3(5)", expr_position, "Returning unconstrained subtype",
              "For a subtype indication with a delta_constraint, %s",
              "the subtype mark must indicate an ordinary fixed point type");
    return named_subtype;
  }
  // The same split as for digits with the branches swapped: no value, or a tree in error, is
  // reported as not static, and a value on a tree without error as an illegal static expression.
  if (is_null_tree_ref(value) || tree.tree_info->tree_error_status != 0) {
    error_msg_from_tree(tree.tree_info, "J.3(4)", expr_position, "Returning unconstrained subtype",
                        "In a delta_constraint, the expression after DELTA %s", "must be static");
  } else {
    error_msg("4.9(33)", expr_position, "Returning unconstrained subtype", "The static expression is not legal");
  }
  return named_subtype;
}

// ---------------------------------------------------------------------------
// Index and discriminant constraints

// The bounds of each index subtype of the constrained array (or of the
// array an access subtype designates).
static void con_walk_index_constraint(subtype_ref constrained, source_position paren_position) {
  // For an access subtype the constraint belongs to the designated array, so its index subtypes
  // are the ones visited.
  subtype_ref array = subtype_is_access_to_obj(constrained) ? access_to_obj_subtype_designated_subtype(constrained)
                                                            : constrained;
  if (is_null_subtype_ref(array) || !subtype_is_array(array)) return;
  array_index_subtype_iterator iterator;
  start_array_index_subtype_iterator(&iterator, array);
  subtype_ref index;
  while (get_next_index_subtype(&iterator, &index)) {
    if (is_null_subtype_ref(index) || subtype_is_plastic(index)) continue;
    // An index given by a subtype name gets its cross-reference at the opening parenthesis, the
    // one position known here for all the indexes.
    if (switch_save_xref_info) {
      sym_ref origin = subtype_originating_sym(index);
      if (!is_null_sym_ref(origin)) xref_build_possibly_extern_ref(origin, paren_position, NYI_REF);
    }
    if (!subtype_has_range_constraint(index)) continue;
    // The bounds may be read separately only when they are distinct; a constraint written as a
    // range attribute has a single tree to walk. The returned trees are dropped, as the walk is
    // made for its side effects.
    if (subtype_range_constraint_has_distinct_bounds(index)) {
      con_walk(subtype_low_bound(index));
      con_walk(subtype_high_bound(index));
    } else {
      con_walk(subtype_bounds_range_attribute_reference(index));
    }
  }
}

static void con_walk_discriminant_constraint(subtype_ref constrained) {
  // As for an index constraint, the discriminants are those of the designated subtype when the
  // constrained subtype is an access subtype.
  subtype_ref discriminated =
      subtype_is_access_to_obj(constrained) ? access_to_obj_subtype_designated_subtype(constrained) : constrained;
  if (is_null_subtype_ref(discriminated)) return;
  discrim_constraint_iterator iterator;
  start_discrim_constraint_iterator(&iterator, discriminated);
  tree_ref expression;
  while (get_next_discrim_constraint(&iterator, &expression)) con_walk(expression);
}

subtype_ref prs_parse_composite_constraint(subtype_ref named_subtype) {
  source_position paren_position = prs_cur_pos();
  // The list is read before any check on the subtype, so that every error return leaves the parser
  // after the constraint and not inside it.
  assoc_list_ptr assocs = prs_parse_assoc_list(false, false);
  if (is_null_subtype_ref(named_subtype) || subtype_is_plastic(named_subtype)) return named_subtype;

  bool is_access = subtype_is_access_to_obj(named_subtype);
  subtype_ref designated = is_access ? access_to_obj_subtype_designated_subtype(named_subtype) : named_subtype;
  // Guards the questions put to `designated` below, which may be null or plastic for an access
  // subtype.
  bool designated_known = !is_null_subtype_ref(designated) && !subtype_is_plastic(designated);
  subtype_ref result = named_subtype;
  bool is_index_constraint = false;
  if (subtype_is_array(named_subtype) || (is_access && designated_known && subtype_is_array(designated))) {
    // A subtype can be constrained once only. With "subtype S is String (1 .. 10)", the indication
    // "S (1 .. 5)" is rejected here and S itself is returned.
    if (subtype_is_constrained(named_subtype) || (is_access && subtype_is_constrained(designated))) {
      error_msg("3.6.1(5)", paren_position, "returning subtype mark without constraint",
                "an index constraint cannot be applied to a %s", "constrained subtype");
      return named_subtype;
    }
    if (assocs == nullptr) return named_subtype;
    result = ovl_complete_index_constraint(paren_position, named_subtype, assocs);
    is_index_constraint = true;
  } else if (subtype_has_known_discrims(named_subtype) ||
             (is_access && designated_known && subtype_has_known_discrims(designated))) {
    if (subtype_is_constrained(named_subtype) || (is_access && subtype_is_constrained(designated))) {
      error_msg("3.7.1(7)", paren_position, "returning subtype mark without constraint",
                "a discriminant constraint cannot be applied to a %s", "constrained subtype");
      return named_subtype;
    }
    if (assocs == nullptr) return named_subtype;
    result = ovl_complete_discriminant_constraint(paren_position, named_subtype, assocs);
  } else {
    error_msg("3.6.1(5) & 3.7.1(7)", paren_position, "returning subtype mark without constraint",
              "a composite constraint can only be applied to %s %s",
              "an array or discriminated type or to an access type", "which designates an array or discriminated type");
    return named_subtype;
  }

  // A result that is null, plastic, unchanged or still unconstrained did not yield a usable
  // constraint, so the callers get the named subtype and need no further test.
  if (is_null_subtype_ref(result) || subtype_is_plastic(result) || subtype_refs_are_equal(result, named_subtype) ||
      !subtype_is_constrained(result))
    return named_subtype;
  // Inside statements the walk does no freezing, so it is left out there unless cross-references
  // are wanted.
  if (switch_save_xref_info || !vis_in_stmts()) {
    if (is_index_constraint)
      con_walk_index_constraint(result, paren_position);
    else
      con_walk_discriminant_constraint(result);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Discriminant parts

static void con_set_span(designator_ptr d, source_position start, source_position end, bool set_start) {
  // The cast to the full position record is made only when spans are kept. With `set_start` both
  // ends are written, so a first call with equal positions gives a valid empty span that a later
  // call extends.
  if (!sourcepos_spanning_info_needed) return;
  auto *full = reinterpret_cast<full_source_position_struct *>(d->designator_source_position_);
  if (set_start) full->fsrcpos_start_position = start;
  full->fsrcpos_end_position = end;
}

// Whether `target` is a token the parser can still be moved to in the
// scanned-token queue, after `from`.
static bool con_queue_reaches(token_struct *from, token_struct *target) {
  scanstate_struct *ss = scan_state_stack_top;
  // Follows the forwarding links and stops before the lookahead token, so the lookahead itself is
  // never accepted as a target.
  for (token_struct *t = from; t != nullptr && t != ss->ss_scan_lookahead; t = t->tok_forwarding_tok) {
    if (t == target) return true;
  }
  return false;
}

// One discriminant: from its colon to the end of its default expression.
// Returns whether it has a default.
static bool con_parse_discriminant_tail(obj_sym_ref discrim, designator_ptr designator, source_position spec_position) {
  tm_match(lc_colon);
  bool null_exclusion = false;
  source_position null_position = NULL_SOURCE_POSITION;
  if (prs_cur() == NOT) {
    tm_advance();
    // Taken after NOT is consumed, so the message about the null exclusion points at NULL.
    null_position = prs_cur_pos();
    tm_match(NuLL);
    null_exclusion = true;
  }
  subtype_ref subtype;
  bool access_definition = prs_cur() == ACCESS;
  if (access_definition) {
    subtype = prs_parse_access_type_definition(true);
    if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();
  } else {
    // Only a subtype mark is read here; a constraint after it is not part of the grammar of a
    // discriminant.
    subtype = prs_parse_subtype_mark(false);
    if (is_null_subtype_ref(subtype)) subtype = new_plastic_first_subtype();
    if (!subtype_is_plastic(subtype) && !subtype_is_discrete(subtype) && !subtype_is_access(subtype))
      error_msg("3.7(9)", prs_cur_pos(), nullptr, "the subtype of a discriminant must be a discrete %s",
                "or access subtype");
  }
  // The subtype is stored before the default expression is parsed, and is never null: failures
  // above have put a plastic one in its place.
  discrim.sym_ref_sym->obj_sym_subtype = subtype;
  set_subtype_originating_sym_if_null(subtype, obj_sym_to_sym(discrim));
  if (null_exclusion && !access_definition)
    error_msg("6.1(13)", null_position, "continuing", "null exclusion not permitted here");
  bool has_default = false;
  if (prs_cur() == IS_ASSIGNED) {
    tm_advance();
    // Saved and not simply cleared afterwards, so that a default expression parsed within another
    // leaves the outer setting in force.
    bool saved = full_conformance_checks;
    full_conformance_checks = true;
    tree_ref init = prs_parse_default_expression(subtype);
    full_conformance_checks = saved;
    // A default that failed to parse is recorded as a plastic tree and still counts as a default,
    // so the all-or-none check in prs_parse_discriminant_part does not add a misleading error.
    if (is_null_tree_ref(init)) init = new_plastic_tree_ref(prs_cur_pos());
    discrim.sym_ref_sym->obj_sym_init_expr = init;
    has_default = true;
  }
  con_set_span(designator, spec_position, prs_cur_pos(), false);
  return has_default;
}

region_ref prs_parse_discriminant_part(subtype_sym_ref type_decl) {
  region_ref current = vis_current_region();
  // The region belongs to the type's symbol and lies one nesting level below the current region,
  // from which it takes its accessibility level and generic status.
  region_ref region = new_empty_region(subtype_sym_to_sym(type_decl), region_accessibility_level(current),
                                       region_is_within_generic(current), region_nesting_level(current) + 1);
  tm_match(lc_left_paren);
  // For "(<>)" the region is returned empty and is never entered, so there is nothing to exit on
  // this path.
  if (prs_cur() == BOX) {
    tm_advance();
    tm_match(lc_right_paren);
    return region;
  }
  vis_enter_region(region, 0);
  bool first_spec = true;
  bool first_has_default = false;
  for (;;) {
    // Shared by all the identifiers of one specification, so the span of each starts at the first
    // identifier of the list.
    source_position spec_position = prs_cur_pos();
    bool last_has_default = false;
    for (;;) {
      // Parsing goes on after the report: a symbol is made from the token found, which is then
      // skipped unless it is the end of the file.
      if (prs_cur() != IDENTIFIER)
        error_msg("3.7(5)", spec_position, nullptr, "Identifier expected not %s", prs_cur_print_name());
      designator_ptr designator = new_designator(tm_current_token());
      con_set_span(designator, spec_position, spec_position, true);
      if (prs_cur() != lc_eof) tm_advance();
      obj_sym_ref discrim = new_discrim_sym(designator);
      sym_ref sym = obj_sym_to_sym(discrim);
      vis_introduce(sym);
      // Must follow vis_introduce, since the index is read from the position the symbol has in its
      // region.
      discrim.sym_ref_sym->obj_sym_info.component_obj_info.discrim_index =
          static_cast<uint16_t>(sym.sym_ref_sym->sym_logical_position);

      // An identifier list: straight to the colon, back to the comma after.
      token_struct *comma = nullptr;
      scanstate_struct *state = scan_state_stack_top;
      int32_t count = state->ss_normal_token_count;
      if (prs_cur() == lc_comma) {
        // Each name of a list gets its own parse of the shared tail. For "A, B : Integer := 0" the
        // parser jumps from the comma after A to the colon, reads ": Integer := 0" for A, returns
        // to the comma, steps to B and reads the tail again. A and B thus have separate subtype
        // and default trees. The jump is made only if the colon can be reached in the queue.
        token_struct *colon = tm_current_token()->tok_un.tok_un_object_subtype;
        if (tm_is_scanning() && colon != nullptr && con_queue_reaches(tm_current_token(), colon)) {
          comma = tm_current_token();
          scan_state_stack_top->ss_top_scanned_token = colon;
        }
      }
      last_has_default = con_parse_discriminant_tail(discrim, designator, spec_position);
      if (comma == nullptr) break;
      // Going back is valid only if parsing the tail left the queue as it was: the same scan state
      // on top, still scanning, an unchanged token count, and the current token still reachable
      // from the comma. Otherwise the rest of the list is given up.
      if (state != scan_state_stack_top || !tm_is_scanning() || count != state->ss_normal_token_count ||
          !con_queue_reaches(comma, tm_current_token()))
        break;
      scan_state_stack_top->ss_top_scanned_token = comma;
      tm_advance();
    }
    // Later specifications are compared with the first one. In "(A : Integer := 1; B : Integer)"
    // the first has a default and the second has none, so 3.7(11) is reported at the second.
    if (first_spec) {
      first_has_default = last_has_default;
      first_spec = false;
    } else if (first_has_default != last_has_default) {
      error_msg("3.7(11)", prs_cur_pos(), nullptr, "default_expressions must be provided either %s",
                "for all or for none of the discriminants");
    }
    lexical_class_enum c = prs_cur();
    if (c == lc_semicolon) {
      tm_advance();
      continue;
    }
    // These tokens suggest that another specification follows and only the semicolon is missing,
    // so it is demanded through tm_match and the loop goes on.
    if (c == lc_comma || c == lc_colon || c == IDENTIFIER) {
      tm_match(lc_semicolon);
      continue;
    }
    break;
  }
  // The discriminants become visible together, after the last default expression has been parsed
  // and before their region is left.
  vis_make_introduced_declarations_visible();
  vis_exit_region();
  tm_match(lc_right_paren);
  return region;
}

