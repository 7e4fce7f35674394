// Handled sequences of statements, statements, expressions, names and
// parenthesised lists; the statement labels, loop names and block names of
// each handled sequence, collected on its BEGIN token.
#include <cstring>

#include "cmt.h"
#include "diag.h"
#include "heap.h"
#include "options.h"
#include "scn_internal.h"

// Advances through statements, expressions and names by recursive descent and builds no tree. What
// it learns is written onto tokens already passed: handler flags on BEGIN and DO, position numbers
// on GOTO, and the kind of select on SELECT. Statement names go on the token at the top of
// BEGiN_stack, so a BEGIN is pushed before its statements are scanned and popped after its
// handlers. Sequences are numbered in the order they open, which lets a pair of numbers describe
// where a name is visible.
uint32_t nesting_level = 0;
// Raised while the DO part of an accept statement is scanned, so names and gotos inside it carry a
// different level from those around it.
uint32_t lev_number = 1;
// The number given last. It is incremented before use, so a nested sequence has a higher number
// than the one enclosing it.
uint32_t seq_number = 0;
// Innermost BEGIN first.
token_stack_struct *BEGiN_stack = nullptr;

using namespace scn;

namespace {

// The node comes from the current heap, and popping only unlinks it.
void push_begin(token_struct *begin) {
  auto *node = static_cast<token_stack_struct *>(mr_alloc(mr_the_current_heap, sizeof(token_stack_struct)));
  node->ts_token = begin;
  node->ts_next = BEGiN_stack;
  BEGiN_stack = node;
}

void pop_begin() {
  if (!BEGiN_stack) {
    internal_msg(la()->tok_source_position, "Giving up.", "Tried to pop an empty label stack.");
    return;
  }
  BEGiN_stack = BEGiN_stack->ts_next;
}

// Records a statement name on the innermost BEGIN token, newest first.
void add_label(const token_struct *identifier, label_kind_enum kind, const seq_of_stmts_info_struct *seq) {
  if (!BEGiN_stack) {
    internal_msg(identifier->tok_source_position, "Not adding the label to the list",
                 "Label encountered while declared label stack is empty");
    return;
  }
  label_data_struct *ld = new_label_data(new_designator(identifier), kind, lev_number);
  // The upper end of the range, high_bound, is not known yet; scn_parse_statement_s fills it in
  // when this sequence ends.
  ld->low_bound = seq->sequence_num;
  ld->stmt_seq = seq->first_token;
  token_begin_info_struct &info = BEGiN_stack->ts_token->tok_un.tok_un_begin_info;
  ld->ld_next_declared_list = info.token_label_info;
  info.token_label_info = ld;
}

// EXCEPTION and handlers: WHEN choices => statements, each a sequence of
// its own. True when there were handlers.
bool scan_handlers() {
  if (!at(WHEN) && !at(EXCEPTION)) return false;
  match(EXCEPTION);
  while (at(WHEN)) {
    scn_parse_when_exception_choice_s();
    // The exception choice parser leaves the arrow to its caller, unlike scn_parse_case_choice_s,
    // which matches it itself.
    match(RIGHT_SHAFT);
    scn_parse_statement_s();
  }
  return true;
}

// Plus and minus are also binary operators, so this test has meaning only where an operand is due.
bool is_unary(lexical_class_enum c) { return c == lc_plus || c == lc_minus || c == ABS || c == NOT; }

}  // namespace

namespace scn {

// Takes the optional name after END: an operator string, or a dotted name whose later parts may be
// strings, as in END P."+". With no name there, nothing is consumed.
void end_name() {
  accept(CHAR_STRING);
  if (at(IDENTIFIER)) {
    promote();
    while (at(lc_period)) {
      promote();
      if (!accept(IDENTIFIER)) accept(CHAR_STRING);
    }
  }
}

void name_list() {
  for (;;) {
    scn_parse_name();
    if (!accept(lc_comma)) break;
  }
}

}  // namespace scn

