// Designators (the names of declared entities as written) and the records
// of statement labels, loop names and block names. The structural scanner
// makes both while it scans ahead, before any symbol exists, so they are
// built with the scanner as well as with the rest of the symbol layer.
#pragma once

#include <cstdint>

#include "sym_refs.h"
#include "tokens.h"

struct spelling_struct;

struct designator_struct {
  spelling_struct *designator_spelling_;
  source_position_struct *designator_source_position_;  // plain, or the first member of a full position
  bool designator_is_operator_;
};

inline spelling_struct *designator_spelling(designator_ptr d) { return d->designator_spelling_; }
inline bool designator_is_operator(designator_ptr d) { return d->designator_is_operator_; }
inline source_position designator_source_position(designator_ptr d) { return *d->designator_source_position_; }
// The text as written, and the canonical text that identifies the name.
const char *designator_chars(designator_ptr d);
const char *designator_canon(designator_ptr d);

designator_ptr new_designator(const token_struct *token);
designator_ptr new_dummy_designator(const char *text, source_position position);
void init_char_lit_designator(designator_ptr d, const char *char_lit, source_position position);
void init_operator_designator(designator_ptr d, operator_enum op, source_position position);
void print_designator(designator_ptr d);

enum label_kind_enum : int32_t {
  lk_stmt_label = 0,
  lk_loop_stmt_identifier = 1,
  lk_block_stmt_identifier = 2
};

// One statement label, loop name or block name of a body, with the range of
// sequence numbers from which a goto may reach it.
struct label_data_struct {
  label_kind_enum ld_kind;
  designator_ptr ld_designator;
  label_data_struct *ld_next_declared_list;
  uint32_t level;          // nesting level of bodies and accept statements
  uint32_t low_bound;      // the sequence of statements that holds the name
  uint32_t high_bound;     // the last sequence number given out before it ended
  token_struct *stmt_seq;  // first token of that sequence
};
typedef label_data_struct *label_data_ptr;

// A record on the current heap with no successor and both bounds 0; the
// caller sets the bounds and stmt_seq.
label_data_ptr new_label_data(designator_ptr id, label_kind_enum kind, uint32_t level);
// Debugging print of a list: "[D:" name(kind letter) ... "]".
void print_declared_label_list(label_data_ptr list);
