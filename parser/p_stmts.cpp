// Sequences of statements and the simple statements.
//
// Each statement is analysed as it is parsed and handed to IL generation.
// Memory a statement allocates on the current heap is released right after
// it unless the trees must survive (see prs_stmt_heap_release_applies).
#include <cstring>

#include "diag.h"
#include "expressions.h"
#include "feature_sets.h"
#include "heap.h"
#include "ilgen.h"
#include "lci.h"
#include "lex.h"
#include "lti.h"
#include "options.h"
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "parser.h"
#include "scanner.h"
#include "switches.h"
#include "symbols.h"
#include "tm.h"
#include "types.h"
#include "xref.h"


// reclaim_at_top_level_only is not among the conditions: the command line
// always sets it, and it governs where whole regions are reclaimed, not the
// memory of single statements, which would otherwise never be given back.
bool prs_stmt_heap_release_applies() {
  // With no current heap there is nothing to mark. While the region state defers emitting, a tree
  // may still be needed after its statement has been parsed, so its memory has to stay.
  return mr_the_current_heap != nullptr && !switch_no_heap_release && !fdrv_opts.no_heap_release_stmts &&
         !region_state_deferring_emitting();
}

namespace {

// Nesting of statement sequences being parsed (a sequence inside a
// compound statement counts one more than the one around it).
uint32_t stmt_nesting_depth = 0;
// Keeps the "nested too deeply" error to one report. It is cleared once the outermost sequence
// ends, when stmt_nesting_depth is back at 0.
bool stmt_nesting_reported = false;
// Set by prs_parse_identifier_statement when it consumed a statement name
// whose statement is not a loop or block: the caller parses it unnamed.
bool stmt_unnamed_statement_follows = false;

// The statement loops below stop on this test and leave the token for the enclosing construct to
// match. A token that can end a sequence must therefore carry LC_ENDS_SEQUENCE, or those loops
// would try to parse it as a statement.
inline bool is_ending_token(lexical_class_enum c) { return lc_has(c, LC_ENDS_SEQUENCE); }


// Null both when no region is open and when the region has no containing symbol, so callers test
// the result before asking for its kind.
sym_ref current_region_owner() {
  region_ref region = vis_current_region();
  if (region.region_ref_region == nullptr) return NULL_SYM_REF;
  return region_containing_sym(region);
}

// The subprogram owning the innermost region, or null.
subp_sym_ref current_subp_owner() {
  sym_ref owner = current_region_owner();
  if (owner.sym_ref_sym == nullptr || sym_kind(owner) != SYM_KIND_SUBP) return NULL_SUBP_SYM_REF;
  return sym_to_subp_sym(owner);
}

// Null for a null subprogram and also for one that has no body record yet. Callers test the result
// before reading flags such as has_MCIs.
subp_body_info_struct *subp_body_info(subp_sym_ref subp) {
  return subp.sym_ref_sym != nullptr ? subp.sym_ref_sym->body_info : nullptr;
}

// The 10.2.1(6) rule for the elaboration statements of a preelaborated
// library package body.
void check_preelaborated_statement(source_position position) {
  lexical_class_enum c = prs_cur();
  // A label passes because parse_one_statement comes back here for the statement behind it. A null
  // statement is allowed by the rule, and an ending token is no statement at all.
  if (c == LT_LT || c == NuLL || is_ending_token(c)) return;
  if (current_unit_info == nullptr || !current_unit_info->preelab) return;
  region_ref region = vis_current_region();
  // Level 0 is the library level. Statements in a more deeply nested region, such as a subprogram
  // body inside the package, do not run as part of the package's own elaboration and are not
  // restricted.
  if (region.region_ref_region == nullptr || region.region_ref_region->region_accessibility_level != 0) return;
  error_msg("10.2.1(6)", position, "continuing", "statements other than a null_statement are not allowed %s",
            "when using pragma Pure or Preelaborate");
}

void prs_parse_pragma_statement() { prs_parse_pragma(pragma_in_statement); }

void prs_parse_default_statement() {
  token_struct *token = tm_current_token();
  if (is_ending_token(token->tok_lexical_class)) {
    // The ending token is reported but not consumed, since it belongs to the construct around the
    // sequence. An empty sequence such as "begin end" arrives here through prs_parse_stmt_s.
    error_msg("5.1(2)", token->tok_source_position, "continuing",
              "Unexpected ending token %s where statement is required",
              token_class_print_name(token->tok_lexical_class));
    return;
  }
  error_msg("5.1(2)", token->tok_source_position, "skipping to after next semicolon",
            "Parse error expecting statement got %s", token_class_print_name(token->tok_lexical_class));
  // Skipping through the semicolon moves the parser past the offending token, so that the caller's
  // loop makes progress instead of meeting the same token again.
  err_ignore_through_semicolon();
}

// One statement after its labels.
void parse_one_statement(bool allow_MCIs) {
  // Loops so that one call takes any labels, or a rejected statement name, together with the
  // statement that follows. Position and token class are read afresh on each turn.
  for (;;) {
    source_position position = prs_cur_pos();
    check_preelaborated_statement(position);
    lexical_class_enum c = prs_cur();
    switch (c) {
      case LT_LT:
        prs_parse_label();
        // prs_parse_label has already reported a label with no statement after it. Returning here
        // avoids a second message from prs_parse_default_statement.
        if (is_ending_token(prs_cur())) return;
        continue;
      case NuLL:
        prs_parse_null_statement();
        return;
      case IDENTIFIER:
        // The flag is needed in this case alone because a code statement is a qualified expression
        // and so starts with an identifier.
        prs_parse_identifier_statement(allow_MCIs);
        // A statement name before a statement that cannot be named: that
        // statement follows, unnamed.
        if (stmt_unnamed_statement_follows) {
          // Cleared before going round again, so that the flag covers just this one name and
          // cannot affect a later identifier statement.
          stmt_unnamed_statement_follows = false;
          continue;
        }
        return;
      case EXIT:
        prs_parse_exit_statement();
        return;
      case GOTO:
        prs_parse_goto_statement();
        return;
      case RETURN:
        prs_parse_return_statement();
        return;
      case RAISE:
        lci_add_used_feature(F_EXCEPTIONS, position);
        prs_parse_raise_statement();
        return;
      case PRAGMA:
        prs_parse_pragma_statement();
        return;
      case IF:
        prs_parse_if_statement();
        return;
      case CASE:
        prs_parse_case_statement();
        return;
      case LOOP:
        // The null symbol marks the loop as unnamed. A loop or block with a name comes in through
        // the IDENTIFIER case and parse_named_statement, which passes the symbol instead.
        prs_parse_loop_statement(NULL_STMT_SYM_REF);
        return;
      case WHILE:
        prs_parse_while_statement(NULL_STMT_SYM_REF);
        return;
      case FOR:
        prs_parse_for_statement(NULL_STMT_SYM_REF);
        return;
      case DECLARE:
      case BEGiN:
        prs_parse_block_statement(NULL_STMT_SYM_REF);
        return;
      case ACCEPT:
        prs_parse_accept_statement();
        return;
      case DELAY: {
        lci_add_used_feature(F_DELAY, position);
        // This parser returns the delay expression instead of emitting the statement itself, so
        // the emission is done here. A null tree emits nothing.
        tree_ref delay_expr = prs_parse_delay_statement();
        if (delay_expr.tree_info != nullptr) EMIT_delay_stmt(position, delay_expr);
        return;
      }
      case ABORT:
        lci_add_used_feature(F_ABORT_STATEMENTS, position);
        prs_parse_abort_statement();
        return;
      case REQUEUE:
        lci_add_used_feature(F_REQUEUE, position);
        prs_parse_requeue_statement();
        return;
      // The token class already tells which form of select this is, and all four forms share one
      // parser. A token still classed SELECT or SELECT_ERROR goes to the error routine, with the
      // feature recorded either way.
      case SELECTIVE_ACCEPT:
      case TIMED_ENTRY_CALL:
      case CONDITIONAL_ENTRY_CALL:
      case ASYNCHRONOUS_TRANSFER_OF_CONTROL:
        lci_add_used_feature(F_SELECT_STATEMENTS, position);
        prs_parse_select_statement();
        return;
      case SELECT:
      case SELECT_ERROR:
        lci_add_used_feature(F_SELECT_STATEMENTS, position);
        prs_parse_select_error();
        return;
      default:
        prs_parse_default_statement();
        return;
    }
  }
}

}  // namespace

