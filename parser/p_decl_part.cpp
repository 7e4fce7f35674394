// Declarative parts: which grammar procedure analyses each item. The items
// themselves are analysed by the procedures called here.
#include <vector>

#include "feature_sets.h"
#include "lci.h"
#include "options.h"
#include "p_parse_util.h"
#include "symbols.h"

// Classifies a token that can begin several kinds of declaration.
static void classify_item(bool is_pkg_spec) {
  prs_classify_current(is_pkg_spec ? PROG_UNIT_IN_PKG_SPEC : PROG_UNIT_IN_DECL_PART);
}

// An overriding indicator (Ada 2005) is read and ignored.
static void consume_overriding_indicator() {
  if (!fdrv_opts.ada2005_mode) return;
  if (prs_cur() == NOT) {
    tm_advance();
    information_msg("6.1-2005", prs_cur_pos(), "not-overriding qualifier currently ignored");
    tm_match(OVERRIDING);
  } else if (prs_cur() == OVERRIDING) {
    tm_advance();
    information_msg("6.1-2005", prs_cur_pos(), "overriding qualifier currently ignored");
  }
}

static bool is_body_class(lexical_class_enum c) {
  switch (c) {
    case PROCEDURE_BODY: case FUNCTION_BODY: case PACKAGE_BODY: case TASK_BODY: case PROTECTED_BODY:
    case GENERIC_BODY:
      return true;
    default:
      return false;
  }
}

// Skips a body that has no place here, through the END that closes it and
// the semicolon after it, so that its declarations, statements and END are
// not read as items of the enclosing part. Nested units, blocks and accept
// statements are counted by the END each one closes; a stub, a renaming or
// an instantiation ends at its semicolon.
static void skip_misplaced_body() {
  struct opener {
    bool is_unit;  // a unit or a declare block: its BEGIN is its own
    bool begun;
  };
  std::vector<opener> open;
  // A unit head whose IS is still to come; a generic unit's formal part
  // comes before its head.
  bool pending_unit = prs_cur() != GENERIC_BODY;
  int parens = 0;
  lexical_class_enum previous = prs_cur();
  while (prs_cur() != lc_eof) {
    lexical_class_enum c = prs_cur();
    switch (c) {
      case lc_left_paren: parens++; break;
      case lc_right_paren: if (parens > 0) parens--; break;
      case PROCEDURE: case FUNCTION: case PACKAGE: case TASK: case PROTECTED: case ENTRY:
      case PROCEDURE_BODY: case FUNCTION_BODY: case PACKAGE_BODY: case TASK_BODY: case PROTECTED_BODY:
        // A generic formal subprogram or package ("with procedure ...")
        // has no body.
        if (previous != WITH) pending_unit = true;
        break;
      case IS:
        if (pending_unit) {
          pending_unit = false;
          lexical_class_enum n = prs_next();
          if (n != NEW && n != ABSTRACT && n != SEPARATE && n != NuLL && n != BOX) open.push_back({true, false});
        }
        break;
      case DECLARE: open.push_back({true, false}); break;
      case DO: open.push_back({false, true}); break;
      case BEGiN:
        if (!open.empty() && open.back().is_unit && !open.back().begun)
          open.back().begun = true;
        else
          open.push_back({false, true});
        break;
      case END:
        if (!open.empty()) open.pop_back();
        if (open.empty()) {
          err_ignore_through_semicolon();
          return;
        }
        break;
      case lc_semicolon:
        if (parens == 0) {
          pending_unit = false;
          if (open.empty()) {
            tm_advance();
            return;
          }
        }
        break;
      default: break;
    }
    previous = c;
    tm_advance();
  }
}

static void report_not_a_declaration() {
  lexical_class_enum c = prs_cur();
  error_msg("3.1(3)", prs_cur_pos(), "Skipping to after next semicolon", "Parse error expecting declaration got %s",
            token_class_print_name(c));
  if (is_body_class(c))
    skip_misplaced_body();
  else
    err_ignore_through_semicolon();
}