// ---------------------------------------------------------------------------
// Handled sequences and sequences of statements

bool scn_parse_begin_stmt() {
  // The BEGIN token is kept in a local because its handler flag can be set only after the
  // statements and handlers have been passed. Popping waits until then too, so names declared
  // inside handlers are also recorded on this BEGIN.
  nesting_level++;
  token_struct *begin = la();
  if (begin->tok_lexical_class != BEGiN) {
    // A body whose BEGIN is missing: a stand-in token outside the queue.
    scanstate_struct *ss = scan_state_stack_top;
    begin = static_cast<token_struct *>(mr_alloc(ss->ss_token_queue_heap, sizeof(token_struct)));
    begin->tok_source_position = la()->tok_source_position;
    begin->tok_lexical_class = BEGiN;
    memset(&begin->tok_un, 0, sizeof begin->tok_un);
    begin->tok_forwarding_tok = la()->tok_forwarding_tok;
  }
  push_begin(begin);
  match(BEGiN);
  scn_parse_statement_s();
  bool handlers = scan_handlers();
  nesting_level--;
  begin->tok_un.tok_un_begin_info.token_has_handlers = handlers;
  pop_begin();
  match(END);
  end_name();
  match(lc_semicolon);
  return true;
}

void scn_parse_statement_s() {
  // The first token is noted before anything is consumed; add_label copies it into each name found
  // directly in this sequence.
  seq_of_stmts_info_struct seq{++seq_number, la()};
  while (!lc_has(la_class(), LC_ENDS_SEQUENCE)) {
    if (fdrv_opts.retain_comments) {
      // Checked before the call below, so that the comment code is not told of a new statement at
      // a token that ends the sequence.
      if (at(EXCEPTION) || at(END)) break;
      cmt_start_of_new_stmt(la()->tok_source_position);
    }
    if (!scn_parse_statement(&seq)) break;
  }
  // The names found directly in this sequence are visible from it and from
  // every sequence nested in it.
  if (BEGiN_stack) {
    // Names are listed newest first, so the walk can stop at the first one older than this
    // sequence. Higher numbers belong to nested sequences, which have already set their own
    // bounds.
    for (label_data_struct *ld = BEGiN_stack->ts_token->tok_un.tok_un_begin_info.token_label_info;
         ld && ld->low_bound >= seq.sequence_num; ld = ld->ld_next_declared_list) {
      // seq_number is now the number of the last sequence nested here. If this is sequence 4 and
      // it contained 5 and 6, its names get the range 4 to 6.
      if (ld->low_bound == seq.sequence_num) ld->high_bound = seq_number;
    }
  }
}