// These variables outlive a single parse. A depth left over from a parse that did not unwind would
// use up part of SOURCE_NESTING_LIMIT for the next one.
void prs_stmts_reset_state() {
  stmt_nesting_depth = 0;
  stmt_nesting_reported = false;
  stmt_unnamed_statement_follows = false;
}

// ---------------------------------------------------------------------------
// Sequences
// ---------------------------------------------------------------------------

namespace {

// Picks the labels that belong directly to the sequence about to be parsed. The test compares
// token addresses, not text, so this must run while the sequence's first token is still current;
// after one advance no label would match.
void activate_labels_of_sequence() {
  token_struct *first = tm_current_token();
  for (label_sym_list_ptr l = BEGIN_label_list; l != nullptr; l = l->next) {
    label_data_ptr ld = stmt_sym_label_data(l->label);
    if (ld != nullptr && ld->stmt_seq == first) EMIT_activate_label(stmt_sym_to_sym(l->label));
  }
}

// The 13.8(3) rule on the declarations of a code body.
void check_code_body_declarations(subp_sym_ref subp) {
  // The declarations are taken from the recorded body region, or from the current region when the
  // body record is missing or has no region yet.
  subp_body_info_struct *info = subp_body_info(subp);
  region_ref region = info != nullptr ? info->body_region : NULL_REGION_REF;
  if (region.region_ref_region == nullptr) region = vis_current_region();
  region_part_decls_iterator iter;
  start_region_part_decls_iterator(&iter, region);
  sym_ref sym;
  while (get_next_decl(&iter, &sym)) {
    sym_kind_enum kind = sym_kind(sym);
    if (kind == SYM_KIND_STMT_LABEL || kind == SYM_KIND_PRAGMA) continue;
    if (kind == SYM_KIND_OBJ && obj_sym_kind(sym_to_obj_sym(sym)) == OBJ_KIND_FORMAL_PARAM) continue;
    designator_ptr d = sym.sym_ref_sym->sym_designator;
    error_msg("13.8(3)", d != nullptr ? designator_source_position(d) : prs_cur_pos(), "continuing",
              "Only allowed declarative_items for machine_code bodies %s", "are use_clauses");
  }
}

// The 13.8(5) rule: the qualified expression of a code statement names a
// type of System.Machine_Code.
void check_code_statement_type(tree_ref tree) {
  pkg_sym_ref machine_code = pkg_machine_code();
  subtype_ref subtype = tree_ref_subtype(tree);
  // Starts false, so a missing machine code package, a tree without a subtype and a subtype
  // without an originating symbol are all reported like a type from the wrong package.
  bool ok = false;
  if (machine_code.sym_ref_sym != nullptr && subtype.subtype_ref_subtype != nullptr) {
    sym_ref origin = subtype_originating_sym(subtype);
    if (origin.sym_ref_sym != nullptr)
      ok = sym_containing_region(origin).region_ref_region == pkg_region(machine_code).region_ref_region;
  }
  if (!ok)
    error_msg("13.8(5)", tree_source_position(tree.tree_info), "continuing",
              "Qualified_expression for code_statement must %s", "be of type declared in package System.Machine_Code");
}

// The rest of a code body, after its first statement.
void parse_code_statements(mark_struct *mark) {
  while (!is_ending_token(prs_cur())) {
    switch (prs_cur()) {
      case PRAGMA:
        prs_parse_pragma(pragma_in_statement);
        break;
      case LT_LT:
        prs_parse_label();
        break;
      case IDENTIFIER: {
        // A qualified expression is checked and emitted. A tr_plastic tree passes without a
        // message, as in prs_parse_identifier_statement, but a null tree is reported here. The
        // semicolon is matched in each case.
        tree_ref tree = prs_parse_assign_or_call(false);
        if (tree.tree_info != nullptr && tree.tree_info->tree_kind == tr_qualified) {
          check_code_statement_type(tree);
          EMIT_machine_code_insertion(tree);
        } else if (tree.tree_info == nullptr || tree.tree_info->tree_kind != tr_plastic) {
          error_msg("13.8(3)", prs_cur_pos(), "ignoring statement", "only code_statements allowed in %s",
                    "subprogram body");
        }
        tm_match(lc_semicolon);
        break;
      }
      default:
        error_msg("13.8(3)", prs_cur_pos(), "ignoring statement", "only code_statements allowed in subprogram body");
        // The statement is still parsed in full, nested parts included, so that the loop resumes
        // at the statement after it.
        prs_parse_statement(true);
        break;
    }
    // The same mark serves each turn of the loop. Nothing allocated on the current heap since the
    // mark may be used after this point, so no tree can be carried from one statement to the next.
    if (mark != nullptr) mr_release(mr_the_current_heap, mark);
  }
}

}  // namespace

