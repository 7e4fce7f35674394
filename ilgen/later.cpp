// IL generation that the EMIT entries hand work to but that is not part of
// the build yet: the construct emitters, the statement-tree constructors,
// the per-file and per-unit generation, the declaration emitter and the
// run-time interface. Each reports that the construct is not yet analysed
// and does nothing. Analysis-only runs never get here: every region then
// emits nothing and the entries take their skip path.
#include "diag.h"
#include "expressions.h"
#include "ilgen_internal.h"
#include "symbols.h"
#include "sym_kinds.h"
#include "switches.h"

namespace {

void not_yet_analysed(const char *operation, source_position where) {
  internal_msg(where, "Continuing", "%s: not yet analysed", operation);
}

}  // namespace

void ilgen_later_emit(const char *emitter, source_position where) { not_yet_analysed(emitter, where); }

void ilgen_later_record(const char *tree_kind, source_position where) { not_yet_analysed(tree_kind, where); }

void ilgen_later(const char *operation) { not_yet_analysed(operation, NULL_SOURCE_POSITION); }

void EMIT_decl(sym_ref) { not_yet_analysed("EMIT_decl", NULL_SOURCE_POSITION); }

static void emit_later(const char *operation) {
  if (switch_analyze_only || region_state_no_emitting()) return;
  internal_msg(NULL_SOURCE_POSITION, "Continuing", "%s: not yet analysed", operation);
}

void EMIT_lib_unit_decl(sym_ref) { emit_later("EMIT_lib_unit_decl"); }
void EMIT_pkg_body_decl(pkg_sym_ref) { emit_later("EMIT_pkg_body_decl"); }
void EMIT_pkg_body_begin(pkg_sym_ref, source_position, bool) { emit_later("EMIT_pkg_body_begin"); }
void EMIT_pkg_body_end(source_position) { emit_later("EMIT_pkg_body_end"); }
void EMIT_protected_body_decl(subtype_sym_ref) { emit_later("EMIT_protected_body_decl"); }
void EMIT_protected_body_end(subtype_sym_ref, source_position) { emit_later("EMIT_protected_body_end"); }

void EMIT_decl_for_llst_only(sym_ref) { not_yet_analysed("EMIT_decl_for_llst_only", NULL_SOURCE_POSITION); }

// Not a stand-in: the target's check of an entity named with a convention.
void calling_convention_check_if_allowed_for_entity(calling_convention_kind convention, tree_ref entity,
                                                    source_position position) {
  if (convention != CONVENTION_PROGRAM_MEMORY) return;
  for (tree_struct *tree = entity.tree_info; tree != nullptr; tree = tree->tree_next) {
    sym_ref sym = tree->tree_kind == tr_sym ? tree->tree_suboperands.sym_suboperands.sym : NULL_SYM_REF;
    if (sym.sym_ref_sym == nullptr || sym_kind(sym) != SYM_KIND_OBJ) {
      error_msg(nullptr, position, "Continuing", "The entity must be an object.");
      continue;
    }
    sym = sym_with_improvement(entity.tree_context, sym);
    if (sym_accessibility_level(sym) > 0) {
      error_msg(nullptr, position, "Continuing", "The object must be library level (not nested in a subprogam).");
    } else if (obj_is_aliased(sym_to_obj_sym(sym))) {
      error_msg(nullptr, position, "Continuing", "The object must not be aliased.");
    }
  }
}
