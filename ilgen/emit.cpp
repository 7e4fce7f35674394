// The EMIT interface: the single door through which the parser and the
// compiler driver hand every statement, compilation unit and source file to
// IL generation. Each statement entry takes one of three paths from the
// region state of the innermost region: skip (the region emits nothing),
// defer (record a statement tree for later replay), or emit now.
#include <cstdio>

#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "ilgen.h"
#include "ilgen_internal.h"
#include "lti.h"
#include "options.h"
#include "switches.h"
#include "symbols.h"
#include "tm.h"

// Every IL file opened below is written through this one handle, so a descriptor points at it
// rather than owning a handle of its own.
ilw_output_struct emit_ilw_output = {nullptr, nullptr};
ilw_output_ptr ilw_current_il_output = nullptr;
// Mode "w" truncates, so opening an IL file that already exists discards its old contents.
const char *orig_il_file_mode = "w";
// Head of the stack of open files, linked through previous_file_descp. The free list uses the same
// link, so a descriptor can be on one of the two lists at a time, never on both.
file_descp_ptr top_file_descp = nullptr;
file_descp_ptr free_file_descp = nullptr;

namespace {

// Created on the first call of ilgen_run_heap. File descriptors come from it and are recycled
// through free_file_descp rather than given back to the heap.
heap_struct *run_heap = nullptr;

// ---------------------------------------------------------------------------
// Tracing

int trace_indent() {
  // The indentation is worked out from the region view on top at the moment of printing. With no
  // view, or a view without a region, the line starts in column 0; at nesting level 2 it starts
  // after 8 spaces.
  region_view_struct *top = vis_top_view();
  if (top == nullptr || top->region_view_region.region_ref_region == nullptr) return 0;
  return 4 * region_nesting_level(top->region_view_region);
}

// A trace line: the indentation, then the text, with " at line N" when the
// entry names a line.
void trace_line(const char *text, bool with_line, source_position where) {
  // Pads an empty string to the requested width, which is how a variable number of blanks is
  // printed; width 0 prints nothing.
  printf("%-*s", trace_indent(), "");
  if (with_line) {
    printf("%s at line %ld\n", text, static_cast<long>(srcpos_line(where)));
  } else {
    printf("%s\n", text);
  }
}

// Gives the statement entries that receive a tree but no position something to pass on. A null
// tree, or one without a location, yields NULL_SOURCE_POSITION instead of being dereferenced.
source_position tree_position(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(tree.tree_info);
}

// ---------------------------------------------------------------------------
// The statement protocol

struct stmt_entry {
  const char *trace;      // the trace text
  bool trace_with_line;   // followed by " at line N"
  bool trace_after_work;  // order B: the trace follows the work
  const char *tree_kind;  // the statement tree the entry records
  const char *emitter;    // the construct emitter that generates it now
};

// `where` is the statement's position; `keep_all_where` the position
// recorded when every statement is kept (the exit statement records the
// parser's current token there).
void run_stmt(const stmt_entry &e, source_position where, source_position keep_all_where) {
  // Order A prints before the region state is looked at, so a statement in a region that emits
  // nothing still shows up in the trace.
  if (!e.trace_after_work && switch_emit_trace) trace_line(e.trace, e.trace_with_line, where);
  // With this option the tree is recorded ahead of the region test, so it is kept even for a
  // statement that is then skipped, and also for one that is emitted at once.
  bool keep_all = fdrv_opts.no_heap_release_stmts != 0;
  if (keep_all) ilgen_later_record(e.tree_kind, keep_all_where);
  // Must be tested before deferral: a region that emits nothing is documented in ilgen.h as also
  // holding a deferral, so the reverse order would record trees for code that is to be skipped.
  if (!region_state_no_emitting()) {
    // The flag is global, so the caller's value is saved and put back after the work; a statement
    // handled while another is in progress then leaves the outer setting as it found it.
    bool saved_visibility = emitter_visibility;
    emitter_visibility = true;
    if (region_state_deferring_emitting()) {
      // One tree per statement: with every statement kept it exists already.
      if (!keep_all) ilgen_later_record(e.tree_kind, where);
    } else {
      // The construct is selected by name, and just the position goes with it; the operand trees
      // and symbols given to the EMIT entries are not passed along here.
      ilgen_later_emit(e.emitter, where);
    }
    emitter_visibility = saved_visibility;
  } else if (!e.trace_after_work) {
    // Order A has nothing left to do after a skip. Order B falls through instead, because its
    // trace line is still to be printed.
    return;
  }
  if (e.trace_after_work && switch_emit_trace) trace_line(e.trace, e.trace_with_line, where);
}

// The usual case, where the tree kept under no_heap_release_stmts has the same position as the
// statement.
void run_stmt(const stmt_entry &e, source_position where) { run_stmt(e, where, where); }

// ---------------------------------------------------------------------------
// File descriptors

file_descp_ptr take_file_descp() {
  // Pops a recycled descriptor if there is one and allocates otherwise. Either way it is cleared
  // afterwards, because a recycled one still carries its free-list link and its old output handle.
  file_descp_ptr d = free_file_descp;
  if (d != nullptr) {
    free_file_descp = d->previous_file_descp;
  } else {
    d = static_cast<file_descp_ptr>(mr_alloc(ilgen_run_heap(), sizeof(file_descp_struct)));
  }
  *d = file_descp_struct{};
  // The descriptor is on neither list now. The caller must see that it ends up on the stack or is
  // released, otherwise it is lost for reuse.
  return d;
}

// The descriptor must already be off the top_file_descp stack, since its link is overwritten here
// to chain it into the free list.
void release_file_descp(file_descp_ptr d) {
  if (d->il_output_handle != nullptr && d->il_output_handle->f != nullptr) {
    fclose(d->il_output_handle->f);
    // Clearing the stream matters because descriptors can share the handle: a later release
    // through the same handle finds null and does not close the stream a second time.
    d->il_output_handle->f = nullptr;
  }
  d->previous_file_descp = free_file_descp;
  free_file_descp = d;
}

// Opens the IL file when one is named; false when it cannot be created.
bool open_il_output(const char *il_filename, ilw_output_ptr *handle) {
  *handle = nullptr;
  // No name means no output was asked for, which counts as success: the result is true with a null
  // handle. A null handle alone therefore does not tell a caller that opening failed.
  if (il_filename == nullptr || *il_filename == '\0') return true;
  FILE *f = fopen(il_filename, orig_il_file_mode);
  if (f == nullptr) {
    fprintf(stderr, "IL file '%s' cannot be created.\n", il_filename);
    // The handle stays null, so a caller that carries on generates without an output file.
    return false;
  }
  ilw_init_file_output_handle(f, &emit_ilw_output);
  *handle = &emit_ilw_output;
  return true;
}

// The per-file generator takes the descriptor over and makes it the top
// one; when it did not (it is not part of the build yet), the descriptor
// and its stream go back at once rather than being lost.
void begin_generated_file(file_descp_ptr d, ilw_output_ptr handle) {
  // Set before the generator is called, so that the handle is there for it to use and
  // release_file_descp can reach the stream if the descriptor is not taken over.
  d->il_output_handle = handle;
  ilgen_later("emit_file_begin");
  // After this call d may already be on the free list. A caller that wants to go on using it has
  // to compare it with top_file_descp first.
  if (top_file_descp != d) release_file_descp(d);
}

void end_top_file() {
  // Remembered before the generator runs, because the generator may pop the stack itself and
  // top_file_descp would then name another file.
  file_descp_ptr d = top_file_descp;
  if (d == nullptr) return;
  ilgen_later("emit_file_end");
  // Pops only if the generator has not done so. The enclosing file's handle becomes current again,
  // or null when this was the outermost file.
  if (top_file_descp == d) {
    top_file_descp = d->previous_file_descp;
    ilw_current_il_output = top_file_descp != nullptr ? top_file_descp->il_output_handle : nullptr;
  }
  // Comes after the pop, because releasing replaces previous_file_descp with the head of the free
  // list and the way back to the enclosing file would be gone.
  release_file_descp(d);
}

// Forwarders to the IL generator: nothing to do in an analysis-only run.
void forward(const char *operation) {
  if (switch_analyze_only) return;
  ilgen_later(operation);
}

}  // namespace