// Returns false when no statement starts at the current token, which ends the caller's sequence. A
// label in double angle brackets counts as a statement by itself; the statement it marks is
// scanned by the caller's next round.
bool scn_parse_statement(seq_of_stmts_info_struct *seq) {
  nesting_guard level;
  switch (la_class()) {
    case LT_LT: {
      promote();
      // The name must be recorded while it is still the current token, before match moves past it.
      if (at(IDENTIFIER)) add_label(la(), lk_stmt_label, seq);
      match(IDENTIFIER);
      match(GT_GT);
      return true;
    }
    case IDENTIFIER:
      // A call or an assignment also starts with an identifier; only the colon after it shows a
      // loop or block name.
      if (next_class() == lc_colon) {
        token_struct *name = la();
        promote();
        promote();
        lexical_class_enum c = la_class();
        // The token after the colon decides the kind: FOR, LOOP or WHILE make it a loop name, and
        // everything else a block name.
        add_label(name, c == FOR || c == LOOP || c == WHILE ? lk_loop_stmt_identifier : lk_block_stmt_identifier,
                  seq);
        return scn_parse_statement(seq);
      }
      return scn_parse_identifier_stmt(seq);
    case GOTO:
      // Level and sequence number use the same counters as add_label, so a goto can be compared
      // with the range of a label. A goto in sequence 5 lies within a label range of 4 to 6.
      la()->tok_un.tok_un_exit_goto_info.level = lev_number;
      la()->tok_un.tok_un_exit_goto_info.sequence_num = static_cast<int32_t>(seq->sequence_num);
      promote();
      scn_parse_compound_name(false);
      match(lc_semicolon);
      return true;
    case EXIT:
      promote();
      if (accept(lc_semicolon)) return true;
      if (!at(WHEN)) scn_parse_name();
      if (accept(WHEN)) scn_parse_expression(0);
      match(lc_semicolon);
      return true;
    case RETURN:
      promote();
      if (at(IDENTIFIER) && next_class() == lc_colon) {
        // An extended return statement: return X : T [:= E] [do ... end return];
        promote();
        promote();
        accept(ALIASED);
        if (accept(ACCESS)) {
          scn_parse_access_completion();
        } else {
          scn_parse_subtype_ind();
        }
        if (accept(IS_ASSIGNED)) scn_parse_expression(0);
        if (at(DO)) {
          // This DO is not pushed on BEGiN_stack, so names declared inside it go to the enclosing
          // BEGIN. Only the handler flag is stored here.
          token_struct *do_token = la();
          promote();
          scn_parse_statement_s();
          do_token->tok_un.tok_un_begin_info.token_has_handlers = scan_handlers();
          match(END);
          match(RETURN);
        }
      } else if (!at(lc_semicolon)) {
        scn_parse_expression(0);
      }
      match(lc_semicolon);
      return true;
    case RAISE:
      promote();
      if (!at(lc_semicolon)) {
        scn_parse_name();
        if (accept(WITH)) scn_parse_expression(0);
      }
      match(lc_semicolon);
      return true;
    case DELAY:
      promote();
      accept(UNTIL);
      scn_parse_expression(0);
      match(lc_semicolon);
      return true;
    case ABORT:
      promote();
      name_list();
      match(lc_semicolon);
      return true;
    case REQUEUE:
      promote();
      scn_parse_name();
      if (!at(lc_semicolon)) {
        match(WITH);
        match(ABORT);
      }
      match(lc_semicolon);
      return true;
    case NuLL:
    case TERMINATE:
      promote();
      match(lc_semicolon);
      return true;
    case PRAGMA:
      return scn_parse_pragma_stmt();
    case IF:
      return scn_parse_if_stmt();
    case CASE:
      return scn_parse_case_stmt();
    case LOOP:
    case WHILE:
      // Both loop forms share this path; the condition is scanned only if WHILE was there to
      // accept.
      if (accept(WHILE)) scn_parse_expression(0);
      match(LOOP);
      scn_parse_statement_s();
      match(END_LOOP);
      accept(IDENTIFIER);
      match(lc_semicolon);
      return true;
    case FOR:
      return scn_parse_for_stmt();
    case DECLARE:
      promote();
      while (!at(BEGiN)) {
        // Without this test, a block whose BEGIN never comes would keep the loop asking for
        // declarations at the end of the file.
        if (at_eof()) {
          scn_parse_error("scn_parse_declare_stmt");
          return true;
        }
        scn_parse_item(PROG_UNIT_IN_DECL_PART, nullptr, false);
      }
      return scn_parse_begin_stmt();
    case BEGiN:
      return scn_parse_begin_stmt();
    case ACCEPT:
      return scn_parse_accept_stmt();
    case SELECT:
      return scn_parse_select_stmt();
    case EXCEPTION:
    case END:
      return false;
    default:
      scn_parse_error("scn_parse_statement");
      return false;
  }
}

