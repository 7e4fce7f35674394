// Statement trees: recording the statements of deferred bodies and
// replaying them through the EMIT statement entries.
#include "stmt_trees.h"

#include <cstring>

#include "diag.h"
#include "expressions.h"
#include "heap.h"
#include "ilgen_internal.h"
#include "options.h"
#include "stmt_syms.h"
#include "symbols.h"

stmt_tree_ptr last_stmt_tree_in_list = nullptr;

const char *stmt_tree_kind_image(stmt_tree_enum kind) {
  static const char *const images[STMT_TREE_KIND_COUNT] = {
      "stmt_list_start_tree", "null_tree", "if_tree", "elsif_tree", "else_tree", "endif_tree", "case_begin_tree",
      "case_alt_tree", "case_end_tree", "begin_loop_tree", "end_loop_tree", "block_start_tree", "block_begin_tree",
      "block_end_tree", "exit_tree", "assign_tree", "return_tree", "goto_tree", "label_activation_tree", "label_tree",
      "code_tree", "proc_call_tree", "raise_tree", "reraise_tree", "start_exception_block_tree",
      "start_handler_tree", "exception_choice_tree", "start_handler_stmts_tree", "end_handler_stmts_tree",
      "end_exception_block_tree", "delay_tree", "requeue_tree", "abort_tree", "accept_start_tree",
      "accept_end_tree", "cond_entry_call_tree", "cond_entry_call_else_tree", "cond_entry_call_end_tree",
      "timed_entry_call_tree", "timed_entry_call_or_tree", "timed_entry_call_end_tree", "async_sel_delay_tree",
      "async_sel_entry_tree", "async_sel_abortable_part_tree", "async_sel_end_tree", "sa_start_tree",
      "sa_end_tree", "sa_accept_altr_tree", "sa_delay_altr_tree", "sa_end_altr_tree", "sa_terminate_altr_tree",
      "sa_else_tree", "pragma_tree"};
  int k = static_cast<int>(kind);
  return k >= 0 && k < STMT_TREE_KIND_COUNT ? images[k] : "?";
}

source_position stmt_tree_position(stmt_tree_ptr tree) {
  if (tree == nullptr || tree->src_pos == nullptr) return NULL_SOURCE_POSITION;
  return tree->src_pos->fsrcpos_srcpos;
}

// ---------------------------------------------------------------------------
// List building

namespace {

// A tree of `kind`, not linked. With spans the whole position record is
// allocated (the parser fills the span); otherwise the position only.
stmt_tree_ptr st_alloc(stmt_tree_enum kind) {
  auto *tree = static_cast<stmt_tree_ptr>(mr_alloc(mr_the_current_heap, sizeof(stmt_tree_struct)));
  memset(static_cast<void *>(tree), 0, sizeof(stmt_tree_struct));
  tree->kind = kind;
  size_t pos_size =
      sourcepos_spanning_info_needed ? sizeof(full_source_position_struct) : sizeof(source_position_struct);
  tree->src_pos = static_cast<source_position_ptr>(mr_alloc(mr_the_current_heap, pos_size));
  memset(static_cast<void *>(tree->src_pos), 0, pos_size);
  return tree;
}

stmt_tree_ptr st_new(stmt_tree_enum kind, source_position where) {
  stmt_tree_ptr tree = new_stmt_tree(kind);
  tree->src_pos->fsrcpos_srcpos = where;
  return tree;
}

source_position st_tree_position(tree_ref tree) {
  if (tree.tree_info == nullptr || tree.tree_info->tree_location == nullptr) return NULL_SOURCE_POSITION;
  return tree_source_position(tree.tree_info);
}

}  // namespace

stmt_tree_ptr initialize_stmt_tree_list(bool has_handlers, source_position begin_pos) {
  stmt_tree_ptr head = st_alloc(stmt_list_start_tree);
  head->src_pos->fsrcpos_srcpos = begin_pos;
  if (sourcepos_spanning_info_needed) {
    head->src_pos->fsrcpos_start_position = NULL_SOURCE_POSITION;
    head->src_pos->fsrcpos_end_position = NULL_SOURCE_POSITION;
  }
  head->stmt_tree_statements.stmt_list_start.has_handlers = has_handlers;
  last_stmt_tree_in_list = head;
  return head;
}

