// Categorization and library-unit pragmas: Preelaborate, Pure and
// Elaborate_Body, and the distribution pragmas Remote_Call_Interface,
// Remote_Types and Shared_Passive.
//
// Each finds the library unit it applies to and hands the categorization to
// the compilation-unit interface, which records it and checks the unit's
// dependences.
#include "diag.h"
#include "expressions.h"
#include "lci.h"
#include "lti.h"
#include "p_parse_util.h"
#include "p_pragmas.h"
#include "spell.h"
#include "symbols.h"
#include "tree_walk.h"
#include "types.h"

namespace {

// Preelaborate of a package instance: the instance's object declarations
// are checked as the instance's own, with messages naming the instance.
void check_preelab_in_instance(comp_unit_struct *unit) {
  sym_ref unit_sym = unit->sym;
  CONSISTENCY_CHECK_TEXT(!is_null_sym_ref(unit_sym) && sym_kind(unit_sym) == SYM_KIND_PKG,
                         "sym_kind(unit_sym) == SYM_KIND_PKG");
  designator_ptr name = unit_sym.sym_ref_sym->sym_designator;
  push_msg_instance_stack(cu_comp_unit_file_name(unit), designator_source_position(name), INST_GENERIC,
                          designator_chars(name));
  tree_walk_actions preelab_only = {};
  preelab_only.check_preelaborability = true;
  region_decls_iterator iterator;
  start_region_decls_iterator(&iterator, pkg_region(sym_to_pkg_sym(unit_sym)));
  sym_ref decl = NULL_SYM_REF;
  while (get_next_decl_in_region(&iterator, &decl)) {
    if (sym_kind(decl) != SYM_KIND_OBJ) continue;
    obj_sym_ref obj = sym_to_obj_sym(decl);
    tree_ref init = obj_initialization_expr(obj);
    if (!is_null_tree_ref(init)) {
      walk_tree(init, preelab_only);
      continue;
    }
    if (obj_is_constant(obj)) continue;  // a deferred constant
    if (!subtype_is_not_preelaborable(obj_subtype(obj))) continue;
    error_msg("10.2.1(16)", designator_source_position(decl.sym_ref_sym->sym_designator), "continuing",
              "default-initialized object is not allowed when using %s", "pragma Pure or pragma Preelaborate");
  }
  pop_msg_instance_stack();
}

// Preelaborate, Pure and Elaborate_Body: nothing happens when the pragma
// applies to no unit.
void library_unit_pragma(pragma_enum kind, pragma_location_enum location) {
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  comp_unit_struct *unit = prs_parse_optional_lib_unit_argument(location);
  if (unit == nullptr) return;
  switch (kind) {
    case pragma_preelaborate:
      if (unit->unit_info != nullptr && lti_unit_kind(unit->unit_info) == PKG_INST) check_preelab_in_instance(unit);
      lci_add_pragma_preelaborate();
      break;
    case pragma_pure: lci_add_pragma_pure(); break;
    default: lci_add_pragma_elaborate_body(); break;
  }
  add_sym_to_prag_sym(pragma_sym, unit->sym);
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

// The distribution pragmas take effect only while pragma symbols are kept;
// otherwise they are reported as not supported.
void distribution_pragma(pragma_enum kind, pragma_location_enum location, const char *lrm_ref,
                         const char *pragma_name, void (*record)()) {
  stmt_sym_ref pragma_sym = create_pragma_sym(kind, prs_cur_pos());
  comp_unit_struct *unit = prs_parse_optional_lib_unit_argument(location);
  if (fdrv_opts.new_attr_prag) {
    if (unit != nullptr) record();
  } else {
    warning_msg(lrm_ref, prs_cur_pos(), "The pragma will have no effect", "Pragma %s is not supported...",
                pragma_name);
  }
  p_pragma_emit(pragma_sym, prs_cur_pos(), location);
}

}  // namespace

bool prs_pragma_is_lib_unit_pragma(const token_struct *token) {
  if (token == nullptr || token->tok_lexical_class != IDENTIFIER || token->tok_un.tok_un_string == nullptr)
    return false;
  const char *text = token->tok_un.tok_un_string->sp_chars;
  return strcaseeq(text, "PREELABORATE") || strcaseeq(text, "PURE") || strcaseeq(text, "ELABORATE_BODY");
}

void prs_parse_pragma_preelaborate(pragma_location_enum location) {
  library_unit_pragma(pragma_preelaborate, location);
}

void prs_parse_pragma_pure(pragma_location_enum location) { library_unit_pragma(pragma_pure, location); }

void prs_parse_pragma_elaborate_body(pragma_location_enum location) {
  library_unit_pragma(pragma_elaborate_body, location);
}

void prs_pragma_REMOTE_CALL_INTERFACE(pragma_location_enum location) {
  distribution_pragma(pragma_remote_call_interface, location, "E.2.3(2)", "REMOTE_CALL_INTERFACE",
                      lci_add_pragma_remote_call_interface);
}

void prs_pragma_REMOTE_TYPES(pragma_location_enum location) {
  distribution_pragma(pragma_remote_types, location, "E.2.2(2)", "REMOTE_TYPES", lci_add_pragma_remote_types);
}

void prs_pragma_SHARED_PASSIVE(pragma_location_enum location) {
  distribution_pragma(pragma_shared_passive, location, "E.2.1(2)", "SHARED_PASSIVE", lci_add_pragma_shared_passive);
}