// The first statement decides what kind of body this is. It is parsed with code statements
// allowed, and if it is one, has_MCIs gets set and the rest must be code statements too. Otherwise
// the rest is parsed with them disallowed, so a later code statement is an error.
void prs_parse_stmt_s() {
  if (stmt_nesting_depth >= SOURCE_NESTING_LIMIT) {
    if (!stmt_nesting_reported) {
      error_msg(nullptr, prs_cur_pos(), "skipping the rest of the unit", "nested too deeply");
      stmt_nesting_reported = true;
    }
    while (prs_cur() != lc_eof) tm_advance();
    // Returns before the depth is raised, which keeps it balanced with the decrement at the end.
    // All input has been skipped by now, so the enclosing sequences unwind at end of file.
    return;
  }
  stmt_nesting_depth++;
  activate_labels_of_sequence();
  mark_struct mark_storage;
  mark_struct *mark = nullptr;
  if (prs_stmt_heap_release_applies()) mark = mr_mark(mr_the_current_heap, &mark_storage);
  while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_in_statement);
  parse_one_statement(true);
  if (mark != nullptr) mr_release(mr_the_current_heap, mark);
  subp_sym_ref subp = current_subp_owner();
  subp_body_info_struct *info = subp_body_info(subp);
  // Read after the first statement, since parsing that statement is what may have set the flag.
  if (info != nullptr && info->has_MCIs) {
    check_code_body_declarations(subp);
    parse_code_statements(mark);
  } else {
    while (!is_ending_token(prs_cur())) {
      parse_one_statement(false);
      if (mark != nullptr) mr_release(mr_the_current_heap, mark);
    }
  }
  stmt_nesting_depth--;
  if (stmt_nesting_depth == 0) stmt_nesting_reported = false;
}

