// Statement symbols, the iteration record of loops, and the declaration of
// the labels, loop names and block names of a sequence of statements.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "heap.h"
#include "ilgen.h"
#include "options.h"
#include "symbols.h"
#include "tm.h"
#include "types.h"

label_data_ptr body_wide_label_list_obj = nullptr;
label_sym_list_ptr BEGIN_label_list = nullptr;

// Only the list heads are dropped; the nodes lie on the heap and are not freed here.
void stmt_syms_reset_state() {
  body_wide_label_list_obj = nullptr;
  BEGIN_label_list = nullptr;
}

// Copies the two head pointers, not the nodes. Records that a nested block later appends to a
// saved non-empty chain can therefore still be reached after the restore.
void save_label_lists(label_save_struct *save) {
  save->saved_body_wide_list = body_wide_label_list_obj;
  save->saved_local_list = BEGIN_label_list;
}

void restore_label_lists(const label_save_struct *save) {
  body_wide_label_list_obj = save->saved_body_wide_list;
  BEGIN_label_list = save->saved_local_list;
}

// ---------------------------------------------------------------------------
// Making statement symbols
// ---------------------------------------------------------------------------

static stmt_sym_struct *stmt_sym_alloc(sym_kind_enum kind, designator_ptr designator) {
  auto *s = static_cast<stmt_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(stmt_sym_struct)));
  // Cleared first, so that fields which initialize_sym and the lines below leave alone start as
  // zero.
  memset(s, 0, sizeof(*s));
  initialize_sym(&s->stmt_sym_sym, kind, designator);
  s->stmt_sym_region = NULL_REGION_REF;
  s->stmt_sym_enclosing_sym = NULL_SYM_REF;
  s->special_info = nullptr;
  return s;
}

// Shared by the three kinds that carry label data. stmt_sym_has_label_info must list exactly the
// kinds created through here, because it guards the cast of special_info.
static stmt_sym_ref new_named_stmt_sym(sym_kind_enum kind, designator_ptr designator, label_data_ptr label_data) {
  stmt_sym_struct *s = stmt_sym_alloc(kind, designator);
  auto *info = static_cast<label_data_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(label_data_info_struct)));
  // The info record is not cleared after allocation; this assignment fills its single field.
  info->stmt_sym_label_data = label_data;
  s->special_info = info;
  // The reference pairs the record with the context current at creation, so the symbol has to be
  // made while its own context is current.
  return {vis_current_context(), s};
}

stmt_sym_ref new_loop_sym(designator_ptr designator, label_data_ptr label_data) {
  return new_named_stmt_sym(SYM_KIND_LOOP_STMT, designator, label_data);
}

stmt_sym_ref new_block_sym(designator_ptr designator, label_data_ptr label_data) {
  return new_named_stmt_sym(SYM_KIND_BLOCK_STMT, designator, label_data);
}

stmt_sym_ref new_label_sym(designator_ptr designator, label_data_ptr label_data) {
  return new_named_stmt_sym(SYM_KIND_STMT_LABEL, designator, label_data);
}

stmt_sym_ref new_accept_sym() {
  // Without a scanner state there is no current token to ask, so the null position is used
  // instead.
  source_position position =
      scan_state_stack_top != nullptr ? tm_current_token()->tok_source_position : NULL_SOURCE_POSITION;
  char name[40];
  // The prefix takes 7 characters and a 64-bit line number at most 20, so with the terminator 28
  // of the 40 bytes are enough.
  snprintf(name, sizeof name, "Accept#%ld", static_cast<long>(srcpos_line(position)));
  stmt_sym_struct *s = stmt_sym_alloc(SYM_KIND_ACCEPT_STMT, new_dummy_designator(name, position));
  // This memory is not cleared either, so a field added to accept_info_struct needs its own
  // assignment here.
  auto *info = static_cast<accept_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(accept_info_struct)));
  info->corresponding_entry = NULL_SUBP_SYM_REF;
  info->accept_profile = NULL_PROFILE_REF;
  info->accept_handlers = false;
  info->accept_is_trivial = false;
  s->special_info = info;
  return {vis_current_context(), s};
}