heap_struct *ilgen_run_heap() {
  // Creating the heap on demand frees callers from any initialization order.
  if (run_heap == nullptr) run_heap = mr_new_heap();
  return run_heap;
}

void ilw_init_file_output_handle(FILE *f, ilw_output_ptr handle) {
  handle->f = f;
  // Cleared together with the new stream, so that a companion file left from an earlier use of the
  // shared handle is not taken for this one's.
  handle->extra_file = nullptr;
}

// ---------------------------------------------------------------------------
// Lifecycle

void EMIT_initialize() {
  // Empties the stack without closing or recycling anything; that is the work of
  // ilgen_reset_state.
  top_file_descp = nullptr;
  forward("emit_initialize");
}

void EMIT_pkg_standard(const char *, const char *cmd_line_arguments, const char *il_filename, const char *,
                       pkg_sym_ref) {
  (void)cmd_line_arguments;
  // IL is written just when standard_ol is set and a file is named. With the option set and the
  // name "", for example, recursion is true and the name is dropped below.
  bool recursion = !(cdrv_opts.standard_ol && il_filename != nullptr && *il_filename != '\0');
  if (recursion) {
    // Package Standard gets its low-level entries, never IL.
    region_state_start_recurse();
    il_filename = nullptr;
  }
  file_descp_ptr d = take_file_descp();
  ilw_output_ptr handle = nullptr;
  // The result is not used: a failed open has already printed its message, and processing goes on
  // with a null handle.
  open_il_output(il_filename, &handle);
  begin_generated_file(d, handle);
  ilgen_later("emit_start_comp_unit");
  ilgen_later("emit_pre_standard_initialization");
  ilgen_later("emit_comp_unit_name");
  EMIT_decl(NULL_SYM_REF);
  ilgen_later("irts_initialize");
  ilgen_later("emit_finish_comp_unit");
  // If the generator did not take d over, begin_generated_file has released it already, and ending
  // the top file would then end some other file. The comparison prevents that.
  if (top_file_descp == d) end_top_file();
  // Pairs with region_state_start_recurse above under the same condition, so the recursion state
  // is left balanced.
  if (recursion) region_state_end_recurse();
}