// A call and the target of an assignment look alike at the start, so both are scanned as an
// expression and the next token tells them apart. An error still returns true, so the enclosing
// sequence goes on.
bool scn_parse_identifier_stmt(seq_of_stmts_info_struct *) {
  scn_parse_expression(0);
  if (accept(lc_semicolon)) return true;
  if (accept(IS_ASSIGNED)) {
    scn_parse_expression(0);
    match(lc_semicolon);
    return true;
  }
  scn_parse_error("scn_parse_identifier_stmt");
  return true;
}

// Each branch is a sequence with its own number. With THEN as 3 and ELSE as 4, a label directly in
// the THEN part has the range 3 to 3 and does not reach the ELSE part.
bool scn_parse_if_stmt() {
  promote();
  scn_parse_expression(0);
  match(THEN);
  scn_parse_statement_s();
  while (accept(ELSIF)) {
    scn_parse_expression(0);
    match(THEN);
    scn_parse_statement_s();
  }
  if (accept(ELSE)) scn_parse_statement_s();
  match(END_IF);
  match(lc_semicolon);
  return true;
}

bool scn_parse_case_stmt() {
  promote();
  scn_parse_expression(0);
  match(IS);
  while (at(PRAGMA)) scn_parse_pragma_stmt();
  while (at(WHEN)) {
    scn_parse_case_choice_s();
    scn_parse_statement_s();
  }
  match(END_CASE);
  match(lc_semicolon);
  return true;
}

bool scn_parse_for_stmt() {
  promote();
  match(IDENTIFIER);
  match(IN_MODE);
  accept(REVERSE);
  // Handles a bare subtype name, a subtype with a RANGE constraint, and two bounds.
  scn_parse_range();
  match(LOOP);
  scn_parse_statement_s();
  match(END_LOOP);
  accept(IDENTIFIER);
  match(lc_semicolon);
  return true;
}

bool scn_parse_accept_stmt() {
  promote();
  match(IDENTIFIER);
  if (accept(lc_left_paren)) {
    // The parenthesis may open the parameters or an entry index. An identifier followed by a comma
    // or colon means parameters, as in E (X : T); otherwise it is an index, and parameters may
    // still follow, as in E (I) (X : T).
    if (at(IDENTIFIER) && (next_class() == lc_comma || next_class() == lc_colon)) {
      scn_parse_param_list_rest();
    } else {
      scn_parse_expression(0);
      if (accept(DOT_DOT)) scn_parse_expression(0);
      match(lc_right_paren);
      scn_parse_formal_part_opt();
    }
  }
  if (at(DO)) {
    token_struct *do_token = la();
    promote();
    // Must be matched by the decrement below. If the scan is abandoned in between,
    // unwind_point::restore puts the saved level back.
    lev_number++;
    scn_parse_statement_s();
    bool handlers = scan_handlers();
    do_token->tok_un.tok_un_begin_info.token_has_handlers = handlers;
    lev_number--;
    match(END);
    accept(IDENTIFIER);
  }
  match(lc_semicolon);
  return true;
}