stmt_sym_ref new_pragma_sym(designator_ptr designator) {
  return {vis_current_context(), stmt_sym_alloc(SYM_KIND_PRAGMA, designator)};
}

// ---------------------------------------------------------------------------
// Conversions and queries
// ---------------------------------------------------------------------------

static stmt_sym_ref checked_stmt_sym(sym_ref sym, sym_kind_enum kind, const char *check) {
  // The null test comes first, so that sym_kind is not asked about a null symbol. The text names
  // the condition that failed.
  CONSISTENCY_CHECK_TEXT(sym.sym_ref_sym != nullptr && sym_kind(sym) == kind, check);
  return sym_to_stmt_sym(sym);
}

stmt_sym_ref loop_sym_to_stmt_sym(sym_ref sym) {
  return checked_stmt_sym(sym, SYM_KIND_LOOP_STMT, "sym_kind(sym) == SYM_KIND_LOOP_STMT");
}
stmt_sym_ref block_sym_to_stmt_sym(sym_ref sym) {
  return checked_stmt_sym(sym, SYM_KIND_BLOCK_STMT, "sym_kind(sym) == SYM_KIND_BLOCK_STMT");
}
stmt_sym_ref label_sym_to_stmt_sym(sym_ref sym) {
  return checked_stmt_sym(sym, SYM_KIND_STMT_LABEL, "sym_kind(sym) == SYM_KIND_STMT_LABEL");
}
stmt_sym_ref accept_sym_to_stmt_sym(sym_ref sym) {
  return checked_stmt_sym(sym, SYM_KIND_ACCEPT_STMT, "sym_kind(sym) == SYM_KIND_ACCEPT_STMT");
}
stmt_sym_ref pragma_sym_to_stmt_sym(sym_ref sym) {
  return checked_stmt_sym(sym, SYM_KIND_PRAGMA, "sym_kind(sym) == SYM_KIND_PRAGMA");
}

static bool stmt_sym_has_label_info(stmt_sym_struct *s) {
  int kind = s->stmt_sym_sym.sym_kind;
  return kind == SYM_KIND_STMT_LABEL || kind == SYM_KIND_LOOP_STMT || kind == SYM_KIND_BLOCK_STMT;
}

label_data_ptr stmt_sym_label_data(stmt_sym_ref stmt) {
  stmt_sym_struct *s = stmt.sym_ref_sym;
  if (s == nullptr || !stmt_sym_has_label_info(s) || s->special_info == nullptr) return nullptr;
  return static_cast<label_data_info_struct *>(s->special_info)->stmt_sym_label_data;
}

region_ref stmt_sym_region_ref(stmt_sym_ref stmt) {
  region_ref region = stmt.sym_ref_sym->stmt_sym_region;
  // A null region stays null: there is nothing to improve, and callers can go on testing the
  // result for null.
  if (stmt.sym_ref_context != nullptr && region.region_ref_region != nullptr)
    return region_with_improved_context(stmt.sym_ref_context, region);
  return region;
}

void set_stmt_sym_region(stmt_sym_ref stmt, region_ref region) { stmt.sym_ref_sym->stmt_sym_region = region; }

// The improved reference is only returned, not written back, so one record can be read through
// several contexts.
sym_ref stmt_sym_enclosing_sym(stmt_sym_ref stmt) {
  sym_ref enclosing = stmt.sym_ref_sym->stmt_sym_enclosing_sym;
  if (stmt.sym_ref_context != nullptr && enclosing.sym_ref_sym != nullptr)
    return sym_with_improvement(stmt.sym_ref_context, enclosing);
  return enclosing;
}

void set_stmt_sym_enclosing_sym(stmt_sym_ref stmt, sym_ref enclosing) {
  stmt.sym_ref_sym->stmt_sym_enclosing_sym = enclosing;
}

