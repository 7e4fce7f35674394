// Pragmas of Ada 83 that Ada 95 removed (Memory_Size, Storage_Unit,
// System_Name): accepted for old sources, with no effect, and checked only
// enough to keep parsing sound. The dispatcher adds the obsolescence note.
#include "p_expr.h"
#include "p_parse_util.h"
#include "p_pragmas.h"

namespace {

const char *const ADA83_REFERENCE = "Ada 83 - 13.7";

stmt_sym_ref announce_unsupported(pragma_enum kind, const char *name) {
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  warning_msg(ADA83_REFERENCE, prs_cur_pos(), "The pragma will have no effect", "Pragma %s is not supported...",
              name);
  return pragma_sym;
}

// Memory_Size and Storage_Unit: one static numeric argument.
void numeric_pragma(pragma_enum kind, const char *name, pragma_location_enum location) {
  stmt_sym_ref pragma_sym = announce_unsupported(kind, name);
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_missing(ADA83_REFERENCE, prs_cur_pos());
    err_ignore_up_to_semicolon();
    return;
  }
  tm_advance();
  add_expr_to_prag_sym(pragma_sym, prs_parse_static_numeric_expr());
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
  tm_match(lc_right_paren);
}

}  // namespace

void prs_pragma_MEMORY_SIZE(pragma_location_enum location) {
  numeric_pragma(pragma_memory_size, "MEMORY_SIZE", location);
}

void prs_pragma_STORAGE_UNIT(pragma_location_enum location) {
  numeric_pragma(pragma_storage_unit, "STORAGE_UNIT", location);
}

void prs_pragma_SYSTEM_NAME(pragma_location_enum) {
  (void)announce_unsupported(pragma_system_name, "SYSTEM_NAME");
  if (prs_cur() != lc_left_paren) {
    prs_pragma_param_required(ADA83_REFERENCE, prs_cur_pos(), "Enumeration_literal");
  } else {
    tm_advance();
    if (prs_cur() != IDENTIFIER) prs_pragma_syntax_error(ADA83_REFERENCE, prs_cur_pos(), "Identifier expected");
  }
  err_ignore_up_to_semicolon();
}