void EMIT_post_standard_initialization() { forward("emit_post_standard_initialization"); }

// When the IL file cannot be created, the descriptor is still handed to the generator, with a null
// handle, and the failure is reported through the result alone.
bool EMIT_file_begin(const char *, const char *, const char *il_filename, const char *) {
  file_descp_ptr d = take_file_descp();
  ilw_output_ptr handle = nullptr;
  bool opened = open_il_output(il_filename, &handle);
  begin_generated_file(d, handle);
  return opened;
}

void EMIT_file_end() { end_top_file(); }

void EMIT_start_config_pragmas() { forward("emit_start_config_pragmas"); }
void EMIT_finish_config_pragmas() { forward("emit_finish_config_pragmas"); }
void EMIT_start_comp_unit() { forward("emit_start_comp_unit"); }
void EMIT_comp_unit_name(const char *, unit_kind_enum) { forward("emit_comp_unit_name"); }
void EMIT_finish_comp_unit() { forward("emit_finish_comp_unit"); }

// Does not go through run_stmt: the region state is not consulted and no tree is recorded, but
// emitter_visibility is raised and restored in the same way.
void EMIT_pragma_revision(const char *) {
  bool saved_visibility = emitter_visibility;
  emitter_visibility = true;
  if (switch_emit_trace) trace_line("PRAGMA REVISION", false, NULL_SOURCE_POSITION);
  forward("ils_pragma_revision_string");
  emitter_visibility = saved_visibility;
}

void EMIT_pragma_at_location(stmt_sym_ref, source_position, pragma_location_enum) {}

// A null statement leaves no trace line and no recorded tree, even when every statement is
// otherwise kept.
void EMIT_null_stmt(source_position) {}

// ---------------------------------------------------------------------------
// Statements, order A: the trace comes first.

#define STMT_A(text, line, tree, emitter) \
  static const stmt_entry entry = {text, line, false, tree, emitter}
// Fixes the trace to no line number and to follow the work. The alternatives whose trace does name
// a line write their entry out in full instead.
#define STMT_B(text, tree, emitter) \
  static const stmt_entry entry = {text, false, true, tree, emitter}

// No position is passed in, so the one of the left-hand side stands for the whole assignment.
void EMIT_assign_stmt(tree_ref lhs_tree, tree_ref) {
  STMT_A("STMT: ASSIGNMENT", true, "assign_tree", "exec_assign");
  run_stmt(entry, tree_position(lhs_tree));
}