// In contrast to stmt_sym_label_data, a null reference or another kind is a consistency error
// here, since all accept accessors need the record.
static accept_info_struct *accept_info(stmt_sym_ref accept) {
  stmt_sym_struct *s = accept.sym_ref_sym;
  CONSISTENCY_CHECK_TEXT(s != nullptr && s->stmt_sym_sym.sym_kind == SYM_KIND_ACCEPT_STMT && s->special_info != nullptr,
                         "sym_kind(sym) == SYM_KIND_ACCEPT_STMT");
  return static_cast<accept_info_struct *>(s->special_info);
}

subp_sym_ref stmt_sym_accept_corresponding_entry(stmt_sym_ref accept) {
  subp_sym_ref entry = accept_info(accept)->corresponding_entry;
  if (accept.sym_ref_context != nullptr && entry.sym_ref_sym != nullptr)
    return subp_with_improved_context(accept.sym_ref_context, entry);
  return entry;
}

profile_ref stmt_sym_accept_profile(stmt_sym_ref accept) {
  profile_ref profile = accept_info(accept)->accept_profile;
  // The test is on the context of the stored profile, not on its record: a profile stored without
  // a context is returned as it is.
  if (accept.sym_ref_context != nullptr && profile.profile_ref_context != nullptr)
    return profile_with_improved_context(accept.sym_ref_context, profile);
  return profile;
}

void set_stmt_sym_accept_corresponding_entry(stmt_sym_ref accept, subp_sym_ref entry) {
  accept_info(accept)->corresponding_entry = entry;
}

void set_stmt_sym_accept_profile(stmt_sym_ref accept, profile_ref profile) {
  accept_info(accept)->accept_profile = profile;
}

// Readers pass create as false and may get null; setters pass true and get a record.
static pragma_info_struct *pragma_info(stmt_sym_ref pragma_sym, bool create) {
  stmt_sym_struct *s = pragma_sym.sym_ref_sym;
  CONSISTENCY_CHECK_TEXT(s != nullptr && s->stmt_sym_sym.sym_kind == SYM_KIND_PRAGMA, "sym_kind(sym) == SYM_KIND_PRAGMA");
  // Made once and then shared by the three setters. After only the first expression has been set,
  // the associated symbol and second expression still read as null references.
  if (s->special_info == nullptr && create) {
    auto *info = static_cast<pragma_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(pragma_info_struct)));
    info->pragma_associated_sym = NULL_SYM_REF;
    info->pragma_associated_expr1 = NULL_TREE_REF;
    info->pragma_associated_expr2 = NULL_TREE_REF;
    s->special_info = info;
  }
  return static_cast<pragma_info_struct *>(s->special_info);
}

static tree_ref pragma_expr_improved(stmt_sym_ref pragma_sym, tree_ref expr) {
  if (pragma_sym.sym_ref_context != nullptr && expr.tree_info != nullptr)
    expr.tree_context = improve_context(pragma_sym.sym_ref_context, expr.tree_context);
  return expr;
}

sym_ref pragma_stmt_sym_associated_sym(stmt_sym_ref pragma_sym) {
  pragma_info_struct *info = pragma_info(pragma_sym, false);
  if (info == nullptr) return NULL_SYM_REF;
  sym_ref sym = info->pragma_associated_sym;
  if (pragma_sym.sym_ref_context != nullptr && sym.sym_ref_sym != nullptr)
    return sym_with_improvement(pragma_sym.sym_ref_context, sym);
  return sym;
}

tree_ref pragma_stmt_sym_associated_expr1(stmt_sym_ref pragma_sym) {
  pragma_info_struct *info = pragma_info(pragma_sym, false);
  return info == nullptr ? NULL_TREE_REF : pragma_expr_improved(pragma_sym, info->pragma_associated_expr1);
}

tree_ref pragma_stmt_sym_associated_expr2(stmt_sym_ref pragma_sym) {
  pragma_info_struct *info = pragma_info(pragma_sym, false);
  return info == nullptr ? NULL_TREE_REF : pragma_expr_improved(pragma_sym, info->pragma_associated_expr2);
}

