// Statement trees: the compact record of each resolved statement of a body
// whose IL cannot be generated where it is parsed (a generic unit, shared by
// all its instances; an inline body, expanded at every call), and their
// replay through the EMIT statement entries in a context that maps the
// body's entities to an instance's or a call's.
//
// A list begins with a stmt_list_start_tree and holds the trees in source
// order; compound statements are bracketed by start and end kinds inside
// the list of the enclosing body. Trees and positions come from the heap of
// the compilation unit being analysed and live as long as it.
#pragma once

#include "ilgen.h"

// Supplies a flat, linked representation of statements that can be built once and replayed many
// times. A kind and its matching union member describe each node, while factory functions supply
// the operands and positions. Building starts with initialize_stmt_tree_list, which makes the
// head, and goes on in source order through one shared tail, last_stmt_tree_in_list. Building
// another list in between therefore means saving that tail and setting it back. For replay,
// EMIT_stmt_tree_list takes the head, and walk_one_complete_statement consumes a compound
// statement through its closing kind and hands back the node that follows.
enum stmt_tree_enum {
  stmt_list_start_tree = 0,
  null_tree = 1,
  if_tree = 2,
  elsif_tree = 3,
  else_tree = 4,
  endif_tree = 5,
  case_begin_tree = 6,
  case_alt_tree = 7,
  case_end_tree = 8,
  begin_loop_tree = 9,
  end_loop_tree = 10,
  block_start_tree = 11,
  block_begin_tree = 12,
  block_end_tree = 13,
  exit_tree = 14,
  assign_tree = 15,
  return_tree = 16,
  goto_tree = 17,
  label_activation_tree = 18,
  label_tree = 19,
  code_tree = 20,
  proc_call_tree = 21,
  raise_tree = 22,
  reraise_tree = 23,
  start_exception_block_tree = 24,
  start_handler_tree = 25,
  exception_choice_tree = 26,
  start_handler_stmts_tree = 27,
  end_handler_stmts_tree = 28,
  end_exception_block_tree = 29,
  delay_tree = 30,
  requeue_tree = 31,
  abort_tree = 32,
  accept_start_tree = 33,
  accept_end_tree = 34,
  cond_entry_call_tree = 35,
  cond_entry_call_else_tree = 36,
  cond_entry_call_end_tree = 37,
  timed_entry_call_tree = 38,
  timed_entry_call_or_tree = 39,
  timed_entry_call_end_tree = 40,
  async_sel_delay_tree = 41,
  async_sel_entry_tree = 42,
  async_sel_abortable_part_tree = 43,
  async_sel_end_tree = 44,
  sa_start_tree = 45,
  sa_end_tree = 46,
  sa_accept_altr_tree = 47,
  sa_delay_altr_tree = 48,
  sa_end_altr_tree = 49,
  sa_terminate_altr_tree = 50,
  sa_else_tree = 51,
  pragma_tree = 52
};
constexpr int STMT_TREE_KIND_COUNT = 53;

// The print name of a kind ("if_tree", ...); "?" outside the enumeration.
const char *stmt_tree_kind_image(stmt_tree_enum kind);