void EMIT_exit_stmt(source_position src_pos, sym_ref, tree_ref) {
  STMT_A("STMT: EXIT", true, "exit_tree", "exec_exit");
  source_position current = scan_state_stack_top != nullptr ? tm_current_token()->tok_source_position : src_pos;
  run_stmt(entry, src_pos, current);
}

void EMIT_proc_call_stmt(tree_ref call_tree) {
  STMT_A("STMT: PROCEDURE CALL", true, "proc_call_tree", "exec_proc_call");
  run_stmt(entry, tree_position(call_tree));
}

void EMIT_raise_stmt(source_position src_pos, exception_sym_ref) {
  STMT_A("STMT: RAISE", true, "raise_tree", "emit_raise");
  run_stmt(entry, src_pos);
}

void EMIT_reraise_stmt(source_position src_pos) {
  STMT_A("STMT: RERAISE", true, "reraise_tree", "emit_reraise");
  run_stmt(entry, src_pos);
}

// The handler entries are independent of each other and nothing here checks their sequence. Trees
// are recorded in the order of the calls, so the caller must make them in source order.
void EMIT_start_handler_section(source_position src_pos) {
  STMT_A("STMT: EXCEPTION", false, "start_exception_block_tree", "emit_start_handler_section");
  run_stmt(entry, src_pos);
}

void EMIT_start_of_handler(source_position src_pos) {
  STMT_A("STMT: WHEN", false, "start_handler_tree", "emit_start_of_handler");
  run_stmt(entry, src_pos);
}

void EMIT_handled_exception_name(source_position src_pos, exception_sym_ref) {
  STMT_A("STMT: EXCEPTION Handler", false, "exception_choice_tree", "emit_handled_exception_name");
  run_stmt(entry, src_pos);
}

void EMIT_start_of_exception_handler_stmts(source_position src_pos, obj_sym_ref) {
  STMT_A("STMT: EXCEPTION Handler start", false, "start_handler_stmts_tree", "emit_start_of_exception_handler_stmts");
  run_stmt(entry, src_pos);
}

void EMIT_end_of_exception_handler_stmts(source_position src_pos) {
  STMT_A("STMT: EXCEPTION Handler end", false, "end_handler_stmts_tree", "emit_end_of_exception_handler_stmts");
  run_stmt(entry, src_pos);
}

void EMIT_end_handler_section(source_position src_pos) {
  STMT_A("STMT: EXCEPTION end", false, "end_exception_block_tree", "emit_end_handler_section");
  run_stmt(entry, src_pos);
}

void EMIT_return_stmt(tree_ref, source_position src_pos) {
  STMT_A("STMT: RETURN", true, "return_tree", "exec_return");
  run_stmt(entry, src_pos);
}

void EMIT_goto_stmt(source_position src_pos, sym_ref) {
  STMT_A("STMT: GOTO", true, "goto_tree", "exec_goto");
  run_stmt(entry, src_pos);
}

void EMIT_conditional_entry_call_start(source_position src_pos, tree_ref) {
  STMT_A("STMT: CONDITIONAL ENTRY CALL", true, "cond_entry_call_tree", "emit_conditional_entry_call_start");
  run_stmt(entry, src_pos);
}

void EMIT_conditional_entry_call_else(source_position src_pos) {
  STMT_A("STMT: ELSE", false, "cond_entry_call_else_tree", "emit_conditional_entry_call_else");
  run_stmt(entry, src_pos);
}

// Just the start position is used, so the closing tree points back to where the construct began,
// not to its end.
void EMIT_conditional_entry_call_end(source_position start_pos, source_position, tree_ref) {
  STMT_A("STMT: END CONDITIONAL ENTRY CALL", false, "cond_entry_call_end_tree", "emit_conditional_entry_call_end");
  run_stmt(entry, start_pos);
}

void EMIT_timed_entry_call_start(source_position src_pos, tree_ref) {
  STMT_A("STMT: TIMED ENTRY CALL", true, "timed_entry_call_tree", "emit_timed_entry_call_start");
  run_stmt(entry, src_pos);
}

void EMIT_timed_entry_call_or(source_position src_pos, tree_ref) {
  STMT_A("STMT: OR", false, "timed_entry_call_or_tree", "emit_timed_entry_call_or");
  run_stmt(entry, src_pos);
}

void EMIT_timed_entry_call_end(source_position start_pos, source_position, tree_ref, tree_ref) {
  STMT_A("STMT: END TIMED ENTRY CALL", false, "timed_entry_call_end_tree", "emit_timed_entry_call_end");
  run_stmt(entry, start_pos);
}