void prs_parse_handled_stmt_s() {
  prs_parse_stmt_s();
  // A "when" with no "exception" before it is sent to the handler parser as well, instead of being
  // left for the caller.
  if (prs_cur() == EXCEPTION || prs_cur() == WHEN) prs_parse_exception_handler_s();
}

// A body whose begin the caller has consumed already: the statements are
// pre-scanned from here, under a begin record of their own, so that their
// labels and statement names are declared before the first statement.
static token_struct *prescan_statements_after_begin() {
  // When scanning is already in progress no second scan is started, and the caller passes the null
  // result on to declare_labels_of_begin.
  if (tm_is_scanning()) return nullptr;
  // Stands in for the real begin token, which is gone by now. It is zeroed first, so the fields
  // not set below start out empty.
  auto *begin = static_cast<token_struct *>(mr_alloc(mr_the_current_heap, sizeof(token_struct)));
  memset(begin, 0, sizeof(*begin));
  begin->tok_lexical_class = BEGiN;
  begin->tok_source_position = prs_cur_pos();
  tm_use_token_manager(tm_scanning);
  // The node lives in this function's own frame, so it has to be popped from BEGiN_stack before
  // returning or the stack would point at dead storage.
  token_stack_struct node{begin, BEGiN_stack};
  BEGiN_stack = &node;
  // Reads ahead over the statements and queues their tokens. The scanning token manager normally
  // stays in force afterwards, so that the parser then reads those same tokens from the queue.
  scn_parse_statement_s();
  BEGiN_stack = node.ts_next;
  // A scan that consumed nothing (an empty sequence) leaves no queued
  // token to read: back to reading tokens one by one.
  scanstate_struct *ss = scan_state_stack_top;
  if (ss->ss_top_scanned_token == ss->ss_scan_lookahead) tm_use_token_manager(tm_normal);
  return begin;
}