// Kept on the head so that the presence of handlers is known before any statement is replayed,
// without searching ahead for start_exception_block_tree.
struct stmt_list_start_info { bool has_handlers; };
struct if_stmt_info { tree_ref if_cond_tree; };
struct elsif_stmt_info { tree_ref elsif_cond_tree; };
// An else has no operand. The dummy field carries no information; the kind and the position say it
// all.
struct else_stmt_info { int dummy; };
struct endif_stmt_info { int dummy; };
struct case_stmt_begin_info { tree_ref case_tree; };
struct case_stmt_alt_info { discrete_choice_list_ref case_alternative_tree; };
struct loop_begin_stmt_info { iter_tree_ptr loop_iter_tree; };
// The label is recorded on the closing tree only; begin_loop_tree carries just the iteration
// scheme.
struct loop_end_stmt_info { sym_ref loop_label; };
struct block_start_stmt_info { region_ref block_declarative_part; };
// Repeats the region given at block start, because declarations and statements are opened by
// separate trees. The handler flag belongs here since handlers guard the statements of a block,
// not its declarations.
struct block_begin_stmt_info { region_ref block_declarative_part; bool block_has_handlers; };
// Ada lets an exit omit the loop name, the condition or both, so the two fields are independent of
// each other.
struct exit_stmt_info { sym_ref loop_name; tree_ref when_expr; };
struct assign_stmt_info { tree_ref lhs_tree; tree_ref rhs_tree; };
struct return_stmt_info { tree_ref return_exp_tree; };
struct goto_stmt_info { sym_ref goto_label; };
struct label_info { sym_ref labeled_stmt_label; };
struct code_info { tree_ref mci_tree; };
struct proc_call_stmt_info { tree_ref proc_call_tree; };
struct raise_stmt_info { exception_sym_ref raise_name; };
// A raise without a name has a kind of its own, so replay tells the two forms apart by kind and
// not by testing raise_name.
struct reraise_stmt_info { int dummy; };
struct exception_choice_info { exception_sym_ref exception_name; };
struct start_handler_stmts_info { obj_sym_ref choice_parameter; };
struct delay_stmt_info { tree_ref delay_expr; };
struct requeue_stmt_info { tree_ref entry_name; sym_ref enclosing_sym; bool with_abort; };
struct abort_stmt_info { tree_ref task_name; };
struct accept_start_stmt_info { stmt_sym_ref accept_sym; tree_ref entry_member_index; };
// The entry call is held by the end tree, while the start tree receives only a position. start_pos
// is kept as well, so that the end can refer to the beginning of the statement without a link back
// to it.
struct cond_entry_call_end_info { source_position start_pos; tree_ref entry_call; };
struct timed_entry_call_end_info { source_position start_pos; tree_ref entry_call; tree_ref delay_expr; };
struct async_sel_delay_info { tree_ref delay_expr; };
struct async_sel_entry_info { tree_ref entry_call; };
// The number of alternatives is recorded at the end of the select, so a reader that needs it at
// sa_start_tree has to look ahead.
struct sel_accept_end_stmt_info { int number_of_alts; };
struct sa_accept_altr_stmt_info { tree_ref guard; int alt_index; };
struct sa_delay_altr_stmt_info { tree_ref guard; int alt_index; };
// Unlike the accept and delay alternatives, terminate has a guard but no index; the else part has
// an index but no guard.
struct sa_terminate_altr_stmt_info { tree_ref guard; };
struct sa_else_altr_stmt_info { int alt_index; };
struct pragma_stmt_info { stmt_sym_ref pragma_sym; };

// The members share storage, and the kind of the enclosing tree says which one is meaningful. Some
// kinds, such as null_tree and block_end_tree, have no member of their own. A new member should be
// trivially constructible, since otherwise the union loses its implicit default constructor.
union stmt_tree_statements_union {
  stmt_list_start_info stmt_list_start;
  if_stmt_info if_stmt;
  elsif_stmt_info elsif_stmt;
  else_stmt_info else_stmt;
  endif_stmt_info endif_stmt;
  case_stmt_begin_info case_stmt_begin;
  case_stmt_alt_info case_stmt_alt;
  loop_begin_stmt_info loop_begin_stmt;
  loop_end_stmt_info loop_end_stmt;
  block_start_stmt_info block_start_stmt;
  block_begin_stmt_info block_begin_stmt;
  exit_stmt_info exit_stmt;
  assign_stmt_info assign_stmt;
  return_stmt_info return_stmt;
  goto_stmt_info goto_stmt;
  label_info label;
  code_info code;
  proc_call_stmt_info proc_call_stmt;
  raise_stmt_info raise_stmt;
  reraise_stmt_info reraise_stmt;
  exception_choice_info exception_choice;
  start_handler_stmts_info start_handler_stmts;
  delay_stmt_info delay_stmt;
  requeue_stmt_info requeue_stmt;
  abort_stmt_info abort_stmt;
  accept_start_stmt_info accept_start_stmt;
  cond_entry_call_end_info cond_entry_call_end;
  timed_entry_call_end_info timed_entry_call_end;
  async_sel_delay_info async_sel_delay;
  async_sel_entry_info async_sel_entry;
  sel_accept_end_stmt_info sel_accept_end_stmt;
  sa_accept_altr_stmt_info sa_accept_altr_stmt;
  sa_delay_altr_stmt_info sa_delay_altr_stmt;
  sa_terminate_altr_stmt_info sa_terminate_altr_stmt;
  sa_else_altr_stmt_info sa_else_altr_stmt;
  pragma_stmt_info pragma_stmt;
};

