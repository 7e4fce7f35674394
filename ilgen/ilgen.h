// The IL generation framework's public interface: the EMIT entry points
// through which the parser and the compiler driver hand every statement,
// compilation unit and source file to IL generation, the IL output handle,
// and the emission region state that decides, at each point of the source,
// whether to emit, to defer (record statement trees) or to skip.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

#include <cstdint>
#include <cstdio>

#include "lti.h"
#include "parser.h"
#include "util.h"

struct iter_tree_struct;
typedef iter_tree_struct *iter_tree_ptr;
typedef tree_ref discrete_choice_list_ref;
struct ess_struct_;

// ===========================================================================
// Emission region state
// ===========================================================================

struct region_state_struct {
  bool rs_no_emitting;          // nothing at all is emitted (always with one deferral)
  bool rs_inside_nonpkg;        // in a subprogram, entry, task, protected or block body
  int32_t rs_no_release_count;  // reasons not to release the region's storage
  int32_t rs_deferral_count;    // reasons to defer emission
  int32_t rs_local_deferral;    // deferrals of the current declarative part (stubs, generics)
  int32_t rs_vis_gen_inline;    // generic units and inline subprograms declared here
  int32_t rs_recursion_count;   // needed unit being read, or low-level entries only
  region_state_struct *rs_enclosing_state;  // initialised from; next free when recycled
};
typedef region_state_struct *region_state_ptr;

// The state of the file level, current wherever no region view holds one.
extern region_state_struct default_region_state;

// The current state: the top region view's, else the nearest one below it
// (which the top view then shares), else default_region_state.
region_state_ptr region_state_current();

bool region_state_no_emitting();
bool region_state_deferring_emitting();
bool region_state_emitting_LLST_or_IL();
bool region_state_emitting_IL();
bool region_state_emitting_il_for_pkg_decl_from_body();
bool region_state_inline_at_stubs();

void region_state_initialize();
void region_state_start_file();
void region_state_end_file();
void region_state_start_recurse();
void region_state_end_recurse();
void region_state_start_library_item();
void region_state_start_subunit();
void region_state_enter_subunit_parent(bool is_generic, bool is_nonpkg);
void region_state_start_pkg_spec(bool is_generic);
void region_state_end_pkg_spec();
void region_state_start_pkg_body(region_state_ptr spec_state);
void region_state_end_pkg_body(bool *do_release);
void region_state_start_subp_body(bool is_generic, bool is_inline);
void region_state_start_task_body();
void region_state_start_prot_body();
void region_state_start_block_stmt();
void region_state_end_decl_part();
void region_state_end_subp_body(bool *do_release);
void region_state_end_task_body(bool *do_release);
void region_state_end_prot_body(bool *do_release);
void region_state_end_block_stmt();
void region_state_stub_analyzed();
void region_state_stub_emitted();
void region_state_gen_spec_analyzed();
void region_state_inline_pragma_analyzed(int num_subps);
void region_state_start_LLST_only();
void region_state_end_LLST_only();
void set_region_state_no_emitting();

// ===========================================================================
// IL output and file descriptors
// ===========================================================================

struct ilw_output_struct {
  FILE *f;           // the open IL output file
  FILE *extra_file;  // the companion header, opened by the printer
};
typedef ilw_output_struct *ilw_output_ptr;

void ilw_init_file_output_handle(FILE *f, ilw_output_ptr handle);

// The one handle of the run, and the handle of the file being generated
// (null: generated, nothing written).
extern ilw_output_struct emit_ilw_output;
extern ilw_output_ptr ilw_current_il_output;
// The mode with which IL files are opened ("w").
extern const char *orig_il_file_mode;

struct file_descp_struct {
  const char *filename;
  ilw_output_ptr il_output_handle;
  file_descp_struct *previous_file_descp;  // enclosing file; next free when recycled
  void *ils_file_info;
  FILE *record_listing_file_ptr;
  source_position current_src_pos;
  comp_unit_ptr current_comp_unit;
  const char *current_filename_for_IL;
  ess_struct_ *old_ess_tos;
  ess_struct_ *old_ess_bos;
};
typedef file_descp_struct *file_descp_ptr;

extern file_descp_ptr top_file_descp;
extern file_descp_ptr free_file_descp;

// ===========================================================================
// EMIT entries: lifecycle
// ===========================================================================

void EMIT_initialize();
void EMIT_pkg_standard(const char *src_filename, const char *cmd_line_arguments, const char *il_filename,
                       const char *libid, pkg_sym_ref pkg_standard);
void EMIT_post_standard_initialization();
// FALSE only when an IL file was asked for and could not be created.
bool EMIT_file_begin(const char *src_filename, const char *cmd_line_arguments, const char *il_filename,
                     const char *libid);
void EMIT_file_end();
void EMIT_start_config_pragmas();
void EMIT_finish_config_pragmas();
void EMIT_start_comp_unit();
void EMIT_comp_unit_name(const char *full_name, unit_kind_enum kind);
void EMIT_finish_comp_unit();
void EMIT_pragma_revision(const char *revision);
void EMIT_pragma_at_location(stmt_sym_ref pragma_sym, source_position src_pos, pragma_location_enum location);
void EMIT_null_stmt(source_position src_pos);

// Declarations (emitted from their symbols).
void EMIT_decl(sym_ref sym);

// ===========================================================================
// EMIT entries: statements
// ===========================================================================

