// IL generation that the EMIT entries hand work to but that is not part of
// the build yet: the construct emitters, the statement-tree constructors,
// the per-file and per-unit generation, the declaration emitter and the
// run-time interface. Each reports that the construct is not yet analysed
// and does nothing. Analysis-only runs never get here: every region then
// emits nothing and the entries take their skip path.
#include "diag.h"
#include "ilgen_internal.h"

namespace {

void not_yet_analysed(const char *operation, source_position where) {
  internal_msg(where, "Continuing", "%s: not yet analysed", operation);
}

}  // namespace

void ilgen_later_emit(const char *emitter, source_position where) { not_yet_analysed(emitter, where); }

void ilgen_later_record(const char *tree_kind, source_position where) { not_yet_analysed(tree_kind, where); }

void ilgen_later(const char *operation) { not_yet_analysed(operation, NULL_SOURCE_POSITION); }

void EMIT_decl(sym_ref) { not_yet_analysed("EMIT_decl", NULL_SOURCE_POSITION); }