struct stmt_tree_struct {
  // The only link between trees. There is no pointer to a parent, a matching end or a previous
  // tree, so nesting has to be worked out by pairing start and end kinds while moving forward.
  stmt_tree_struct *next;
  stmt_tree_enum kind;
  // The position; the span fields exist only with "-kspan"
  // (sourcepos_spanning_info_needed), otherwise only the position itself
  // is allocated and only fsrcpos_srcpos may be read.
  source_position_ptr src_pos;
  // Read only the member that fits kind; any other would interpret the same bytes as a different
  // operand.
  stmt_tree_statements_union stmt_tree_statements;
};
typedef stmt_tree_struct *stmt_tree_ptr;

// The tail of the list being built.
extern stmt_tree_ptr last_stmt_tree_in_list;

// The position stored in a tree (the null position when none).
source_position stmt_tree_position(stmt_tree_ptr tree);

// ---------------------------------------------------------------------------
// List building
// ---------------------------------------------------------------------------

stmt_tree_ptr initialize_stmt_tree_list(bool has_handlers, source_position begin_pos);
// Takes nothing but the kind, so the position and operands are left for the caller to fill in.
stmt_tree_ptr new_stmt_tree(stmt_tree_enum stmt_kind);
stmt_tree_ptr current_stmt_tree_list();
// Expects a tail, not a head. The head cannot be reached from a tail, so whoever builds a list
// must keep the result of initialize_stmt_tree_list for the replay.
void set_current_stmt_tree_list(stmt_tree_ptr tail);
// The argument must be the head of a list, because only a stmt_list_start_tree carries this flag.
bool stmt_list_has_handlers(stmt_tree_ptr stmt_list);
source_position stmt_list_begin_position(stmt_tree_ptr stmt_list);

// An if with one elsif and an else becomes if_tree, statements, elsif_tree, statements, else_tree,
// statements, endif_tree. An inner if adds its own if_tree and endif_tree in between, so an elsif
// or else belongs to the innermost if still open.
stmt_tree_ptr new_if_stmt_tree(tree_ref if_cond_tree, source_position if_src_pos);
stmt_tree_ptr new_elsif_stmt_tree(tree_ref elsif_cond_tree, source_position elsif_src_pos);
stmt_tree_ptr new_else_stmt_tree(source_position else_src_pos);
stmt_tree_ptr new_endif_stmt_tree(source_position endif_src_pos);
stmt_tree_ptr new_case_stmt_begin_tree(tree_ref case_tree, source_position case_begin_src_pos);
// One tree covers a whole alternative: "when 1 | 3 =>" gives a single case_alt_tree whose list
// holds both choices.
stmt_tree_ptr new_case_stmt_alt_tree(discrete_choice_list_ref choice_list, source_position case_alt_src_pos);
stmt_tree_ptr new_case_stmt_end_tree(source_position case_end_src_pos);
stmt_tree_ptr new_begin_loop_stmt_tree(iter_tree_ptr loop_iter, source_position loop_begin_src_pos);
stmt_tree_ptr new_end_loop_stmt_tree(sym_ref loop_label, source_position loop_end_src_pos);
stmt_tree_ptr new_block_start_stmt_tree(region_ref block_declarative_part, source_position block_start_src_pos);
stmt_tree_ptr new_block_begin_stmt_tree(region_ref block_declarative_part, source_position block_begin_src_pos,
                                        bool block_has_handlers);
stmt_tree_ptr new_block_end_stmt_tree(source_position block_end_src_pos);
stmt_tree_ptr new_exit_stmt_tree(source_position exit_src_pos, sym_ref loop_name, tree_ref when_expr);
// No position is passed, unlike for most statements, so it has to come from the operands. Both
// operands have the same type, and swapping them would still compile.
stmt_tree_ptr new_assign_stmt_tree(tree_ref lhs_tree, tree_ref rhs_tree);
stmt_tree_ptr new_return_stmt_tree(tree_ref return_expr, source_position return_src_pos);
stmt_tree_ptr new_goto_stmt_tree(sym_ref label, source_position goto_src_pos);
stmt_tree_ptr new_label_activation_tree(sym_ref label);
stmt_tree_ptr new_label_tree(sym_ref label, source_position label_src_pos);
stmt_tree_ptr new_code_tree(tree_ref mci_tree);
stmt_tree_ptr new_proc_call_stmt_tree(tree_ref call_tree);
stmt_tree_ptr new_raise_stmt_tree(source_position raise_src_pos, exception_sym_ref raise_name);
stmt_tree_ptr new_reraise_stmt_tree(source_position reraise_src_pos);
stmt_tree_ptr new_start_exception_block_stmt_tree(source_position EXCEPTION_src_pos);
stmt_tree_ptr new_start_handler_stmt_tree(source_position WHEN_src_pos);
// Each tree names one exception, so "when A | B =>" needs two of them between start_handler_tree
// and start_handler_stmts_tree. This differs from a case alternative, where one tree holds the
// list.
stmt_tree_ptr new_exception_choice_stmt_tree(source_position src_pos, exception_sym_ref exception_name);
stmt_tree_ptr new_start_handler_stmts_stmt_tree(source_position first_stmt_src_pos, obj_sym_ref choice_parameter);
stmt_tree_ptr new_end_handler_stmts_stmt_tree(source_position last_stmt_src_pos);
stmt_tree_ptr new_end_exception_block_stmt_tree(source_position last_handler_end_src_pos);
stmt_tree_ptr new_delay_stmt_tree(source_position delay_src_pos, tree_ref delay_expr);
stmt_tree_ptr new_requeue_stmt_tree(source_position requeue_src_pos, tree_ref entry_name, sym_ref enclosing_sym,
                                    bool with_abort);
