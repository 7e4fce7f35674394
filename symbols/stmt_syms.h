// Statement symbols: statement labels, loop and block names, accept
// statements and pragmas remembered as entities; the iteration record of a
// loop statement; and declare_labels, which turns the label records that
// the structural scanner collected for a sequence of statements into
// symbols at the begin of every body and block statement.
//
// stmt_sym_to_sym and sym_to_stmt_sym are in symbols.h; stmt_sym_region_ref
// is declared there too, stmt_sym_enclosing_sym and
// stmt_sym_accept_corresponding_entry in sym_kinds.h.
#pragma once

#include <cstdint>

#include "symbols.h"

struct label_data_struct;
typedef label_data_struct *label_data_ptr;

// Label, loop and block symbols.
struct label_data_info_struct {
  label_data_ptr stmt_sym_label_data;  // null for a symbol the parser makes itself
};

// Accept statements.
struct accept_info_struct {
  subp_sym_ref corresponding_entry;
  profile_ref accept_profile;
  uint16_t accept_handlers;
  uint16_t accept_is_trivial;
};

// Pragmas remembered as entities.
struct pragma_info_struct {
  sym_ref pragma_associated_sym;
  tree_ref pragma_associated_expr1;
  tree_ref pragma_associated_expr2;
};

struct stmt_sym_struct {
  sym_struct stmt_sym_sym;
  region_ref stmt_sym_region;       // opened by a block, loop or accept statement
  sym_ref stmt_sym_enclosing_sym;   // owner of the region holding the statement
  void *special_info;               // by kind: label_data_info_struct, accept_info_struct, pragma_info_struct
};

inline bool is_null_stmt_sym_ref(stmt_sym_ref stmt) { return stmt.sym_ref_sym == nullptr; }

stmt_sym_ref new_loop_sym(designator_ptr designator, label_data_ptr label_data);
stmt_sym_ref new_block_sym(designator_ptr designator, label_data_ptr label_data);
stmt_sym_ref new_label_sym(designator_ptr designator, label_data_ptr label_data);
stmt_sym_ref new_accept_sym();
stmt_sym_ref new_pragma_sym(designator_ptr designator);

stmt_sym_ref loop_sym_to_stmt_sym(sym_ref sym);
stmt_sym_ref block_sym_to_stmt_sym(sym_ref sym);
stmt_sym_ref label_sym_to_stmt_sym(sym_ref sym);
stmt_sym_ref accept_sym_to_stmt_sym(sym_ref sym);
stmt_sym_ref pragma_sym_to_stmt_sym(sym_ref sym);

// The label data behind a label, loop or block symbol (null otherwise).
label_data_ptr stmt_sym_label_data(stmt_sym_ref stmt);
void set_stmt_sym_region(stmt_sym_ref stmt, region_ref region);
void set_stmt_sym_enclosing_sym(stmt_sym_ref stmt, sym_ref enclosing);

profile_ref stmt_sym_accept_profile(stmt_sym_ref accept);
void set_stmt_sym_accept_corresponding_entry(stmt_sym_ref accept, subp_sym_ref entry);
void set_stmt_sym_accept_profile(stmt_sym_ref accept, profile_ref profile);

sym_ref pragma_stmt_sym_associated_sym(stmt_sym_ref pragma_sym);
tree_ref pragma_stmt_sym_associated_expr1(stmt_sym_ref pragma_sym);
tree_ref pragma_stmt_sym_associated_expr2(stmt_sym_ref pragma_sym);
void set_pragma_stmt_sym_associated_sym(stmt_sym_ref pragma_sym, sym_ref sym);
void set_pragma_stmt_sym_associated_expr1(stmt_sym_ref pragma_sym, tree_ref expr);
void set_pragma_stmt_sym_associated_expr2(stmt_sym_ref pragma_sym, tree_ref expr);

// ---------------------------------------------------------------------------
// The iteration record of a loop statement
// ---------------------------------------------------------------------------

enum loop_kind_enum { LOOP_LOOP = 0, FOR_LOOP = 1, WHILE_LOOP = 2 };

struct while_info_struct {
  tree_ref while_condition;
};
struct for_info_struct {
  sym_ref for_identifier;  // the loop parameter
  bool for_in_reverse;
  subtype_ref for_subtype_def;
};

struct iter_tree_struct {
  loop_kind_enum loop_kind;
  sym_ref loop_label;
  union {
    while_info_struct while_info;
    for_info_struct for_info;
  } loop_stmt_info;
  source_position start_position;  // set only when source spans are needed
};
typedef iter_tree_struct *iter_tree_ptr;

iter_tree_ptr new_iter_tree();
inline bool is_null_iter_tree_ptr(iter_tree_ptr iter) { return iter == nullptr; }
tree_ref iter_tree_while_condition_with_improve(context_ptr context, iter_tree_ptr iter);
subtype_ref iter_tree_for_subtype_def_with_improve(context_ptr context, iter_tree_ptr iter);
sym_ref iter_tree_sym_ref_with_improve(context_ptr context, sym_ref sym);
region_ref iter_tree_region(context_ptr context, iter_tree_ptr iter);

// ---------------------------------------------------------------------------
// Labels of the body being parsed
// ---------------------------------------------------------------------------

struct label_sym_list_struct {
  stmt_sym_ref label;
  label_sym_list_struct *next;
};
typedef label_sym_list_struct *label_sym_list_ptr;

// Every label record declared so far in the current body, its nested block
// statements included, in source order.
extern label_data_ptr body_wide_label_list_obj;
// The label symbols of the last declare_labels, newest first.
extern label_sym_list_ptr BEGIN_label_list;

// What a body or block parser saves before declare_labels and restores
// after its statements and handlers.
struct label_save_struct {
  label_data_ptr saved_body_wide_list;
  label_sym_list_ptr saved_local_list;
};
void save_label_lists(label_save_struct *save);
void restore_label_lists(const label_save_struct *save);

// Called with the begin token (if any) current, right after a declarative
// part: pre-scans the statements and declares their labels, loop and block
// names in the current region.
void declare_labels();
// The same for a begin already consumed: `begin_token` is its record (a
// token of the scanned queue) or null when it is no longer available.
void declare_labels_of_begin(struct token_struct *begin_token);

// Per source file.
void stmt_syms_reset_state();