stmt_tree_ptr new_stmt_tree(stmt_tree_enum stmt_kind) {
  stmt_tree_ptr tree = st_alloc(stmt_kind);
  if (last_stmt_tree_in_list != nullptr) last_stmt_tree_in_list->next = tree;
  last_stmt_tree_in_list = tree;
  return tree;
}

stmt_tree_ptr current_stmt_tree_list() { return last_stmt_tree_in_list; }
void set_current_stmt_tree_list(stmt_tree_ptr tail) { last_stmt_tree_in_list = tail; }

bool stmt_list_has_handlers(stmt_tree_ptr stmt_list) {
  return stmt_list != nullptr && stmt_list->kind == stmt_list_start_tree &&
         stmt_list->stmt_tree_statements.stmt_list_start.has_handlers;
}

source_position stmt_list_begin_position(stmt_tree_ptr stmt_list) { return stmt_tree_position(stmt_list); }

#define ST_INFO(tree, member) (tree)->stmt_tree_statements.member

stmt_tree_ptr new_if_stmt_tree(tree_ref if_cond_tree, source_position if_src_pos) {
  stmt_tree_ptr t = st_new(if_tree, if_src_pos);
  ST_INFO(t, if_stmt).if_cond_tree = if_cond_tree;
  return t;
}
stmt_tree_ptr new_elsif_stmt_tree(tree_ref elsif_cond_tree, source_position elsif_src_pos) {
  stmt_tree_ptr t = st_new(elsif_tree, elsif_src_pos);
  ST_INFO(t, elsif_stmt).elsif_cond_tree = elsif_cond_tree;
  return t;
}
stmt_tree_ptr new_else_stmt_tree(source_position else_src_pos) { return st_new(else_tree, else_src_pos); }
stmt_tree_ptr new_endif_stmt_tree(source_position endif_src_pos) { return st_new(endif_tree, endif_src_pos); }
stmt_tree_ptr new_case_stmt_begin_tree(tree_ref case_tree, source_position case_begin_src_pos) {
  stmt_tree_ptr t = st_new(case_begin_tree, case_begin_src_pos);
  ST_INFO(t, case_stmt_begin).case_tree = case_tree;
  return t;
}
stmt_tree_ptr new_case_stmt_alt_tree(discrete_choice_list_ref choice_list, source_position case_alt_src_pos) {
  stmt_tree_ptr t = st_new(case_alt_tree, case_alt_src_pos);
  ST_INFO(t, case_stmt_alt).case_alternative_tree = choice_list;
  return t;
}
stmt_tree_ptr new_case_stmt_end_tree(source_position case_end_src_pos) {
  return st_new(case_end_tree, case_end_src_pos);
}
stmt_tree_ptr new_begin_loop_stmt_tree(iter_tree_ptr loop_iter, source_position loop_begin_src_pos) {
  stmt_tree_ptr t = st_new(begin_loop_tree, loop_begin_src_pos);
  ST_INFO(t, loop_begin_stmt).loop_iter_tree = loop_iter;
  return t;
}
stmt_tree_ptr new_end_loop_stmt_tree(sym_ref loop_label, source_position loop_end_src_pos) {
  stmt_tree_ptr t = st_new(end_loop_tree, loop_end_src_pos);
  ST_INFO(t, loop_end_stmt).loop_label = loop_label;
  return t;
}
stmt_tree_ptr new_block_start_stmt_tree(region_ref block_declarative_part, source_position block_start_src_pos) {
  stmt_tree_ptr t = st_new(block_start_tree, block_start_src_pos);
  ST_INFO(t, block_start_stmt).block_declarative_part = block_declarative_part;
  return t;
}
stmt_tree_ptr new_block_begin_stmt_tree(region_ref block_declarative_part, source_position block_begin_src_pos,
                                        bool block_has_handlers) {
  stmt_tree_ptr t = st_new(block_begin_tree, block_begin_src_pos);
  ST_INFO(t, block_begin_stmt).block_declarative_part = block_declarative_part;
  ST_INFO(t, block_begin_stmt).block_has_handlers = block_has_handlers;
  return t;
}
stmt_tree_ptr new_block_end_stmt_tree(source_position block_end_src_pos) {
  return st_new(block_end_tree, block_end_src_pos);
}
stmt_tree_ptr new_exit_stmt_tree(source_position exit_src_pos, sym_ref loop_name, tree_ref when_expr) {
  stmt_tree_ptr t = st_new(exit_tree, exit_src_pos);
  ST_INFO(t, exit_stmt).loop_name = loop_name;
  ST_INFO(t, exit_stmt).when_expr = when_expr;
  return t;
}
stmt_tree_ptr new_assign_stmt_tree(tree_ref lhs_tree, tree_ref rhs_tree) {
  stmt_tree_ptr t = st_new(assign_tree, st_tree_position(lhs_tree));
  ST_INFO(t, assign_stmt).lhs_tree = lhs_tree;
  ST_INFO(t, assign_stmt).rhs_tree = rhs_tree;
  return t;
}
stmt_tree_ptr new_return_stmt_tree(tree_ref return_expr, source_position return_src_pos) {
  stmt_tree_ptr t = st_new(return_tree, return_src_pos);
  ST_INFO(t, return_stmt).return_exp_tree = return_expr;
  return t;
}
stmt_tree_ptr new_goto_stmt_tree(sym_ref label, source_position goto_src_pos) {
  stmt_tree_ptr t = st_new(goto_tree, goto_src_pos);
  ST_INFO(t, goto_stmt).goto_label = label;
  return t;
}
stmt_tree_ptr new_label_activation_tree(sym_ref label) {
  stmt_tree_ptr t = st_new(label_activation_tree, NULL_SOURCE_POSITION);
  ST_INFO(t, label).labeled_stmt_label = label;
  return t;
}
stmt_tree_ptr new_label_tree(sym_ref label, source_position label_src_pos) {
  stmt_tree_ptr t = st_new(label_tree, label_src_pos);
  ST_INFO(t, label).labeled_stmt_label = label;
  return t;
}
stmt_tree_ptr new_code_tree(tree_ref mci_tree) {
  stmt_tree_ptr t = st_new(code_tree, st_tree_position(mci_tree));
  ST_INFO(t, code).mci_tree = mci_tree;
  return t;
}
stmt_tree_ptr new_proc_call_stmt_tree(tree_ref call_tree) {
  stmt_tree_ptr t = st_new(proc_call_tree, st_tree_position(call_tree));
  ST_INFO(t, proc_call_stmt).proc_call_tree = call_tree;
  return t;
}
stmt_tree_ptr new_raise_stmt_tree(source_position raise_src_pos, exception_sym_ref raise_name) {
  stmt_tree_ptr t = st_new(raise_tree, raise_src_pos);
  ST_INFO(t, raise_stmt).raise_name = raise_name;
  return t;
}
stmt_tree_ptr new_reraise_stmt_tree(source_position reraise_src_pos) {
  return st_new(reraise_tree, reraise_src_pos);
}
stmt_tree_ptr new_start_exception_block_stmt_tree(source_position EXCEPTION_src_pos) {
  return st_new(start_exception_block_tree, EXCEPTION_src_pos);
}
stmt_tree_ptr new_start_handler_stmt_tree(source_position WHEN_src_pos) {
  return st_new(start_handler_tree, WHEN_src_pos);
}
stmt_tree_ptr new_exception_choice_stmt_tree(source_position src_pos, exception_sym_ref exception_name) {
  stmt_tree_ptr t = st_new(exception_choice_tree, src_pos);
  ST_INFO(t, exception_choice).exception_name = exception_name;
  return t;
}
stmt_tree_ptr new_start_handler_stmts_stmt_tree(source_position first_stmt_src_pos, obj_sym_ref choice_parameter) {
  stmt_tree_ptr t = st_new(start_handler_stmts_tree, first_stmt_src_pos);
  ST_INFO(t, start_handler_stmts).choice_parameter = choice_parameter;
  return t;
}
stmt_tree_ptr new_end_handler_stmts_stmt_tree(source_position last_stmt_src_pos) {
  return st_new(end_handler_stmts_tree, last_stmt_src_pos);
}
stmt_tree_ptr new_end_exception_block_stmt_tree(source_position last_handler_end_src_pos) {
  return st_new(end_exception_block_tree, last_handler_end_src_pos);
}
stmt_tree_ptr new_delay_stmt_tree(source_position delay_src_pos, tree_ref delay_expr) {
  stmt_tree_ptr t = st_new(delay_tree, delay_src_pos);
  ST_INFO(t, delay_stmt).delay_expr = delay_expr;
  return t;
}
stmt_tree_ptr new_requeue_stmt_tree(source_position requeue_src_pos, tree_ref entry_name, sym_ref enclosing_sym,
                                    bool with_abort) {
  stmt_tree_ptr t = st_new(requeue_tree, requeue_src_pos);
  ST_INFO(t, requeue_stmt).entry_name = entry_name;
  ST_INFO(t, requeue_stmt).enclosing_sym = enclosing_sym;
  ST_INFO(t, requeue_stmt).with_abort = with_abort;
  return t;
}
stmt_tree_ptr new_abort_stmt_tree(source_position abort_src_pos, tree_ref task_name) {
  stmt_tree_ptr t = st_new(abort_tree, abort_src_pos);
  ST_INFO(t, abort_stmt).task_name = task_name;
  return t;
}
stmt_tree_ptr new_accept_start_stmt_tree(source_position accept_src_pos, stmt_sym_ref accept_sym,
                                         tree_ref entry_member_index) {
  stmt_tree_ptr t = st_new(accept_start_tree, accept_src_pos);
  ST_INFO(t, accept_start_stmt).accept_sym = accept_sym;
  ST_INFO(t, accept_start_stmt).entry_member_index = entry_member_index;
  return t;
}
stmt_tree_ptr new_accept_end_stmt_tree(source_position accept_end_src_pos) {
  return st_new(accept_end_tree, accept_end_src_pos);
}
stmt_tree_ptr new_cond_entry_call_start_tree(source_position src_pos) { return st_new(cond_entry_call_tree, src_pos); }
stmt_tree_ptr new_cond_entry_call_else_tree(source_position else_src_pos) {
  return st_new(cond_entry_call_else_tree, else_src_pos);
}
stmt_tree_ptr new_cond_entry_call_end_tree(source_position start_src_pos, source_position end_src_pos,
                                           tree_ref entry_call) {
  stmt_tree_ptr t = st_new(cond_entry_call_end_tree, end_src_pos);
  ST_INFO(t, cond_entry_call_end).start_pos = start_src_pos;
  ST_INFO(t, cond_entry_call_end).entry_call = entry_call;
  return t;
}
stmt_tree_ptr new_timed_entry_call_start_tree(source_position src_pos) {
  return st_new(timed_entry_call_tree, src_pos);
}
stmt_tree_ptr new_timed_entry_call_or_tree(source_position or_src_pos) {
  return st_new(timed_entry_call_or_tree, or_src_pos);
}
stmt_tree_ptr new_timed_entry_call_end_tree(source_position start_src_pos, source_position end_src_pos,
                                            tree_ref entry_call, tree_ref delay_expr) {
  stmt_tree_ptr t = st_new(timed_entry_call_end_tree, end_src_pos);
  ST_INFO(t, timed_entry_call_end).start_pos = start_src_pos;
  ST_INFO(t, timed_entry_call_end).entry_call = entry_call;
  ST_INFO(t, timed_entry_call_end).delay_expr = delay_expr;
  return t;
}
stmt_tree_ptr new_async_select_delay_start_tree(source_position async_sel_src_pos, tree_ref delay_expr) {
  stmt_tree_ptr t = st_new(async_sel_delay_tree, async_sel_src_pos);
  ST_INFO(t, async_sel_delay).delay_expr = delay_expr;
  return t;
}
stmt_tree_ptr new_async_select_entry_start_tree(source_position async_sel_src_pos, tree_ref entry_call) {
  stmt_tree_ptr t = st_new(async_sel_entry_tree, async_sel_src_pos);
  ST_INFO(t, async_sel_entry).entry_call = entry_call;
  return t;
}
stmt_tree_ptr new_async_select_abortable_part_tree(source_position abortable_src_pos) {
  return st_new(async_sel_abortable_part_tree, abortable_src_pos);
}
stmt_tree_ptr new_async_select_stmt_end_tree(source_position async_sel_end_src_pos) {
  return st_new(async_sel_end_tree, async_sel_end_src_pos);
}
stmt_tree_ptr new_selective_accept_start_stmt_tree(source_position sa_start_src_pos) {
  return st_new(sa_start_tree, sa_start_src_pos);
}
stmt_tree_ptr new_selective_accept_end_stmt_tree(source_position sa_end_src_pos, int number_of_alts) {
  stmt_tree_ptr t = st_new(sa_end_tree, sa_end_src_pos);
  ST_INFO(t, sel_accept_end_stmt).number_of_alts = number_of_alts;
  return t;
}
stmt_tree_ptr new_sa_accept_altr_stmt_tree(source_position sa_accept_altr_src_pos, tree_ref guard, int alt_index) {
  stmt_tree_ptr t = st_new(sa_accept_altr_tree, sa_accept_altr_src_pos);
  ST_INFO(t, sa_accept_altr_stmt).guard = guard;
  ST_INFO(t, sa_accept_altr_stmt).alt_index = alt_index;
  return t;
}
stmt_tree_ptr new_sa_delay_altr_stmt_tree(source_position sa_delay_altr_src_pos, tree_ref guard, int alt_index) {
  stmt_tree_ptr t = st_new(sa_delay_altr_tree, sa_delay_altr_src_pos);
  ST_INFO(t, sa_delay_altr_stmt).guard = guard;
  ST_INFO(t, sa_delay_altr_stmt).alt_index = alt_index;
  return t;
}
stmt_tree_ptr new_sa_terminate_altr_stmt_tree(source_position terminate_src_pos, tree_ref guard) {
  stmt_tree_ptr t = st_new(sa_terminate_altr_tree, terminate_src_pos);
  ST_INFO(t, sa_terminate_altr_stmt).guard = guard;
  return t;
}
stmt_tree_ptr new_sa_else_altr_stmt_tree(source_position else_src_pos, int alt_index) {
  stmt_tree_ptr t = st_new(sa_else_tree, else_src_pos);
  ST_INFO(t, sa_else_altr_stmt).alt_index = alt_index;
  return t;
}
stmt_tree_ptr new_sa_altr_end_stmt_tree(source_position sa_altr_end_src_pos) {
  return st_new(sa_end_altr_tree, sa_altr_end_src_pos);
}
stmt_tree_ptr new_pragma_stmt_tree(source_position pragma_src_pos, stmt_sym_ref pragma_sym) {
  stmt_tree_ptr t = st_new(pragma_tree, pragma_src_pos);
  ST_INFO(t, pragma_stmt).pragma_sym = pragma_sym;
  return t;
}