void EMIT_async_select_delay_start(source_position src_pos, tree_ref) {
  STMT_A("STMT: ASYNCHRONOUS SELECT (TIMED)", true, "async_sel_delay_tree", "emit_async_select_delay_start");
  run_stmt(entry, src_pos);
}

void EMIT_async_select_entry_start(source_position src_pos, tree_ref) {
  STMT_A("STMT: ASYNCHRONOUS SELECT (ENTRY)", true, "async_sel_entry_tree", "emit_async_select_entry_start");
  run_stmt(entry, src_pos);
}

void EMIT_async_select_abortable_part(source_position src_pos) {
  STMT_A("STMT: THEN ABORT", false, "async_sel_abortable_part_tree", "emit_async_select_abortable_part");
  run_stmt(entry, src_pos);
}

void EMIT_async_select_stmt_end(source_position src_pos) {
  STMT_A("STMT: END ASYNCHRONOUS SELECT", false, "async_sel_end_tree", "emit_async_select_stmt_end");
  run_stmt(entry, src_pos);
}

void EMIT_delay_stmt(source_position src_pos, tree_ref) {
  STMT_A("STMT: DELAY", true, "delay_tree", "emit_delay_stmt");
  run_stmt(entry, src_pos);
}

void EMIT_requeue_stmt(source_position src_pos, tree_ref, sym_ref, bool) {
  STMT_A("STMT: REQUEUE", true, "requeue_tree", "emit_requeue_stmt");
  run_stmt(entry, src_pos);
}

void EMIT_abort_stmt(source_position src_pos, tree_ref) {
  STMT_A("STMT: ABORT", true, "abort_tree", "emit_abort_stmt");
  run_stmt(entry, src_pos);
}

// Has no source position to offer, so the tree or the emitter gets NULL_SOURCE_POSITION.
void EMIT_activate_label(sym_ref) {
  STMT_A("LABEL ACTIVATION", false, "label_activation_tree", "emit_activate_label");
  run_stmt(entry, NULL_SOURCE_POSITION);
}

void EMIT_label(source_position src_pos, sym_ref) {
  STMT_A("STMT: LABEL", true, "label_tree", "emit_label");
  run_stmt(entry, src_pos);
}

void EMIT_if_start(tree_ref, source_position src_pos) {
  STMT_A("STMT: IF", true, "if_tree", "emit_if_start");
  run_stmt(entry, src_pos);
}

void EMIT_elseif_stmt(tree_ref, source_position src_pos) {
  STMT_A("STMT: ELSIF", true, "elsif_tree", "emit_elseif");
  run_stmt(entry, src_pos);
}

void EMIT_else_stmt(source_position src_pos) {
  STMT_A("STMT: ELSE", false, "else_tree", "emit_else");
  run_stmt(entry, src_pos);
}

void EMIT_endif_stmt(source_position src_pos) {
  STMT_A("STMT: ENDIF", false, "endif_tree", "emit_if_end");
  run_stmt(entry, src_pos);
}

void EMIT_loop_begin(iter_tree_ptr, source_position src_pos) {
  STMT_A("STMT: LOOP", true, "begin_loop_tree", "exec_loop_begin");
  run_stmt(entry, src_pos);
}

// Records the same tree kind and uses the same emitter as EMIT_loop_begin; the context is not
// passed on, so the two calls cannot be told apart afterwards.
void EMIT_loop_begin_with_context(context_ptr, iter_tree_ptr, source_position src_pos) {
  STMT_A("STMT: LOOP", true, "begin_loop_tree", "exec_loop_begin");
  run_stmt(entry, src_pos);
}

void EMIT_loop_end(sym_ref, source_position src_pos) {
  STMT_A("STMT: END LOOP", false, "end_loop_tree", "exec_loop_end");
  run_stmt(entry, src_pos);
}

void EMIT_pragma_stmt(source_position src_pos, stmt_sym_ref) {
  STMT_A("STMT: PRAGMA", true, "pragma_tree", "elab_pragma_decl");
  run_stmt(entry, src_pos);
}

// ---------------------------------------------------------------------------
// Statements, order B: the trace follows the work, and is printed even
// where nothing is emitted.

