// Subexpressions by operator precedence, primaries, names with their
// suffixes, and association lists. Every construct is turned into its list
// of interpretations as soon as it is read; nothing is chosen here.
#include "lci_units.h"
#include "options.h"
#include "p_expr_internal.h"
#include "p_parse_util.h"
#include "scanner.h"
#include "switches.h"
#include "symbols.h"

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

// The current token's operator, op_not_an_operator for any other token.
static operator_enum prs_cur_operator() { return lc_operator(prs_cur()); }

static bool prs_is_name_start(lexical_class_enum c) {
  return c == IDENTIFIER || c == CHAR_LIT || c == CHAR_STRING;
}

static bool prs_position_is_null(source_position position) {
  return position.srcpos_line_col == 0 && position.srcpos_char_pos == 0;
}

// Applies to each interpretation in the list that has a location. The end is the position of the
// current token, so the construct must be consumed before the call. With keep_start a start that
// is already set is kept; otherwise it is overwritten.
void prs_set_span(tree_list_ref list, source_position start, bool keep_start) {
  if (!sourcepos_spanning_info_needed) return;
  source_position end = prs_cur_pos();
  for (tree_struct *tree = list.tree_info; tree != nullptr; tree = tree->tree_next) {
    source_position_ptr location = tree->tree_location;
    if (location == nullptr) continue;
    if (!keep_start || prs_position_is_null(location->fsrcpos_start_position))
      location->fsrcpos_start_position = start;
    location->fsrcpos_end_position = end;
  }
}

tree_ref new_plastic_tree_ref(source_position location) {
  region_ref region = vis_current_region();
  return new_tree_ref(region.region_ref_context, new_plastic_tree(location));
}

static tree_list_ref prs_plastic(source_position location) {
  tree_list_ref plastic = new_plastic_tree_ref(location);
  prs_set_span(plastic, location, false);
  return plastic;
}

// ---------------------------------------------------------------------------
// Bounded nesting
// ---------------------------------------------------------------------------

// Subexpressions open at once; past SOURCE_NESTING_LIMIT (the bound the
// structural scanner shares) the rest of the source is skipped after one
// error, and every open level returns at once.
static uint32_t prs_expr_depth = 0;
// While this is set, callers return at once instead of building interpretations on placeholders; a
// nested parse added to these routines needs the same test after it.
static bool prs_expr_too_deep = false;

// The depth goes down only when a subexpression body returns, so a parse left midway would carry
// its depth into the next source and bring the limit closer. Call this only when no subexpression
// is open.
void prs_expr_reset_state() {
  prs_expr_depth = 0;
  prs_expr_too_deep = false;
}

// ---------------------------------------------------------------------------
// Subexpressions
// ---------------------------------------------------------------------------

void check_legality_rules_for_binary_op(source_position location, operator_enum op, operator_enum left_op) {
  // Precedence alone would accept these forms, so they are checked here, with left_op the previous
  // operator at the same level. a < b < c is refused (2 and 2), as is a and b or c (1 and 1,
  // different operators), while a and b and c passes. After the message the parse goes on and
  // groups to the left.
  int precedence = operator_sets[op]->operator_precedence;
  int left_precedence = operator_sets[left_op]->operator_precedence;
  const char *symbol = operator_symbol_of_op(op);
  if (precedence == 2 && left_precedence == 2) {
    error_msg("4.4(3)", location, "Inserting parentheses", "Operand of %s cannot be another relational operation",
              symbol);
  } else if (op == op_power && left_op != op_not_an_operator) {
    error_msg("4.4(6)", location, "Inserting parentheses", "Operand of %s needs parentheses", symbol);
  } else if (precedence == 1 && left_precedence == 1 && left_op != op) {
    error_msg("4.4(2)", location, "Inserting parentheses", "Operand of %s cannot be another logical operation",
              symbol);
  }
}