void set_pragma_stmt_sym_associated_sym(stmt_sym_ref pragma_sym, sym_ref sym) {
  pragma_info(pragma_sym, true)->pragma_associated_sym = sym;
}
void set_pragma_stmt_sym_associated_expr1(stmt_sym_ref pragma_sym, tree_ref expr) {
  pragma_info(pragma_sym, true)->pragma_associated_expr1 = expr;
}
void set_pragma_stmt_sym_associated_expr2(stmt_sym_ref pragma_sym, tree_ref expr) {
  pragma_info(pragma_sym, true)->pragma_associated_expr2 = expr;
}

// ---------------------------------------------------------------------------
// Iteration records
// ---------------------------------------------------------------------------

iter_tree_ptr new_iter_tree() {
  auto *iter = static_cast<iter_tree_struct *>(mr_alloc(mr_the_current_heap, sizeof(iter_tree_struct)));
  // Clearing the whole record also clears the union, so its loop information starts empty
  // whichever member is used later.
  memset(iter, 0, sizeof(*iter));
  // Starts as a plain loop. Code that changes the kind must fill the matching union member too,
  // because iter_tree_region picks the member by loop_kind.
  iter->loop_kind = LOOP_LOOP;
  iter->loop_label = NULL_SYM_REF;
  iter->start_position = NULL_SOURCE_POSITION;
  if (sourcepos_spanning_info_needed && scan_state_stack_top != nullptr)
    iter->start_position = tm_current_token()->tok_source_position;
  return iter;
}

// Reads while_info without looking at loop_kind, so the record must be that of a while loop; in
// another loop the same storage may hold for_info.
tree_ref iter_tree_while_condition_with_improve(context_ptr context, iter_tree_ptr iter) {
  tree_ref condition = iter->loop_stmt_info.while_info.while_condition;
  if (condition.tree_info != nullptr) condition.tree_context = improve_context(context, condition.tree_context);
  return condition;
}

// Valid for a for loop only, for the same union reason. A null context returns the subtype as
// stored.
subtype_ref iter_tree_for_subtype_def_with_improve(context_ptr context, iter_tree_ptr iter) {
  subtype_ref subtype = iter->loop_stmt_info.for_info.for_subtype_def;
  if (context != nullptr && subtype.subtype_ref_subtype != nullptr)
    return subtype_with_improvement(context, subtype);
  return subtype;
}

sym_ref iter_tree_sym_ref_with_improve(context_ptr context, sym_ref sym) {
  if (sym.sym_ref_sym != nullptr) sym.sym_ref_context = improve_context(context, sym.sym_ref_context);
  return sym;
}

// Finds the region of a loop in two ways: a for loop through the region that contains its
// parameter, the other kinds through the region stored in the loop's name symbol.
region_ref iter_tree_region(context_ptr context, iter_tree_ptr iter) {
  if (iter == nullptr) return NULL_REGION_REF;
  if (iter->loop_kind == FOR_LOOP) {
    sym_ref param = iter_tree_sym_ref_with_improve(context, iter->loop_stmt_info.for_info.for_identifier);
    // The parameter may not be set yet; then there is no region to report.
    if (param.sym_ref_sym == nullptr) return NULL_REGION_REF;
    return sym_containing_region(param);
  }
  sym_ref label = iter_tree_sym_ref_with_improve(context, iter->loop_label);
  if (label.sym_ref_sym == nullptr) return NULL_REGION_REF;
  // The conversion checks the kind, so loop_label has to be a loop symbol and not a statement
  // label.
  return stmt_sym_region_ref(loop_sym_to_stmt_sym(label));
}

// ---------------------------------------------------------------------------
// declare_labels
// ---------------------------------------------------------------------------

static bool same_spelling(designator_ptr a, designator_ptr b) {
  if (a == nullptr || b == nullptr) return false;
  return strcmp(designator_canon(a), designator_canon(b)) == 0;
}