void EMIT_block_stmt_start(region_ref, source_position src_pos) {
  // The trace is printed after the block start has been handled, so if that work changes the top
  // region view, this line is indented for the new view.
  STMT_B("DECLARE", "block_start_tree", "emit_block_start");
  run_stmt(entry, src_pos);
}

void EMIT_block_stmt_end(source_position src_pos) {
  STMT_B("END BLOCK", "block_end_tree", "emit_block_end");
  run_stmt(entry, src_pos);
}

void EMIT_case_start(source_position src_pos, tree_ref) {
  STMT_B("BEGIN CASE", "case_begin_tree", "exec_case_start");
  run_stmt(entry, src_pos);
}

void EMIT_case_alternative(source_position src_pos, discrete_choice_list_ref) {
  STMT_B("CASE ALTERNATIVE", "case_alt_tree", "exec_case_alternative");
  run_stmt(entry, src_pos);
}

void EMIT_case_end(source_position src_pos) {
  STMT_B("END CASE", "case_end_tree", "exec_case_end");
  run_stmt(entry, src_pos);
}

void EMIT_accept_stmt_start(source_position src_pos, stmt_sym_ref, tree_ref, profile_ref, region_ref, bool) {
  STMT_B("BEGIN ACCEPT", "accept_start_tree", "emit_accept_stmt_start");
  run_stmt(entry, src_pos);
}

void EMIT_accept_stmt_end(source_position src_pos) {
  STMT_B("END ACCEPT", "accept_end_tree", "emit_accept_stmt_end");
  run_stmt(entry, src_pos);
}

void EMIT_selective_accept_stmt_start(source_position src_pos) {
  STMT_B("BEGIN SELECTIVE ACCEPT", "sa_start_tree", "emit_selective_accept_stmt_start");
  run_stmt(entry, src_pos);
}

void EMIT_selective_accept_stmt_end(source_position src_pos, int) {
  STMT_B("END SELECTIVE ACCEPT", "sa_end_tree", "emit_selective_accept_stmt_end");
  run_stmt(entry, src_pos);
}

void EMIT_sa_accept_altr(source_position src_pos, tree_ref, int) {
  // Written out because the trace follows the work, as in STMT_B, yet also gives the line.
  static const stmt_entry entry = {"STMT: ACCEPT ALTERNATIVE", true, true, "sa_accept_altr_tree", "emit_sa_accept_altr"};
  run_stmt(entry, src_pos);
}

void EMIT_sa_delay_altr(source_position src_pos, tree_ref, int) {
  static const stmt_entry entry = {"STMT: DELAY ALTERNATIVE", true, true, "sa_delay_altr_tree", "emit_sa_delay_altr"};
  run_stmt(entry, src_pos);
}

void EMIT_sa_terminate_altr(source_position src_pos, tree_ref) {
  static const stmt_entry entry = {"STMT: TERMINATE ALTERNATIVE", true, true, "sa_terminate_altr_tree",
                                   "emit_sa_terminate_altr"};
  run_stmt(entry, src_pos);
}

void EMIT_sa_else_altr(source_position src_pos, int) {
  // The trace text is the same as for the else of an if statement and of a conditional entry call.
  // The tree kind and the emitter are what distinguish them.
  STMT_B("STMT: ELSE", "sa_else_tree", "emit_sa_else_altr");
  run_stmt(entry, src_pos);
}

void EMIT_selective_accept_end_altr(source_position src_pos) {
  STMT_B("END ALTERNATIVE", "sa_end_altr_tree", "emit_selective_accept_end_altr");
  run_stmt(entry, src_pos);
}

void EMIT_machine_code_insertion(tree_ref mci_tree) {
  STMT_B("END MCI", "code_tree", "exec_machine_code_insertion");
  run_stmt(entry, tree_position(mci_tree));
}

#undef STMT_A
#undef STMT_B

// ---------------------------------------------------------------------------

void ilgen_reset_state() {
  region_state_reset();
  // Files abandoned by a fatal error: their streams are closed and their
  // descriptors kept for reuse.
  while (top_file_descp != nullptr) {
    file_descp_ptr d = top_file_descp;
    // The next descriptor is taken off the link before the release, which reuses that link for the
    // free list; the other way round the loop would walk into recycled descriptors.
    top_file_descp = d->previous_file_descp;
    release_file_descp(d);
  }
  // The streams behind the handles are closed by now, so no current output may remain. The run
  // heap and the free list survive for the next file.
  ilw_current_il_output = nullptr;
}