// Climbs by precedence: a binary operator is taken only if it binds tighter than left_prec, and
// its right operand is parsed with its own precedence as the new floor. With "and" at 1 and "=" at
// 2, a = b and c reads b at floor 2, stops at "and", and gives (a = b) and c; a and b = c reads b
// = c at floor 1 and gives a and (b = c). Equal precedence groups to the left.
static tree_list_ref prs_parse_subexpr_body(int left_prec, bool defer_lookup) {
  source_position start = prs_cur_pos();
  tree_list_ref result;
  operator_enum op = prs_cur_operator();
  if (op != op_not_an_operator) {
    // An operator where an operand should begin: a unary operator, or a
    // missing term.
    source_position op_location = start;
    tm_advance();
    const operator_enum_info *info = operator_sets[op];
    // The strict comparison rejects a unary operator in the right operand of one that binds as
    // tightly or tighter: a * -b is an error and a * (-b) is not, since the parentheses start
    // again from a low floor.
    if (info->operator_can_be_unary && left_prec < info->operator_precedence) {
      tree_list_ref operand = prs_parse_subexpr(info->operator_precedence, false);
      if (prs_expr_too_deep) return operand;
      result = ovl_build_unary_op_interps(op_location, op, operand);
    } else {
      if (info->operator_can_be_unary)
        error_msg("4.5(8)", op_location, "skipping to next separator",
                  "Badly formed expression; possibly missing '('");
      else
        error_msg("4.4(2-7)", op_location, "skipping to next separator",
                  "Badly formed expression; possibly missing a term");
      err_ignore_up_to_token_ending_expression();
      return prs_plastic(op_location);
    }
  } else {
    result = prs_parse_primary(defer_lookup);
    if (prs_expr_too_deep) return result;
    // RANGE is taken only under a negative floor, so the right operand of an operator, whose floor
    // is 1 or 2 for the logical and relational ones, leaves the word to its caller.
    if (prs_cur() == RANGE && left_prec < 0) {
      // A subtype mark followed by a range constraint, or by range <>.
      result = ovl_build_primary_from_name(result);
      tm_advance();
      if (left_prec != PRS_PREC_DISCRETE_RANGE && prs_cur() == BOX) {
        tm_advance();
        result = ovl_build_index_subtype_interp(result);
      } else {
        tree_list_ref constraint = prs_parse_subexpr(PRS_PREC_RANGE_CONSTRAINT, false);
        if (prs_expr_too_deep) return constraint;
        result = ovl_build_discrete_subtype_interp(result, constraint);
      }
      prs_set_span(result, start, true);
      return result;
    }
    // Under defer_lookup a lone name arrives as an unresolved token; an operator after it shows it
    // to be an operand, so it is interpreted now, before the loop combines it.
    if (defer_lookup && prs_cur_operator() != op_not_an_operator) result = ovl_build_primary_from_name(result);
  }

  operator_enum previous = op_not_an_operator;
  for (;;) {
    op = prs_cur_operator();
    const operator_enum_info *info = operator_sets[op];
    // This is also the exit for tokens that are no operator: prs_cur_operator gives
    // op_not_an_operator, whose table entry must not allow binary use.
    if (!info->operator_can_be_binary || info->operator_precedence <= left_prec) break;
    source_position op_location = prs_cur_pos();
    tm_advance();
    check_legality_rules_for_binary_op(op_location, op, previous);
    tree_list_ref right = prs_parse_subexpr(info->operator_precedence, false);
    if (prs_expr_too_deep) return right;
    result = ovl_build_binary_op_interps(op_location, op, result, right);
    previous = op;
  }
  prs_set_span(result, start, true);
  return result;
}

// Counts the open levels around prs_parse_subexpr_body, so recursion through operands, argument
// lists and aggregates is bounded in one place. With defer_lookup a lone name may come back
// uninterpreted, and the caller has to finish it with ovl_build_primary_from_name or use it as a
// choice.
tree_list_ref prs_parse_subexpr(int left_prec, bool defer_lookup) {
  if (prs_expr_too_deep) return new_plastic_tree_ref(prs_cur_pos());
  if (prs_expr_depth >= SOURCE_NESTING_LIMIT) {
    // One error; the rest of the source is not analysed.
    source_position where = prs_cur_pos();
    // The skip leaves lc_eof as the current token, so a caller outside any subexpression, which
    // finds the flag cleared again, still meets a token that ends its loop.
    error_msg(nullptr, where, "skipping the rest of the unit", "nested too deeply");
    while (prs_cur() != lc_eof) tm_advance();
    prs_expr_too_deep = true;
    return new_plastic_tree_ref(where);
  }
  prs_expr_depth++;
  tree_list_ref result = prs_parse_subexpr_body(left_prec, defer_lookup);
  prs_expr_depth--;
  // The outermost level ends the unwinding: the caller meets the end of
  // the file and finishes normally.
  if (prs_expr_depth == 0) prs_expr_too_deep = false;
  return result;
}