// ---------------------------------------------------------------------------
// Replay

namespace {

// A stored semantic tree seen in the replay context.
tree_ref rt_tree(context_ptr c, tree_ref stored) { return new_tree_ref(c, stored.tree_info); }

sym_ref rt_sym(context_ptr c, sym_ref stored) {
  if (stored.sym_ref_sym == nullptr) return stored;
  return sym_ref{improve_context(c, stored.sym_ref_context), stored.sym_ref_sym};
}

exception_sym_ref rt_exception(context_ptr c, exception_sym_ref stored) {
  if (stored.sym_ref_sym == nullptr) return stored;
  return exception_sym_ref{improve_context(c, stored.sym_ref_context), stored.sym_ref_sym};
}

obj_sym_ref rt_obj(context_ptr c, obj_sym_ref stored) {
  if (stored.sym_ref_sym == nullptr) return stored;
  return obj_sym_ref{improve_context(c, stored.sym_ref_context), stored.sym_ref_sym};
}

stmt_sym_ref rt_stmt_sym(context_ptr c, stmt_sym_ref stored) {
  if (stored.sym_ref_sym == nullptr) return stored;
  sym_ref sym = rt_sym(c, stmt_sym_to_sym(stored));
  return stmt_sym_ref{sym.sym_ref_context, stored.sym_ref_sym};
}

// The context in which the statements nested in a region-bearing construct
// are replayed: a nested one when the region's reference carries a context.
context_ptr rt_nested(context_ptr c, region_ref region) {
  if (region.region_ref_region == nullptr || region.region_ref_context == nullptr) return c;
  context_ptr nested = new_nested_context(region.region_ref_context, c, region_last_ili_slot_allocated(region));
  extend_context_llst_vector(nested, region_last_llst_slot_allocated(region));
  return nested;
}

source_position rt_pos(stmt_tree_ptr t) { return stmt_tree_position(t); }

void rt_out_of_order(stmt_tree_ptr t) {
  internal_msg(rt_pos(t), "Ignoring unexpected stmt_tree", "Statement tree out of order");
}

bool rt_is_middle_or_closing(stmt_tree_enum kind) {
  switch (kind) {
    case elsif_tree: case else_tree: case endif_tree: case end_loop_tree: case block_begin_tree:
    case block_end_tree: case end_handler_stmts_tree: case accept_end_tree: case cond_entry_call_else_tree:
    case cond_entry_call_end_tree: case timed_entry_call_or_tree: case timed_entry_call_end_tree:
    case async_sel_abortable_part_tree: case async_sel_end_tree: case sa_end_tree: case sa_accept_altr_tree:
    case sa_delay_altr_tree: case sa_end_altr_tree: case sa_terminate_altr_tree: case sa_else_tree:
      return true;
    default:
      return false;
  }
}

// Replays the trees after the opening tree of a compound statement until
// `closing`. `middle` handles a middle kind of this statement and answers
// whether it was one; the closing tree is handed to `close`. Returns the
// tree after the closing one, or null when the list ends first.
template <typename Middle, typename Close>
stmt_tree_ptr rt_walk_until(context_ptr c, stmt_tree_ptr first, stmt_tree_enum closing, Middle middle,
                            Close close) {
  stmt_tree_ptr t = first;
  while (t != nullptr) {
    if (t->kind == closing) {
      close(t);
      return t->next;
    }
    if (middle(t)) {
      t = t->next;
      continue;
    }
    t = walk_one_complete_statement(c, t);
  }
  return nullptr;
}

auto no_middle = [](stmt_tree_ptr) { return false; };

}  // namespace