void prs_parse_handled_sequence_of_statements() {
  label_save_struct saved;
  // A body can sit inside another one whose labels are still in use. Its own lists are in force
  // just for its statements, and the outer lists return once its handlers are parsed.
  save_label_lists(&saved);
  declare_labels_of_begin(prescan_statements_after_begin());
  prs_parse_handled_stmt_s();
  restore_label_lists(&saved);
}

// Parses a single statement without counting nesting or releasing heap memory; both are done in
// prs_parse_stmt_s.
void prs_parse_statement(bool allow_MCIs) { parse_one_statement(allow_MCIs); }

// ---------------------------------------------------------------------------
// Labels and named statements
// ---------------------------------------------------------------------------

void prs_parse_label() {
  tm_match(LT_LT);
  stmt_sym_ref label = prs_parse_statement_identifier();
  source_position position = prs_cur_pos();
  // The name lookup may find something other than a label, for instance a variable with the same
  // name. Dropping the symbol keeps a non-label from reaching EMIT_label, which is then called
  // with a null symbol.
  if (label.sym_ref_sym != nullptr && sym_kind(stmt_sym_to_sym(label)) != SYM_KIND_STMT_LABEL) {
    sym_ref found = stmt_sym_to_sym(label);
    error_msg("5.1(12)", position, "continuing", "label, %s, is hidden by declaration on line %ld",
              designator_chars(found.sym_ref_sym->sym_designator),
              static_cast<long>(srcpos_line(designator_source_position(found.sym_ref_sym->sym_designator))));
    label = NULL_STMT_SYM_REF;
  }
  tm_match(GT_GT);
  EMIT_label(position, stmt_sym_to_sym(label));
  while (prs_cur() == PRAGMA) prs_parse_pragma(pragma_in_statement);
  if (is_ending_token(prs_cur()))
    error_msg("5.1(3)", prs_cur_pos(), "continuing", "a label must be followed by a statement");
}