// Dispatches one item that may not be a body.
static void dispatch_basic_declarative_item() {
  switch (prs_cur()) {
    case PROCEDURE_DECLARATION: case FUNCTION_DECLARATION: prs_parse_subprogram_declaration(); break;
    case PROCEDURE_RENAME: case FUNCTION_RENAME: prs_parse_subprogram_renaming_declaration(); break;
    case PROCEDURE_INSTANTIATION: case FUNCTION_INSTANTIATION: prs_parse_generic_subprogram_instantiation(); break;
    case PROCEDURE_ABSTRACT: case FUNCTION_ABSTRACT: prs_parse_abstract_subprogram_declaration(); break;
    case PROCEDURE_NULL:
      if (fdrv_opts.ada2005_mode)
        prs_parse_null_subprogram_declaration();
      else
        report_not_a_declaration();
      break;
    case GENERIC_DECLARATION: case GENERIC: prs_parse_generic_declaration(); break;
    case GENERIC_RENAME: prs_parse_generic_renaming_declaration(); break;
    case TYPE: prs_parse_type_declaration(); break;
    case SUBTYPE: prs_parse_subtype_declaration(); break;
    case IDENTIFIER: prs_parse_object_or_exception_declaration(); break;
    case PACKAGE: prs_parse_package_declaration(); break;
    case TASK:
      if (prs_next() == TYPE)
        prs_parse_task_type_declaration();
      else
        prs_parse_single_task_declaration();
      break;
    case PROTECTED:
      lci_add_used_feature(F_PROTECTED_TYPES, prs_cur_pos());
      if (prs_next() == TYPE)
        prs_parse_protected_type_declaration();
      else
        prs_parse_single_protected_declaration();
      break;
    case USE: case USE_TYPE: prs_parse_use_clause(); break;
    case FOR: prs_parse_representation_clause(); break;
    case PRAGMA: prs_parse_pragma(pragma_in_declaration); break;
    default: report_not_a_declaration(); break;
  }
}

// Nested declarations (packages in packages, bodies in bodies) open one
// level each. Past the front end's nesting bound (the structural scanner's
// SOURCE_NESTING_LIMIT) one error is reported and the rest of the source is
// skipped, so that the stack never overflows.
constexpr int32_t PRS_DECL_NESTING_LIMIT = 1000;
static int32_t prs_decl_depth = 0;

namespace {
struct decl_nesting_guard {
  decl_nesting_guard() { prs_decl_depth++; }
  ~decl_nesting_guard() { prs_decl_depth--; }
  decl_nesting_guard(const decl_nesting_guard &) = delete;
  decl_nesting_guard &operator=(const decl_nesting_guard &) = delete;
};
}  // namespace

void prs_decl_part_reset_state() { prs_decl_depth = 0; }

// TRUE (after the report) when one more level would pass the bound.
static bool decl_nesting_too_deep() {
  if (prs_decl_depth < PRS_DECL_NESTING_LIMIT) return false;
  error_msg(nullptr, prs_cur_pos(), "skipping the rest of the unit", "nested too deeply");
  while (prs_cur() != lc_eof) tm_advance();
  return true;
}

// One item that may not be a body, within the nesting level already opened.
static void parse_basic_item(bool is_pkg_spec) {
  classify_item(is_pkg_spec);
  consume_overriding_indicator();
  classify_item(is_pkg_spec);
  // Every item consumes at least one token, so that the loops over items
  // end: a declaration parser that stopped at the token it was given (after
  // its report) is skipped past here.
  source_position start = prs_cur_pos();
  lexical_class_enum start_class = prs_cur();
  dispatch_basic_declarative_item();
  if (prs_cur() != lc_eof && prs_cur() == start_class && prs_cur_pos().srcpos_char_pos == start.srcpos_char_pos)
    err_ignore_through_semicolon();
}

void prs_parse_basic_declarative_item(int level) {
  if (decl_nesting_too_deep()) return;
  decl_nesting_guard guard;
  parse_basic_item(level != 0);
}

void prs_parse_declarative_item() {
  if (decl_nesting_too_deep()) return;
  decl_nesting_guard guard;
  classify_item(false);
  consume_overriding_indicator();
  classify_item(false);
  switch (prs_cur()) {
    case PROCEDURE_BODY: case FUNCTION_BODY: prs_parse_subprogram_body(); break;
    case PACKAGE_BODY:
      vis_freeze_current_region();
      prs_parse_package_body();
      break;
    case PROTECTED_BODY:
      vis_freeze_current_region();
      mark_enclosing_subp_as_having_nested_body(vis_current_region());
      prs_parse_protected_body();
      break;
    case TASK_BODY:
      vis_freeze_current_region();
      mark_enclosing_subp_as_having_nested_body(vis_current_region());
      prs_parse_task_body();
      break;
    default: parse_basic_item(false); break;
  }
}

// The tokens that begin a sequence of statements (or end the part).
static bool ends_declarative_part(lexical_class_enum c) {
  switch (c) {
    case ABORT: case ACCEPT: case CASE: case DECLARE: case DELAY: case GOTO: case IF: case LOOP: case RAISE:
    case RETURN: case SELECT: case WHILE: case BEGiN: case NuLL: case REQUEUE: case END: case lc_eof:
      return true;
    case IDENTIFIER: {
      lexical_class_enum n = prs_next();
      return n == lc_left_paren || n == lc_period || n == IS_ASSIGNED;
    }
    default:
      return false;
  }
}

void prs_parse_declarative_part() {
  while (!ends_declarative_part(prs_cur())) {
    source_position start = prs_cur_pos();
    lexical_class_enum start_class = prs_cur();
    prs_parse_declarative_item();
    if (prs_cur() == start_class && prs_cur_pos().srcpos_char_pos == start.srcpos_char_pos)
      err_ignore_through_semicolon();
  }
  print_subp_override_error_if_any(vis_current_region());
  vis_freeze_current_region();
}