// ---------------------------------------------------------------------------
// Primaries
// ---------------------------------------------------------------------------

tree_list_ref prs_parse_primary(bool defer_lookup) {
  source_position location = prs_cur_pos();
  tree_list_ref result;
  switch (prs_cur()) {
    case lc_left_paren: {
      assoc_list_ptr assoc_list = prs_parse_assoc_list(true, false);
      if (prs_expr_too_deep) return new_plastic_tree_ref(location);
      // The null list is the aggregate (null record).
      result = ovl_build_primary_from_assoc_list(location, assoc_list);
      if (assoc_list_is_parenthesized_expr(assoc_list))
        for (tree_struct *tree = result.tree_info; tree != nullptr; tree = tree->tree_next)
          tree->tree_is_parenthesized = true;
      break;
    }
    case NEW: {
      tm_advance();
      // Parentheses are refused in the name so that they are left for this branch: new T (1 .. 5)
      // must read them as a constraint, not as a call, and new T'(0) must leave the tick for the
      // qualified expression below.
      tree_list_ref name = prs_parse_name(false, false);
      if (prs_cur() == lc_left_paren) {
        assoc_list_ptr constraint = prs_parse_assoc_list(false, false);
        if (prs_expr_too_deep) return new_plastic_tree_ref(location);
        result = ovl_build_uninit_allocator_interp(location, name, constraint);
      } else if (prs_cur() == TIC) {
        tm_advance();
        source_position qualified_location = prs_cur_pos();
        assoc_list_ptr aggregate = prs_parse_assoc_list(true, false);
        if (prs_expr_too_deep) return new_plastic_tree_ref(location);
        tree_list_ref qualified = ovl_build_qualified_expression_interp(qualified_location, name, aggregate);
        result = ovl_build_allocator_interp(location, qualified);
      } else {
        result = ovl_build_allocator_interp(location, name);
      }
      break;
    }
    case IDENTIFIER:
    case CHAR_LIT:
    case CHAR_STRING: {
      tree_list_ref name = prs_parse_name(true, true);
      if (defer_lookup || prs_expr_too_deep) return name;
      return ovl_build_primary_from_name(name);
    }
    case NUMERIC_LIT:
      result = ovl_build_numeric_literal_interp(tm_current_token());
      tm_advance();
      break;
    case NuLL:
      tm_advance();
      result = ovl_build_null_interp(location);
      break;
    default:
      error_msg("4.4(7)", location, "skipping to next separator", "Unexpected %s token in primary.",
                prs_cur_print_name());
      // The skip does not move past a token that starts no primary, so in (a + ) the right
      // parenthesis stays for prs_parse_assoc_list to match.
      err_ignore_up_to_token_ending_primary();
      return prs_plastic(location);
  }
  prs_set_span(result, location, false);
  return result;
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

tree_list_ref prs_parse_name(bool allow_parens, bool defer_lookup) {
  // Reads a name from left to right, each suffix replacing prefix with the interpretations of the
  // longer name: P.F (1).all passes through P, P.F, P.F (1) and the dereference. With allow_parens
  // false the name ends before a parenthesis; defer_lookup matters only for a name with no suffix.
  source_position location = prs_cur_pos();
  lexical_class_enum c = prs_cur();
  if (!prs_is_name_start(c)) {
    error_msg("4.1(2)", location, "skipping to next separator", "Syntax error: the %s %s can not be used as a name",
              "token", prs_cur_print_name());
    err_ignore_up_to_token_ending_name(allow_parens);
    return prs_plastic(location);
  }
  lexical_class_enum next = prs_next();
  // A lone name is kept as its token when the consumer interprets it by
  // position. A character literal is looked up at once: it needs no
  // position to be understood.
  if (defer_lookup && c != CHAR_LIT && next != TIC && next != lc_period && !(next == lc_left_paren && allow_parens)) {
    tree_list_ref token_tree = new_tree_ref(nullptr, new_token_tree(location, tm_current_token()));
    tm_advance();
    prs_set_span(token_tree, location, false);
    return token_tree;
  }
  tree_list_ref prefix = ovl_build_simple_name_interps(tm_current_token(), NULL_REGION_REF, false, false);
  tm_advance();

  for (;;) {
    prs_set_span(prefix, location, false);
    c = prs_cur();
    if (c == lc_period) {
      tm_advance();
      c = prs_cur();
      if (c == ALL) {
        tm_advance();
        prefix = ovl_build_explicit_deref_interps(prefix);
      } else if (prs_is_name_start(c)) {
        prefix = ovl_build_selected_interps(prefix, tm_current_token());
        tm_advance();
      } else {
        source_position where = prs_cur_pos();
        error_msg("4.1.3(3)", where, "skipping to next separator",
                  "Syntax error: expecting an identifier, a character %s", "literal, or an operator symbol");
        err_ignore_up_to_token_ending_name(allow_parens);
        return prs_plastic(where);
      }
    } else if (c == TIC) {
      // The decision needs the token after the tick while the tick is still current: for new T'(0)
      // the loop has to stop with the tick unread.
      lexical_class_enum after = prs_next();
      if (after == lc_left_paren) {
        if (!allow_parens) break;
        tm_advance();
        source_position paren_location = prs_cur_pos();
        assoc_list_ptr aggregate = prs_parse_assoc_list(true, false);
        if (prs_expr_too_deep) return new_plastic_tree_ref(location);
        prefix = ovl_build_qualified_expression_interp(paren_location, prefix, aggregate);
      } else if (after == ACCESS || after == DELTA || after == DIGITS || after == RANGE || after == IDENTIFIER) {
        // ACCESS, DELTA, DIGITS and RANGE are reserved words with their own token classes, so they
        // have to be listed beside IDENTIFIER to serve as attribute names.
        tm_advance();
        prefix = ovl_build_attribute_ref_interp(prefix, tm_current_token(), false, false);
        tm_advance();
      } else {
        tm_advance();
        source_position where = prs_cur_pos();
        error_msg("4.1(2)", where, "skipping to next separator", "Syntax error: expecting an attribute designator");
        err_ignore_up_to_token_ending_name(allow_parens);
        return prs_plastic(where);
      }
    } else if (c == lc_left_paren) {
      if (!allow_parens) break;
      assoc_list_ptr actuals = prs_parse_assoc_list(false, false);
      if (prs_expr_too_deep) return new_plastic_tree_ref(location);
      prefix = ovl_build_apply_interps(prefix, actuals);
    } else {
      // Once the last suffix is read, the name may still be a function called without parameters;
      // this adds those readings. Names read with allow_parens false, like the one after NEW, do
      // not get them.
      if (allow_parens) add_implicit_calls(&prefix);
      break;
    }
  }
  return prefix;
}

// ---------------------------------------------------------------------------
// Association lists
// ---------------------------------------------------------------------------

static assoc_list_ptr prs_append(assoc_list_ptr list, assoc_ptr assoc) {
  if (assoc == nullptr) return list;
  if (list == NULL_ASSOC_LIST_PTR) return new_assoc_list(assoc);
  return append_assoc_list(list, assoc);
}

// With is_primary the list is an aggregate or a parenthesized expression, which may hold a null
// record, WITH and OTHERS; otherwise it holds actuals or a constraint and OTHERS is refused.
assoc_list_ptr prs_parse_assoc_list(bool is_primary, bool defer_lookup) {
  tm_match(lc_left_paren);
  assoc_list_ptr list = NULL_ASSOC_LIST_PTR;
  if (is_primary && prs_cur() == NULL_RECORD) {
    tm_advance();
    tm_match(lc_right_paren);
    return new_null_record_agg_assoc_list();
  }
  assoc_ptr first = prs_parse_assoc(is_primary, defer_lookup);
  if (prs_expr_too_deep) return list;
  if (is_primary && prs_cur() == WITH) {
    // An extension aggregate: the first association is the ancestor part.
    tm_advance();
    if (first == nullptr) {
      first = new_positional_assoc(new_plastic_tree_ref(prs_cur_pos()));
    } else if (assoc_has_choice_list(first) || assoc_has_others_choice(first)) {
      error_msg("4.3.2(3)", prs_cur_pos(), "Ignoring the named part",
                "Syntax error: Ancestor expression of extension aggregate must not be named -- use qualified "
                "expression instead");
      first = new_positional_assoc(assoc_expr(first));
    }
    list = new_extension_agg_assoc_list(first);
    if (prs_cur() == NULL_RECORD) {
      tm_advance();
      tm_match(lc_right_paren);
      return list;
    }
    list = prs_append(list, prs_parse_assoc(is_primary, defer_lookup));
    if (prs_expr_too_deep) return list;
  } else {
    list = prs_append(list, first);
  }
  for (;;) {
    lexical_class_enum c = prs_cur();
    // A semicolon, LOOP, THEN and the end of the file cannot continue a list, so they count as a
    // forgotten right parenthesis: tm_match reports it and the enclosing construct can go on.
    if (c == lc_right_paren || c == lc_semicolon || c == LOOP || c == lc_eof || c == THEN) {
      tm_match(lc_right_paren);
      return list;
    }
    if (c == lc_comma || c == IDENTIFIER || c == CHAR_STRING || c == NUMERIC_LIT) {
      // A missing comma is reported by the match, which goes on as if it
      // were there.
      tm_match(lc_comma);
      list = prs_append(list, prs_parse_assoc(is_primary, defer_lookup));
      if (prs_expr_too_deep) return list;
      continue;
    }
    error_msg(nullptr, prs_cur_pos(), "skipping to next ',', ')' or ';'",
              "Syntax error: expecting either a comma or right %s %s", "parenthesis; got", prs_cur_print_name());
    // The current token is none of the four at which this skip stops, so at least one token is
    // consumed and the loop cannot stand still.
    err_ignore_up_to_token_ending_assoc();
    if (prs_cur() != lc_comma && prs_cur() != lc_right_paren) return list;
  }
}

assoc_ptr prs_parse_assoc(bool is_primary, bool defer_lookup) {
  if (prs_cur() == OTHERS) {
    tm_advance();
    tm_match(RIGHT_SHAFT);
    // The value is read even where OTHERS is not allowed, so that its tokens are consumed before
    // the null association is returned.
    tree_list_ref value = prs_parse_box_or_subexpr(defer_lookup);
    if (is_primary) return new_others_assoc(value);
    error_msg("4.3.3(3)", prs_cur_pos(), "Ignoring OTHERS choice", "Syntax error: OTHERS allowed only in an aggregate");
    return nullptr;
  }
  // Whether this is a choice or a value is known only at the next token. In F (X => 1) the X names
  // a formal and must not be interpreted as an expression, so the lookup is deferred; for a
  // positional value it is completed just below, unless the caller defers it too.
  tree_list_ref expression = prs_parse_subexpr(PRS_PREC_DISCRETE_RANGE, true);
  if (prs_expr_too_deep) return nullptr;
  if (prs_cur() != lc_bar && prs_cur() != RIGHT_SHAFT)
    return new_positional_assoc(defer_lookup ? expression : ovl_build_primary_from_name(expression));
  choice_list_ptr choices = new_choice_list(expression);
  while (prs_cur() == lc_bar) {
    tm_advance();
    tree_list_ref choice = prs_parse_subexpr(PRS_PREC_DISCRETE_RANGE, true);
    if (prs_expr_too_deep) return nullptr;
    choices = append_choice_list(choices, choice);
  }
  tm_match(RIGHT_SHAFT);
  tree_list_ref value = prs_parse_box_or_subexpr(defer_lookup);
  if (prs_expr_too_deep) return nullptr;
  return new_named_assoc(choices, value);
}

tree_list_ref prs_parse_box_or_subexpr(bool defer_lookup) {
  if (prs_cur() == BOX) {
    source_position location = prs_cur_pos();
    tree_list_ref box = ovl_build_box_interp(location);
    tm_advance();
    prs_set_span(box, location, false);
    return box;
  }
  return prs_parse_subexpr(PRS_PREC_EXPRESSION, defer_lookup);
}

// ---------------------------------------------------------------------------
// Walk actions
// ---------------------------------------------------------------------------

tree_walk_actions prs_expression_actions() {
  tree_walk_actions actions{};
  actions.do_freezing = !vis_in_stmts();
  actions.generate_xrefs = switch_save_xref_info != 0;
  // current_comp_unit may be null and is tested before lci_unit_preelab reads it. Expressions
  // within a generic declaration are exempt even in a preelaborated unit.
  actions.check_preelaborability =
      current_comp_unit != nullptr && lci_unit_preelab(current_comp_unit) && !vis_enclosed_in_generic_declaration();
  actions.set_source_span = sourcepos_spanning_info_needed != 0;
  return actions;
}

// The braces clear the whole structure, so freezing and the preelaborability check stay off: a
// name alone asks for neither.
tree_walk_actions prs_name_actions() {
  tree_walk_actions actions{};
  actions.generate_xrefs = switch_save_xref_info != 0;
  actions.set_source_span = sourcepos_spanning_info_needed != 0;
  return actions;
}