// Tells a block statement's begin from that of a body by the owner of the top region.
static bool current_region_is_block() {
  region_ref region = vis_current_region();
  if (region.region_ref_region == nullptr) return false;
  sym_ref owner = region_containing_sym(region);
  return owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_BLOCK_STMT;
}

// Works in this order: put the token's records into source order, join them to the body-wide list,
// make and declare their symbols, then end the declarative part. With a null token or no records
// only the last step and the reset of BEGIN_label_list happen.
void declare_labels_of_begin(token_struct *begin_token) {
  label_sym_list_ptr new_labels = nullptr;
  label_data_ptr list = begin_token != nullptr ? begin_token->tok_un.tok_un_begin_info.token_label_info : nullptr;
  if (list != nullptr) {
    // Reverse into source order and keep the new head in the token, so
    // that a second look at the same begin sees the same order.
    label_data_ptr reversed = nullptr;
    while (list != nullptr) {
      // The successor is read before the link is overwritten. A chain C, B, A becomes A, B, C.
      label_data_ptr next = list->ld_next_declared_list;
      list->ld_next_declared_list = reversed;
      reversed = list;
      list = next;
    }
    list = reversed;
    begin_token->tok_un.tok_un_begin_info.token_label_info = list;
    // A block extends the list of the body around it. Any other region starts a new list, so a
    // nested body's names are not compared with those of the outer body.
    if (current_region_is_block() && body_wide_label_list_obj != nullptr) {
      label_data_ptr last = nullptr;
      for (label_data_ptr old = body_wide_label_list_obj; old != nullptr; old = old->ld_next_declared_list) {
        for (label_data_ptr ld = list; ld != nullptr; ld = ld->ld_next_declared_list) {
          if (!same_spelling(old->ld_designator, ld->ld_designator)) continue;
          source_position old_pos = designator_source_position(old->ld_designator);
          source_position new_pos = designator_source_position(ld->ld_designator);
          source_position at = srcpos_line(old_pos) > srcpos_line(new_pos) ? old_pos : new_pos;
          error_msg("5.1(11)", at, "continuing", "statement identifiers aren't distinct in body");
        }
        // Follows the tail, which the append below needs; hence the search runs through the whole
        // list even after a duplicate was found.
        last = old;
      }
      last->ld_next_declared_list = list;
    } else {
      body_wide_label_list_obj = list;
    }
    for (label_data_ptr ld = list; ld != nullptr; ld = ld->ld_next_declared_list) {
      stmt_sym_ref sym;
      switch (ld->ld_kind) {
        case lk_stmt_label: sym = new_label_sym(ld->ld_designator, ld); break;
        case lk_loop_stmt_identifier: sym = new_loop_sym(ld->ld_designator, ld); break;
        case lk_block_stmt_identifier: sym = new_block_sym(ld->ld_designator, ld); break;
        // A record of another kind stays in the list but gets no symbol.
        default: continue;
      }
      vis_declare(stmt_sym_to_sym(sym));
      // Loop and block names are declared as well, but only statement labels enter
      // BEGIN_label_list.
      if (ld->ld_kind == lk_stmt_label) {
        auto *node = static_cast<label_sym_list_struct *>(mr_alloc(mr_the_current_heap, sizeof(label_sym_list_struct)));
        node->label = sym;
        // Added at the front: labels A and B end up as B, A.
        node->next = new_labels;
        new_labels = node;
      }
    }
  }
  // Comes after the declarations, so that the labels are declared while the declarative part is
  // still open. It also runs when there are no labels.
  region_state_end_decl_part();
  // Assigned even when empty, so that labels of an earlier begin do not remain.
  BEGIN_label_list = new_labels;
}

void declare_labels() {
  // With no begin there are no statements to scan; the declarative part ends and both lists stay
  // as they are.
  if (tm_current_token()->tok_lexical_class != BEGiN) {
    region_state_end_decl_part();
    return;
  }
  // The scan has to run before the token's label records are read, and the current token is
  // fetched again after it.
  if (!tm_is_scanning()) scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
  declare_labels_of_begin(tm_current_token());
}