// The kind of select is known only at its end, so the SELECT token is kept and its class
// overwritten once the alternatives have been seen.
bool scn_parse_select_stmt() {
  token_struct *select = la();
  bool saw_delay = false, saw_accept_or_terminate = false, saw_entry_call = false;
  bool saw_then_abort = false, saw_else = false;
  promote();
  for (;;) {
    if (accept(WHEN)) {
      scn_parse_expression(0);
      match(RIGHT_SHAFT);
    }
    // Only the first token of an alternative is examined, so a delay or call further down in its
    // statements does not affect the kind.
    switch (la_class()) {
      case DELAY:
        saw_delay = true;
        break;
      case ACCEPT:
      case TERMINATE:
        saw_accept_or_terminate = true;
        break;
      case IDENTIFIER:
        saw_entry_call = true;
        break;
      default:
        break;
    }
    scn_parse_statement_s();
    if (!accept(OR)) break;
  }
  if (at(END_SELECT)) {
    // nothing more
  } else if (at(THEN)) {
    promote();
    match(ABORT);
    scn_parse_statement_s();
    saw_then_abort = true;
  } else if (accept(ELSE)) {
    scn_parse_statement_s();
    saw_else = true;
  } else {
    scn_parse_error("scn_parse_select_stmt");
  }
  match(END_SELECT);
  match(lc_semicolon);

  // The order of these tests matters. A selective accept may also have delay alternatives or an
  // ELSE part, so it is tested first; an accept with an OR DELAY must not be taken for a timed
  // call. A THEN ABORT part likewise decides before the delay and call flags are looked at.
  if (saw_accept_or_terminate) {
    select->tok_lexical_class = SELECTIVE_ACCEPT;
  } else if (saw_then_abort) {
    select->tok_lexical_class = ASYNCHRONOUS_TRANSFER_OF_CONTROL;
  } else if (saw_delay && saw_entry_call) {
    select->tok_lexical_class = TIMED_ENTRY_CALL;
  } else if (saw_else && saw_entry_call) {
    select->tok_lexical_class = CONDITIONAL_ENTRY_CALL;
  } else {
    select->tok_lexical_class = SELECT_ERROR;
    scn_parse_error("scn_parse_select_stmt SELECT_ERROR");
  }
  return true;
}

bool scn_parse_pragma_stmt() {
  promote();
  if (!accept(INTERFACE_TOKEN)) match(IDENTIFIER);
  if (at(lc_left_paren)) scn_parse_value_s();
  match(lc_semicolon);
  return true;
}

// ---------------------------------------------------------------------------
// Expressions and names

int scn_precedence(lexical_class_enum c, bool binary) {
  // A higher number binds tighter, and -1 means the token does not continue an expression. Zero is
  // not used, so a caller that passes 0 as its left precedence accepts every binary operator.
  switch (c) {
    case AND:
    case OR:
    case XOR:
    case AND_THEN:
    case OR_ELSE:
      return 1;
    case lc_equal:
    case NE:
    case lc_less_than:
    case LT_EQ:
    case lc_greater_than:
    case GE:
    case IN_MODE:
    case NOT_IN:
      return 2;
    case lc_ampersand:
    case lc_plus:
    case lc_minus:
      return 3;
    case lc_star:
    case lc_slash:
    case MOD:
    case REM:
      return 5;
    case EXPON:
      return 6;
    case ABS:
    case NOT:
      // ABS and NOT are prefix operators only; after a complete operand they end the expression.
      return binary ? -1 : 6;
    default:
      return -1;
  }
}

// Precedence climbing: takes an operand, then only operators that bind tighter than left_prec.
// Equal precedence returns to the caller, which groups to the left. In A - B * C - D, the first
// minus scans its right side with 3, takes the star at 5, and stops at the second minus, which the
// outer loop then takes.
void scn_parse_expression(int left_prec) {
  nesting_guard level;
  if (is_unary(la_class())) {
    int own = scn_precedence(la_class(), false);
    promote();
    scn_parse_expression(own);
  } else {
    scn_parse_primary();
  }
  for (;;) {
    lexical_class_enum op = la_class();
    int prec = scn_precedence(op, true);
    if (prec < 0 || prec <= left_prec) return;
    promote();
    if (op == IN_MODE || op == NOT_IN) {
      // The right side of a membership test may be a range or a subtype. It is scanned from
      // precedence 0, so a following AND is consumed inside it; as no tree is built, only the
      // advance over the tokens counts.
      scn_parse_range();
    } else {
      scn_parse_expression(prec);
    }
  }
}

void scn_parse_primary() {
  switch (la_class()) {
    case lc_left_paren:
      scn_parse_value_s();
      return;
    case NEW:
      promote();
      // The name scan also takes a tick and parentheses, so it covers both NEW T'(X) and NEW T (1
      // .. 5).
      scn_parse_name();
      return;
    case CHAR_LIT:
    case NUMERIC_LIT:
    case NuLL:
      promote();
      return;
    default:
      // String literals come here too, since scn_parse_compound_name accepts them.
      scn_parse_name();
      return;
  }
}