stmt_tree_ptr new_abort_stmt_tree(source_position abort_src_pos, tree_ref task_name);
// Opens a bracket closed by accept_end_tree, with the statements of the accept body between the
// two. The index serves an accept for a member of an entry family.
stmt_tree_ptr new_accept_start_stmt_tree(source_position accept_src_pos, stmt_sym_ref accept_sym,
                                         tree_ref entry_member_index);
stmt_tree_ptr new_accept_end_stmt_tree(source_position accept_end_src_pos);
stmt_tree_ptr new_cond_entry_call_start_tree(source_position src_pos);
stmt_tree_ptr new_cond_entry_call_else_tree(source_position else_src_pos);
// The two positions have the same type, so a swap compiles unnoticed. The first is stored as
// start_pos in the operands; the second is the place of the end tree itself.
stmt_tree_ptr new_cond_entry_call_end_tree(source_position start_src_pos, source_position end_src_pos,
                                           tree_ref entry_call);
stmt_tree_ptr new_timed_entry_call_start_tree(source_position src_pos);
stmt_tree_ptr new_timed_entry_call_or_tree(source_position or_src_pos);
// As with the conditional form, the operands arrive only here, after both branches. The call and
// the delay share a type, so their order matters.
stmt_tree_ptr new_timed_entry_call_end_tree(source_position start_src_pos, source_position end_src_pos,
                                            tree_ref entry_call, tree_ref delay_expr);
// An asynchronous select has two opening kinds, one for each sort of trigger, and common trees for
// the abortable part and the end. Here the trigger is stored at the start, unlike the conditional
// and timed calls.
stmt_tree_ptr new_async_select_delay_start_tree(source_position async_sel_src_pos, tree_ref delay_expr);
stmt_tree_ptr new_async_select_entry_start_tree(source_position async_sel_src_pos, tree_ref entry_call);
stmt_tree_ptr new_async_select_abortable_part_tree(source_position abortable_src_pos);
stmt_tree_ptr new_async_select_stmt_end_tree(source_position async_sel_end_src_pos);
stmt_tree_ptr new_selective_accept_start_stmt_tree(source_position sa_start_src_pos);
stmt_tree_ptr new_selective_accept_end_stmt_tree(source_position sa_end_src_pos, int number_of_alts);
stmt_tree_ptr new_sa_accept_altr_stmt_tree(source_position sa_accept_altr_src_pos, tree_ref guard, int alt_index);
stmt_tree_ptr new_sa_delay_altr_stmt_tree(source_position sa_delay_altr_src_pos, tree_ref guard, int alt_index);
stmt_tree_ptr new_sa_terminate_altr_stmt_tree(source_position terminate_src_pos, tree_ref guard);
stmt_tree_ptr new_sa_else_altr_stmt_tree(source_position else_src_pos, int alt_index);
// One closing kind serves the alternatives whatever their sort, and it carries only a position.
// Which alternative is being closed follows from the one last opened at that nesting level.
stmt_tree_ptr new_sa_altr_end_stmt_tree(source_position sa_altr_end_src_pos);
stmt_tree_ptr new_pragma_stmt_tree(source_position pragma_src_pos, stmt_sym_ref pragma_sym);

// ---------------------------------------------------------------------------
// Replay
// ---------------------------------------------------------------------------

// Replays a whole list in `context`, one complete statement after another.
void EMIT_stmt_tree_list(context_ptr context, stmt_tree_ptr tree_list);
// Replays the complete statement that begins with `current` and returns the
// tree after it (null at the end of the list).
stmt_tree_ptr walk_one_complete_statement(context_ptr context, stmt_tree_ptr current);
