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

void prs_parse_pragma(pragma_location_enum) {
  prs_not_yet_analysed("pragma");
  err_ignore_through_semicolon();
}

void prs_parse_basic_declarative_item(int) {
  prs_not_yet_analysed("basic_declarative_item");
  lexical_class_enum c = prs_cur();
  if (c == PACKAGE || c == PACKAGE_BODY || c == PROCEDURE || c == FUNCTION || c == TASK || c == PROTECTED ||
      c == PROCEDURE_BODY || c == FUNCTION_BODY || c == TASK_BODY || c == PROTECTED_BODY)
    prs_skip_body();
  else
    err_ignore_through_semicolon_ending_decl();
}

void prs_parse_declarative_part() {
  while (prs_cur() != BEGiN && prs_cur() != END && prs_cur() != lc_eof) prs_parse_basic_declarative_item(0);
}

void prs_parse_handled_sequence_of_statements() {
  prs_not_yet_analysed("handled_sequence_of_statements");
  int depth = 0;
  while (prs_cur() != lc_eof) {
    lexical_class_enum c = prs_cur();
    if (c == BEGiN) depth++;
    if (c == END) {
      if (depth == 0) return;
      depth--;
    }
    tm_advance();
  }
}

#define PRS_LATER_UNIT(routine, construct) \
  void routine() {                         \
    prs_not_yet_analysed(construct);       \
    prs_skip_body();                       \
  }
PRS_LATER_UNIT(prs_parse_subprogram_declaration, "subprogram_declaration")
PRS_LATER_UNIT(prs_parse_subprogram_body, "subprogram_body")
PRS_LATER_UNIT(prs_parse_subprogram_renaming_declaration, "subprogram_renaming_declaration")
PRS_LATER_UNIT(prs_parse_generic_subprogram_instantiation, "generic_instantiation")
PRS_LATER_UNIT(prs_parse_generic_declaration, "generic_declaration")
PRS_LATER_UNIT(prs_parse_generic_renaming_declaration, "generic_renaming_declaration")
PRS_LATER_UNIT(prs_parse_task_body, "task_body")
PRS_LATER_UNIT(prs_parse_protected_body, "protected_body")

pkg_sym_ref prs_parse_package_name() {
  prs_not_yet_analysed("package_name");
  err_ignore_up_to_token_ending_name(false);
  return NULL_PKG_SYM_REF;
}