void EMIT_assign_stmt(tree_ref lhs_tree, tree_ref rhs_tree);
void EMIT_exit_stmt(source_position src_pos, sym_ref loop_name, tree_ref tree);
void EMIT_proc_call_stmt(tree_ref call_tree);
void EMIT_raise_stmt(source_position src_pos, exception_sym_ref exc_sym);
void EMIT_reraise_stmt(source_position src_pos);
void EMIT_start_handler_section(source_position src_pos);
void EMIT_start_of_handler(source_position src_pos);
void EMIT_handled_exception_name(source_position src_pos, exception_sym_ref exc_ref);
void EMIT_start_of_exception_handler_stmts(source_position src_pos, obj_sym_ref choice_parameter);
void EMIT_end_of_exception_handler_stmts(source_position src_pos);
void EMIT_end_handler_section(source_position src_pos);
void EMIT_return_stmt(tree_ref tree, source_position src_pos);
void EMIT_goto_stmt(source_position src_pos, sym_ref label);
void EMIT_conditional_entry_call_start(source_position src_pos, tree_ref entry_call);
void EMIT_conditional_entry_call_else(source_position src_pos);
void EMIT_conditional_entry_call_end(source_position start_pos, source_position end_pos, tree_ref entry_call);
void EMIT_timed_entry_call_start(source_position src_pos, tree_ref entry_call);
void EMIT_timed_entry_call_or(source_position src_pos, tree_ref delay_expr);
void EMIT_timed_entry_call_end(source_position start_pos, source_position end_pos, tree_ref entry_call,
                               tree_ref delay_expr);
void EMIT_async_select_delay_start(source_position src_pos, tree_ref delay_expr);
void EMIT_async_select_entry_start(source_position src_pos, tree_ref entry_call);
void EMIT_async_select_abortable_part(source_position src_pos);
void EMIT_async_select_stmt_end(source_position src_pos);
void EMIT_delay_stmt(source_position src_pos, tree_ref delay_expr);
void EMIT_requeue_stmt(source_position src_pos, tree_ref entry_name, sym_ref enclosing_sym, bool with_abort);
void EMIT_abort_stmt(source_position src_pos, tree_ref task_name);
void EMIT_activate_label(sym_ref label);
void EMIT_label(source_position src_pos, sym_ref label);
void EMIT_if_start(tree_ref tree, source_position src_pos);
void EMIT_elseif_stmt(tree_ref tree, source_position src_pos);
void EMIT_else_stmt(source_position src_pos);
void EMIT_endif_stmt(source_position src_pos);
void EMIT_loop_begin(iter_tree_ptr iter_tree, source_position src_pos);
void EMIT_loop_begin_with_context(context_ptr context, iter_tree_ptr iter_tree, source_position src_pos);
void EMIT_loop_end(sym_ref loop_label, source_position src_pos);
void EMIT_pragma_stmt(source_position src_pos, stmt_sym_ref pragma_sym);

void EMIT_block_stmt_start(region_ref declarative_part, source_position src_pos);
void EMIT_block_stmt_end(source_position src_pos);
void EMIT_case_start(source_position src_pos, tree_ref case_expr);
void EMIT_case_alternative(source_position src_pos, discrete_choice_list_ref choice_list);
void EMIT_case_end(source_position src_pos);
void EMIT_accept_stmt_start(source_position src_pos, stmt_sym_ref accept_sym, tree_ref entry_member_index,
                            profile_ref accept_profile, region_ref accept_region, bool has_handlers);
void EMIT_accept_stmt_end(source_position src_pos);
void EMIT_selective_accept_stmt_start(source_position src_pos);
void EMIT_selective_accept_stmt_end(source_position src_pos, int number_of_alts);
void EMIT_sa_accept_altr(source_position src_pos, tree_ref guard, int alt_index);
void EMIT_sa_delay_altr(source_position src_pos, tree_ref guard, int alt_index);
void EMIT_sa_terminate_altr(source_position src_pos, tree_ref guard);
void EMIT_sa_else_altr(source_position src_pos, int alt_index);
void EMIT_selective_accept_end_altr(source_position src_pos);
void EMIT_machine_code_insertion(tree_ref mci_tree);

// ===========================================================================
// State of the framework across a source file
// ===========================================================================

// Puts back the file-level region state, ends every file descriptor left
// open (an abandoned file), so that a restarted compiler starts clean.
// Region states and descriptors on the free lists are kept for reuse.
void ilgen_reset_state();

// EMIT entries of later IL generation modules that the compilation-unit and
// package parsers call. Under analysis only, and wherever the region state
// skips, they do nothing; anywhere else they report that the construct is
// not yet generated.
void EMIT_lib_unit_decl(sym_ref sym);
void EMIT_pkg_body_decl(pkg_sym_ref body);
void EMIT_pkg_body_begin(pkg_sym_ref body, source_position begin_position, bool has_handlers);
void EMIT_pkg_body_end(source_position end_position);
void EMIT_protected_body_decl(subtype_sym_ref body);
void EMIT_protected_body_end(subtype_sym_ref body, source_position end_position);
// Gives a declaration its low-level entries without emitting IL (the symbol
// layer calls it for a subunit it reads).
void EMIT_decl_for_llst_only(sym_ref sym);

// The C target's rules on the entity a convention is given to: convention
// Program_Memory wants a library-level object that is not aliased; every
// other convention passes.
void calling_convention_check_if_allowed_for_entity(calling_convention_kind convention, tree_ref entity,
                                                    source_position position);
#include "stmt_trees.h"
