// The front end's per-file state, joined in one call.
#include "parser.h"

#include "expressions.h"
#include "ilgen.h"
#include "symbols.h"
#include "types.h"

void fe_reset_source_state() {
  symbols_reset_state();
  types_reset_state();
  expressions_reset_state();
  ilgen_reset_state();
  prs_expr_reset_state();
  prs_decl_part_reset_state();
  prs_stmts_reset_state();
  prs_pragma_reset_state();
  prs_tasking_reset_state();
}
