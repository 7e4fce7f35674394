// What the modules of the IL generation framework share among themselves.
#pragma once

#include "ilgen.h"

struct heap_struct;

// The heap of records that live for the whole run (recycled region states,
// file descriptors): made on first use, never released.
heap_struct *ilgen_run_heap();

// Clears the file-level region state (part of ilgen_reset_state).
void region_state_reset();

// ---------------------------------------------------------------------------
// IL generation behind the EMIT entries that is not part of the build yet
// (later.cpp). Each reports that the construct is not yet analysed through
// the diagnostics layer and does nothing else.
// ---------------------------------------------------------------------------

// The construct emitter named `emitter` (exec_assign, emit_if_start, ...).
void ilgen_later_emit(const char *emitter, source_position where);
// The statement-tree constructor of the kind `tree_kind` (assign_tree, ...).
void ilgen_later_record(const char *tree_kind, source_position where);
// emit_initialize, emit_file_begin, emit_start_comp_unit, irts_initialize, ...
void ilgen_later(const char *operation);
