// IL generation that the EMIT entries hand work to but that is not part of
// the build yet: the construct emitters, the statement-tree constructors,
// the per-file and per-unit generation, the declaration emitter and the
// run-time interface. Each reports that the construct is not yet analysed
// and does nothing. Analysis-only runs never get here: every region then
// emits nothing and the entries take their skip path.
#include "diag.h"
#include "ilgen_internal.h"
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

void EMIT_decl_for_llst_only(sym_ref) { not_yet_analysed("EMIT_decl_for_llst_only", NULL_SOURCE_POSITION); }