static void parse_named_statement() {
  token_struct *identifier = tm_current_token();
  source_position id_position = identifier->tok_source_position;
  // Built before the identifier is consumed, because the name is needed later for the message and
  // for the dummy symbol.
  designator_ptr name = new_designator(identifier);
  stmt_sym_ref stmt = prs_parse_statement_identifier();
  tm_match(lc_colon);
  lexical_class_enum c = prs_cur();
  sym_kind_enum expected;
  if (c == DECLARE || c == BEGiN) {
    expected = SYM_KIND_BLOCK_STMT;
  } else if (c == FOR || c == LOOP || c == WHILE) {
    expected = SYM_KIND_LOOP_STMT;
  } else {
    error_msg("5.1(12)", prs_cur_pos(), "ignoring statement name", "only a loop or block statement can be named; found %s",
              token_class_print_name(c));
    // Name and colon are consumed by now. For "L : X := 1;" the flag makes parse_one_statement go
    // round again and parse "X := 1;" as an unnamed statement. Before an ending token there is
    // nothing left to parse, so it stays false.
    stmt_unnamed_statement_follows = !is_ending_token(c);
    return;
  }
  if (stmt.sym_ref_sym != nullptr && sym_kind(stmt_sym_to_sym(stmt)) != expected) {
    designator_ptr found = stmt.sym_ref_sym->stmt_sym_sym.sym_designator;
    error_msg("5.1(12)", id_position, "continuing", "statement identifier \"%s\" is hidden by declaration on line %ld",
              designator_chars(name), static_cast<long>(srcpos_line(designator_source_position(found))));
    // Creates a symbol of the expected kind under the same name, so the block or loop parser never
    // receives a symbol of another kind. Its containing region is set by hand just below.
    designator_ptr dummy = new_dummy_designator(designator_chars(name), id_position);
    stmt = expected == SYM_KIND_BLOCK_STMT ? new_block_sym(dummy, nullptr) : new_loop_sym(dummy, nullptr);
    set_sym_containing_region(stmt_sym_to_sym(stmt), vis_current_region());
  }
  switch (c) {
    case DECLARE:
    case BEGiN:
      prs_parse_block_statement(stmt);
      break;
    case FOR:
      prs_parse_for_statement(stmt);
      break;
    case LOOP:
      prs_parse_loop_statement(stmt);
      break;
    // Only WHILE can arrive here, since the checks above returned for anything that is not a block
    // or loop.
    default:
      prs_parse_while_statement(stmt);
      break;
  }
}

void prs_parse_identifier_statement(bool allow_MCIs) {
  // One token of lookahead separates the two forms: "L : loop" has a colon next, while "X := 1;"
  // and "P (1);" do not.
  if (tm_next_token()->tok_lexical_class == lc_colon) {
    parse_named_statement();
    return;
  }
  tree_ref tree = prs_parse_assign_or_call(false);
  // A null tree is treated like tr_plastic: nothing is emitted, but the semicolon is still
  // matched.
  tree_kind_enum kind = tree.tree_info != nullptr ? tree.tree_info->tree_kind : tr_plastic;
  switch (kind) {
    case tr_call:
      EMIT_proc_call_stmt(tree);
      break;
    case tr_assign:
      EMIT_assign_stmt(tree.tree_info->tree_suboperands.assign_suboperands.assign_target,
                       tree.tree_info->tree_suboperands.assign_suboperands.assign_source);
      break;
    case tr_plastic:
      break;
    case tr_qualified: {
      subp_sym_ref subp = current_subp_owner();
      if (subp.sym_ref_sym != nullptr) {
        subp_body_info_struct *info = subp_body_info(subp);
        // Accepted as the first statement of a sequence, or later if the body is already a code
        // body. Setting has_MCIs is what makes prs_parse_stmt_s treat the remaining statements as
        // code statements.
        if (info != nullptr && (allow_MCIs || info->has_MCIs)) {
          info->has_MCIs = 1;
          EMIT_machine_code_insertion(tree);
        } else {
          error_msg("13.8(3)", prs_cur_pos(), "continuing", "code_statements cannot be mixed with other statements");
        }
      } else {
        error_msg("13.8(3)", prs_cur_pos(), "continuing", "code_statements only allowed in a subprogram body");
      }
      break;
    }
    default:
      CONSISTENCY_CHECK_TEXT(false, "tree_ref_kind(assign_or_call_tree) == tr_qualified");
      break;
  }
  tm_match(lc_semicolon);
}

// ---------------------------------------------------------------------------
// Simple statements
// ---------------------------------------------------------------------------

void prs_parse_null_statement() {
  tm_match(NuLL);
  EMIT_null_stmt(prs_cur_pos());
  tm_match(lc_semicolon);
}

