// The symbol layer's name records and statement-name records, as the
// structural scanner makes and the parser reads them. They belong to the
// symbol layer; until that layer is part of the build they are defined here
// with the same fields and constructors.
#pragma once

#include <cstdint>

#include "tokens.h"
#include "util.h"

struct spelling_struct;

// The name of a declared entity as written.
struct designator_struct {
  spelling_struct *designator_spelling_;              // interned spelling
  source_position_struct *designator_source_position_;  // a full position while spans are kept
  int designator_is_operator_;                        // an operator symbol
};
typedef designator_struct *designator_ptr;

enum label_kind_enum : int32_t {
  lk_stmt_label = 0,
  lk_loop_stmt_identifier = 1,
  lk_block_stmt_identifier = 2
};

// One statement label, loop name or block name of a handled sequence of
// statements, with the range of sequence numbers from which a goto may
// reach it.
struct label_data_struct {
  label_kind_enum ld_kind;
  designator_struct *ld_designator;
  label_data_struct *ld_next_declared_list;
  uint32_t level;       // body nesting level where the name occurs
  uint32_t low_bound;   // the sequence that holds the name
  uint32_t high_bound;  // the last sequence number given out when it ended
  token_struct *stmt_seq;  // first token of that sequence
};
typedef label_data_struct *label_data_ptr;

// The name record of an identifier, operator-symbol string or character
// literal token, on the current heap.
designator_struct *new_designator(const token_struct *token);
// A statement-name record on the current heap; the caller fills the
// bounds and stmt_seq.
label_data_struct *new_label_data(designator_struct *id, label_kind_enum kind, uint32_t level);
// Debugging print of a BEGIN token's list.
void print_declared_label_list(label_data_struct *list);
