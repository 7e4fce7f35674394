// Services the pragma handlers share: pragma symbols, argument-name tables,
// the optional library-unit argument of library-unit pragmas.
#include "p_parse_util.h"
#include "p_pragmas.h"

void prs_pragma_not_yet_analysed(const char *pragma_name) {
  internal_msg(prs_cur_pos(), "Skipping it", "pragma %s: not yet analysed", pragma_name);
  err_ignore_up_to_semicolon();
}

stmt_sym_ref create_pragma_sym(pragma_enum, source_position) { return NULL_STMT_SYM_REF; }
void add_sym_to_prag_sym(stmt_sym_ref, sym_ref) {}
void add_int_to_prag_sym(stmt_sym_ref, long, source_position) {}
void add_expr_to_prag_sym(stmt_sym_ref, tree_ref) {}
void add_expr2_to_prag_sym(stmt_sym_ref, tree_ref) {}
void p_pragma_emit(stmt_sym_ref, source_position, pragma_location_enum) {}

index_type set_index(const char *item, const index_record_type *table, int count) {
  if (count == 0) return table[0].value;
  for (int i = 0; i < count; i++)
    if (strcaseeq(item, table[i].name)) return table[i].value;
  return table[count].value;
}

comp_unit_struct *prs_parse_optional_lib_unit_argument(pragma_location_enum) {
  internal_msg(prs_cur_pos(), "Continuing", "%s: not yet analysed", "library unit pragma argument");
  return nullptr;
}