void prs_parse_when_opt(tree_ref *when_expr) {
  // Leaves *when_expr untouched when there is no condition, so the caller must initialise it.
  // prs_parse_exit_statement starts with a null tree, which then stands for an unconditional exit.
  if (prs_cur() != WHEN) return;
  tm_advance();
  *when_expr = prs_parse_expression_of_type(global_std.std_boolean);
}

void prs_parse_exit_statement() {
  source_position position = prs_cur_pos();
  tm_match(EXIT);
  stmt_sym_ref loop = NULL_STMT_SYM_REF;
  sym_ref loop_for_il = NULL_SYM_REF;
  tree_ref condition = NULL_TREE_REF;
  // Set for a plain "exit;", whose semicolon is taken at once. "exit when C;" and "exit L when C;"
  // both reach the shared condition and semicolon code below.
  bool ended = false;
  if (prs_cur() == lc_semicolon) {
    tm_advance();
    ended = true;
  } else if (prs_cur() != WHEN) {
    loop = prs_parse_loop_name();
    if (loop.sym_ref_sym != nullptr) {
      region_view_struct *view = vis_top_view();
      context_ptr context = view != nullptr ? view->region_view_region.region_ref_context : nullptr;
      // Rebinds the loop symbol to the context of the innermost region view, so that the region
      // looked up next is seen from the place of the exit.
      if (context != nullptr) loop = sym_to_stmt_sym(new_sym_ref(context, stmt_sym_to_sym(loop).sym_ref_sym));
      region_ref region = stmt_sym_region_ref(loop);
      // Code generation gets the symbol that owns the loop's region where there is one, and
      // otherwise the loop symbol itself. An exit without a name passes null.
      loop_for_il = region.region_ref_region != nullptr ? region_containing_sym(region) : stmt_sym_to_sym(loop);
    }
  }
  if (!ended) {
    prs_parse_when_opt(&condition);
    tm_match(lc_semicolon);
  }
  vis_check_exit(stmt_sym_to_sym(loop), position);
  EMIT_exit_stmt(position, loop_for_il, condition);
}

void prs_parse_goto_statement() {
  token_struct *token = tm_current_token();
  source_position position = token->tok_source_position;
  // Level and sequence number are stored in the goto token itself, so they are copied before
  // tm_match moves past it.
  uint32_t level = token->tok_un.tok_un_exit_goto_info.level;
  int64_t sequence = token->tok_un.tok_un_exit_goto_info.sequence_num;
  tm_match(GOTO);
  stmt_sym_ref label = prs_parse_label_name();
  label_data_ptr ld = stmt_sym_label_data(label);
  // A goto the structural scanner did not see carries no level.
  if (ld != nullptr && level != 0) {
    source_position at = prs_cur_pos();
    // Take a label at level 2 with bounds 10 to 20. A goto at level 1 would jump in and one at
    // level 3 would jump out. At level 2, sequence 15 is accepted and 25 is not reachable, as both
    // bounds are inclusive.
    if (level < ld->level) {
      error_msg("5.8(4)", at, "Continuing", "Cannot jump into an accept statement");
    } else if (level > ld->level) {
      error_msg("5.8(4)", at, "Continuing", "Cannot jump out of a body or accept statement");
    } else if (sequence < static_cast<int64_t>(ld->low_bound) || sequence > static_cast<int64_t>(ld->high_bound)) {
      error_msg("5.8(4)", at, "Continuing", "goto label not reachable");
    }
  }
  EMIT_goto_stmt(position, stmt_sym_to_sym(label));
  tm_match(lc_semicolon);
}

