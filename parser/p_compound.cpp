// Compound statements and exception handlers.
//
// Like the simple statements, each compound statement is analysed as it is
// parsed and handed to IL generation at each of its structural points, so
// that every EMIT start has its end even when the statement has errors.
// Loops, blocks and handlers with a choice parameter open a region of their
// own, entered on the visibility stack for the duration of the construct.
#include "p_compound.h"

#include <cstdio>
#include <strings.h>

#include "diag.h"
#include "expressions.h"
#include "feature_sets.h"
#include "heap.h"
#include "ilgen.h"
#include "lci.h"
#include "lex.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "switches.h"
#include "symbols.h"
#include "tm.h"
#include "types.h"
#include "xref.h"

namespace {

// After a "nested too deeply" error the sequence parser skips to the end of
// the file: the constructs around it then end quietly instead of adding a
// chain of parse errors for the ends that were skipped.
bool compound_abandoned() { return prs_cur() == lc_eof; }

// Used for tokens that follow a nested construct. At end of file it consumes and reports nothing,
// so one abandoned inner statement does not produce a further error from each construct around it.
void compound_match(lexical_class_enum expected) {
  if (compound_abandoned()) return;
  tm_match(expected);
}

// A region owned by `owner`, one level inside the region on top of the
// visibility stack, recorded on the statement symbol and entered.
region_ref compound_open_region(stmt_sym_ref owner) {
  // Everything about the enclosing region is read before vis_enter_region, because afterwards the
  // top of the stack is the new region itself. With no current region the defaults stand, giving a
  // new region with level 1, nesting level 1 and a null enclosing symbol.
  region_ref enclosing = vis_current_region();
  int level = 0;
  bool within_generic = false;
  int nesting = 0;
  sym_ref enclosing_owner = NULL_SYM_REF;
  if (enclosing.region_ref_region != nullptr) {
    level = region_accessibility_level(enclosing);
    within_generic = region_is_within_generic(enclosing);
    nesting = region_nesting_level(enclosing);
    enclosing_owner = region_containing_sym(enclosing);
  }
  region_view_struct *outer = vis_top_view();
  bool in_handler = outer != nullptr && outer->region_view_in_handler;
  region_ref region = new_empty_region(stmt_sym_to_sym(owner), level + 1, within_generic, nesting + 1);
  set_stmt_sym_region(owner, region);
  set_stmt_sym_enclosing_sym(owner, enclosing_owner);
  vis_enter_region(region, 0);
  // A loop, block or choice parameter inside a handler is still inside
  // it: a re-raise there is legal.
  region_view_struct *inner = vis_top_view();
  if (in_handler && inner != nullptr) inner->region_view_in_handler = 1;
  return region;
}

// The containing region and enclosing symbol of a statement symbol made
// here: the region on top of the visibility stack and its owner.
void compound_place_sym(stmt_sym_ref stmt) {
  // Must run before compound_open_region for the same statement. Once that region is entered,
  // vis_current_region would return the statement's own region, and the symbol would be recorded
  // as contained in itself.
  region_ref enclosing = vis_current_region();
  set_sym_containing_region(stmt_sym_to_sym(stmt), enclosing);
  if (enclosing.region_ref_region != nullptr) set_stmt_sym_enclosing_sym(stmt, region_containing_sym(enclosing));
}

designator_ptr stmt_designator(stmt_sym_ref stmt) {
  return stmt.sym_ref_sym != nullptr ? stmt.sym_ref_sym->stmt_sym_sym.sym_designator : nullptr;
}

// A designator named by a format with the line number of `position`.
designator_ptr numbered_designator(const char *format, source_position position) {
  // The longest prefix passed in is "Declare#", 8 characters. With a 64-bit line number of up to
  // 20 characters and the terminator that is 29 bytes, well within the buffer.
  char text[48];
  snprintf(text, sizeof text, format, static_cast<long>(srcpos_line(position)));
  return new_dummy_designator(text, position);
}

// True when the current identifier spells the name of `designator`.
bool current_identifier_is(designator_ptr designator) {
  // A null designator gives false, so callers may pass the missing name of an unnamed statement.
  // The comparison is between canonical spellings, not between the characters of the two names.
  if (designator == nullptr || prs_cur() != IDENTIFIER) return false;
  spelling_struct *spelling = tm_current_token()->tok_un.tok_un_string;
  return spelling != nullptr && spelling->sp_canon == designator_canon(designator);
}

}  // namespace