// ACCESS, DELTA, DIGITS and RANGE are reserved words with their own token classes, so they are
// listed beside IDENTIFIER.
void scn_parse_attribute_designator() {
  switch (la_class()) {
    case ACCESS:
    case DELTA:
    case DIGITS:
    case RANGE:
    case IDENTIFIER:
      promote();
      return;
    default:
      scn_parse_error("scn_parse_attribute_designator");
      return;
  }
}

void scn_parse_name() {
  scn_parse_compound_name(false);
  for (;;) {
    switch (la_class()) {
      // scn_parse_compound_name takes the dots between simple components itself, so one met here
      // follows parentheses or an attribute, as in F (X).Y.
      case lc_period:
        promote();
        scn_parse_compound_name(false);
        break;
      case lc_left_paren:
        scn_parse_value_s();
        break;
      case TIC:
        promote();
        if (at(lc_left_paren)) {
          // A qualified expression. The open parenthesis leads through scn_parse_primary to
          // scn_parse_value_s, so an aggregate such as T'(1, 2) works as well.
          scn_parse_expression(0);
        } else {
          scn_parse_attribute_designator();
        }
        break;
      default:
        return;
    }
  }
}

void scn_parse_range() {
  scn_parse_expression(0);
  while (accept(RANGE)) scn_parse_expression(0);
  if (accept(DOT_DOT)) scn_parse_expression(0);
}

// Aggregates, argument lists, indexes, slices and plain parenthesised expressions are all scanned
// alike here, without deciding which one it is. The outer loop takes an element and the inner one
// what may follow it.
void scn_parse_value_s() {
  match(lc_left_paren);
  if (at(BOX) && next_class() == lc_right_paren) {
    promote();
    promote();
    return;
  }
  if (accept(NULL_RECORD)) {
    match(lc_right_paren);
    return;
  }
  for (;;) {
    // One element.
    if (!accept(OTHERS)) scn_parse_range();
    // What follows it.
    for (;;) {
      switch (la_class()) {
        case lc_bar:
        case lc_comma:
          promote();
          goto next_element;
        case RIGHT_SHAFT:
          promote();
          if (!accept(BOX)) scn_parse_expression(0);
          // Stays in the inner loop: after the value of an association a separator or the closing
          // parenthesis is due, not another element.
          continue;
        case WITH:
          promote();
          if (accept(NULL_RECORD)) {
            match(lc_right_paren);
            return;
          }
          // In an extension aggregate such as (P with X => 1), the associations after WITH are
          // scanned as further elements.
          goto next_element;
        case lc_right_paren:
          promote();
          return;
        // These tokens cannot belong to the list, so the closing parenthesis is taken to be
        // missing and the list ends here instead of running on into the following code.
        case lc_semicolon:
        case LOOP:
        case THEN:
        case lc_eof:
          match(lc_right_paren);
          return;
        default:
          scn_parse_error("scn_parse_value_s");
          goto next_element;
      }
    }
  next_element:;
  }
}

void scn_parse_case_choice_s() {
  match(WHEN);
  for (;;) {
    if (!accept(OTHERS)) scn_parse_range();
    if (!accept(lc_bar)) break;
  }
  match(RIGHT_SHAFT);
}

void scn_parse_when_exception_choice_s() {
  match(WHEN);
  // An optional choice parameter, as in WHEN E : Some_Error. The colon distinguishes it from an
  // exception name.
  if (at(IDENTIFIER) && next_class() == lc_colon) {
    promote();
    promote();
  }
  for (;;) {
    if (!accept(OTHERS)) scn_parse_name();
    if (!accept(lc_bar)) break;
  }
}