void prs_parse_return_statement() {
  source_position position = prs_cur_pos();
  tm_match(RETURN);
  sym_ref construct = vis_innermost_callable_construct();
  if (construct.sym_ref_sym == nullptr) {
    error_msg("6.5(4)", position, "Ignoring return statement", "Return statement must be within a callable construct");
    // With no construct there is no profile to check an expression against, so the rest is skipped
    // unparsed and no return is emitted.
    if (prs_cur() == lc_semicolon) {
      tm_advance();
    } else {
      err_ignore_through_semicolon();
    }
    return;
  }
  bool is_accept = sym_kind(construct) == SYM_KIND_ACCEPT_STMT;
  // An accept statement has no profile of its own here, so the one of its corresponding entry is
  // used.
  subp_sym_ref subp =
      is_accept ? stmt_sym_accept_corresponding_entry(sym_to_stmt_sym(construct)) : sym_to_subp_sym(construct);
  // Stays null when no value is to be returned, and also when the subprogram or its profile is not
  // known. The checks below use it to decide whether an expression must be present.
  subtype_ref result = NULL_SUBTYPE_REF;
  if (subp.sym_ref_sym != nullptr) {
    profile_ref profile = subp_profile(subp);
    if (profile.profile_ref_profile != nullptr) result = profile_return_subtype_with_improve(profile);
  }
  tree_ref expr = NULL_TREE_REF;
  if (prs_cur() != lc_semicolon) {
    subtype_ref expected = result;
    if (result.subtype_ref_subtype == nullptr) {
      error_msg("6.5(5)", prs_cur_pos(), "continuing", "A return_statement shall include a return %s",
                "expression if and only if it applies to a function body");
      // The expression is parsed even where none is allowed, against a placeholder subtype, so
      // that the tokens up to the semicolon are consumed.
      expected = new_plastic_first_subtype();
    }
    expr = prs_parse_expression_of_type(expected);
    if (!is_accept) {
      // Records that the body has a return with an expression. A bare return does not set this,
      // nor does a return inside an accept statement.
      subp_body_info_struct *info = subp_body_info(subp);
      if (info != nullptr) info->has_returns = 1;
    }
  } else if (result.subtype_ref_subtype != nullptr) {
    error_msg("6.5(5)", prs_cur_pos(), "continuing", "Missing return expression");
  }
  if (subp.sym_ref_sym != nullptr && subp_no_return_specified(subp_sym_to_sym(subp)))
    error_msg("2.8(14)", position, "replace with appropriate raise_statement",
              "A return_statement is not allowed in a No_Return procedure");
  EMIT_return_stmt(expr, position);
  tm_match(lc_semicolon);
}

void prs_parse_raise_statement() {
  source_position position = prs_cur_pos();
  tm_match(RAISE);
  if (prs_cur() == lc_semicolon) {
    region_view_struct *view = vis_top_view();
    // A bare "raise;" needs a current exception, which exists just inside a handler. The error
    // does not stop the parse, and the statement is still emitted.
    if (view == nullptr || !view->region_view_in_handler)
      error_msg("11.3(3)", position, nullptr, "re-raise must be within an exception handler %s",
                "but not within a body enclosed by a handler");
    EMIT_reraise_stmt(position);
    tm_advance();
    return;
  }
  exception_sym_ref exception = prs_parse_exception_name();
  if (exception.sym_ref_sym != nullptr && switch_save_xref_info && fdrv_opts.gen_ext_xref_info) {
    // Parsing the exception name has just recorded a reference to it, which is relabelled here as
    // a raise. This works only while that reference is the last one, so no other name may be
    // parsed in between.
    xref_refs_struct *last = xref_last_ref();
    if (last != nullptr) last->ref_kind = static_cast<int8_t>(RAISE_EXCEPT_REF);
  }
  if (exception.sym_ref_sym != nullptr) EMIT_raise_stmt(position, exception);
  if (prs_cur() == WITH) {
    tm_advance();
    prs_parse_expression_of_exp_type(global_std.std_string);
    if (!fdrv_opts.ada2005_mode)
      warning_msg("11.3(2)", position, "ignoring string", "raise with a string is an Ada 2005 feature");
  }
  tm_match(lc_semicolon);
}

