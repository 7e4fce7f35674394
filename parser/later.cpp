// Constructs whose parser modules come later. Each reports that the
// construct is not yet analysed and skips it with the parser's error
// recovery, so that analysis goes on after it and nothing is accepted
// silently.
#include "p_error_recovery.h"
#include "p_parse_util.h"
#include "symbols.h"

static void prs_not_yet_analysed(const char *construct) {
  internal_msg(prs_cur_pos(), "Skipping it", "%s: not yet analysed", construct);
}

// Skips a construct that may hold nested begin ... end pairs, through the
// end that closes it and the following semicolon.
static void prs_skip_body() {
  int depth = 0;
  bool seen_begin = false;
  while (prs_cur() != lc_eof) {
    lexical_class_enum c = prs_cur();
    if (c == BEGiN) {
      depth++;
      seen_begin = true;
    } else if (c == END && seen_begin) {
      depth--;
      if (depth <= 0) break;
    } else if (c == SEPARATE && !seen_begin) {
      break;
    } else if (c == lc_semicolon && !seen_begin && depth == 0) {
      // A declaration, a renaming or an instantiation: it ends here.
      tm_advance();
      return;
    }
    tm_advance();
  }
  err_ignore_through_semicolon();
}

#define PRS_LATER_UNIT(routine, construct) \
  void routine() {                         \
    prs_not_yet_analysed(construct);       \
    prs_skip_body();                       \
  }
PRS_LATER_UNIT(prs_parse_subprogram_renaming_declaration, "subprogram_renaming_declaration")
PRS_LATER_UNIT(prs_parse_generic_subprogram_instantiation, "generic_instantiation")
PRS_LATER_UNIT(prs_parse_generic_declaration, "generic_declaration")
PRS_LATER_UNIT(prs_parse_generic_renaming_declaration, "generic_renaming_declaration")
PRS_LATER_UNIT(prs_parse_task_body, "task_body")
PRS_LATER_UNIT(prs_parse_protected_body, "protected_body")

// Stand-ins for the declarations whose parsers come later (task and
// protected declarations, representation clauses). Each reports that the
// construct is not yet analysed and skips it, so that analysis goes on
// after it and nothing is accepted silently.


// Skips a declaration through its semicolon, or, when IS comes before the
// first semicolon (a task or protected definition), through the END that
// closes the definition and its semicolon.
static void skip_definition() {
  bool has_definition = false;
  while (prs_cur() != lc_eof) {
    lexical_class_enum c = prs_cur();
    if (c == IS) has_definition = true;
    if (c == lc_semicolon && !has_definition) {
      tm_advance();
      return;
    }
    if (c == END && has_definition) break;
    tm_advance();
  }
  err_ignore_through_semicolon();
}

void prs_parse_task_type_declaration() {
  prs_not_yet_analysed("task_type_declaration");
  skip_definition();
}

void prs_parse_single_task_declaration() {
  prs_not_yet_analysed("single_task_declaration");
  skip_definition();
}

void prs_parse_protected_type_declaration() {
  prs_not_yet_analysed("protected_type_declaration");
  skip_definition();
}

void prs_parse_single_protected_declaration() {
  prs_not_yet_analysed("single_protected_declaration");
  skip_definition();
}

void prs_parse_representation_clause() {
  prs_not_yet_analysed("representation_clause");
  err_ignore_through_semicolon_ending_decl();
}


// Stand-ins for the statements whose parsers come later (tasking
// statements): each skips the whole construct, nested ones included.

namespace {


bool stmt_opens(lexical_class_enum c, lexical_class_enum previous) {
  switch (c) {
    case IF:
    case CASE:
    case LOOP:
    case BEGiN:
    case SELECT:
    case SELECT_ERROR:
    case SELECTIVE_ACCEPT:
    case TIMED_ENTRY_CALL:
    case CONDITIONAL_ENTRY_CALL:
    case ASYNCHRONOUS_TRANSFER_OF_CONTROL:
    case DO:
      return true;
    case RECORD:
      return previous != NuLL;
    default:
      return false;
  }
}

bool stmt_closes(lexical_class_enum c) {
  return c == END || c == END_IF || c == END_CASE || c == END_LOOP || c == END_SELECT || c == END_RECORD;
}

// Skips from the current token to the end of the construct it opens (or,
// with `stop_before_end`, up to the end that closes the enclosing one,
// which is left current). A nested construct counts one level; with
// `semicolon_ends` a ";" outside parentheses before any nested construct
// ends a statement that has no end of its own (accept E;, delay, abort).
void stmt_skip_construct(bool stop_before_end, bool semicolon_ends) {
  int depth = 0;
  int parens = 0;
  lexical_class_enum previous = lc_eof;
  while (prs_cur() != lc_eof) {
    lexical_class_enum c = prs_cur();
    if (c == lc_left_paren) {
      parens++;
    } else if (c == lc_right_paren) {
      if (parens > 0) parens--;
    } else if (stmt_closes(c)) {
      if (depth == 0 && stop_before_end) return;
      depth--;
      if (depth <= 0 && !stop_before_end) {
        tm_advance();
        if (prs_cur() == IDENTIFIER) tm_advance();
        if (prs_cur() == lc_semicolon) tm_advance();
        return;
      }
    } else if (stmt_opens(c, previous)) {
      depth++;
    } else if (c == lc_semicolon && depth == 0 && parens == 0 && semicolon_ends) {
      tm_advance();
      return;
    }
    previous = c;
    tm_advance();
  }
}

void stmt_skip_compound(const char *construct) {
  prs_not_yet_analysed(construct);
  stmt_skip_construct(false, false);
}

void stmt_skip_simple(const char *construct) {
  prs_not_yet_analysed(construct);
  stmt_skip_construct(false, true);
}

}  // namespace

void prs_parse_accept_statement() { stmt_skip_simple("accept_statement"); }
void prs_parse_select_statement() { stmt_skip_compound("select_statement"); }
void prs_parse_select_error() { stmt_skip_compound("select_statement"); }
tree_ref prs_parse_delay_statement() {
  stmt_skip_simple("delay_statement");
  return NULL_TREE_REF;
}
void prs_parse_abort_statement() { stmt_skip_simple("abort_statement"); }
void prs_parse_requeue_statement() { stmt_skip_simple("requeue_statement"); }
