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