stmt_tree_ptr walk_one_complete_statement(context_ptr c, stmt_tree_ptr t) {
  if (t == nullptr) return nullptr;
  const stmt_tree_statements_union &s = t->stmt_tree_statements;
  source_position pos = rt_pos(t);
  stmt_tree_ptr after = t->next;
  if (rt_is_middle_or_closing(t->kind)) {
    rt_out_of_order(t);
    return after;
  }
  switch (t->kind) {
    case stmt_list_start_tree:
    case null_tree:
      return after;
    case if_tree:
      EMIT_if_start(rt_tree(c, s.if_stmt.if_cond_tree), pos);
      return rt_walk_until(
          c, after, endif_tree,
          [c](stmt_tree_ptr m) {
            if (m->kind == elsif_tree) {
              EMIT_elseif_stmt(rt_tree(c, m->stmt_tree_statements.elsif_stmt.elsif_cond_tree), rt_pos(m));
              return true;
            }
            if (m->kind == else_tree) {
              EMIT_else_stmt(rt_pos(m));
              return true;
            }
            return false;
          },
          [](stmt_tree_ptr e) { EMIT_endif_stmt(rt_pos(e)); });
    case case_begin_tree:
      EMIT_case_start(pos, rt_tree(c, s.case_stmt_begin.case_tree));
      return after;
    case case_alt_tree:
      EMIT_case_alternative(pos, rt_tree(c, s.case_stmt_alt.case_alternative_tree));
      return after;
    case case_end_tree:
      EMIT_case_end(pos);
      return after;
    case begin_loop_tree: {
      iter_tree_ptr iter = s.loop_begin_stmt.loop_iter_tree;
      context_ptr inner = c;
      if (iter != nullptr) inner = rt_nested(c, iter_tree_region(c, iter));
      EMIT_loop_begin_with_context(inner, iter, pos);
      return rt_walk_until(inner, after, end_loop_tree, no_middle, [](stmt_tree_ptr e) {
        EMIT_loop_end(e->stmt_tree_statements.loop_end_stmt.loop_label, rt_pos(e));
      });
    }
    case block_start_tree: {
      region_ref region = s.block_start_stmt.block_declarative_part;
      context_ptr inner = rt_nested(c, region);
      region_ref_set_context(&region, inner);
      ilgen_later_emit("emit_block_start", pos);
      ilgen_later_emit("EMIT_decl_walk", pos);
      return rt_walk_until(
          inner, after, block_end_tree,
          [](stmt_tree_ptr m) {
            if (m->kind != block_begin_tree) return false;
            ilgen_later_emit("emit_block_begin", rt_pos(m));
            return true;
          },
          [](stmt_tree_ptr e) { ilgen_later_emit("emit_block_end", rt_pos(e)); });
    }
    case exit_tree:
      EMIT_exit_stmt(pos, rt_sym(c, s.exit_stmt.loop_name), rt_tree(c, s.exit_stmt.when_expr));
      return after;
    case assign_tree:
      EMIT_assign_stmt(rt_tree(c, s.assign_stmt.lhs_tree), rt_tree(c, s.assign_stmt.rhs_tree));
      return after;
    case return_tree:
      EMIT_return_stmt(rt_tree(c, s.return_stmt.return_exp_tree), pos);
      return after;
    case goto_tree:
      EMIT_goto_stmt(pos, rt_sym(c, s.goto_stmt.goto_label));
      return after;
    case label_activation_tree:
      EMIT_activate_label(rt_sym(c, s.label.labeled_stmt_label));
      return after;
    case label_tree:
      EMIT_label(pos, rt_sym(c, s.label.labeled_stmt_label));
      return after;
    case code_tree:
      EMIT_machine_code_insertion(rt_tree(c, s.code.mci_tree));
      return after;
    case proc_call_tree:
      EMIT_proc_call_stmt(rt_tree(c, s.proc_call_stmt.proc_call_tree));
      return after;
    case raise_tree:
      EMIT_raise_stmt(pos, rt_exception(c, s.raise_stmt.raise_name));
      return after;
    case reraise_tree:
      EMIT_reraise_stmt(pos);
      return after;
    case start_exception_block_tree:
      EMIT_start_handler_section(pos);
      return after;
    case start_handler_tree:
      EMIT_start_of_handler(pos);
      return after;
    case exception_choice_tree:
      EMIT_handled_exception_name(pos, rt_exception(c, s.exception_choice.exception_name));
      return after;
    case start_handler_stmts_tree: {
      obj_sym_ref param = rt_obj(c, s.start_handler_stmts.choice_parameter);
      context_ptr inner = c;
      if (param.sym_ref_sym != nullptr && c != nullptr) {
        inner = rt_nested(c, sym_containing_region(obj_sym_to_sym(param)));
        param.sym_ref_context = improve_context(inner, s.start_handler_stmts.choice_parameter.sym_ref_context);
      }
      EMIT_start_of_exception_handler_stmts(pos, param);
      return rt_walk_until(inner, after, end_handler_stmts_tree, no_middle,
                           [](stmt_tree_ptr e) { EMIT_end_of_exception_handler_stmts(rt_pos(e)); });
    }
    case end_exception_block_tree:
      EMIT_end_handler_section(pos);
      return after;
    case delay_tree:
      EMIT_delay_stmt(pos, rt_tree(c, s.delay_stmt.delay_expr));
      return after;
    case requeue_tree:
      EMIT_requeue_stmt(pos, rt_tree(c, s.requeue_stmt.entry_name), rt_sym(c, s.requeue_stmt.enclosing_sym),
                        s.requeue_stmt.with_abort);
      return after;
    case abort_tree:
      EMIT_abort_stmt(pos, rt_tree(c, s.abort_stmt.task_name));
      return after;
    case accept_start_tree: {
      stmt_sym_ref accept = rt_stmt_sym(c, s.accept_start_stmt.accept_sym);
      region_ref region = NULL_REGION_REF;
      profile_ref profile = NULL_PROFILE_REF;
      bool has_handlers = false;
      context_ptr inner = c;
      if (accept.sym_ref_sym != nullptr) {
        region = stmt_sym_region_ref(accept);
        profile = stmt_sym_accept_profile(accept);
        auto *info = static_cast<accept_info_struct *>(accept.sym_ref_sym->special_info);
        has_handlers = info != nullptr && info->accept_handlers != 0;
        inner = rt_nested(c, region);
        if (region.region_ref_region != nullptr) region_ref_set_context(&region, inner);
        if (profile.profile_ref_profile != nullptr)
          profile.profile_ref_context = improve_context(inner, profile.profile_ref_context);
      }
      EMIT_accept_stmt_start(pos, accept, rt_tree(c, s.accept_start_stmt.entry_member_index), profile, region,
                             has_handlers);
      return rt_walk_until(inner, after, accept_end_tree, no_middle,
                           [](stmt_tree_ptr e) { EMIT_accept_stmt_end(rt_pos(e)); });
    }
    case cond_entry_call_tree:
      EMIT_conditional_entry_call_start(pos, NULL_TREE_REF);
      return rt_walk_until(
          c, after, cond_entry_call_end_tree,
          [](stmt_tree_ptr m) {
            if (m->kind != cond_entry_call_else_tree) return false;
            EMIT_conditional_entry_call_else(rt_pos(m));
            return true;
          },
          [c](stmt_tree_ptr e) {
            const cond_entry_call_end_info &i = e->stmt_tree_statements.cond_entry_call_end;
            EMIT_conditional_entry_call_end(i.start_pos, rt_pos(e), rt_tree(c, i.entry_call));
          });
    case timed_entry_call_tree:
      EMIT_timed_entry_call_start(pos, NULL_TREE_REF);
      return rt_walk_until(
          c, after, timed_entry_call_end_tree,
          [](stmt_tree_ptr m) {
            if (m->kind != timed_entry_call_or_tree) return false;
            EMIT_timed_entry_call_or(rt_pos(m), NULL_TREE_REF);
            return true;
          },
          [c](stmt_tree_ptr e) {
            const timed_entry_call_end_info &i = e->stmt_tree_statements.timed_entry_call_end;
            EMIT_timed_entry_call_end(i.start_pos, rt_pos(e), rt_tree(c, i.entry_call), rt_tree(c, i.delay_expr));
          });
    case async_sel_delay_tree:
    case async_sel_entry_tree:
      if (t->kind == async_sel_delay_tree)
        EMIT_async_select_delay_start(pos, rt_tree(c, s.async_sel_delay.delay_expr));
      else
        EMIT_async_select_entry_start(pos, rt_tree(c, s.async_sel_entry.entry_call));
      return rt_walk_until(
          c, after, async_sel_end_tree,
          [](stmt_tree_ptr m) {
            if (m->kind != async_sel_abortable_part_tree) return false;
            EMIT_async_select_abortable_part(rt_pos(m));
            return true;
          },
          [](stmt_tree_ptr e) { EMIT_async_select_stmt_end(rt_pos(e)); });
    case sa_start_tree:
      EMIT_selective_accept_stmt_start(pos);
      return rt_walk_until(
          c, after, sa_end_tree,
          [c](stmt_tree_ptr m) {
            const stmt_tree_statements_union &i = m->stmt_tree_statements;
            switch (m->kind) {
              case sa_accept_altr_tree:
                EMIT_sa_accept_altr(rt_pos(m), rt_tree(c, i.sa_accept_altr_stmt.guard),
                                    i.sa_accept_altr_stmt.alt_index);
                return true;
              case sa_delay_altr_tree:
                EMIT_sa_delay_altr(rt_pos(m), rt_tree(c, i.sa_delay_altr_stmt.guard), i.sa_delay_altr_stmt.alt_index);
                return true;
              case sa_end_altr_tree:
                EMIT_selective_accept_end_altr(rt_pos(m));
                return true;
              case sa_terminate_altr_tree:
                EMIT_sa_terminate_altr(rt_pos(m), rt_tree(c, i.sa_terminate_altr_stmt.guard));
                return true;
              case sa_else_tree:
                EMIT_sa_else_altr(rt_pos(m), i.sa_else_altr_stmt.alt_index);
                return true;
              default:
                return false;
            }
          },
          [](stmt_tree_ptr e) {
            EMIT_selective_accept_stmt_end(rt_pos(e), e->stmt_tree_statements.sel_accept_end_stmt.number_of_alts);
          });
    case pragma_tree:
      EMIT_pragma_stmt(pos, rt_stmt_sym(c, s.pragma_stmt.pragma_sym));
      return after;
    default:
      rt_out_of_order(t);
      return after;
  }
}

void EMIT_stmt_tree_list(context_ptr context, stmt_tree_ptr tree_list) {
  for (stmt_tree_ptr t = tree_list; t != nullptr;) t = walk_one_complete_statement(context, t);
}