// ---------------------------------------------------------------------------
// If statements
// ---------------------------------------------------------------------------

void prs_parse_elsif_list() {
  // Handles zero or more ELSIF parts and stops at the first other token, leaving ELSE or END_IF to
  // prs_parse_if_statement. The position is saved before advancing, so the generated branch is
  // attributed to the ELSIF keyword rather than to its condition.
  while (prs_cur() == ELSIF) {
    source_position position = prs_cur_pos();
    tm_advance();
    tree_ref condition = prs_parse_any_boolean();
    EMIT_elseif_stmt(condition, position);
    compound_match(THEN);
    prs_parse_stmt_s();
  }
}

// The EMIT calls follow source order. For "if A then ... elsif B then ... else ... end if;" they
// are EMIT_if_start, EMIT_elseif_stmt, EMIT_else_stmt and EMIT_endif_stmt, with the statements of
// each branch parsed in between.
void prs_parse_if_statement() {
  source_position position = prs_cur_pos();
  tm_match(IF);
  tree_ref condition = prs_parse_any_boolean();
  EMIT_if_start(condition, position);
  compound_match(THEN);
  prs_parse_stmt_s();
  prs_parse_elsif_list();
  if (prs_cur() == ELSE) {
    EMIT_else_stmt(prs_cur_pos());
    tm_advance();
    prs_parse_stmt_s();
  }
  compound_match(END_IF);
  // Not guarded by compound_abandoned: EMIT_if_start has already run, so its end must be issued
  // even when the tokens ran out.
  EMIT_endif_stmt(prs_cur_pos());
  compound_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Case statements
// ---------------------------------------------------------------------------

void prs_parse_case_stmt_alternatives(subtype_ref cover_subtype, bool parenthesized) {
  // all_choices holds the head of the combined list and tail its last element. The choices of all
  // alternatives go into this one list, because overlaps and gaps can only be judged across the
  // whole statement.
  choice_lst_ptr all_choices = nullptr;
  choice_lst_ptr tail = nullptr;
  bool others_seen = false;
  while (prs_cur() == WHEN) {
    tm_advance();
    discrete_choice_list_ref choices = prs_parse_discrete_choice_list(cover_subtype);
    // Tested before others_seen is updated for the current alternative, so an others in last place
    // passes. With "when 1", "when others", "when 2", the error is raised at the third
    // alternative; a second others is reported in the same way.
    if (others_seen)
      error_msg("5.4(5)", prs_cur_pos(), "Continuing", "others must appear in the last discrete_choice_list");
    if (is_others_discrete_choice_list_ref(choices)) {
      others_seen = true;
    } else {
      // Only explicit choices enter the list. An others choice adds nothing to it, so it cannot be
      // reported as overlapping.
      discrete_choice_list_iterator cursor;
      tree_ref choice;
      start_discrete_choice_list_iterator(&cursor, choices);
      while (get_next_discrete_choice(&cursor, &choice)) {
        append_choice_to_choice_list(&tail, choice);
        // Runs for the first choice alone, when tail is also the head. Later appends move tail and
        // leave all_choices in place.
        if (all_choices == nullptr) all_choices = tail;
      }
    }
    EMIT_case_alternative(prs_cur_pos(), choices);
    compound_match(RIGHT_SHAFT);
    prs_parse_stmt_s();
  }
  // An abandoned parse leaves the choice list incomplete, so checking it would report gaps for
  // alternatives that were merely skipped.
  if (compound_abandoned()) return;

  // Sorting may change which element comes first, so the returned head replaces the old one, and
  // tail must not be used after this. Both checks below work on the sorted list.
  all_choices = sort_choice_list(all_choices);
  if (choice_list_overlaps(all_choices))
    error_msg("5.4(10)", prs_cur_pos(), "Continuing", "discrete_choices shall not cover the same value");
  // The overlap check comes first because it applies even when others is present. Coverage needs
  // no check when others takes the remaining values, and cannot be checked when the subtype is
  // unknown or plastic.
  if (others_seen || cover_subtype.subtype_ref_subtype == nullptr || subtype_is_plastic(cover_subtype)) return;
  // A selector of root or universal integer type gets a direct demand for others instead of a gap
  // search. The null tests on the standard types keep an unset one from matching a null first
  // subtype.
  subtype_ref first = subtype_first_subtype(cover_subtype);
  if ((global_std.std_root_integer.subtype_ref_subtype != nullptr &&
       first.subtype_ref_subtype == global_std.std_root_integer.subtype_ref_subtype) ||
      (global_std.std_universal_integer.subtype_ref_subtype != nullptr &&
       first.subtype_ref_subtype == global_std.std_universal_integer.subtype_ref_subtype)) {
    error_msg("5.4(8)", prs_cur_pos(), "Continuing", "case_statement must have others choice");
    return;
  }
  if (!subtype_is_discrete(cover_subtype)) return;
  // For example, choices 1, 2 and 4 over a subtype with range 1 .. 4 leave 3 uncovered. The
  // parenthesized flag selects the wording only; the caller has already widened cover_subtype
  // where needed.
  if (choice_list_has_gap(all_choices, cover_subtype)) {
    if (parenthesized) {
      start_msg(ERROR_MSG, "5.4(9)", prs_cur_pos(), nullptr, "%s",
                "parenthesized expression is not a \"name\", so each value of base range of subtype shall be covered");
    } else {
      start_msg(ERROR_MSG, "5.4(9)", prs_cur_pos(), nullptr, "%s",
                "each value of range of subtype shall be covered (either explicitly or by \"others\")");
    }
    // The message opened by start_msg stays open here, so the details of the gaps become part of
    // it before end_msg closes it. An early return between the two calls would leave the message
    // unfinished.
    diagnose_choice_list_with_gaps(all_choices, cover_subtype);
    end_msg(", Continuing");
  }
}

void prs_parse_case_statement() {
  source_position position = prs_cur_pos();
  tm_match(CASE);
  tree_ref selector = prs_parse_any_discrete();
  // The selector may be null after an expression error, in which case the subtype stays null and
  // is replaced further down.
  subtype_ref selector_subtype = selector.tree_info != nullptr ? tree_ref_subtype(selector) : NULL_SUBTYPE_REF;
  EMIT_case_start(position, selector);
  compound_match(IS);
  while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_in_case_alternative);

  // A name or qualified expression must be covered over its own subtype, any other discrete
  // expression over its base subtype. If X has range 1 .. 10, a case on X needs just those ten
  // values, while a case on X + 1 must cover the whole base range or have others.
  subtype_ref cover = selector_subtype;
  bool parenthesized = false;
  if (selector.tree_info != nullptr && cover.subtype_ref_subtype != nullptr && !tree_ref_is_name(selector) &&
      selector.tree_info->tree_kind != tr_qualified && subtype_is_discrete(cover)) {
    cover = subtype_base_subtype(cover);
    parenthesized = selector.tree_info->tree_is_parenthesized;
  }
  // With a plastic subtype in place of the unknown one, the alternatives can still be parsed, and
  // the coverage check is skipped, so a bad selector does not bring on a second error.
  if (cover.subtype_ref_subtype == nullptr) cover = new_plastic_first_subtype();
  prs_parse_case_stmt_alternatives(cover, parenthesized);

  compound_match(END_CASE);
  EMIT_case_end(prs_cur_pos());
  compound_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Loop statements
// ---------------------------------------------------------------------------

void prs_parse_loop_statement(stmt_sym_ref loop_name, bool create_scope, iter_tree_ptr iter) {
  // Names starting with "loop#" are those made by prs_parse_for_statement for loops without a
  // label, and count as unnamed. So "Loop#12" asks for no identifier after END_LOOP. An Ada
  // identifier cannot contain '#', so a label from the source is not mistaken for one.
  designator_ptr name = stmt_designator(loop_name);
  bool named = name != nullptr && strncasecmp(designator_chars(name), "loop#", 5) != 0;
  // WHILE and FOR loops arrive with their own iteration tree. A null iter means a plain loop,
  // whose tree is made here and starts at the current token.
  if (iter == nullptr) {
    iter = new_iter_tree();
    iter->loop_kind = LOOP_LOOP;
    iter->start_position = prs_cur_pos();
  }
  stmt_sym_ref loop_sym = loop_name;
  // A FOR loop passes false, because it had to open the region earlier to declare its parameter;
  // loop_name is then already the scope symbol. Opening another region here would leave one on the
  // visibility stack, since there is a single vis_exit_region below.
  if (create_scope) {
    stmt_sym_ref scope = new_loop_sym(named ? name : nullptr, nullptr);
    // The scope symbol is placed while the enclosing region is still on top; the next call puts
    // the loop's own region there.
    compound_place_sym(scope);
    region_ref region = compound_open_region(scope);
    if (loop_name.sym_ref_sym != nullptr) {
      // compound_open_region entered the region already: only record it.
      set_stmt_sym_region(loop_name, region);
      set_stmt_sym_enclosing_sym(loop_name, scope.sym_ref_sym->stmt_sym_enclosing_sym);
    }
    loop_sym = scope;
  }
  iter->loop_label = stmt_sym_to_sym(loop_sym);
  EMIT_loop_begin(iter, prs_cur_pos());
  compound_match(LOOP);
  prs_parse_stmt_s();
  // Closes the loop's region in both modes, including the one prs_parse_for_statement entered.
  // That caller must therefore not exit it again.
  vis_exit_region();

  if (!compound_abandoned()) {
    tm_match(END_LOOP);
    // The identifier is consumed whether or not it matches, so that a wrong name costs one error
    // and the semicolon is still found. An identifier after an unnamed loop is reported as a
    // mismatch too.
    if (prs_cur() == IDENTIFIER) {
      if (!named || !current_identifier_is(name))
        error_msg("5.5(5)", prs_cur_pos(), "continuing", "loop identifiers don't match");
      tm_advance();
    } else if (named) {
      error_msg("5.5(5)", prs_cur_pos(), "continuing", "If a loop_statement has a loop_statement_identifier, then %s",
                "the identifier shall be repeated after the end loop");
    }
  }
  // Uses the same symbol that was stored in iter->loop_label, so that the begin and end of the
  // loop refer to one label.
  EMIT_loop_end(stmt_sym_to_sym(loop_sym), prs_cur_pos());
  compound_match(lc_semicolon);
  if (prs_stmt_heap_release_applies()) {
    // The region goes with the statement's memory: neither the loop's own
    // symbol nor the statement name (which lives on) may keep it.
    if (loop_sym.sym_ref_sym != nullptr) set_stmt_sym_region(loop_sym, NULL_REGION_REF);
    if (loop_name.sym_ref_sym != nullptr) set_stmt_sym_region(loop_name, NULL_REGION_REF);
  }
}

void prs_parse_loop_statement(stmt_sym_ref loop_name) { prs_parse_loop_statement(loop_name, true, nullptr); }

// The condition is parsed before prs_parse_loop_statement opens the loop's region, so its names
// are resolved in the enclosing region.
void prs_parse_while_statement(stmt_sym_ref loop_name) {
  iter_tree_ptr iter = new_iter_tree();
  iter->start_position = prs_cur_pos();
  iter->loop_kind = WHILE_LOOP;
  tm_match(WHILE);
  iter->loop_stmt_info.while_info.while_condition = prs_parse_any_boolean();
  prs_parse_loop_statement(loop_name, true, iter);
}

void prs_parse_for_statement(stmt_sym_ref loop_name) {
  iter_tree_ptr iter = new_iter_tree();
  iter->start_position = prs_cur_pos();
  tm_match(FOR);
  iter->loop_kind = FOR_LOOP;
  iter->loop_stmt_info.for_info.for_in_reverse = false;

  designator_ptr name = stmt_designator(loop_name);
  if (name == nullptr) name = numbered_designator("Loop#%ld", prs_cur_pos());
  stmt_sym_ref scope = new_loop_sym(name, nullptr);
  compound_place_sym(scope);
  // The region has to be open before the parameter is introduced, so that the parameter belongs to
  // the loop and disappears with it.
  region_ref region = compound_open_region(scope);

  obj_sym_ref param = NULL_OBJ_SYM_REF;
  // The designator is taken from the current token, so this comes before tm_match consumes it. If
  // the identifier is missing, param stays null, tm_match deals with the error, and later uses of
  // the symbol are guarded.
  if (prs_cur() == IDENTIFIER) {
    designator_ptr param_name = new_designator(tm_current_token());
    param = new_loop_param_sym(param_name);
    // Asked before the parameter is introduced, so that the answer concerns earlier declarations
    // and not the parameter itself.
    if (vis_name_hides_local_declaration(param_name)) specify_sym_is_local_hider(obj_sym_to_sym(param));
    vis_introduce(obj_sym_to_sym(param));
  }
  tm_match(IDENTIFIER);
  tm_match(IN_MODE);
  if (prs_cur() == REVERSE) {
    iter->loop_stmt_info.for_info.for_in_reverse = true;
    tm_advance();
  }
  subtype_ref range = prs_parse_discrete_subtype_defn();
  if (param.sym_ref_sym != nullptr) {
    // The parameter was created before its range could be parsed, so its subtype is filled in
    // afterwards. The range may be null after an error, hence the separate test before it is given
    // an originating symbol.
    param.sym_ref_sym->obj_sym_subtype = range;
    if (range.subtype_ref_subtype != nullptr) set_subtype_originating_sym_if_null(range, obj_sym_to_sym(param));
  }
  iter->loop_stmt_info.for_info.for_identifier = obj_sym_to_sym(param);
  iter->loop_stmt_info.for_info.for_subtype_def = range;
  vis_make_introduced_declarations_visible();

  if (loop_name.sym_ref_sym != nullptr) {
    set_stmt_sym_region(loop_name, region);
    set_stmt_sym_enclosing_sym(loop_name, scope.sym_ref_sym->stmt_sym_enclosing_sym);
  }
  // The scope symbol stands in for the loop name, and false says that its region is already open.
  // The call parses the rest of the statement and also exits the region.
  prs_parse_loop_statement(scope, false, iter);
  // The inner call clears the region of the scope symbol, the only one it was given. The statement
  // name was linked to the same region above and must be cleared here.
  if (loop_name.sym_ref_sym != nullptr && prs_stmt_heap_release_applies())
    set_stmt_sym_region(loop_name, NULL_REGION_REF);
}

// ---------------------------------------------------------------------------
// Block statements
// ---------------------------------------------------------------------------

void prs_parse_block_statement(stmt_sym_ref block_name) {
  // Unlike a loop, a named block uses its statement symbol directly as the owner of the region.
  // Only an unnamed block gets a new symbol, called for example "Declare#12" or "Begin#12" after
  // its first keyword and line.
  bool named = block_name.sym_ref_sym != nullptr;
  stmt_sym_ref block = block_name;
  if (!named) {
    const char *format = prs_cur() == DECLARE ? "Declare#%ld" : "Begin#%ld";
    block = new_block_sym(numbered_designator(format, prs_cur_pos()), nullptr);
    compound_place_sym(block);
  }
  // The region is opened first, then the region state, then the generated block. The end of the
  // function undoes these in reverse order, and the declarations below must fall inside all three.
  region_ref region = compound_open_region(block);
  region_state_start_block_stmt();
  EMIT_block_stmt_start(region, prs_cur_pos());

  if (prs_cur() == DECLARE) {
    tm_advance();
    prs_parse_declarative_part();
    region_struct *r = region.region_ref_region;
    // Declarations that need a completion are counted against those completed in this part. With 2
    // required and 1 done, the missing one is diagnosed now, before the statements, as the
    // declarative part is over.
    if (r != nullptr && r->region_completions_done_in_this_part < r->region_completions_required_in_body_part) {
      print_region_inc_type_err_if_any(region);
      find_completion_error(region);
    }
  }

  // The enclosing label lists are set aside while this block declares its own. They are restored
  // only after the handlers, whose statements belong to the same block.
  label_save_struct saved;
  save_label_lists(&saved);
  declare_labels();
  compound_match(BEGiN);
  prs_parse_stmt_s();
  // WHEN is accepted as well, so that handlers whose EXCEPTION keyword is missing are still parsed
  // as handlers; the tm_match there reports the missing keyword.
  if (prs_cur() == EXCEPTION || prs_cur() == WHEN) prs_parse_exception_handler_s();
  restore_label_lists(&saved);

  if (!compound_abandoned()) {
    tm_match(END);
    designator_ptr name = named ? stmt_designator(block) : nullptr;
    if (prs_cur() == IDENTIFIER) {
      if (!named || !current_identifier_is(name))
        error_msg("5.6(3)", prs_cur_pos(), "continuing", "block identifiers don't match");
      if (named && switch_save_xref_info)
        xref_build_possibly_extern_ref(stmt_sym_to_sym(block), prs_cur_pos(),
                                       fdrv_opts.gen_ext_xref_info ? LABEL_REF : NYI_REF);
      tm_advance();
    } else if (named) {
      error_msg("5.6(3)", prs_cur_pos(), "continuing", "If a block_statement has a block_statement_identifier, then %s",
                "the identifier shall be repeated after the end");
    }
  }
  // The closing steps run even after an abandoned parse. Skipping one would leave the generated
  // block, the region state or the visibility stack out of step for the enclosing construct.
  EMIT_block_stmt_end(prs_cur_pos());
  region_state_end_block_stmt();
  vis_exit_region();
  compound_match(lc_semicolon);
  if (prs_stmt_heap_release_applies()) set_stmt_sym_region(block, NULL_REGION_REF);
}

// ---------------------------------------------------------------------------
// Exception handlers
// ---------------------------------------------------------------------------

namespace {

// The 11.2(8) rule: an exception declared in a generic formal package
// cannot be handled. Walks outward from the exception through the packages
// that enclose it.
void check_exception_of_formal_package(exception_sym_ref exception, source_position position) {
  // Renamings are followed to the original exception, since what counts is where that one was
  // declared. The walk ends at an exception that renames nothing or itself, and the counter bounds
  // it if renamings form a cycle.
  exception_sym_ref target = exception;
  for (int guard = 0; guard < 1000; guard++) {
    exception_sym_ref renamed = exception_renames(target);
    if (renamed.sym_ref_sym == nullptr || renamed.sym_ref_sym == target.sym_ref_sym) break;
    target = renamed;
  }
  region_ref region = sym_containing_region(exception_sym_to_sym(target));
  for (int steps = 0; region.region_ref_region != nullptr && steps < 10000; steps++) {
    sym_ref owner = region_containing_sym(region);
    if (owner.sym_ref_sym == nullptr) return;
    if (sym_kind(owner) == SYM_KIND_PKG) {
      pkg_sym_ref pkg = sym_to_pkg_sym(owner);
      // Each package reached through a chain of renamings is tested, not just the last. The error
      // needs both conditions: the position limit on the package symbol, and a generic as the
      // owner of the region that declares it.
      for (int hops = 0; hops < 1000; hops++) {
        sym_ref pkg_sym = pkg_sym_to_sym(pkg);
        region_ref declared_in = sym_containing_region(pkg_sym);
        if (declared_in.region_ref_region == nullptr) break;
        sym_ref declared_owner = region_containing_sym(declared_in);
        if (pkg_sym.sym_ref_sym->sym_logical_position <= 499999 && declared_owner.sym_ref_sym != nullptr &&
            is_generic_sym_kind(sym_kind(declared_owner))) {
          // Reports the exception as written in the handler, not the renamed target, so that the
          // message matches the source.
          error_msg("11.2(8)", position, "continuing", "exception_name, %s, declared in generic formal package",
                    designator_chars(exception.sym_ref_sym->exception_sym_sym.sym_designator));
          return;
        }
        pkg_sym_ref renamed = pkg_renames(pkg);
        if (renamed.sym_ref_sym == nullptr || renamed.sym_ref_sym == pkg.sym_ref_sym) break;
        pkg = renamed;
      }
      // The outward walk continues from the last package in the renaming chain, which is where the
      // entity is really declared.
      region = sym_containing_region(pkg_sym_to_sym(pkg));
    } else {
      region = sym_containing_region(owner);
    }
  }
}

}  // namespace

// Parses choices separated by bars and consumes the arrow after the last. The covered list is
// shared by all handlers of the section, so an exception repeated in a later handler is also
// caught.
void prs_parse_when_exception_choice_s(except_list_struct **covered, uint32_t handler_id, bool others_seen) {
  for (;;) {
    source_position position = prs_cur_pos();
    exception_sym_ref exception = prs_parse_exception_name();
    if (exception.sym_ref_sym != nullptr && switch_save_xref_info && fdrv_opts.gen_ext_xref_info) {
      // Depends on prs_parse_exception_name having just recorded its reference: the last entry is
      // changed to a handling reference, so no other reference may be recorded in between.
      xref_refs_struct *last = xref_last_ref();
      if (last != nullptr) last->ref_kind = static_cast<int8_t>(HANDLE_EXCEPT_REF);
    }
    if (exception.sym_ref_sym != nullptr) {
      check_exception_of_formal_package(exception, position);
      if (exception_already_covered(covered, exception, handler_id))
        error_msg("11.2(6)", position, "continuing", "exception_choice, %s, already covered",
                  designator_chars(exception.sym_ref_sym->exception_sym_sym.sym_designator));
    }
    if (others_seen)
      error_msg("11.2(7)", position, "continuing", "OTHERS can only appear at the end of an %s", "exception_handler");
    EMIT_handled_exception_name(position, exception);
    if (prs_cur() == lc_bar) {
      tm_advance();
      continue;
    }
    compound_match(RIGHT_SHAFT);
    return;
  }
}

void prs_parse_exception_handler_s() {
  except_list_ptr covered = new_except_list_element();
  source_position start = prs_cur_pos();
  lci_add_used_feature(F_EXCEPTIONS, start);
  lci_add_used_feature(F_EXCEPTION_HANDLERS, start);
  region_view_struct *view = vis_top_view();
  // Set on the view that is on top before any handler is parsed. compound_open_region copies the
  // flag to the regions opened inside the handlers.
  if (view != nullptr) view->region_view_in_handler = 1;

  // The check concerns handlers that belong directly to a subprogram body; in a block statement
  // the innermost region is owned by the block symbol.
  region_ref innermost = vis_current_region();
  sym_ref owner = innermost.region_ref_region != nullptr ? region_containing_sym(innermost) : NULL_SYM_REF;
  if (owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_SUBP) {
    subp_body_info_struct *info = sym_to_subp_sym(owner).sym_ref_sym->body_info;
    if (info != nullptr && info->has_MCIs)
      error_msg("13.8(3)", prs_cur_pos(), "continuing", "code_statements cannot have exception_handlers");
  }

  tm_match(EXCEPTION);
  EMIT_start_handler_section(start);
  while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_in_handler);

  bool others_seen = false;
  while (prs_cur() == WHEN) {
    EMIT_start_of_handler(prs_cur_pos());
    tm_advance();
    // The character position of the token after WHEN serves as the handler's identity when
    // exceptions are checked for repetition.
    uint32_t handler_id = static_cast<uint32_t>(prs_cur_pos().srcpos_char_pos);

    obj_sym_ref choice_param = NULL_OBJ_SYM_REF;
    bool param_region_entered = false;
    // Two tokens are needed to decide: "when E : Constraint_Error =>" declares a choice parameter,
    // while "when Constraint_Error =>" begins with an exception name.
    if (prs_cur() == IDENTIFIER && prs_next() == lc_colon) {
      // This nameless block symbol exists to own the region that holds the choice parameter, so
      // each handler can reuse the same parameter name without a clash.
      stmt_sym_ref holder = new_block_sym(nullptr, nullptr);
      compound_place_sym(holder);
      compound_open_region(holder);
      param_region_entered = true;
      choice_param = new_choice_param_sym(new_designator(tm_current_token()));
      choice_param.sym_ref_sym->obj_sym_subtype = subtype_exception_occurrence();
      vis_declare(obj_sym_to_sym(choice_param));
      tm_advance();
      tm_match(lc_colon);
    }

    if (prs_cur() == OTHERS) {
      tm_advance();
      if (others_seen)
        error_msg("11.2(7)", prs_cur_pos(), "continuing", "OTHERS can only appear once in an exception_handler");
      others_seen = true;
      compound_match(RIGHT_SHAFT);
    } else {
      // others_seen is passed on so that exception names in a handler placed after the others
      // handler are reported.
      prs_parse_when_exception_choice_s(&covered, handler_id, others_seen);
    }

    EMIT_start_of_exception_handler_stmts(prs_cur_pos(), choice_param);
    prs_parse_stmt_s();
    EMIT_end_of_exception_handler_stmts(prs_cur_pos());
    // The region is left after the handler's statements, so that they can refer to the parameter,
    // and only if this handler entered one; otherwise the enclosing region would be popped.
    if (param_region_entered) vis_exit_region();
    if (compound_abandoned()) break;
  }
  EMIT_end_handler_section(prs_cur_pos());
}
